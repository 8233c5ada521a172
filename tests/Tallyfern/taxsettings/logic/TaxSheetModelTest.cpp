/*
 * Follows a tax profile through the settings sheet: load copies the stored profile into a working
 * copy, the test edits that copy, prepareSave returns a tidied profile or messages, and
 * writeTaxProfile puts the result into the store. The model keeps a United States profile and a
 * custom one side by side, and the selection decides which of them is saved. Tidying comes before
 * validation and works on the result, not on the working copy. The last test also covers when the
 * tax setup is guarded.
 */
#include "Tallyfern/taxsettings/logic/TaxSheetModel.h"

#include "Model/Store/Scenario.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tallyfern {
namespace {

// Keeps the order given, so a test can hand in unsorted brackets on purpose.
std::vector<TaxBracketRow> bracketsAt(std::vector<int> values) {
    std::vector<TaxBracketRow> rows;
    for (const int value : values) {
        rows.push_back({Uuid::random(), Decimal(value), Percent(10)});
    }
    return rows;
}

std::vector<Decimal> thresholds(const std::vector<TaxBracketRow>& rows) {
    std::vector<Decimal> values;
    for (const TaxBracketRow& row : rows) {
        values.push_back(row.threshold);
    }
    return values;
}

TEST(TaxSheetModelTest, LoadingPicksTheStoredKindAndLeavesTheOtherSideAsItWas) {
    USTaxProfile married;
    married.filingStatus = FilingStatus::marriedJoint;
    CustomTaxProfile allowance;
    allowance.personalAllowance = 12570;

    // One model is used for all three loads, because the test is about what an earlier load leaves
    // behind.
    TaxSheetModel model;
    // No stored profile means that taxes are off, with both sides at their defaults.
    model.load(std::nullopt);
    EXPECT_EQ(model.selection(), TaxSelection::off);
    EXPECT_EQ(model.usProfile(), USTaxProfile{});
    EXPECT_EQ(model.customProfile(), CustomTaxProfile{});

    model.load(TaxProfile::custom(allowance));
    EXPECT_EQ(model.selection(), TaxSelection::custom);
    EXPECT_EQ(model.customProfile(), allowance);
    // Loading a custom profile leaves the United States side at its default filing status.
    EXPECT_EQ(model.usProfile().filingStatus, FilingStatus::single);

    model.load(TaxProfile::us(married));
    EXPECT_EQ(model.selection(), TaxSelection::us);
    EXPECT_EQ(model.usProfile(), married);
    // The allowance from the previous load is still there, so switching the selection back would
    // find it again.
    EXPECT_EQ(model.customProfile(), allowance);
}

TEST(TaxSheetModelTest, SavingOrdersBracketsStablyAndDropsBlankDeductionsAndCredits) {
    TaxSheetModel model;
    model.select(TaxSelection::us);
    model.usProfile().stateBrackets = bracketsAt({50000, 10000, 20000});
    const Uuid early = Uuid::random();
    const Uuid late = Uuid::random();
    // These two tie with the 10000 row already in the list. A stable sort gives that row index 0,
    // early index 1 and late index 2, which the ids below confirm.
    model.usProfile().stateBrackets->push_back({early, 10000, Percent(1)});
    model.usProfile().stateBrackets->push_back({late, 10000, Percent(2)});
    const Uuid id = Uuid::random();
    // The save keeps a deduction that has a label or an amount above 0. The first row has neither,
    // and the fourth has only -40, so both are dropped; a label of one space is enough to keep the
    // last. The shared id does no harm, since rows are judged by their content.
    model.usProfile().deductions = std::vector<Deduction>{
        {id, "", 0}, {id, "", 300}, {id, "Books", 0}, {id, "", -40}, {id, " ", 0}};

    const auto saved = model.prepareSave();
    ASSERT_TRUE(saved.messages.empty());
    const USTaxProfile* us = saved.profile->usProfile();
    ASSERT_TRUE(us);
    EXPECT_EQ(thresholds(*us->stateBrackets),
              (std::vector<Decimal>{10000, 10000, 10000, 20000, 50000}));
    EXPECT_EQ((*us->stateBrackets)[1].id, early); // equal thresholds keep their entry order
    EXPECT_EQ((*us->stateBrackets)[2].id, late);
    std::vector<std::string> labels;
    for (const Deduction& deduction : *us->deductions) {
        // Joins label and amount so that one comparison covers which rows are left, their contents
        // and their order.
        labels.push_back(deduction.label + "=" + deduction.amount.toString());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"=300", "Books=0", " =0"}));
    // The working copy is not tidied: the sheet keeps what the user sees.
    EXPECT_EQ(model.usProfile().deductions->size(), 5u);

    // Lists left with nothing become absent, not empty.
    model.usProfile().deductions = std::vector<Deduction>{{id, "", 0}};
    const auto onlyBlank = model.prepareSave();
    EXPECT_FALSE(onlyBlank.profile->usProfile()->deductions);
    model.select(TaxSelection::custom);
    model.customProfile().deductions = std::vector<Deduction>{{id, "", 0}};
    // Being refundable does not save a credit without label and amount, in line with the rule for
    // blank rows.
    model.customProfile().credits = std::vector<TaxCredit>{{id, "", 0, true}};
    const auto customSaved = model.prepareSave();
    const CustomTaxProfile* custom = customSaved.profile->customProfile();
    ASSERT_TRUE(custom);
    EXPECT_FALSE(custom->deductions);
    EXPECT_FALSE(custom->credits);

    model.select(TaxSelection::off);
    // Off gives an absent profile, which is also what writeTaxProfile takes to clear the stored
    // one.
    EXPECT_FALSE(model.prepareSave().profile);
}

// Brackets typed out of order are ordered by the save and then pass: the validation would
// otherwise refuse the very order the save is there to fix.
TEST(TaxSheetModelTest, CustomBracketsAreOrderedBeforeTheyAreValidated) {
    TaxSheetModel model;
    model.select(TaxSelection::custom);
    model.customProfile().brackets = bracketsAt({40000, 0, 10000});
    model.customProfile().regionalBrackets = bracketsAt({5000, 0});
    // Confirms that the unsorted brackets do fail validation as entered; otherwise the test would
    // prove nothing about the order of steps.
    ASSERT_FALSE(model.customProfile().validate().empty()); // unsorted, as entered

    const auto saved = model.prepareSave();
    EXPECT_EQ(saved.messages, std::vector<std::string>{});
    const CustomTaxProfile* custom = saved.profile->customProfile();
    ASSERT_TRUE(custom);
    EXPECT_EQ(thresholds(custom->brackets), (std::vector<Decimal>{0, 10000, 40000}));
    EXPECT_EQ(thresholds(*custom->regionalBrackets), (std::vector<Decimal>{0, 5000}));
}

TEST(TaxSheetModelTest, AnInvalidCustomProfileIsRefusedWithTheModelsMessagesInOrder) {
    TaxSheetModel model;
    model.select(TaxSelection::custom);
    CustomTaxProfile& profile = model.customProfile();
    profile.personalAllowance = -1;
    // Sorting turns this into {0, 10000, 10000}. The order is then right, so just the duplicate
    // threshold is reported.
    profile.brackets = bracketsAt({10000, 0, 10000});
    // Rule A has a floor of 500 above its cap of 100, and both rules use the interest category, so
    // this list gives two messages.
    profile.investmentRules = std::vector<InvestmentTaxRule>{
        {Uuid::random(), "A", Percent(), IncomeTaxCategory::interest, 500, 100, {}},
        {Uuid::random(), "B", Percent(), IncomeTaxCategory::interest, {}, {}, {}}};
    // A reduction rate of 2 would take away more than one unit of allowance per unit of income,
    // above the limit of 1.
    profile.allowancePhaseout = PhaseoutRule{0, 2};

    const auto saved = model.prepareSave();
    const std::vector<std::string> expected = {
        "Personal allowance must be non-negative",
        "Brackets must have unique thresholds",
        "Investment rule 'A': cap must be greater than floor",
        "Only one investment rule per income category",
        "Phaseout reduction rate must be at most 1 (e.g. 0.5 = £1 lost per £2 over threshold)",
    };
    EXPECT_EQ(saved.messages, expected);
    // A refused save carries no profile. Off carries none either, so a caller has to look at the
    // messages before writing the result, or a refusal would clear the stored profile.
    EXPECT_FALSE(saved.profile);
    // The alert shows one message per line, in the order of validation, with no newline at the
    // end.
    EXPECT_EQ(validationAlertText(saved.messages),
              "Personal allowance must be non-negative\nBrackets must have unique thresholds\n"
              "Investment rule 'A': cap must be greater than floor\n"
              "Only one investment rule per income category\n"
              "Phaseout reduction rate must be at most 1 (e.g. 0.5 = £1 lost per £2 over "
              "threshold)");
}

TEST(TaxSheetModelTest, TheProfileIsWrittenIntoTheHeaderInOneNamedBatch) {
    auto clock = std::make_shared<FakeClock>();
    Scenario scenario(ScenarioInfo("s", "Finances", Currency::GBP, std::nullopt), {}, {}, {}, {});
    const auto store = ScenarioStore::create(scenario, clock);
    int changes = 0;
    // Counts the change notices, so the test can tell one batch from several separate edits.
    store->setDocumentChangeHandler([&changes] { ++changes; });

    CustomTaxProfile custom;
    custom.brackets = bracketsAt({0});
    writeTaxProfile(*store, TaxProfile::custom(custom));
    EXPECT_EQ(store->scenario().taxProfile, TaxProfile::custom(custom));
    // Exactly one notice per write; more would mean that the write was split into several changes.
    EXPECT_EQ(changes, 1);
    writeTaxProfile(*store, std::nullopt);
    EXPECT_FALSE(store->scenario().taxProfile);
    EXPECT_EQ(changes, 2);

    EXPECT_FALSE(taxSetupIsGuarded(*store));
    // Takes a copy of the header to edit; nothing reaches the store until updateScenario is called
    // with it.
    ScenarioInfo info = store->scenario();
    info.defaultEditRule = EditRule::readOnly;
    store->updateScenario(info);
    EXPECT_FALSE(taxSetupIsGuarded(*store)); // no PIN: nothing to unlock with
    // The read-only rule set above stays in place, so the guard now has both things it needs: a
    // rule that locks and a PIN to unlock with.
    info.pinHash = std::string(64, 'a');
    store->updateScenario(info);
    EXPECT_TRUE(taxSetupIsGuarded(*store));
}

} // namespace
} // namespace tallyfern
