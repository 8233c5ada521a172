#include "Tallyfern/document/logic/DocumentSession.h"

#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Platform/Executor.h"
#include "Tallyfern/app/logic/NewDocumentDefaults.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace tallyfern {
namespace {

namespace fs = std::filesystem;

// 2026-06-10 at the hour (UTC, which the fake clock's zone is), or the day before.
Instant onTheTenth(int hour) {
    return Instant::fromUnixSeconds(1781049600.0 + hour * 3600.0);
}

// A quote sync asks whether today has a stored snapshot and marks the document (so that its next
// save captures one) when it has none, or when the last capture is old. The question is answered
// in the background; these drive that through the manual executor. The documents hold no tracked
// quotes, so a capture is always possible.
class QuoteSyncCaptureTest : public ::testing::Test {
protected:
    const Day kToday{2026, 6, 10};

    // A saved document whose last capture was yesterday, opened today.
    std::unique_ptr<DocumentSession> openedWithoutTodaysSnapshot() {
        clock->set(onTheTenth(-12));
        {
            auto made = DocumentSession::makeNew(services());
            NewDocumentDefaults::seedNewDocument(made->store(),
                                                 NewDocumentDefaults::builtInKindDefaults);
            made->save(path);
        }
        clock->set(onTheTenth(12));
        auto opened = DocumentSession::open(path, services());
        executor.runAll();
        EXPECT_FALSE(opened->isEdited());
        EXPECT_FALSE(opened->package()->hasSnapshot(kToday));
        return opened;
    }

    DocumentServices services() { return {clock, &executor, &timers, nullptr, nullptr}; }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    ManualExecutor executor;
    ManualTimerScheduler timers;
    test::TempDir folder;
    fs::path path = folder.path() / "Budget.tallyfern";
};

TEST_F(QuoteSyncCaptureTest, TheWindowGoesOnWhileTheAnswerIsReadAndTheCaptureFollowsIt) {
    auto session = openedWithoutTodaysSnapshot();
    session->quotesDidSync();
    session->quotesDidSync(); // one question for both
    EXPECT_FALSE(session->isEdited());
    EXPECT_EQ(executor.pendingBackground(), 1u);
    executor.runAll();
    EXPECT_TRUE(session->isEdited());

    session->saveInPlace();
    // Asked while the capture's year is still being made: the capture counts as stored.
    session->quotesDidSync();
    executor.runAll();
    EXPECT_TRUE(session->package()->hasSnapshot(kToday));
    EXPECT_FALSE(session->isEdited()); // captured today

    clock->advance(DocumentSession::kRecaptureAfterSeconds);
    session->quotesDidSync();
    executor.runAll();
    EXPECT_TRUE(session->isEdited()); // captured long enough ago to be taken again
}

// What happened between the read and the answer's arrival decides: an answer the document no
// longer bears out is never acted on, the question is asked again.
TEST_F(QuoteSyncCaptureTest, AnAnswerOvertakenBeforeItCameIsAskedAgain) {
    const struct Case {
        const char* name;
        // Before the sync: whether today is captured first, and at what hour.
        bool capturedFirst;
        int hour;
        std::function<void(DocumentSession&, FakeClock&)> meanwhile;
        bool marked;
    } cases[] = {
        {"a save captured today", false, 12,
         [](DocumentSession& session, FakeClock&) { session.saveInPlace(); }, false},
        {"the day ended", true, 23,
         [](DocumentSession&, FakeClock& clock) { clock.advance(2 * 3600); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = openedWithoutTodaysSnapshot();
        clock->set(onTheTenth(c.hour));
        if (c.capturedFirst) {
            session->saveInPlace();
        }
        session->quotesDidSync();
        executor.runBackground();
        c.meanwhile(*session, *clock);
        executor.runAll();
        EXPECT_EQ(session->isEdited(), c.marked);
        session.reset();
        fs::remove_all(path);
    }
}

} // namespace
} // namespace tallyfern
