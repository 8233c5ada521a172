// Tallyfern: starts the application, or with `--screenshot NAME --out FOLDER` renders named
// screens offscreen into PNG files.

#include "Model/Scheduling/Day.h"
#include "Platform/Allocator.h"
#include "Platform/Clock.h"
#include "Quotes/QuoteService.h"
#include "Quotes/YahooQuoteProvider.h"
#include "Tallyfern/app/AppServices.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/InstanceChannel.h"
#include "Tallyfern/app/QtExecutor.h"
#include "Tallyfern/app/Screenshots.h"
#include "Tallyfern/app/ShellStyle.h"
#include "Tallyfern/app/logic/SampleDocument.h"
#include "Tallyfern/app/screens/ScreenshotQuotes.h"
#include "Tallyfern/components/FaviconCache.h"
#include "Tallyfern/components/QtTimerScheduler.h"
#include "Tallyfern/components/ShellPalette.h"
#include "Tallyfern/document/SettingsDefaults.h"
#include "Tallyfern/investments/InvestmentSections.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

using namespace tallyfern;

// For the launch benchmark: quits once the first window has painted.
class FirstPaintExit final : public QObject {
protected:
    // Installed on the application object, so it sees the events of all widgets, not just one
    // window. The first paint event sent to a widget starts the exit, and m_seen keeps later
    // paints from starting it again. Returning false lets the event go on to its receiver, so the
    // window still paints.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType()) {
            m_seen = true;
            // A zero timer fires only once control is back in the event loop, so the paint event
            // that set it off is delivered before the application ends.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv) {
    tallyfern::allocator::limitArenas(); // before Qt starts any thread
    // The arguments are searched by hand because the command line parser runs on the application
    // object, while the environment has to be changed before that object exists.
    const bool screenshots = [&] {
        for (int i = 1; i < argc; ++i) {
            if (std::string_view(argv[i]) == "--screenshot") {
                return true;
            }
        }
        return false;
    }();
    // Screenshots use settings and caches of their own, never the user's.
    std::unique_ptr<QTemporaryDir> home;
    // The folder is declared before the application and the services, so it is destroyed after
    // them and its files stay in place until nothing uses them. In a normal run the pointer stays
    // null and the environment is left alone.
    if (screenshots) {
        home = std::make_unique<QTemporaryDir>();
        qputenv("HOME", home->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home->path() + "/config").toUtf8());
        qputenv("XDG_CACHE_HOME", (home->path() + "/cache").toUtf8());
        qputenv("XDG_DATA_HOME", (home->path() + "/data").toUtf8());
        qputenv("XDG_RUNTIME_DIR", home->path().toUtf8()); // private to this process (0700)
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tallyfern"));
    QApplication::setApplicationName(QStringLiteral("Tallyfern"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    ui::installShellStyle();
    ui::ShellPalette::installReadablePalette();
    ui::installInvestmentSections();
    // Closing the last window must not end the program through Qt; the controller is told further
    // down, in normal runs only, to quit when no windows are left.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("screenshot"),
                      QStringLiteral("Render the named screen (or all)."), QStringLiteral("name")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder for the screenshots."),
                      QStringLiteral("folder"), QStringLiteral("build/screenshots")});
    QCommandLineOption firstPaint(QStringLiteral("benchmark-first-paint"));
    firstPaint.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(firstPaint);
    // On --help or an unknown option this call ends the process itself, so the code below sees
    // only options that were declared above.
    parser.process(app);

    // One Tallyfern per user and display: a later launch hands its documents over and ends.
    ui::InstanceChannel instance(ui::InstanceChannel::defaultSocketPath());
    // The order of the conditions matters: a screenshot run never tries to become the primary
    // instance, and documents are handed over only when another instance already is. If the
    // hand-over does not succeed, this launch carries on as a normal one, so the user's documents
    // are still opened.
    if (!screenshots && !instance.becomePrimary() &&
        instance.handOff(parser.positionalArguments())) {
        return 0;
    }
    FirstPaintExit firstPaintExit;
    if (parser.isSet(firstPaint)) {
        app.installEventFilter(&firstPaintExit);
    }

    auto clock = std::make_shared<SystemClock>();
    auto executor = std::make_shared<ui::QtExecutor>();
    ui::QtTimerScheduler timers;
    ui::SettingsDefaults defaults;
    std::shared_ptr<QuoteProvider> provider;
    if (screenshots) {
        provider = ui::makeScreenshotQuoteProvider();
    } else {
        provider = std::make_shared<YahooQuoteProvider>(false, clock);
    }
    // Qt builds this path from the organization and application names, so they must be set first.
    // In a screenshot run XDG_CACHE_HOME has moved it into the temporary folder.
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QuoteService quotes(provider, caches.toStdString(), clock, executor);

    ui::AppServices services;
    services.clock = clock;
    services.executor = executor;
    // Timers, quotes and defaults are passed as plain pointers to locals of main. They are
    // declared before the controller, so they are destroyed after it; keep that order when adding
    // a service.
    services.timers = &timers;
    services.quotes = &quotes;
    services.defaults = &defaults;
    // Institution icons come from the web; screenshots stay offline and show the symbols.
    std::unique_ptr<ui::FaviconCache> favicons;
    if (!screenshots) {
        favicons = ui::FaviconCache::makeForApplication(defaults, *executor);
        services.favicons = favicons.get();
    }
    if (!screenshots) {
        services.recoveryFolder =
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
            QStringLiteral("/Recovery");
    }
    // The clock is captured as a shared pointer, so the builder can be called at any later time,
    // and today's date is read at that call rather than at launch.
    services.sampleBuilder = [clock](ScenarioStore& store) {
        buildSampleScenario(store, Day::today(*clock));
    };

    ui::DocumentController controller(services);
    if (screenshots) {
        ui::ScreenshotEnvironment environment{controller, services};
        // The pictures are made without entering the main event loop, and the renderer's result
        // becomes the exit code.
        return ui::renderScreenshots(parser.value(QStringLiteral("screenshot")),
                                     parser.value(QStringLiteral("out")), environment);
    }
    controller.setQuitWhenNoWindows(true);
    // Connected before the event loop starts, so documents handed over by a later launch reach the
    // controller.
    QObject::connect(&instance, &ui::InstanceChannel::documentsRequested, &controller,
                     &ui::DocumentController::openRequested);
    for (const QString& path : parser.positionalArguments()) {
        controller.openDocument(path);
    }
    controller.scheduleLaunch();
    return QApplication::exec();
}
