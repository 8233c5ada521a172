/*
 * Checks how PINs and edit rules are set, changed and removed, against a real ScenarioStore and
 * EditGuard with a fake hash and timers moved by hand. The first two tests give text to static
 * entry helpers; the rest drive a model whose header writes go through a callback into the store,
 * where the guard looks up the digest. Expectations therefore look in three places: the model's
 * alert and error, the stored header, and the guard's lock. A flow behind an alert has a fixed
 * order: begin it, fill in the PIN fields, then continue, change or remove.
 */
#include "Tallyfern/settings/logic/EditRulesModel.h"

#include "Model/Records/Folder.h"
#include "Model/Records/Item.h"
#include "Model/Store/Scenario.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/components/logic/EditGuard.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace tallyfern {
namespace {

// Yields a digest that can be read off in an expectation: PIN 1234 must be stored as h:1234, so a
// raw PIN in the header would fail the comparison.
std::string fakeHash(std::string_view pin) { return "h:" + std::string(pin); }

TEST(EditRulesModelTest, TheSetUpFieldsKeepFourNumericCharacters) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    // The cut to four characters comes before the filter: 12a34 is cut to 12a3 and ends as 123,
    // where filtering first would give 1234. In the same way 1 2 3 ends as 12. Characters are
    // counted, not bytes, since an Arabic-Indic digit takes two bytes in UTF-8.
    const Case cases[] = {
        {"12a34", "123"},      {"123456", "1234"},  {"", ""},
        {"abcd", ""},          {"١٢٣٤٥", "١٢٣٤"}, // Arabic-Indic digits count
        {"½Ⅻ12", "½Ⅻ12"},      {"1 2 3", "12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditRulesModel::filteredEntry(c.typed), c.kept) << c.typed;
    }
}

TEST(EditRulesModelTest, APinIsFourNumericCharacters) {
    struct Case {
        const char* entry;
        bool valid;
    };
    // Numeric is wider than 0 to 9: ½ and Ⅻ count as one character each, so ½Ⅻ12 has exactly four.
    // Nothing is stripped here; a letter or space makes the entry invalid.
    const Case cases[] = {
        {"1234", true},  {"١٢٣٤", true}, {"½Ⅻ12", true}, {"123", false},
        {"12345", false}, {"12a4", false}, {"", false},   {"12 4", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditRulesModel::isValidPin(c.entry), c.valid) << c.entry;
    }
}

class EditRulesModelFlowTest : public ::testing::Test {
protected:
    EditRulesModelFlowTest() : guard(timers, fakeHash) {
        Scenario scenario(ScenarioInfo("s", "Finances", Currency::USD), {}, {}, {}, {});
        const Folder folder =
            Folder::make("Accounts", SymbolSetting::folder, std::nullopt, std::nullopt);
        Item item = Item::make(folder.folderId, "Checking", ItemSubtype::checking);
        // This rule sits on the item itself, apart from the document's default rule, so the
        // removal test can tell whether both kinds are cleared.
        item.editRule = EditRule::increaseOnly;
        scenario.folders = {folder};
        scenario.items = {item};
        store = ScenarioStore::create(scenario, std::make_shared<FakeClock>());
        // The digest is looked up at each call, so a PIN the model writes to the store reaches the
        // guard without a further step.
        guard.setPinHashProvider([this] { return store->scenario().pinHash; });
        model = std::make_unique<EditRulesModel>(
            *store, guard, [this](const ScenarioInfo& info) { store->updateScenario(info); });
    }

    // Goes through the model's own setPin, which also unlocks the guard. A test that needs a
    // locked start has to call guard.lock() afterwards.
    void setPin(const std::string& pin) {
        model->newPin = pin;
        model->confirmPin = pin;
        model->setPin(store->scenario());
    }

    // The order of these members matters: the guard's constructor takes the timers, so they must
    // come first, and the model is destroyed before the store and guard it was given.
    ManualTimerScheduler timers;
    EditGuard guard;
    std::shared_ptr<ScenarioStore> store;
    std::unique_ptr<EditRulesModel> model;
};

TEST_F(EditRulesModelFlowTest, SetPinRefusesBadEntriesAndStoresOnlyTheDigestOfAGoodOne) {
    struct Case {
        const char* newPin;
        const char* confirmPin;
        std::optional<std::string> error;
    };
    // The first two rows repeat the same entry, which leaves its form as the sole cause of
    // refusal. The third has two well-formed PINs that differ.
    const Case cases[] = {
        {"12a4", "12a4", "PIN must be exactly 4 digits"},
        {"123", "123", "PIN must be exactly 4 digits"},
        {"1234", "1243", "PINs don't match"},
    };
    for (const Case& c : cases) {
        model->newPin = c.newPin;
        model->confirmPin = c.confirmPin;
        model->setPin(store->scenario());
        EXPECT_EQ(model->pinError(), c.error) << c.newPin;
        EXPECT_EQ(model->newPin, c.newPin) << "fields keep their text";
        EXPECT_FALSE(store->scenario().pinHash) << c.newPin;
        EXPECT_FALSE(guard.isEditorUnlocked());
    }

    setPin("1234");
    EXPECT_EQ(store->scenario().pinHash, "h:1234");
    EXPECT_TRUE(guard.isEditorUnlocked());
    EXPECT_TRUE(model->newPin.empty());
    EXPECT_TRUE(model->confirmPin.empty());
    EXPECT_FALSE(model->pinError());
}

TEST_F(EditRulesModelFlowTest, WhileLockedChangeAndRemoveAskForTheCurrentPinWithTheLocksWait) {
    setPin("1234");
    guard.lock();

    model->beginChange();
    EXPECT_EQ(model->alert(), EditRulesModel::Alert::verifyForChange);
    model->verifyPin = "0000";
    model->continueVerify(store->scenario());
    EXPECT_EQ(model->alert(), EditRulesModel::Alert::none);
    EXPECT_EQ(model->pinError(), "Incorrect PIN");
    EXPECT_TRUE(model->verifyPin.empty());

    // The right PIN during the wait after a wrong one is refused, as at the lock's prompt.
    model->beginRemove();
    // Starting a new attempt clears the error left by the last one.
    EXPECT_FALSE(model->pinError());
    EXPECT_EQ(model->alert(), EditRulesModel::Alert::verifyForRemove);
    model->verifyPin = "1234";
    model->continueVerify(store->scenario());
    EXPECT_EQ(model->alert(), EditRulesModel::Alert::none);
    EXPECT_TRUE(model->pinError());
    // One step of the manual clock ends the wait. The attempt refused in between did not stretch
    // it, as the same PIN passes right after.
    timers.advance(1);

    model->beginRemove();
    model->verifyPin = "1234";
    model->continueVerify(store->scenario());
    EXPECT_EQ(model->alert(), EditRulesModel::Alert::removePin);
    EXPECT_FALSE(guard.isEditorUnlocked()) << "passing the check does not unlock";
    EXPECT_TRUE(model->verifyPin.empty());
}

TEST_F(EditRulesModelFlowTest, ChangePinIsNotFilteredAndKeepsTheLocksState) {
    setPin("1234");
    model->beginChange();
    EXPECT_EQ(model->alert(), EditRulesModel::Alert::changePin) << "unlocked: straight to change";
    model->newPin = "12a4";
    model->confirmPin = "12a4";
    model->changePin(store->scenario());
    EXPECT_EQ(model->pinError(), "PIN must be exactly 4 digits");
    EXPECT_EQ(store->scenario().pinHash, "h:1234");
    // Here a refusal wipes the fields, unlike setPin, which keeps them for correction.
    EXPECT_TRUE(model->newPin.empty()) << "the closed alert's typed PIN is wiped";

    model->beginChange();
    model->newPin = "5678";
    model->confirmPin = "5678";
    model->changePin(store->scenario());
    EXPECT_EQ(store->scenario().pinHash, "h:5678");
    EXPECT_TRUE(guard.isEditorUnlocked());
    EXPECT_FALSE(model->pinError());
}

TEST_F(EditRulesModelFlowTest, RemovingClearsThePinEveryRuleAndLocks) {
    setPin("1234");
    model->setDefaultRule(store->scenario(), EditRule::readOnly);
    EXPECT_EQ(store->scenario().defaultEditRule, EditRule::readOnly);
    model->beginRemove();
    EXPECT_EQ(model->alert(), EditRulesModel::Alert::removePin);
    // Removal has to reach the header's hash, its default rule and the item's own rule, and it
    // closes the guard that setPin had opened.
    model->removePin();
    EXPECT_FALSE(store->scenario().pinHash);
    EXPECT_FALSE(store->scenario().defaultEditRule);
    EXPECT_FALSE(store->items().front().editRule);
    EXPECT_FALSE(guard.isEditorUnlocked());

    setPin("1234");
    model->setDefaultRule(store->scenario(), EditRule::readOnly);
    model->setDefaultRule(store->scenario(), std::nullopt);
    EXPECT_FALSE(store->scenario().defaultEditRule) << "Unrestricted removes the rule";
}

} // namespace
} // namespace tallyfern
