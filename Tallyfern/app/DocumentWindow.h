#pragma once

// The window of one open document: the sidebar, the page the sidebar selects, the inspector on
// the trailing side, the search overlay and the toast over everything. It owns the window's
// edit lock, toast, command relay, view state, undo stack and bridge, and hands them to its pages
// and sheets through one DocumentContext. Menu commands reach it only through its relay.

#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/document/logic/InspectorPanel.h"
#include "Tallyfern/document/logic/SidebarSelection.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QSplitter;
class QUndoStack;

namespace tallyfern {
class SingleShot;
class DocumentActionRelay;
class DocumentSession;
class EditGuard;
class Toast;
class WindowState;
} // namespace tallyfern

namespace tallyfern::ui {

struct AppServices;
class DocumentBridge;
class EditGuardPrompt;
class SearchOverlay;
class SidebarView;
class StoreUndo;
class WindowSheets;
class ToastOverlay;

class DocumentWindow final : public QMainWindow {
    Q_OBJECT
public:
    // The least width the inspector keeps when the window is too narrow for its own minimum.
    static constexpr int kInspectorYieldWidth = 200;

    DocumentWindow(DocumentSession& session, AppServices& services, QWidget* parent = nullptr);
    ~DocumentWindow() override;

    [[nodiscard]] DocumentSession& session() const { return m_session; }
    [[nodiscard]] DocumentContext& context() { return *m_context; }
    [[nodiscard]] DocumentActionRelay& relay() const { return *m_relay; }
    [[nodiscard]] WindowState& windowState() const { return *m_state; }
    [[nodiscard]] EditGuard& editGuard() const { return *m_editGuard; }
    [[nodiscard]] Toast& toast() const { return *m_toast; }
    [[nodiscard]] QUndoStack& undoStack() const { return *m_undoStack; }
    // Edit ▸ Undo and Redo go through this, which passes the edit lock.
    [[nodiscard]] StoreUndo& storeUndo() const { return *m_storeUndo; }
    [[nodiscard]] SidebarView* sidebar() const { return m_sidebar; }
    [[nodiscard]] QWidget* currentPage() const { return m_page; }
    [[nodiscard]] QWidget* inspector() const { return m_inspector; }
    [[nodiscard]] SearchOverlay* searchOverlay() const { return m_search; }
    [[nodiscard]] ToastOverlay* toastOverlay() const { return m_toastOverlay; }
    [[nodiscard]] EditGuardPrompt* pinPrompt() const { return m_pinPrompt; }

    // The size a document's window opens at when no frame is kept for it, on a screen whose free
    // area is `available` wide (0: unknown): wide enough for the dashboard's widest grid beside
    // the sidebar, as far as the screen allows.
    [[nodiscard]] QSize firstSize(int available) const;

    // Asked before the window closes; false keeps it open.
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }
    // Updates the title from the document's name and edited state.
    void refreshTitle();
    // Edit ▸ Delete: the chosen items of the folder page, after the page's question.
    [[nodiscard]] bool canDeleteSelection() const;
    void deleteSelection();
    // Keeps the window's frame for the document's next opening.
    void storeFrame() const;
    // Hidden while its document finishes closing, the window does nothing more for the screen
    // (today's live rows, the notices, the quote syncs); shown again (its closing save failed),
    // it starts them anew.
    void setClosing(bool closing);

signals:
    // Something the menus show changed: the selection, the page, the inspector.
    void commandsChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLayout();
    // The document's kept frame, or for a document seen first a size that fits the dashboard.
    void placeWindow();
    // Holds a dragged inspector at its minimum while the window has room for it.
    void keepInspectorMinimum();
    void showPage();
    void showInspector();
    void onRelay(int flag);
    void onNewItemRequest();
    void onItemsMaybeChanged();
    void navigateToItem(const std::string& itemId);
    void placeOverlays();
    void showPinPrompt();
    // Live rows from the store's items and the cached quotes.
    void rebuildLiveSnapshots();
    // On screen: live rows now, then the tracked quotes refreshed and the rows rebuilt.
    void startWindowServices();
    // 0.3 seconds after the last change of the items: quotes and live rows brought up to date.
    void scheduleItemsChanged();
    void refreshQuotes();
    // Fresh dividend rates into the notice rules, then the notices evaluated again.
    void checkDividends();

    DocumentSession& m_session;
    AppServices& m_services;
    std::unique_ptr<DocumentActionRelay> m_relay;
    std::unique_ptr<WindowState> m_state;
    std::unique_ptr<EditGuard> m_editGuard;
    std::unique_ptr<Toast> m_toast;
    QUndoStack* m_undoStack = nullptr;
    std::unique_ptr<StoreUndo> m_storeUndo;
    DocumentBridge* m_bridge = nullptr;
    std::unique_ptr<WindowSheets> m_requests;
    std::unique_ptr<DocumentContext> m_context;

    QSplitter* m_split = nullptr;
    QSplitter* m_detailSplit = nullptr;
    SidebarView* m_sidebar = nullptr;
    QWidget* m_pageHost = nullptr;
    QWidget* m_page = nullptr;
    QWidget* m_inspector = nullptr;
    QWidget* m_inspectorContent = nullptr;
    SearchOverlay* m_search = nullptr;
    ToastOverlay* m_toastOverlay = nullptr;
    EditGuardPrompt* m_pinPrompt = nullptr;

    std::optional<SidebarSelection> m_shownSelection;
    bool m_pageShown = false;
    std::optional<InspectorPanel> m_shownPanel;
    bool m_inspectorShown = false;
    std::uint64_t m_stateListener = 0;
    std::uint64_t m_relayListener = 0;
    std::uint64_t m_navigationTimer = 0;
    std::uint64_t m_storeObserver = 0;
    std::uint64_t m_noticesListener = 0;
    std::unique_ptr<SingleShot> m_itemsChanged;
    // Let go (and made anew) when the window closes: what its quote syncs would do then is
    // dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_closing = false;
    std::function<bool()> m_closeGuard;
};

} // namespace tallyfern::ui
