/*
 * Every source callback ends in post(), which sets that signal's pending flag and queues one
 * deliver() on the event loop. deliver() clears the flag and emits the matching Qt signal, and
 * posts made in between are absorbed.
 */
#include "Tallyfern/document/DocumentBridge.h"

#include "Model/Store/ScenarioStore.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/SettingsDefaults.h"

#include <QMetaObject>

namespace tallyfern::ui {

DocumentBridge::DocumentBridge(ScenarioStore* store, QuoteService* quotes, EditGuard* editGuard,
                               SettingsDefaults* defaults, QObject* parent)
    : QObject(parent), m_store(store), m_quotes(quotes), m_editGuard(editGuard) {
    if (m_store) {
        m_storeObserver = m_store->addObserver([this](const StoreFields&) { post(Signal::store); });
    }
    if (m_quotes) {
        m_quoteListener = m_quotes->addChangeListener([this] { post(Signal::quotes); });
        // Changes and syncs share one signal, so both in the same turn give a single
        // quotesChanged.
        m_quoteSyncListener = m_quotes->addSyncListener([this] { post(Signal::quotes); });
    }
    if (m_editGuard) {
        m_lockListener = m_editGuard->addListener([this] { post(Signal::lock); });
    }
    if (defaults) {
        connect(defaults, &SettingsDefaults::changed, this, [this] { post(Signal::preferences); });
    }
}

// The callbacks capture this, so they are removed while the sources still exist. The defaults
// connection needs no such step, because Qt ends it with the bridge.
DocumentBridge::~DocumentBridge() {
    if (m_store) {
        m_store->removeObserver(m_storeObserver);
    }
    if (m_quotes) {
        m_quotes->removeListener(m_quoteListener);
        m_quotes->removeListener(m_quoteSyncListener);
    }
    if (m_editGuard) {
        m_editGuard->removeListener(m_lockListener);
    }
}

void DocumentBridge::post(Signal signal) {
    bool& pending = m_pending[static_cast<int>(signal)];
    if (pending) {
        return;
    }
    pending = true;
    // With the bridge as context object, Qt drops a call still queued when the bridge is
    // destroyed.
    QMetaObject::invokeMethod(this, [this, signal] { deliver(signal); }, Qt::QueuedConnection);
}

void DocumentBridge::deliver(Signal signal) {
    // Cleared before emitting: a change made by a slot then queues another delivery instead of
    // being swallowed.
    m_pending[static_cast<int>(signal)] = false;
    switch (signal) {
    case Signal::store: emit storeChanged(); break;
    case Signal::quotes: emit quotesChanged(); break;
    case Signal::lock: emit lockChanged(); break;
    case Signal::preferences: emit preferencesChanged(); break;
    }
}

} // namespace tallyfern::ui
