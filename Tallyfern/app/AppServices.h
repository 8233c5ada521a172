#pragma once

// What every document window of the application shares: the clock, where background work and
// timers run, the one quote service, the user's defaults, and the hooks through which later
// parts of the application supply the sample document and the widget kinds' defaults.

#include "Tallyfern/app/logic/NewDocumentDefaults.h"
#include "Tallyfern/widgets/logic/WidgetDefinition.h"

#include <QString>

#include <functional>
#include <memory>

namespace tallyfern {
class Clock;
class Executor;
class QuoteService;
class ScenarioStore;
class TimerScheduler;
class Trash;
} // namespace tallyfern

namespace tallyfern::ui {

class FaviconCache;
class SettingsDefaults;

struct AppServices {
    std::shared_ptr<const Clock> clock;
    std::shared_ptr<Executor> executor;
    TimerScheduler* timers = nullptr;
    QuoteService* quotes = nullptr;
    SettingsDefaults* defaults = nullptr;
    FaviconCache* favicons = nullptr;
    // Fills a new document with the sample content; none until the sample document exists, and
    // then "New Sample Document" and the welcome window's sample button stay disabled.
    std::function<void(ScenarioStore&)> sampleBuilder;
    // Where untitled and read-only documents autosave their edits, to be offered back after a
    // crash; empty: nowhere.
    QString recoveryFolder;
    // Where replaced documents, merged conflict copies and dismissed recovery copies go; none:
    // the trash of the user running the application.
    std::shared_ptr<const Trash> trash;
    // The widget kinds' defaults for the new document's widgets.
    WidgetKindDefaults widgetKindDefaults = WidgetRegistry::applyKindDefaults;
};

} // namespace tallyfern::ui
