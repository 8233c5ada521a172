#pragma once

// What the item detail pane and its sections need of their document window: the store, the
// window's edit lock (through the gate), the clock, the formatter of amounts, the quote service,
// and where failures are shown. The window builds one and hands it to the
// pane; the item window shares its document window's.

#include "Tallyfern/document/logic/ItemEditGate.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace tallyfern {
class Clock;
class CurrencyFormatter;
class QuoteService;
class ScenarioStore;
class Defaults;
class TimerScheduler;
} // namespace tallyfern

namespace tallyfern::ui {

struct ItemDetailServices {
    ScenarioStore& store;
    ItemEditLock& lock;
    const Clock& clock;
    const CurrencyFormatter& formatter;
    // The document window; sheets and alerts are window-modal on it. May be null in tests.
    QPointer<QWidget> window;
    // The quotes that value holdings; null where no quote is needed.
    QuoteService* quotes = nullptr;
    // The user defaults and timers of the split calculator popover; without them it is not offered.
    Defaults* defaults = nullptr;
    TimerScheduler* timers = nullptr;

    [[nodiscard]] ItemEditGate gate() const { return ItemEditGate(store, lock); }
};

// Shows a failure in the application's alert titled "Error".
void showError(QWidget* parent, const std::string& message);

} // namespace tallyfern::ui
