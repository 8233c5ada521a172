/*
 * Checks the PIN gate in front of edits, and the queries that tell whether items and folders are
 * locked. A guarded write is held as a pending action while a prompt is shown; the response then
 * runs it, keeps it for another try or drops it. The lock button uses the same prompt but leaves
 * the editor unlocked afterwards. Time comes from a manual scheduler, so retry waits and repeated
 * prompts happen only when a test moves the timers.
 */
#include "Tallyfern/components/logic/EditGuard.h"

#include "Model/Records/Folder.h"
#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {
namespace {

std::string fakeHash(std::string_view pin) { return "h:" + std::string(pin); }

class EditGuardTest : public ::testing::Test {
protected:
    EditGuardTest() : guard(timers, fakeHash) {
        // The provider reads storedHash when it is called, so a test can change or clear the hash
        // after the guard is built.
        guard.setPinHashProvider([this] { return storedHash; });
        guard.setPromptPresenter([this] { ++prompts; });
    }

    // Takes the PIN by value because handlePinResponse empties the string it is given; the copy
    // also lets tests pass literals.
    EditGuard::Outcome answer(EditGuard::Response response, std::string pin = {}) {
        return guard.handlePinResponse(response, pin);
    }

    // Declared before the guard, which is constructed with it, so that it is built first and
    // destroyed last.
    ManualTimerScheduler timers;
    EditGuard guard;
    std::optional<std::string> storedHash = "h:1234";
    int prompts = 0;
    int writes = 0;
};

// The editor counts as unlocked while the write runs and is locked again by the time the response
// returns.
TEST_F(EditGuardTest, AGuardedWriteWaitsForTheRightPinAndRunsOnceThenLocksAgain) {
    guard.performGuarded(true, [this] {
        EXPECT_TRUE(guard.isEditorUnlocked());
        ++writes;
    });
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(guard.isPinAlertShowing());

    EXPECT_EQ(answer(EditGuard::Response::unlock, "0000"), EditGuard::Outcome::wrongPin);
    EXPECT_TRUE(guard.hasPendingAction());
    timers.runDue();
    EXPECT_EQ(prompts, 2); // back on the next turn, with the write still waiting
    // One wrong PIN imposes a wait of one second, and until it has passed even the right PIN is
    // refused without running the write.
    EXPECT_EQ(answer(EditGuard::Response::unlock, "1234"), EditGuard::Outcome::tooSoon);
    timers.advance(1);
    EXPECT_EQ(answer(EditGuard::Response::unlock, "1111"), EditGuard::Outcome::wrongPin);
    // The second wrong PIN doubles the wait to two seconds. The success that follows clears the
    // failure count.
    timers.advance(2);
    EXPECT_EQ(answer(EditGuard::Response::unlock, "1234"), EditGuard::Outcome::unlocked);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(guard.isEditorUnlocked());
    EXPECT_FALSE(guard.hasPendingAction());
    EXPECT_EQ(guard.failedAttempts(), 0);
}

TEST_F(EditGuardTest, CancelDropsThePendingWriteEvenAfterAWrongPin) {
    guard.performGuarded(true, [this] { ++writes; });
    answer(EditGuard::Response::unlock, "9");
    timers.runDue();
    EXPECT_EQ(answer(EditGuard::Response::cancel), EditGuard::Outcome::cancelled);
    EXPECT_FALSE(guard.hasPendingAction());
    EXPECT_FALSE(guard.isEditorUnlocked());
    // Moves well past any retry wait, to show that no timer left over from the wrong PIN brings
    // the write back.
    timers.advance(60);
    EXPECT_EQ(writes, 0);
}

// With no stored hash there is nothing to compare with, so the outcome is noPin and the write is
// discarded, not run or kept waiting.
TEST_F(EditGuardTest, WithoutAStoredPinUnlockDropsTheWriteSilently) {
    storedHash.reset();
    guard.performGuarded(true, [this] { ++writes; });
    EXPECT_EQ(answer(EditGuard::Response::unlock, "1234"), EditGuard::Outcome::noPin);
    EXPECT_FALSE(guard.hasPendingAction());
    EXPECT_FALSE(guard.isEditorUnlocked());
    EXPECT_EQ(writes, 0);
}

TEST_F(EditGuardTest, TheLockButtonUnlocksUntilLockedAgain) {
    guard.toggleLock();
    // Set as soon as the button asks, before a PIN has been accepted, so it does not by itself
    // mean that the editor is unlocked.
    EXPECT_TRUE(guard.manualUnlock());
    EXPECT_EQ(answer(EditGuard::Response::unlock, "1234"), EditGuard::Outcome::unlocked);
    EXPECT_TRUE(guard.isEditorUnlocked());
    // While unlocked by the button, a guarded write runs at once and the prompt count stays at 1.
    guard.performGuarded(true, [this] { ++writes; });
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(prompts, 1);
    guard.toggleLock();
    EXPECT_FALSE(guard.isEditorUnlocked());
    EXPECT_FALSE(guard.manualUnlock());
}

// The open prompt changes its purpose: the right PIN now unlocks the editor and leaves it so,
// instead of running one write and locking again.
TEST_F(EditGuardTest, TheLockButtonDuringAWritePromptTakesThePromptOverAndLosesTheWrite) {
    guard.performGuarded(true, [this] { ++writes; });
    guard.toggleLock();
    EXPECT_EQ(prompts, 1); // no second prompt
    EXPECT_FALSE(guard.hasPendingAction());
    answer(EditGuard::Response::unlock, "1234");
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(guard.isEditorUnlocked());
}

TEST_F(EditGuardTest, AnUnguardedWriteRunsAtOnce) {
    guard.performGuarded(false, [this] { ++writes; });
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(prompts, 0);
}

TEST_F(EditGuardTest, TheTypedPinIsWipedFromTheCallersBuffer) {
    std::string entry = "1234";
    guard.performGuarded(true, [] {});
    // Called directly because answer() passes its own copy, which would leave this string
    // untouched.
    guard.handlePinResponse(EditGuard::Response::unlock, entry);
    EXPECT_TRUE(entry.empty());
}

// The stored text differs from the computed "h:1234" only in the case of one letter, and that is
// enough for a wrong PIN.
TEST_F(EditGuardTest, StoredHashesAreComparedAsExactText) {
    storedHash = "H:1234";
    guard.performGuarded(true, [this] { ++writes; });
    EXPECT_EQ(answer(EditGuard::Response::unlock, "1234"), EditGuard::Outcome::wrongPin);
}

TEST(EditGuardBackOff, TheWaitDoublesAfterEachWrongPinUpToThirtySeconds) {
    // The wait is 2 to the power of failures - 1: five failures give 16 seconds, and the sixth
    // would give 32 but is held at 30. The row with 40 checks that the limit still holds where the
    // doubling would no longer fit in 32 bits.
    const std::vector<std::pair<int, double>> cases = {
        {0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 16}, {6, 30}, {7, 30}, {40, 30}};
    for (const auto& [failures, seconds] : cases) {
        EXPECT_EQ(EditGuard::retryDelaySeconds(failures), seconds) << failures;
    }
}

TEST(EditGuardCompare, ConstantTimeEqualityAgreesWithPlainEquality) {
    // Strings of unequal length appear in both orders, so neither a shared prefix nor an empty
    // side may count as equal.
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"abc", "abc", true}, {"abc", "abd", false}, {"abc", "ab", false},
        {"", "", true},       {"", "a", false},      {"a", "", false}};
    for (const auto& [a, b, equal] : cases) {
        EXPECT_EQ(EditGuard::constantTimeEquals(a, b), equal) << a << " / " << b;
    }
}

// ---- Guard queries ----

struct QueryCase {
    const char* name;
    // The default for the whole document, which applies to an item without a rule of its own.
    std::optional<EditRule> documentRule;
    std::optional<EditRule> itemRule;
    bool unlocked;
    bool itemLocked;   // isLocked({item})
    bool folderLocked; // isFolderLocked(folder holding the item)
    // No item can lock this folder, so only the document's default rule can.
    bool emptyFolderLocked;
};

// One locked item is enough to lock the folder that holds it. An unlocked editor overrides the
// document's rule and the item's own.
TEST(EditGuardQueries, FollowTheEffectiveRuleAndTheUnlockedEditor) {
    const std::vector<QueryCase> cases = {
        {"no rules", std::nullopt, std::nullopt, false, false, false, false},
        {"own increase-only rule", std::nullopt, EditRule::increaseOnly, false, true, true, false},
        {"document read-only default", EditRule::readOnly, std::nullopt, false, true, true, true},
        {"unlocked editor", EditRule::readOnly, EditRule::readOnly, true, false, false, false},
    };
    for (const QueryCase& c : cases) {
        auto clock = std::make_shared<FakeClock>();
        Scenario scenario(ScenarioInfo("s", "Finances", Currency::USD), {}, {}, {}, {});
        scenario.scenario.defaultEditRule = c.documentRule;
        Folder folder = Folder::make("Accounts", SymbolSetting::folder, std::nullopt, std::nullopt);
        Folder empty = Folder::make("Empty", SymbolSetting::folder, std::nullopt, std::nullopt);
        Item item = Item::make(folder.folderId, "Checking", ItemSubtype::checking);
        // Set before the item is copied into the scenario below; a later change to this local
        // would not reach the store.
        item.editRule = c.itemRule;
        scenario.folders = {folder, empty};
        scenario.items = {item};
        const auto store = ScenarioStore::create(scenario, clock);

        ManualTimerScheduler timers;
        EditGuard guard(timers, fakeHash);
        guard.setEditorUnlocked(c.unlocked);
        EXPECT_EQ(guard.isLocked({item.itemId}, *store), c.itemLocked) << c.name;
        // An unknown id is not locked, even under a read-only document, and neither is an empty
        // list.
        EXPECT_EQ(guard.isLocked({"missing"}, *store), false) << c.name;
        EXPECT_EQ(guard.isLocked({}, *store), false) << c.name;
        EXPECT_EQ(guard.isFolderLocked(folder, *store), c.folderLocked) << c.name;
        EXPECT_EQ(guard.isFolderLocked(empty, *store), c.emptyFolderLocked) << c.name;
    }
}

} // namespace
} // namespace tallyfern
