#pragma once

// Open documents for the application's QtTest classes: a fixed clock (13 December 2026, noon
// UTC), timers and background work that the test steps by hand, settings in a folder of the test
// alone, and a quote service that never goes to the network.
//
//     tallyfern::testing::AppFixture app;
//     auto document = app.openNewDocument();
//     DocumentContext& context = document->context();
//
// `app.openSampleDocument()` gives the sample household instead. Or a whole application: `app.controller()` opens, saves and closes documents and windows.

#include "Model/Store/DocumentPackage.h"
#include "Model/Store/FileNode.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Platform/Executor.h"
#include "Quotes/OfflineQuoteProvider.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/app/AppServices.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/logic/NewDocumentDefaults.h"
#include "Tallyfern/app/logic/SampleDocument.h"
#include "Tallyfern/components/logic/TimerScheduler.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/document/SettingsDefaults.h"
#include "Tallyfern/document/logic/DocumentSession.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern::testing {

// The bytes of the package's snapshot file of that name as they are now.
inline std::string snapshotFile(DocumentPackage& package, std::string_view name) {
    const auto folder =
        package.write(std::nullopt, std::nullopt)->child(DocumentPackage::kSnapshotsFolderName);
    const auto file = folder ? folder->child(name) : nullptr;
    return file && file->isRegularFile() ? *file->contents() : std::string();
}

// Puts into the package the fixtures' 2024 file that reads but cannot be written back (a kept
// market price holds a null), with snapshots of 4 February and 3 March; gives its bytes.
inline std::string putUnwritableYear(DocumentPackage& package) {
    QFile fixture(QStringLiteral(TALLYFERN_FIXTURES_DIR
                                 "/packages/unwritable-year-file.tallyfern/snapshots/2024.plist"));
    if (!fixture.open(QIODevice::ReadOnly)) {
        return {};
    }
    std::string bytes = fixture.readAll().toStdString();
    package.write(std::nullopt, std::nullopt)
        ->child(DocumentPackage::kSnapshotsFolderName)
        ->setChild("2024.plist", FileNode::makeFile(bytes));
    return bytes;
}

// A document and its window, closed and released with this object.
class OpenDocumentFixture {
public:
    OpenDocumentFixture(std::unique_ptr<DocumentSession> session, ui::AppServices& services)
        : m_session(std::move(session)),
          m_window(std::make_unique<ui::DocumentWindow>(*m_session, services)) {}

    [[nodiscard]] DocumentSession& session() { return *m_session; }
    [[nodiscard]] ScenarioStore& store() { return m_session->store(); }
    [[nodiscard]] ui::DocumentWindow& window() { return *m_window; }
    [[nodiscard]] ui::DocumentContext& context() { return m_window->context(); }

private:
    std::unique_ptr<DocumentSession> m_session;
    std::unique_ptr<ui::DocumentWindow> m_window;
};

class AppFixture {
public:
    // 13 December 2026 12:00:00 UTC.
    static constexpr double kNowUnixSeconds = 1797163200;

    AppFixture()
        : m_clock(std::make_shared<FakeClock>(Instant::fromUnixSeconds(kNowUnixSeconds))),
          m_executor(std::make_shared<ManualExecutor>()) {
        m_defaults = std::make_unique<ui::SettingsDefaults>(std::make_unique<QSettings>(
            m_folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat));
        m_quotes = std::make_unique<QuoteService>(std::make_shared<OfflineQuoteProvider>(),
                                                  m_folder.filePath(QStringLiteral("caches"))
                                                      .toStdString(),
                                                  m_clock, m_executor);
        m_services.clock = m_clock;
        m_services.executor = m_executor;
        m_services.timers = &m_timers;
        m_services.quotes = m_quotes.get();
        m_services.defaults = m_defaults.get();
        m_services.sampleBuilder = [this](ScenarioStore& store) {
            buildSampleScenario(store, Day::today(*m_clock));
        };
    }

    [[nodiscard]] FakeClock& clock() { return *m_clock; }
    [[nodiscard]] ManualExecutor& executor() { return *m_executor; }
    [[nodiscard]] ManualTimerScheduler& timers() { return m_timers; }
    [[nodiscard]] ui::SettingsDefaults& defaults() { return *m_defaults; }
    [[nodiscard]] QuoteService& quotes() { return *m_quotes; }
    [[nodiscard]] ui::AppServices& services() { return m_services; }
    // A folder of this fixture alone, for documents.
    [[nodiscard]] QString path(const QString& name) const { return m_folder.filePath(name); }

    [[nodiscard]] DocumentServices documentServices() {
        return {m_clock, m_executor.get(), &m_timers, m_quotes.get(), nullptr};
    }

    // A new, seeded document in a window of its own.
    [[nodiscard]] std::unique_ptr<OpenDocumentFixture> openNewDocument() {
        auto session = DocumentSession::makeNew(documentServices());
        NewDocumentDefaults::seedNewDocument(session->store(), m_services.widgetKindDefaults);
        return std::make_unique<OpenDocumentFixture>(std::move(session), m_services);
    }

    // A new document filled with the sample household, in a window of its own.
    [[nodiscard]] std::unique_ptr<OpenDocumentFixture> openSampleDocument() {
        auto session = DocumentSession::makeNew(documentServices());
        NewDocumentDefaults::seedNewDocument(session->store(), m_services.widgetKindDefaults);
        m_services.sampleBuilder(session->store());
        return std::make_unique<OpenDocumentFixture>(std::move(session), m_services);
    }

    // The whole application's document handling, made on first use.
    [[nodiscard]] ui::DocumentController& controller() {
        if (!m_controller) {
            m_controller = std::make_unique<ui::DocumentController>(m_services);
        }
        return *m_controller;
    }

    // Runs queued background work and the answers it posts to the main thread, a queue at a time,
    // `rounds` times. A document with holdings keeps the quote service's poll going, so the
    // queues never empty for good; with `stopPolling` the poll loop, which never sleeps on the
    // test's clock, is stopped before each queue, for a test that needs its own work finished.
    void runQueuedWork(int rounds, bool stopPolling = false) {
        for (int round = 0; round < rounds; ++round) {
            if (stopPolling) {
                m_quotes->stopPolling();
            }
            m_executor->runBackground();
            if (stopPolling) {
                m_quotes->stopPolling();
            }
            m_executor->runMain();
            settle();
        }
    }

    // Lets queued signals and deferred calls run.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

private:
    QTemporaryDir m_folder;
    std::shared_ptr<FakeClock> m_clock;
    std::shared_ptr<ManualExecutor> m_executor;
    ManualTimerScheduler m_timers;
    std::unique_ptr<ui::SettingsDefaults> m_defaults;
    std::unique_ptr<QuoteService> m_quotes;
    ui::AppServices m_services;
    std::unique_ptr<ui::DocumentController> m_controller;
};

} // namespace tallyfern::testing
