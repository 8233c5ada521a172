/*
 * Checks the question whether a day has a stored snapshot, which the provider answers through a
 * callback after a read and not by a return value. The fixture collects the answers in one vector,
 * so a test sees whether one has come yet and in which order they came. Background and main-thread
 * work runs when the test tells the executor to. That lets a test write to the package, attach
 * another one or destroy the provider between a read and its delivery.
 */
#include "Model/Store/ProviderTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace test;

class SnapshotProviderStoredDaysTest : public ProviderFixture {
protected:
    // The answers given so far to questions asked through ask().
    void ask(const Day& day) {
        // The callback holds the fixture and not the provider, so a call made after the provider
        // is gone would still be recorded.
        provider->askWhetherStored(day, [this](bool stored) { answers.push_back(stored); });
    }

    // In the order the callbacks came, which can differ from the order of asking.
    std::vector<bool> answers;
};

TEST_F(SnapshotProviderStoredDaysTest, TheDaysAreReadInTheBackgroundAndTheRowsNotAtAll) {
    // The 3rd keeps the default and is an imported day, the 10th is passed false and is a captured
    // one, so both kinds are asked about.
    store({storedSnapshot(Day(2025, 3, 3), {"a"}), storedSnapshot(Day(2025, 3, 10), {"a"}, false)});
    provider->attach(package);
    const struct Case {
        const char* name;
        Day day;
        bool stored;
    } cases[] = {
        {"a captured day", Day(2025, 3, 10), true},
        {"an imported day", Day(2025, 3, 3), true},
        {"a day between", Day(2025, 3, 9), false},
        {"a year without a file", Day(2024, 3, 10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        ask(c.day);
        EXPECT_TRUE(answers.empty());
        // Asking queues one read, also for the year that has no file, and the callback waits for
        // it.
        EXPECT_EQ(executor.pendingBackground(), 1u);
        executor.runAll();
        EXPECT_EQ(answers, std::vector<bool>{c.stored});
    }
    // Four answered questions leave no year counted as loaded, so a later lookup still has to read
    // the rows.
    EXPECT_TRUE(provider->loadedYears().empty());
}

// The answer is acted on when it comes: one the year's files no longer bear out by then is
// never given, the question is asked again instead.
TEST_F(SnapshotProviderStoredDaysTest, AYearWrittenBeforeTheAnswerCameIsReadAgain) {
    const Day day(2025, 3, 10);
    const struct Case {
        const char* name;
        std::vector<Snapshot> before;
        std::function<void(DocumentPackage&)> meanwhile;
        bool stored;
        // True when the write touches the year of the asked day, which makes the finished read out
        // of date.
        bool readAgain;
    } cases[] = {
        {"stored meanwhile",
         {storedSnapshot(Day(2025, 3, 3), {"a"})},
         [&](DocumentPackage& p) { p.setImportedSnapshots({storedSnapshot(day, {"a"}, false)}); },
         true,
         true},
        {"removed meanwhile",
         {storedSnapshot(day, {"a"})},
         [&](DocumentPackage& p) { p.removeSnapshot(day); },
         false,
         true},
        {"another year written meanwhile",
         {storedSnapshot(day, {"a"})},
         [](DocumentPackage& p) { p.setImportedSnapshots({storedSnapshot(Day(2024, 1, 7), {})}); },
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        package = std::make_shared<DocumentPackage>();
        store(c.before);
        provider->attach(package);
        answers.clear();
        ask(day);
        // Reads the files as they were before the write. The main-thread part runs after it, so
        // the write falls between reading and answering.
        executor.runBackground();
        c.meanwhile(*package);
        executor.runMain();
        // An outdated read has queued another one by now. A write to 2024 says nothing about 2025,
        // so there the queue is empty and the first answer stands.
        EXPECT_EQ(executor.pendingBackground(), c.readAgain ? 1u : 0u);
        executor.runAll();
        EXPECT_EQ(answers, std::vector<bool>{c.stored});
    }
}

// Reading the same file beside the views' read would double the time and the memory of the
// year's largest moment.
TEST_F(SnapshotProviderStoredDaysTest, AQuestionAboutAYearBeingReadWaitsForThatRead) {
    store({storedSnapshot(Day(2025, 3, 10), {"a"})});
    provider->attach(package);
    provider->loadYear(2025);
    ask(Day(2025, 3, 10));
    ask(Day(2024, 3, 10)); // another year: read at once
    // One read is the year 2025 for the views, the other belongs to the question about 2024. The
    // question about 2025 added none.
    EXPECT_EQ(executor.pendingBackground(), 2u);
    executor.runAll();
    // The question about 2024 is answered first, with false, although it was asked second: the
    // other one had to wait for the whole year.
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_EQ(provider->loadedYears(), std::set<std::int64_t>{2025});
}

TEST_F(SnapshotProviderStoredDaysTest, AWaitingQuestionIsAskedOfThePackageAttachedMeanwhile) {
    store({storedSnapshot(Day(2025, 3, 3), {"a"})});
    auto other = std::make_shared<DocumentPackage>();
    store(*other, {storedSnapshot(Day(2025, 3, 10), {"b"})});
    provider->attach(package);
    provider->loadYear(2025);
    ask(Day(2025, 3, 10));
    ask(Day(2025, 3, 3));
    executor.runBackground(); // the year's read, and nothing else yet
    provider->attach(other);
    executor.runAll();
    // The first package holds the 3rd and would have given false, true. The other holds the 10th,
    // so the answers are the other way round.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(SnapshotProviderStoredDaysTest, QuestionsOutlivingTheProviderAreNeverAnswered) {
    store({storedSnapshot(Day(2025, 3, 10), {"a"})});
    provider->attach(package);
    ask(Day(2025, 3, 10));
    // The question above already has its own read in the queue, while the one below waits for this
    // year's read. Both kinds are open when the provider goes.
    provider->loadYear(2025);
    ask(Day(2025, 3, 10));
    provider.reset();
    executor.runAll();
    EXPECT_TRUE(answers.empty());
}

} // namespace
} // namespace tallyfern
