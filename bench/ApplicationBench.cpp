// What a user of the application waits on, measured in the real window on Qt's offscreen
// platform: the launch to the welcome window, opening a large document until its first page has
// painted, switching between two folders of 250 items, the redraw after a balance edit or a
// rename, one keystroke in the search overlay, the peak memory with the largest document and
// every year of its history open, the autosave of an edit that captures today's snapshot into a
// year of weekly captures (how long the window stops answering, and the memory it takes), the
// close of the window while that year is being made, unedited or with an edit its close saves
// (how long the window stops answering), the document asked for again while that close finishes
// until its first page is drawn (the same), and a
// CSV import of 20,000 expenses beside one of 20,000 tax
// lots, in time and in memory. The documents are those of the package benchmark, with folder
// records and payments (500 items × 10 years and 2,000 items × 20 years); the open also takes
// 500, 2,000 and 8,000 items with three years of snapshots through today.
//
// A step counts as done when the widgets that show its result have painted: the clock stops at
// the paint, not when the work was merely scheduled.

#include "Model/Store/DocumentPackage.h"
#include "Model/Store/PackageDisk.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Model/Store/SnapshotProvider.h"
#include "Platform/Allocator.h"
#include "Platform/Clock.h"
#include "Quotes/OfflineQuoteProvider.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/app/AppServices.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/QtExecutor.h"
#include "Tallyfern/app/SearchOverlay.h"
#include "Tallyfern/app/SheetFactory.h"
#include "Tallyfern/app/logic/SampleDocument.h"
#include "Tallyfern/components/EditableAmountField.h"
#include "Tallyfern/components/EditableTextField.h"
#include "Tallyfern/components/QtTimerScheduler.h"
#include "Tallyfern/document/SettingsDefaults.h"
#include "Tallyfern/document/logic/DocumentActionRelay.h"
#include "Tallyfern/document/logic/DocumentSession.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/imports/ImportSheetFrame.h"
#include "Tallyfern/investments/InvestmentSections.h"
#include "bench/support/GeneratedDocument.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>

namespace tallyfern {
namespace {

using namespace std::chrono_literals;
using ui::DocumentWindow;

constexpr bench::DocumentShape kMedium{500, 10, true};
constexpr bench::DocumentShape kLarge{2000, 20, true};

// The application's services as main() makes them, with a quote service that stays offline.
class Application {
public:
    explicit Application(
        std::shared_ptr<QuoteProvider> provider = std::make_shared<OfflineQuoteProvider>())
        : m_quotes(std::move(provider),
                   (m_caches.path() + QStringLiteral("/caches")).toStdString(), m_clock,
                   m_executor) {
        m_services.clock = m_clock;
        m_services.executor = m_executor;
        m_services.timers = &m_timers;
        m_services.quotes = &m_quotes;
        m_services.defaults = &m_defaults;
        m_services.sampleBuilder = [clock = m_clock](ScenarioStore& store) {
            buildSampleScenario(store, Day::today(*clock));
        };
        m_controller = std::make_unique<ui::DocumentController>(m_services);
    }

    [[nodiscard]] ui::DocumentController& controller() { return *m_controller; }

    // Made by main() after the QApplication, and gone before it.
    static Application* shared;

private:
    QTemporaryDir m_caches;
    std::shared_ptr<SystemClock> m_clock = std::make_shared<SystemClock>();
    std::shared_ptr<ui::QtExecutor> m_executor = std::make_shared<ui::QtExecutor>();
    ui::QtTimerScheduler m_timers;
    ui::SettingsDefaults m_defaults;
    QuoteService m_quotes;
    ui::AppServices m_services;
    std::unique_ptr<ui::DocumentController> m_controller;
};

Application* Application::shared = nullptr;

// Counts the paints of a widget and everything inside it.
class PaintWatch final : public QObject {
public:
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    void watch(std::initializer_list<QWidget*> widgets) {
        m_widgets.assign(widgets.begin(), widgets.end());
        m_painted.assign(m_widgets.size(), false);
    }
    [[nodiscard]] bool painted(std::size_t i) const { return m_painted[i]; }
    [[nodiscard]] bool allPainted() const {
        return std::all_of(m_painted.begin(), m_painted.end(), [](bool p) { return p; });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            for (std::size_t i = 0; i < m_widgets.size(); ++i) {
                if (m_widgets[i] && (m_widgets[i] == widget || m_widgets[i]->isAncestorOf(widget)))
                    m_painted[i] = true;
            }
        }
        return false;
    }

private:
    std::vector<QPointer<QWidget>> m_widgets;
    std::vector<bool> m_painted;
};

// Runs the event loop until the condition holds (or ten seconds have passed, which fails the
// benchmark). A ticking timer keeps the loop from sleeping past the moment.
template <typename Condition>
bool runUntil(Condition done, benchmark::State& state) {
    QTimer tick;
    tick.start(1);
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > 10'000) {
            state.SkipWithError("timed out waiting for the window");
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Lets the window finish what it started: queued refreshes, deferred deletes, paints.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

DocumentWindow* open(const bench::DocumentShape& shape) {
    const auto& document = bench::generatedDocument(shape);
    return Application::shared->controller().openDocument(
        QString::fromStdString(document.path.string()), true);
}

// Closes the window as its close button does, and runs the event loop until the controller
// tells that its close has finished: an edited document is first saved in the background, and
// asked for again before that is done, it would be kept for after the close rather than opened.
// False when the window stays or comes back (its save failed), or the close takes over a minute.
bool close(DocumentWindow* window) {
    ui::DocumentController& controller = Application::shared->controller();
    const QPointer<DocumentWindow> closing(window);
    QEventLoop waiting;
    bool finished = false;
    QObject::connect(&controller, &ui::DocumentController::closeFinished, &waiting,
                     [&](const DocumentWindow* closed) {
                         if (closed == window) {
                             finished = true;
                             waiting.quit();
                         }
                     });
    QObject::connect(&controller, &ui::DocumentController::windowsChanged, &waiting, [&] {
        if (closing && closing->isVisible())
            waiting.quit();
    });
    if (controller.closeDocument(*window) && !finished) {
        QTimer::singleShot(60'000, &waiting, &QEventLoop::quit);
        waiting.exec();
    }
    settle();
    return finished;
}

QAbstractItemView* folderTable(QWidget* page) {
    return page ? page->findChild<QAbstractItemView*>() : nullptr;
}

void showFolder(DocumentWindow& window, int folder) {
    window.windowState().setSidebarSelection(
        SidebarSelection::folder("folder-" + std::to_string(folder)));
}

void report(benchmark::State& state, const bench::DocumentShape& shape) {
    state.counters["items"] = shape.items;
    state.counters["years"] = shape.years;
    state.counters["peak RSS MB"] = bench::peakMemoryMegabytes();
}

// ---- Launch ----

// The application from exec until its welcome window has painted, in a child process with
// settings of its own (so it shows the welcome window, as a first launch does).
void launchToWelcome(benchmark::State& state) {
    QTemporaryDir home;
    const std::string homePath = home.path().toStdString();
    // The child's environment, made before the fork: the child only execs.
    std::vector<std::string> environment = {
        "HOME=" + homePath,
        "XDG_CONFIG_HOME=" + homePath + "/config",
        "XDG_CACHE_HOME=" + homePath + "/cache",
        "XDG_DATA_HOME=" + homePath + "/data",
        "XDG_RUNTIME_DIR=" + homePath,
        "QT_QPA_PLATFORM=offscreen",
    };
    for (const char* name : {"PATH", "LANG", "LC_ALL", "FONTCONFIG_PATH"}) {
        if (const char* value = std::getenv(name))
            environment.push_back(std::string(name) + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    char program[] = TALLYFERN_APP_PATH;
    char option[] = "--benchmark-first-paint";
    char* const argv[] = {program, option, nullptr};
    for (auto _ : state) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::execve(program, argv, envp.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the application did not paint its welcome window");
            break;
        }
    }
}
BENCHMARK(launchToWelcome)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// ---- Open ----

// A document as a user opens it: its weekly snapshots run through today (the bench's clock), so
// the current year's file is read and today's rows meet stored ones of the same year. Three years
// at every size, so that the figures differ by the item count alone.
bench::DocumentShape currentShape(int items) {
    return {items, 3, true, Day::today(SystemClock())};
}
constexpr int kCurrentSizes[] = {500, 2000, 8000};

// Arguments: items, and whether the snapshots reach this year (1) or end two years ago (0).
void openToFirstPage(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    const bench::DocumentShape older = items == kLarge.items ? kLarge : kMedium;
    const bench::DocumentShape shape = state.range(1) == 1 ? currentShape(items) : older;
    (void)bench::generatedDocument(shape);
    PaintWatch paints;
    for (auto _ : state) {
        DocumentWindow* window = open(shape);
        if (!window) {
            state.SkipWithError("the document did not open");
            break;
        }
        paints.watch({window->currentPage()});
        if (!runUntil([&] { return paints.allPainted(); }, state))
            break;
        state.PauseTiming();
        if (!close(window)) {
            state.SkipWithError("the window's close did not finish");
            break;
        }
        state.ResumeTiming();
    }
    report(state, shape);
}
BENCHMARK(openToFirstPage)
    ->ArgNames({"items", "current"})
    ->Args({kMedium.items, 0})
    ->Args({kLarge.items, 0})
    ->Args({kCurrentSizes[0], 1})
    ->Args({kCurrentSizes[1], 1})
    ->Args({kCurrentSizes[2], 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- A window kept open ----

// A document's window, on a folder page, opened once. It is closed, and its close waited for,
// before the library calls the benchmark again: the next call opens the same document.
struct OpenWindow {
    benchmark::State& state;
    DocumentWindow* window = nullptr;

    OpenWindow(benchmark::State& state, const bench::DocumentShape& shape)
        : state(state), window(open(shape)) {
        if (window) {
            window->resize(1200, 800);
            showFolder(*window, 0);
            settle();
        }
    }
    ~OpenWindow() {
        if (window && !close(window) && !state.error_occurred())
            state.SkipWithError("the window's close did not finish");
    }
};

void switchFolderPage(benchmark::State& state) {
    OpenWindow open(state, kLarge);
    if (!open.window) {
        state.SkipWithError("the document did not open");
        return;
    }
    PaintWatch paints;
    int folder = 0;
    for (auto _ : state) {
        folder = 1 - folder;
        showFolder(*open.window, folder);
        paints.watch({open.window->currentPage()});
        if (!runUntil([&] { return folderTable(open.window->currentPage()) && paints.allPainted(); },
                      state))
            break;
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    report(state, kLarge);
}
BENCHMARK(switchFolderPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first checking account of folder 0, selected and shown in the inspector.
const char* const kEditedItem = "item-0";

void showInInspector(DocumentWindow& window) {
    window.windowState().setSelectedItemIds({kEditedItem});
    window.windowState().setInspectorPanel(InspectorPanel::item(kEditedItem));
    window.windowState().setShowInspector(true);
    settle();
}

// One edit through the store, until the folder table has painted it and the item pane shows it
// (then the pending paints are let run). The benchmark library calls a benchmark more than once,
// and closing the window saves the last edit into the document the next call opens: `step`
// counts the edits across calls, so that the first edit of a call still changes something (an
// edit that changes nothing paints nothing).
template <typename Shown, typename Edit>
void redrawAfter(benchmark::State& state, int& step, Shown shownIn, Edit edit) {
    OpenWindow open(state, kMedium);
    if (!open.window) {
        state.SkipWithError("the document did not open");
        return;
    }
    showInInspector(*open.window);
    ScenarioStore& store = open.window->session().store();
    PaintWatch paints;
    for (auto _ : state) {
        QAbstractItemView* table = folderTable(open.window->currentPage());
        if (!table) {
            state.SkipWithError("the folder table is not shown");
            break;
        }
        paints.watch({table->viewport()});
        const QString expected = edit(store, ++step);
        if (!runUntil([&] { return paints.allPainted() && shownIn(*open.window) == expected; },
                      state))
            break;
        QCoreApplication::processEvents();
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    report(state, kMedium);
}

void redrawAfterBalanceEdit(benchmark::State& state) {
    static int step = 0;
    redrawAfter(
        state, step,
        [](DocumentWindow& window) {
            auto* field = window.inspector()->findChild<ui::EditableAmountField*>(
                QStringLiteral("balanceField"));
            return field ? field->displayText() : QString();
        },
        [](ScenarioStore& store, int step) {
            const auto item = store.item(kEditedItem);
            store.shareStore(*item).updateSimpleAmount(Day(2026, 1, 5),
                                                       Decimal(1000 + step % 2));
            return step % 2 ? QStringLiteral("$1,001.00") : QStringLiteral("$1,000.00");
        });
}
BENCHMARK(redrawAfterBalanceEdit)->Unit(benchmark::kMillisecond)->UseRealTime();

void redrawAfterRename(benchmark::State& state) {
    static int step = 0;
    redrawAfter(
        state, step,
        [](DocumentWindow& window) {
            auto* field = window.inspector()->findChild<ui::EditableTextField*>(
                QStringLiteral("itemNameField"));
            return field ? field->text() : QString();
        },
        [](ScenarioStore& store, int step) {
            auto item = store.item(kEditedItem);
            item->name = "Checking " + std::to_string(step);
            store.updateItem(*item);
            return QString::fromStdString(item->name);
        });
}
BENCHMARK(redrawAfterRename)->Unit(benchmark::kMillisecond)->UseRealTime();

// The item rows of a folder table: the rows under its sections.
int rowsShown(const QAbstractItemView& table) {
    const QAbstractItemModel& model = *table.model();
    int rows = 0;
    for (int section = 0; section < model.rowCount(); ++section)
        rows += model.rowCount(model.index(section, 0));
    return rows;
}

// Edit > Undo after an item was deleted: from the undo until the item is back in the store and the
// folder table has painted its row again. The delete itself is not timed.
void undoAfterDelete(benchmark::State& state) {
    OpenWindow open(state, kMedium);
    if (!open.window) {
        state.SkipWithError("the document did not open");
        return;
    }
    ScenarioStore& store = open.window->session().store();
    QUndoStack& undo = open.window->undoStack();
    PaintWatch paints;
    const std::string deleted = "item-1";
    // The table that shows the item, so its row is seen to come back.
    open.window->windowState().setSidebarSelection(
        SidebarSelection::folder(store.item(deleted)->folderId));
    settle();
    for (auto _ : state) {
        state.PauseTiming();
        store.deleteItem(deleted);
        settle();
        QAbstractItemView* table = folderTable(open.window->currentPage());
        if (!table || !undo.canUndo()) {
            state.SkipWithError("the delete left nothing to undo");
            break;
        }
        const int rows = rowsShown(*table);
        paints.watch({table->viewport()});
        state.ResumeTiming();
        undo.undo();
        if (!runUntil(
                [&] {
                    return store.item(deleted) && rowsShown(*table) == rows + 1 &&
                           paints.allPainted();
                },
                state))
            break;
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    report(state, kMedium);
}
BENCHMARK(undoAfterDelete)->Unit(benchmark::kMillisecond)->UseRealTime();

// One character typed into the search overlay over 2,000 items, until its results are painted.
// Names are searched by the start of their words: "12" lists the 111 items from "Item 12" to
// "Item 1299". Narrowing types "3" after "12" (11 results); widening types "2" after "1", from
// no results to all 111.
void searchKeystroke(benchmark::State& state) {
    const bool widening = state.range(0) == 1;
    OpenWindow open(state, kLarge);
    if (!open.window) {
        state.SkipWithError("the document did not open");
        return;
    }
    ui::SearchOverlay* search = open.window->searchOverlay();
    open.window->relay().toggle(DocumentActionRelay::Flag::search);
    settle();
    if (!search->isVisible()) {
        state.SkipWithError("the search overlay did not open");
        return;
    }
    const auto type = [&](Qt::Key key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(search->field(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(search->field(), &release);
    };
    type(Qt::Key_1, QStringLiteral("1"));
    if (!widening)
        type(Qt::Key_2, QStringLiteral("2"));
    settle();
    QAbstractItemView* results = search->list();
    const int expected = widening ? 111 : 11;
    PaintWatch paints;
    for (auto _ : state) {
        paints.watch({results->viewport()});
        if (widening)
            type(Qt::Key_2, QStringLiteral("2"));
        else
            type(Qt::Key_3, QStringLiteral("3"));
        if (!runUntil(
                [&] {
                    return results->isVisible() && results->model()->rowCount() == expected &&
                           paints.allPainted();
                },
                state))
            break;
        state.PauseTiming();
        type(Qt::Key_Backspace, QString());
        settle();
        state.ResumeTiming();
    }
    report(state, kLarge);
}
BENCHMARK(searchKeystroke)
    ->ArgName("widening")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- Memory ----

// A read of the history that finishes no year in this long is stuck. Reading all twenty years
// takes over half a minute of processor time, and several minutes on a machine busy with other
// work, so the whole read has no time limit: only a read that stops advancing ends the run.
constexpr qint64 kStalledHistoryMs = 120'000;

// The document at `path` opened in its window, as a user opens it, once the window has settled;
// none, said on the standard error, when it does not open.
DocumentWindow* openSettled(const char* path) {
    DocumentWindow* window =
        Application::shared->controller().openDocument(QString::fromUtf8(path), true);
    if (!window) {
        std::fprintf(stderr, "%s did not open\n", path);
        return nullptr;
    }
    settle();
    return window;
}

// In a process of its own: the large document opened in its window, then, with `history`, every
// year of its history read, newest first, as the history page reads them. The provider keeps what
// its memory budget allows; the peak counts every year on its way through. A failure is told on
// the standard error.
int openWithHistory(const char* path, bool history) {
    DocumentWindow* window = openSettled(path);
    if (!window) {
        return 1;
    }
    if (!history)
        return 0;
    SnapshotProvider& snapshots = window->session().snapshots();
    const auto package = snapshots.documentPackage();
    if (!package) {
        std::fprintf(stderr, "%s has no package to read its history from\n", path);
        return 1;
    }
    const auto years = package->snapshotYears();
    std::set<std::int64_t> read;
    const auto listener = snapshots.addListener([&](SnapshotProvider::Change) {
        read.insert(snapshots.loadedYears().begin(), snapshots.loadedYears().end());
    });
    for (auto year = years.rbegin(); year != years.rend(); ++year)
        snapshots.loadYear(*year);
    // The loop sleeps until a read comes back (or the tick checks for a stall): a loop that spun
    // would take a core from the reads it waits for.
    QTimer tick;
    tick.start(100);
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    std::size_t progress = read.size();
    while (!snapshots.loadingYears().empty()) {
        if (read.size() != progress) {
            progress = read.size();
            sinceProgress.restart();
        } else if (sinceProgress.elapsed() > kStalledHistoryMs) {
            std::fprintf(
                stderr, "the history read is stuck: %zu of %zu years read, none in %lld s\n",
                read.size(), years.size(), static_cast<long long>(kStalledHistoryMs / 1000));
            // Without the application's teardown, which would wait for the stuck read.
            std::fflush(stderr);
            ::_exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    settle();
    snapshots.removeListener(listener);
    if (read.size() != years.size()) {
        std::fprintf(stderr, "%zu of %zu years of history read (%zu unreadable)\n", read.size(),
                     years.size(), snapshots.unreadableYears().size());
        return 1;
    }
    return 0;
}

// The peak resident memory of this program run again with the two arguments, in megabytes, or
// -1 when it fails. The child tells its own peak in a file: the figure the system keeps for a
// child (ru_maxrss) would carry this benchmark process's size, since exec records the peak of the
// image it replaces, forked and spawned children alike.
double childPeakMegabytes(const char* option, const char* argument) {
    QTemporaryDir folder;
    const std::string report = (folder.path() + QStringLiteral("/peak")).toStdString();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/proc/self/exe", "bench_ApplicationBench", option, argument, report.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    QFile told(QString::fromStdString(report));
    bool read = told.open(QIODevice::ReadOnly);
    const double megabytes = read ? told.readAll().trimmed().toDouble(&read) : 0;
    return read && megabytes > 0 ? megabytes : -1;
}

void peakMemory(benchmark::State& state, const char* option) {
    const auto& document = bench::generatedDocument(kLarge);
    double megabytes = 0;
    for (auto _ : state) {
        const double peak = childPeakMegabytes(option, document.path.c_str());
        if (peak < 0) {
            state.SkipWithError(
                "the document or its history did not open (the reason is on the standard error)");
            break;
        }
        // The largest of the runs: threads reading years make the peak vary from run to run.
        megabytes = std::max(megabytes, peak);
    }
    state.counters["peak RSS MB"] = megabytes;
    state.counters["MB on disk"] = static_cast<double>(document.bytes) / (1 << 20);
}

void peakMemoryWithHistory(benchmark::State& state) {
    peakMemory(state, "--open-with-history");
}
BENCHMARK(peakMemoryWithHistory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same document without reading its history: what the window itself takes.
void peakMemoryWithoutHistory(benchmark::State& state) {
    peakMemory(state, "--open-without-history");
}
BENCHMARK(peakMemoryWithoutHistory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// ---- Imports ----

// A CSV import into a folder of the sample household, as a user runs one: "Next" (the file read
// and its confirmation list built), then the import button, until the summary has painted. The
// expense file has one row per expense in 20 categories; the tax lot file one lot per row, 100
// lots to each of 200 symbols (their names looked up offline, so none is found).
enum class ImportKind { expenses, taxLots };
constexpr int kImportRows = 20'000;

const std::string& importFile(ImportKind kind) {
    static QTemporaryDir folder;
    static std::string paths[2];
    std::string& path = paths[static_cast<int>(kind)];
    if (path.empty()) {
        std::string text = kind == ImportKind::expenses ? "Name,Category,Frequency,Amount,Notes\n"
                                                        : "Date,Symbol,Shares,Price\n";
        for (int row = 0; row < kImportRows; ++row) {
            const std::string n = std::to_string(row);
            text += kind == ImportKind::expenses
                        ? "Expense " + n + ",Category " + std::to_string(row % 20) +
                              (row % 3 == 0 ? ",Monthly," : ",Yearly,") +
                              std::to_string(row % 500) + ".25,note " + n + "\n"
                        : "2021-" + std::to_string(1 + row % 12) + "-15,S" +
                              std::to_string(row % 200) + ",1." + std::to_string(row % 7) + ",10" +
                              std::to_string(row % 90) + ".50\n";
        }
        path = (folder.path() + (kind == ImportKind::expenses ? QStringLiteral("/expenses.csv")
                                                              : QStringLiteral("/lots.csv")))
                   .toStdString();
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(text.data(), static_cast<qint64>(text.size())) !=
                static_cast<qint64>(text.size()))
            path.clear();
    }
    return path;
}

// Runs the event loop until the condition holds; false after a minute.
template <typename Condition> bool waitFor(Condition done) {
    QTimer tick;
    tick.start(1);
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > 60'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A window on the sample household with the import's sheet open and its file chosen.
ui::ImportSheetFrame* openImport(ImportKind kind) {
    auto& controller = Application::shared->controller();
    DocumentWindow* window = controller.newSampleDocument();
    if (!window)
        return nullptr;
    const std::string folder = kind == ImportKind::expenses ? "Expenses" : "Investments";
    for (const Folder& each : window->session().store().folders()) {
        if (each.name == folder)
            window->windowState().setSidebarSelection(SidebarSelection::folder(each.folderId));
    }
    settle();
    if (kind == ImportKind::expenses)
        ui::openExpenseImportSheet(window->context());
    else
        ui::openTaxLotImportSheet(window->context());
    settle();
    auto* sheet = window->findChild<ui::ImportSheetFrame*>();
    if (sheet)
        sheet->chooseFile(QString::fromStdString(importFile(kind)));
    return sheet;
}

// From "Next" to the painted summary.
bool runImport(ui::ImportSheetFrame& sheet) {
    PaintWatch paints;
    sheet.confirmButton()->click();
    const auto confirming = [&] {
        return sheet.confirmButton()->isVisible() && sheet.confirmButton()->isEnabled();
    };
    if (!waitFor(confirming))
        return false;
    sheet.confirmButton()->click();
    QWidget* const done = sheet.findChild<QWidget*>(QStringLiteral("importDoneScreen"));
    paints.watch({done});
    return waitFor([&] { return sheet.currentScreen() == done && paints.allPainted(); });
}

bool closeImportWindow(ui::ImportSheetFrame& sheet) {
    auto& controller = Application::shared->controller();
    controller.dialogs().askSaveChanges = [](QWidget*, const QString&) {
        return ui::DocumentController::SaveChoice::discard;
    };
    // The sheet is a window of its own, whose parent is the document window.
    for (DocumentWindow* window : controller.windows()) {
        if (sheet.parentWidget() && sheet.parentWidget()->window() == window) {
            return close(window);
        }
    }
    return false;
}

void importRows(benchmark::State& state, ImportKind kind) {
    if (importFile(kind).empty()) {
        state.SkipWithError("the import file could not be written");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        ui::ImportSheetFrame* sheet = openImport(kind);
        if (!sheet) {
            state.SkipWithError("the import sheet did not open");
            break;
        }
        state.ResumeTiming();
        if (!runImport(*sheet)) {
            state.SkipWithError("the import did not finish within a minute");
            break;
        }
        state.PauseTiming();
        if (!closeImportWindow(*sheet)) {
            state.SkipWithError("the import's window did not close");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["rows"] = kImportRows;
}

// Target: within twice the tax lot import of as many rows (importTaxLots); a cost per row that
// grows with the rows already imported shows at once at this size.
void importExpenses(benchmark::State& state) {
    importRows(state, ImportKind::expenses);
}
BENCHMARK(importExpenses)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void importTaxLots(benchmark::State& state) {
    importRows(state, ImportKind::taxLots);
}
BENCHMARK(importTaxLots)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// In a process of its own: the sheet opened with its file chosen, then, with `run`, the import.
// The memory an import takes is the peak of `--run-import expenses` (or `taxLots`) less that of
// `--open-import …`, e.g. measured with /usr/bin/time -f %M. Target: the expense import within
// twice the tax lot import.
int importInChild(ImportKind kind, bool run) {
    ui::ImportSheetFrame* sheet = openImport(kind);
    if (!sheet)
        return 1;
    return !run || runImport(*sheet) ? 0 : 1;
}

// ---- Autosave with a capture ----

// Prices every share it is asked for, at once: today's snapshot can be captured.
class QuotingProvider final : public QuoteProvider {
public:
    [[nodiscard]] double staleInterval() const override { return 900; }
    [[nodiscard]] double pollInterval() const override { return 300; }
    QuoteFetch fetchStockQuotes(const std::vector<std::string>& symbols) override {
        QuoteFetch fetch;
        const Instant now = SystemClock().now();
        for (const std::string& symbol : symbols) {
            FetchedQuote quote;
            quote.symbol = symbol;
            quote.price = Decimal::precise("101");
            quote.previousClose = Decimal::precise("100");
            quote.change = Decimal::precise("1");
            quote.currencyCode = "USD";
            quote.asOf = now;
            quote.fetchedAt = now;
            fetch.quotes.push_back(std::move(quote));
        }
        return fetch;
    }
    QuoteFetch fetchCryptoQuotes(const std::vector<std::string>& symbols,
                                 const std::string&) override {
        return {{}, {symbols.begin(), symbols.end()}};
    }
};

// A year of weekly captures of every item, through last week: today's capture goes into a file
// that holds fifty others.
bench::DocumentShape captureShape(int items) {
    const Day today = Day::today(SystemClock());
    return {items, 1, true, today.addingDays(-7)};
}
constexpr int kCaptureSizes[] = {2000, 8000};

double residentMegabytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1 << 20);
}

// The longest time the event loop went without answering a timer that asks every millisecond.
class Heartbeat final : public QObject {
public:
    Heartbeat() {
        m_since.start();
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_since.restart());
        });
        m_timer.start(1);
    }
    [[nodiscard]] qint64 longestMs() const { return std::max(m_longest, m_since.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// Writes the figures, separated by spaces, into the file at `report`; 0 once written.
int tellFigures(const char* report, std::initializer_list<double> figures) {
    QByteArray text;
    for (const double figure : figures) {
        text += (text.isEmpty() ? "" : " ") + QByteArray::number(figure);
    }
    QFile file(QString::fromUtf8(report));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() ? 0 : 1;
}

// The window of a document opened as a user opens it, whose quote sync's answer captured today's
// snapshot and was autosaved, until that capture is written; and how to wait for the edits that
// follow. A failure is told on the standard error.
class CaptureSaves {
public:
    explicit CaptureSaves(DocumentWindow& window) : m_window(&window) { m_elapsed.start(); }

    [[nodiscard]] DocumentSession& session() const { return m_window->session(); }

    // Saved since the capture taken at `captured`, with the capture in its year and every write
    // ended, and the history read again.
    [[nodiscard]] bool savedSince(const std::optional<Instant>& captured) const {
        DocumentSession& document = session();
        return document.lastSnapshotCapturedAt() && document.lastSnapshotCapturedAt() != captured &&
               !document.isEdited() && !document.isCaptureUnstored() && !document.isWriting() &&
               document.snapshots().loadingYears().empty();
    }

    template <typename Done> bool waitUntil(Done done, const char* what) const {
        while (!done()) {
            if (m_elapsed.elapsed() > 300'000) {
                if (m_window) {
                    DocumentSession& document = session();
                    std::fprintf(stderr,
                                 "%s did not happen within five minutes (capturable %d, edited %d, "
                                 "capture waiting for its year %d, captured %d)\n",
                                 what, document.currentMarketPrices().capturable,
                                 document.isEdited(), document.isCaptureUnstored(),
                                 document.lastSnapshotCapturedAt().has_value());
                } else {
                    std::fprintf(stderr, "%s did not happen within five minutes\n", what);
                }
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        settle();
        return true;
    }

    // The quote sync's answer makes today's capture due, and its autosave follows; a document
    // whose prices came but which was not marked is saved by the edit after it all the same.
    [[nodiscard]] bool syncedAndSaved() const {
        return waitUntil([&] { return session().currentMarketPrices().capturable; },
                         "the quote sync") &&
               (!session().isEdited() ||
                waitUntil([&] { return savedSince(std::nullopt); }, "the quote sync's autosave"));
    }

    // Renames an item, which the autosave writes a few seconds later.
    [[nodiscard]] bool renameAnItem(const char* name = "Renamed") const {
        ScenarioStore& store = session().store();
        auto item = store.item("item-0");
        if (!item) {
            std::fprintf(stderr, "the document has no item-0\n");
            return false;
        }
        item->name = name;
        store.updateItem(*item);
        return true;
    }

private:
    QPointer<DocumentWindow> m_window;
    QElapsedTimer m_elapsed;
};

// In a process of its own: the document opened in its window as a user opens it (the quote
// sync's answer captures today's snapshot and is autosaved), then one rename and its autosave,
// until the capture is written. Tells "stall_ms peak_MB after_MB before_MB" in `report`, the
// stall counted from the moment the window has opened.
int autosaveWithCaptureInChild(const char* path, const char* report) {
    DocumentWindow* window = openSettled(path);
    if (!window) {
        return 1;
    }
    Heartbeat heartbeat;
    const CaptureSaves saves(*window);
    if (!saves.syncedAndSaved())
        return 1;
    const double before = residentMegabytes();
    const auto firstCapture = saves.session().lastSnapshotCapturedAt();
    if (!saves.renameAnItem() ||
        !saves.waitUntil([&] { return saves.savedSince(firstCapture); }, "the edit's autosave"))
        return 1;
    const double after = residentMegabytes();
    return tellFigures(report, {static_cast<double>(heartbeat.longestMs()),
                                bench::ownPeakMemoryMegabytes(), after, before});
}

// The longest time the event loop went without answering while `window` closed as Ctrl+W closes
// it, until its document let go of the package and the window is gone; -1, said on the standard
// error, when it does not close.
qint64 closeStall(DocumentWindow* window, const CaptureSaves& saves) {
    const QPointer<DocumentWindow> closing(window);
    Heartbeat heartbeat;
    if (!window->close()) {
        std::fprintf(stderr, "the window did not close\n");
        return -1;
    }
    return saves.waitUntil([&] { return !closing; }, "the close") ? heartbeat.longestMs() : -1;
}

// The document at `path` opened from the welcome window, as at a launch without a document (the
// closes that show it again do not pay for its first showing), its quote sync's capture and then
// an edit autosaved, and today's year being made in the background; nullptr, said on the standard
// error, when it does not come to that.
DocumentWindow* openWithYearBeingMade(const char* path) {
    Application::shared->controller().showWelcome();
    settle();
    DocumentWindow* window = openSettled(path);
    if (!window) {
        return nullptr;
    }
    const CaptureSaves saves(*window);
    if (!saves.syncedAndSaved() || !saves.renameAnItem())
        return nullptr;
    DocumentSession& session = saves.session();
    if (!saves.waitUntil(
            [&] {
                return !session.isEdited() && !session.isWriting() && session.isCaptureUnstored();
            },
            "the edit's autosave"))
        return nullptr;
    return window;
}

// In a process of its own: as autosaveWithCaptureInChild, opened from the welcome window, up to
// the edit's autosave; once that save has written the edit and today's year is being made in
// the background, the window is closed (with `edited`, after one more rename, which the close
// saves first), until it is gone. Then the document is opened again and closed once more with
// nothing running: the window's own teardown, the welcome window's showing included. Tells
// "stall_ms teardown_ms" in `report`, each the longest time the event loop went without
// answering during its close. Fails when the closed document does not hold today's snapshot (or,
// `edited`, the last rename).
int closeWhileYearIsMadeInChild(const char* path, const char* report, bool edited) {
    DocumentWindow* window = openWithYearBeingMade(path);
    if (!window) {
        return 1;
    }
    const CaptureSaves saves(*window);
    const Day captured = Day::today(SystemClock());
    if (edited && !saves.renameAnItem("Renamed again"))
        return 1;
    const qint64 stall = closeStall(window, saves);
    if (stall < 0)
        return 1;
    const DocumentPackage closed(readPackage(path));
    if (!closed.hasSnapshot(captured)) {
        std::fprintf(stderr, "the closed document does not hold today's snapshot\n");
        return 1;
    }
    if (edited) {
        const Scenario scenario = closed.readData();
        const auto item = std::ranges::find_if(
            scenario.items, [](const Item& each) { return each.itemId == "item-0"; });
        if (item == scenario.items.end() || item->name != "Renamed again") {
            std::fprintf(stderr, "the closed document does not hold the edit its close saved\n");
            return 1;
        }
    }
    window = openSettled(path);
    if (!window)
        return 1;
    const CaptureSaves again(*window);
    if (!again.waitUntil(
            [&] { return !again.session().isEdited() && !again.session().isWriting(); },
            "the opening"))
        return 1;
    const qint64 teardown = closeStall(window, again);
    if (teardown < 0)
        return 1;
    return tellFigures(report, {static_cast<double>(stall), static_cast<double>(teardown)});
}

// Notes the first paint of a document window's page: the end of an opening.
class FirstPagePaint final : public QObject {
public:
    FirstPagePaint() { qApp->installEventFilter(this); }
    ~FirstPagePaint() override { qApp->removeEventFilter(this); }
    [[nodiscard]] DocumentWindow* window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType() || m_window)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        auto* window = dynamic_cast<DocumentWindow*>(widget->window());
        const QWidget* page = window ? window->currentPage() : nullptr;
        if (page && (page == widget || page->isAncestorOf(widget)))
            m_window = window;
        return false;
    }

private:
    QPointer<DocumentWindow> m_window;
};

// The longest time the event loop went without answering from the moment the document at `path`
// is asked for again, as File ▸ Open Recent asks, until its window has drawn its first page (the
// window's making, today's live rows and the first page's drawing are part of the opening); -1,
// said on the standard error, when it does not open. `whileClosing`: its closed window's
// document is still finishing its work as it is asked for.
qint64 reopenStall(const char* path, bool whileClosing, DocumentWindow*& reopened,
                   const CaptureSaves& saves) {
    ui::DocumentController& controller = Application::shared->controller();
    if (controller.isFinishingClosedDocuments() != whileClosing) {
        std::fprintf(stderr, whileClosing ? "the close ended before the reopening\n"
                                          : "a close is still finishing\n");
        return -1;
    }
    FirstPagePaint painted;
    Heartbeat heartbeat;
    controller.openDocument(QString::fromUtf8(path));
    if (!saves.waitUntil([&] { return painted.window() != nullptr; }, "the reopening"))
        return -1;
    const qint64 longest = heartbeat.longestMs();
    reopened = painted.window();
    return longest;
}

// In a process of its own: as closeWhileYearIsMadeInChild up to the close, after which the
// document is asked for again at once, while its close still finishes today's year; then closed
// once more, with nothing running, and asked for again: the opening's own work. Tells "stall_ms
// open_ms" in `report`, each the longest time the event loop went without answering from the
// request until the window had drawn its first page. Fails when the reopened document lacks the
// edit made before the close or today's snapshot.
int reopenWhileClosingInChild(const char* path, const char* report) {
    DocumentWindow* window = openWithYearBeingMade(path);
    if (!window) {
        return 1;
    }
    const CaptureSaves saves(*window);
    const Day captured = Day::today(SystemClock());
    if (!window->close()) {
        std::fprintf(stderr, "the window did not close\n");
        return 1;
    }
    DocumentWindow* reopened = nullptr;
    const qint64 stall = reopenStall(path, true, reopened, saves);
    if (stall < 0)
        return 1;
    const auto item = reopened->session().store().item("item-0");
    if (!item || item->name != "Renamed" || !reopened->session().package()->hasSnapshot(captured)) {
        std::fprintf(stderr, "the reopened document lacks the edit or today's snapshot\n");
        return 1;
    }
    const CaptureSaves again(*reopened);
    if (!again.waitUntil(
            [&] { return !again.session().isEdited() && !again.session().isWriting(); },
            "the reopening's settling"))
        return 1;
    if (closeStall(reopened, again) < 0)
        return 1;
    const qint64 opening = reopenStall(path, false, reopened, again);
    if (opening < 0)
        return 1;
    return tellFigures(report, {static_cast<double>(stall), static_cast<double>(opening)});
}

// Runs this program again with `option`, on a copy of the capture document of the benchmark's
// size, and sets the counters, in order, to the figures the child told (the benchmark skipped
// when it failed). Each run saves its own copy: a run that found today's capture stored by the
// one before would measure a save without it.
void countFiguresOfChild(benchmark::State& state, const char* option,
                         std::initializer_list<const char*> counters) {
    const auto& document = bench::generatedDocument(captureShape(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        QTemporaryDir folder;
        const std::string report = (folder.path() + QStringLiteral("/figures")).toStdString();
        const std::filesystem::path copy =
            std::filesystem::path(folder.path().toStdString()) / document.path.filename();
        std::filesystem::copy(document.path, copy, std::filesystem::copy_options::recursive);
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl("/proc/self/exe", "bench_ApplicationBench", option, copy.c_str(),
                    report.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        QFile told(QString::fromStdString(report));
        const QList<QByteArray> figures =
            told.open(QIODevice::ReadOnly) ? told.readAll().split(' ') : QList<QByteArray>();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            figures.size() != static_cast<qsizetype>(counters.size())) {
            state.SkipWithError("the child did not finish (the reason is on the standard error)");
            break;
        }
        qsizetype next = 0;
        for (const char* counter : counters) {
            state.counters[counter] = figures[next++].toDouble();
        }
    }
}

// Each capture size once per run: a run takes seconds, most of it the child's start.
void captureSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("items")
        ->Arg(kCaptureSizes[0])
        ->Arg(kCaptureSizes[1])
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
}

// Targets at 8,000 items: stall_ms at most 100, peak_MB at most 400, after_MB at most 1.5 times
// before_MB (resident before the edit).
void autosaveWithCapture(benchmark::State& state) {
    countFiguresOfChild(state, "--autosave-with-capture",
                        {"stall_ms", "peak_MB", "after_MB", "before_MB"});
}
BENCHMARK(autosaveWithCapture)->Apply(captureSizes);

// Target at 8,000 items: stall_ms at most 100 beyond teardown_ms (the same close with nothing
// running: the window's own teardown).
void closeWhileYearIsMade(benchmark::State& state) {
    countFiguresOfChild(state, "--close-while-year-is-made", {"stall_ms", "teardown_ms"});
}
BENCHMARK(closeWhileYearIsMade)->Apply(captureSizes);

// Target at 8,000 items: stall_ms at most 100 beyond teardown_ms (the same close of an unedited
// window with nothing running: the window's own teardown).
void closeEditedWhileYearIsMade(benchmark::State& state) {
    countFiguresOfChild(state, "--close-edited-while-year-is-made", {"stall_ms", "teardown_ms"});
}
BENCHMARK(closeEditedWhileYearIsMade)->Apply(captureSizes);

// Target at 8,000 items: stall_ms at most 100 (beside open_ms, the same opening with nothing
// closing: the opening's own work), each until the window has drawn its first page.
void reopenWhileClosing(benchmark::State& state) {
    countFiguresOfChild(state, "--reopen-while-closing", {"stall_ms", "open_ms"});
}
BENCHMARK(reopenWhileClosing)->Apply(captureSizes);

} // namespace
} // namespace tallyfern

// A measuring child's work, run in an application of its own as the benchmarks' process has one.
template <class Work>
int inApplication(int& argc, char** argv, Work work,
                  std::shared_ptr<tallyfern::QuoteProvider> provider =
                      std::make_shared<tallyfern::OfflineQuoteProvider>()) {
    QApplication app(argc, argv);
    tallyfern::ui::installInvestmentSections();
    auto application = std::make_unique<tallyfern::Application>(std::move(provider));
    tallyfern::Application::shared = application.get();
    return work();
}

// The work, then its peak memory told in the file at `report`.
template <class Work>
int measuredInApplication(int& argc, char** argv, const char* report, Work work) {
    return inApplication(argc, argv, [&] {
        const int result = work();
        if (result != 0)
            return result;
        QFile file(QString::fromUtf8(report));
        const QByteArray peak = QByteArray::number(tallyfern::bench::ownPeakMemoryMegabytes());
        return file.open(QIODevice::WriteOnly) && file.write(peak) == peak.size() ? 0 : 1;
    });
}

int main(int argc, char** argv) {
    tallyfern::allocator::limitArenas(); // as the application does
    // The window is drawn offscreen, with settings and caches of this run alone.
    QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    const bool withHistory = argc == 4 && std::strcmp(argv[1], "--open-with-history") == 0;
    if (withHistory || (argc == 4 && std::strcmp(argv[1], "--open-without-history") == 0)) {
        const char* report = argv[3];
        return measuredInApplication(
            argc, argv, report, [&] { return tallyfern::openWithHistory(argv[2], withHistory); });
    }
    if (argc == 4 && std::strcmp(argv[1], "--autosave-with-capture") == 0) {
        return inApplication(
            argc, argv, [&] { return tallyfern::autosaveWithCaptureInChild(argv[2], argv[3]); },
            std::make_shared<tallyfern::QuotingProvider>());
    }
    const bool closeEdited =
        argc == 4 && std::strcmp(argv[1], "--close-edited-while-year-is-made") == 0;
    if (closeEdited || (argc == 4 && std::strcmp(argv[1], "--close-while-year-is-made") == 0)) {
        return inApplication(
            argc, argv,
            [&] { return tallyfern::closeWhileYearIsMadeInChild(argv[2], argv[3], closeEdited); },
            std::make_shared<tallyfern::QuotingProvider>());
    }
    if (argc == 4 && std::strcmp(argv[1], "--reopen-while-closing") == 0) {
        return inApplication(
            argc, argv, [&] { return tallyfern::reopenWhileClosingInChild(argv[2], argv[3]); },
            std::make_shared<tallyfern::QuotingProvider>());
    }
    const bool runImport = argc == 3 && std::strcmp(argv[1], "--run-import") == 0;
    if (runImport || (argc == 3 && std::strcmp(argv[1], "--open-import") == 0)) {
        const auto kind = std::strcmp(argv[2], "expenses") == 0 ? tallyfern::ImportKind::expenses
                                                                : tallyfern::ImportKind::taxLots;
        return inApplication(argc, argv,
                             [&] { return tallyfern::importInChild(kind, runImport); });
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The documents are written by forked children: before Qt starts its threads.
    (void)tallyfern::bench::generatedDocument(tallyfern::kMedium);
    (void)tallyfern::bench::generatedDocument(tallyfern::kLarge);
    for (const int items : tallyfern::kCurrentSizes)
        (void)tallyfern::bench::generatedDocument(tallyfern::currentShape(items));
    for (const int items : tallyfern::kCaptureSizes)
        (void)tallyfern::bench::generatedDocument(tallyfern::captureShape(items));
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tallyfern"));
    QApplication::setApplicationName(QStringLiteral("TallyfernBench"));
    tallyfern::ui::installInvestmentSections();
    auto application = std::make_unique<tallyfern::Application>();
    tallyfern::Application::shared = application.get();
    benchmark::RunSpecifiedBenchmarks();
    application.reset();
    benchmark::Shutdown();
    return 0;
}
