#pragma once

// One per open document window: turns the listener callbacks of the store, the quote service,
// the edit lock and the preferences into queued Qt signals, at most one of each per turn of the
// event loop, so a burst of edits redraws a page once. Views recompute their view models on these
// signals and reconcile their widgets by record id.

#include <QObject>

#include <cstdint>

namespace tallyfern {
class EditGuard;
class QuoteService;
class ScenarioStore;
} // namespace tallyfern

namespace tallyfern::ui {

class SettingsDefaults;

class DocumentBridge final : public QObject {
    Q_OBJECT
public:
    // Any of the sources may be absent. The bridge must not outlive them.
    DocumentBridge(ScenarioStore* store, QuoteService* quotes, EditGuard* editGuard,
                   SettingsDefaults* defaults, QObject* parent = nullptr);
    ~DocumentBridge() override;

    // For preference writers that do not go through SettingsDefaults.
    void notifyPreferencesChanged() { post(Signal::preferences); }

signals:
    void storeChanged();
    void quotesChanged();
    void lockChanged();
    void preferencesChanged();

private:
    enum class Signal : std::uint8_t { store, quotes, lock, preferences };
    void post(Signal signal);
    void deliver(Signal signal);

    ScenarioStore* m_store;
    QuoteService* m_quotes;
    EditGuard* m_editGuard;
    std::uint64_t m_storeObserver = 0;
    std::uint64_t m_quoteListener = 0;
    std::uint64_t m_quoteSyncListener = 0;
    std::uint64_t m_lockListener = 0;
    bool m_pending[4] = {false, false, false, false};
};

} // namespace tallyfern::ui
