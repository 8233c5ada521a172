/*
 * Holds the edited tax profiles apart from the store until a save is asked for. load fills one
 * side and sets the selection, the editors change the sides in place, and prepareSave turns the
 * selected side into either refusal messages or a profile to store. It works on copies, so a
 * refused save leaves rows and their order as the user sees them. writeTaxProfile is the separate
 * last step, to be called only when the messages are empty.
 */
#include "Tallyfern/taxsettings/logic/TaxSheetModel.h"

#include "Model/Store/ScenarioStore.h"

#include <algorithm>

namespace tallyfern {

namespace {

// An absent list stays absent, and one without rows worth keeping becomes absent too, so the
// stored profile has no present but empty list here.
template <class Row> void dropBlankRows(std::optional<std::vector<Row>>& rows) {
    if (!rows) {
        return;
    }
    std::erase_if(*rows, [](const Row& row) { return !keepsRow(row); });
    if (rows->empty()) {
        rows.reset();
    }
}

} // namespace

void sortByThreshold(std::vector<TaxBracketRow>& brackets) {
    // A NaN threshold (only a damaged file holds one) goes first, so the order stays strict.
    std::stable_sort(brackets.begin(), brackets.end(),
                     [](const TaxBracketRow& a, const TaxBracketRow& b) {
                         // A NaN compares as less than a number and as equal to another NaN. A
                         // plain < cannot order NaN, and std::stable_sort needs a strict weak
                         // ordering.
                         if (a.threshold.isNaN() || b.threshold.isNaN()) {
                             return a.threshold.isNaN() && !b.threshold.isNaN();
                         }
                         return a.threshold < b.threshold;
                     });
}

bool keepsRow(const Deduction& deduction) {
    // An unlabelled row with a negative amount is dropped just like one with 0.
    return !deduction.label.empty() || deduction.amount > Decimal(0);
}

bool keepsRow(const TaxCredit& credit) {
    return !credit.label.empty() || credit.amount > Decimal(0);
}

USTaxProfile tidied(USTaxProfile profile) {
    if (profile.stateBrackets) {
        sortByThreshold(*profile.stateBrackets);
        if (profile.stateBrackets->empty()) {
            profile.stateBrackets.reset();
        }
    }
    dropBlankRows(profile.deductions);
    return profile;
}

CustomTaxProfile withSortedBrackets(CustomTaxProfile profile) {
    sortByThreshold(profile.brackets);
    if (profile.regionalBrackets) {
        sortByThreshold(*profile.regionalBrackets);
    }
    return profile;
}

CustomTaxProfile tidied(CustomTaxProfile profile) {
    profile = withSortedBrackets(std::move(profile));
    dropBlankRows(profile.deductions);
    dropBlankRows(profile.credits);
    return profile;
}

std::string validationAlertText(const std::vector<std::string>& messages) {
    std::string text;
    for (const std::string& message : messages) {
        if (!text.empty()) {
            text += '\n';
        }
        text += message;
    }
    return text;
}

// The side that is not loaded is left alone, so switching the selection later shows what it last
// held.
void TaxSheetModel::load(const std::optional<TaxProfile>& stored) {
    if (!stored) {
        m_selection = TaxSelection::off;
    } else if (const USTaxProfile* us = stored->usProfile()) {
        m_selection = TaxSelection::us;
        m_us = *us;
    } else if (const CustomTaxProfile* custom = stored->customProfile()) {
        m_selection = TaxSelection::custom;
        m_custom = *custom;
    }
}

// A result without a profile has two meanings: with messages the save is refused, without them the
// stored profile is to be removed. Callers must look at the messages first.
TaxSheetModel::SaveOutcome TaxSheetModel::prepareSave() const {
    switch (m_selection) {
    case TaxSelection::off:
        return {};
    case TaxSelection::us:
        return {{}, TaxProfile::us(tidied(m_us))};
    case TaxSelection::custom: {
        // Ordered before validating: the brackets' order is the save's to fix, not the user's.
        auto messages = withSortedBrackets(m_custom).validate();
        // Validation still sees the blank deductions and credits, since tidied drops them only
        // once the profile has passed.
        if (!messages.empty()) {
            return {std::move(messages), std::nullopt};
        }
        return {{}, TaxProfile::custom(tidied(m_custom))};
    }
    }
    return {};
}

void writeTaxProfile(ScenarioStore& store, const std::optional<TaxProfile>& profile) {
    store.performBatchUpdates("Tax Setup", [&store, &profile] {
        // The whole header is read, changed in one field and written back, so its other fields
        // keep their current values.
        ScenarioInfo info = store.scenario();
        info.taxProfile = profile;
        store.updateScenario(info);
    });
}

bool taxSetupIsGuarded(const ScenarioStore& store) {
    return store.hasPin() && store.scenario().defaultEditRule.has_value();
}

} // namespace tallyfern
