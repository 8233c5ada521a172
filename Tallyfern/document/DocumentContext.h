#pragma once

// What a page, pane or sheet of one document window works with. The window (or a test) makes
// one and hands it to every page, inspector pane and sheet it opens; none of these objects is
// passed around separately.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

class QUndoStack;
class QWidget;

namespace tallyfern {
class Clock;
class DashboardSettingsStore;
class Defaults;
class DocumentActionRelay;
class EditGuard;
class Executor;
class NoticeOrchestrator;
class QuoteService;
class ScenarioStore;
class SnapshotProvider;
class TimerScheduler;
class Toast;
class WindowState;
} // namespace tallyfern

namespace tallyfern::ui {

class FaviconCache;
class DocumentBridge;
class WindowRequests;

struct DocumentContextParts {
    ScenarioStore* store = nullptr;
    SnapshotProvider* snapshots = nullptr;
    QuoteService* quotes = nullptr;
    EditGuard* editGuard = nullptr;
    Toast* toast = nullptr;
    DocumentBridge* bridge = nullptr;
    QUndoStack* undoStack = nullptr;
    const Clock* clock = nullptr;
    Defaults* defaults = nullptr;
    Executor* executor = nullptr;
    TimerScheduler* timers = nullptr;
    QWidget* window = nullptr;
    DocumentActionRelay* relay = nullptr;
    WindowState* windowState = nullptr;
    FaviconCache* favicons = nullptr;
    WindowRequests* requests = nullptr;
    // Moves the window to an item: its folder first, then the item selected and scrolled to.
    std::function<void(const std::string& itemId)> navigateToItem;
    // The package's stored snapshots of these years were changed (deleted, imported).
    std::function<void(const std::set<std::int64_t>& years)> storedSnapshotsEdited;
};

class DocumentContext {
public:
    explicit DocumentContext(DocumentContextParts parts);
    ~DocumentContext();

    [[nodiscard]] ScenarioStore& store() const { return *m_parts.store; }
    [[nodiscard]] SnapshotProvider& snapshots() const { return *m_parts.snapshots; }
    [[nodiscard]] QuoteService& quotes() const { return *m_parts.quotes; }
    [[nodiscard]] EditGuard& editGuard() const { return *m_parts.editGuard; }
    [[nodiscard]] Toast& toast() const { return *m_parts.toast; }
    [[nodiscard]] DocumentBridge& bridge() const { return *m_parts.bridge; }
    [[nodiscard]] QUndoStack& undoStack() const { return *m_parts.undoStack; }
    [[nodiscard]] const Clock& clock() const { return *m_parts.clock; }
    [[nodiscard]] Defaults& defaults() const { return *m_parts.defaults; }
    [[nodiscard]] Executor& executor() const { return *m_parts.executor; }
    [[nodiscard]] TimerScheduler& timers() const { return *m_parts.timers; }
    [[nodiscard]] QWidget* window() const { return m_parts.window; }
    [[nodiscard]] DocumentActionRelay& relay() const { return *m_parts.relay; }
    [[nodiscard]] WindowState& windowState() const { return *m_parts.windowState; }
    // None where the program runs without one (screenshots, most tests).
    [[nodiscard]] FaviconCache* favicons() const { return m_parts.favicons; }
    // The sheets and commands of other roles that a page asks the window for.
    [[nodiscard]] WindowRequests& requests() const { return *m_parts.requests; }
    void navigateToItem(const std::string& itemId) const {
        if (m_parts.navigateToItem) {
            m_parts.navigateToItem(itemId);
        }
    }

    // Marks the document edited and has the history read the years again, after a change to
    // the stored snapshots that is no store edit.
    void storedSnapshotsEdited(const std::set<std::int64_t>& years) const {
        if (m_parts.storedSnapshotsEdited) {
            m_parts.storedSnapshotsEdited(years);
        }
    }
    // Each dashboard's display currency and what-if amounts, kept for the life of the window.
    [[nodiscard]] DashboardSettingsStore& dashboardSettings() const;
    // The window's notices, made on first use behind the window's edit lock; the window starts
    // them. They go with the context, which cancels their hourly re-evaluation.
    [[nodiscard]] NoticeOrchestrator& notices() const;

    // The toast every confirmation in the application uses: a green check mark and the text.
    void showConfirmation(const std::string& message) const;

private:
    DocumentContextParts m_parts;
    mutable std::unique_ptr<DashboardSettingsStore> m_dashboardSettings;
    mutable std::unique_ptr<NoticeOrchestrator> m_notices;
};

} // namespace tallyfern::ui
