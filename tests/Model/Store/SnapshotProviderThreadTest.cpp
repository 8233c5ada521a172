// The provider with real background threads: year reads decode on worker threads while the test
// thread, as the main thread, keeps asking, attaching and writing. Built to run under
// ThreadSanitizer; the waits are on condition variables, bounded only to turn a hang into a
// failure.

#include "Model/Store/ProviderTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tallyfern {
namespace {

using namespace test;
using State = SnapshotProvider::SeriesEntry::State;

constexpr auto kHangGuard = std::chrono::seconds(60);

// Background tasks on a few worker threads; main-thread tasks queue until the test runs them.
class ThreadPoolExecutor final : public Executor {
public:
    explicit ThreadPoolExecutor(int threads) {
        for (int i = 0; i < threads; ++i) {
            m_workers.emplace_back([this] { work(); });
        }
    }
    ~ThreadPoolExecutor() override {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_backgroundReady.notify_all();
        m_workers.clear(); // joins
    }

    void runInBackground(Task task) override {
        {
            std::lock_guard lock(m_mutex);
            m_background.push_back(std::move(task));
            ++m_unfinished;
        }
        m_backgroundReady.notify_one();
    }
    void postToMain(Task task) override {
        {
            std::lock_guard lock(m_mutex);
            m_main.push_back(std::move(task));
        }
        m_changed.notify_all();
    }

    // Runs main-thread tasks on the calling thread as they arrive until `done` holds; false when
    // nothing arrived for a long time.
    bool runMainUntil(const std::function<bool()>& done) {
        while (!done()) {
            Task task;
            {
                std::unique_lock lock(m_mutex);
                if (!m_changed.wait_for(lock, kHangGuard, [this] { return !m_main.empty(); })) {
                    return false;
                }
                task = std::move(m_main.front());
                m_main.pop_front();
            }
            task();
        }
        return true;
    }
    // Waits until every background task has finished, then runs what they posted.
    bool finishEverything() {
        {
            std::unique_lock lock(m_mutex);
            if (!m_changed.wait_for(lock, kHangGuard, [this] { return m_unfinished == 0; })) {
                return false;
            }
        }
        return runMainUntil([this] {
            std::lock_guard lock(m_mutex);
            return m_main.empty();
        });
    }

private:
    void work() {
        while (true) {
            Task task;
            {
                std::unique_lock lock(m_mutex);
                m_backgroundReady.wait(lock,
                                       [this] { return m_stopping || !m_background.empty(); });
                if (m_background.empty()) {
                    return;
                }
                task = std::move(m_background.front());
                m_background.pop_front();
            }
            task();
            {
                std::lock_guard lock(m_mutex);
                --m_unfinished;
            }
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_backgroundReady;
    std::condition_variable m_changed;
    std::deque<Task> m_background;
    std::deque<Task> m_main;
    int m_unfinished = 0;
    bool m_stopping = false;
    std::vector<std::jthread> m_workers; // last: joined before the queues go
};

std::shared_ptr<DocumentPackage> tenYearPackage(const std::string& prefix) {
    auto package = std::make_shared<DocumentPackage>();
    std::vector<Snapshot> snapshots;
    for (int year = 2016; year <= 2025; ++year) {
        for (int week = 0; week < 52; ++week) {
            const Day day = Day(year, 1, 1).addingDays(week * 7);
            std::vector<std::string> ids;
            for (int row = 0; row < 20; ++row) {
                ids.push_back(prefix + std::to_string(row));
            }
            snapshots.push_back(storedSnapshot(day, ids));
        }
    }
    package->setImportedSnapshots(snapshots);
    return package;
}

const Days kTenYears(Day(2016, 1, 1), Day(2025, 12, 31));

TEST(SnapshotProviderThreadTest, TenYearsLoadOnWorkerThreads) {
    FakeClock clock(Instant::fromUnixSeconds(kProviderNoon));
    ThreadPoolExecutor executor(4);
    SnapshotProvider provider(clock, executor);
    const auto package = tenYearPackage("a"); // the document owns it; the provider holds it weakly
    provider.attach(package);

    ASSERT_TRUE(provider.series(kTenYears).isLoading());
    ASSERT_TRUE(executor.runMainUntil([&] { return !provider.series(kTenYears).isLoading(); }));
    const auto series = provider.series(kTenYears);
    EXPECT_EQ(series.state, State::loaded);
    EXPECT_EQ(series.pairs.size(), 520u);
    EXPECT_TRUE(executor.finishEverything());
}

TEST(SnapshotProviderThreadTest, AttachAndWritesWhileReadsRun) {
    FakeClock clock(Instant::fromUnixSeconds(kProviderNoon));
    ThreadPoolExecutor executor(4);
    SnapshotProvider provider(clock, executor);
    const auto first = tenYearPackage("old");
    const auto second = tenYearPackage("new");

    provider.attach(first);
    (void)provider.series(kTenYears);
    provider.attach(second);
    (void)provider.series(kTenYears);
    // The package is written on the main thread while workers read it.
    const Day captured(2025, 12, 30);
    second->write(std::nullopt, storedSnapshot(captured, {"capture"}, false));
    provider.storedSnapshotsChanged({2025});

    ASSERT_TRUE(executor.runMainUntil([&] {
        const auto series = provider.series(kTenYears);
        return !series.isLoading() && series.pairs.back().day == captured;
    }));
    for (const auto& pair : provider.series(kTenYears).pairs) {
        EXPECT_FALSE(pair.items->front()->itemId().starts_with("old"));
    }
    EXPECT_TRUE(executor.finishEverything());
}

TEST(SnapshotProviderThreadTest, ReadsOutliveTheProvider) {
    FakeClock clock(Instant::fromUnixSeconds(kProviderNoon));
    ThreadPoolExecutor executor(4);
    const auto package = tenYearPackage("a");
    {
        SnapshotProvider provider(clock, executor);
        provider.attach(package);
        (void)provider.series(kTenYears);
    }
    EXPECT_TRUE(executor.finishEverything());
}

} // namespace
} // namespace tallyfern
