#pragma once

// The tax sheet's working state and its save: which tax system is chosen ("Off", "US" or
// "Custom"), the United States and the custom profile edited side by side, and what "Done"
// writes.
//
// Loading takes the stored profile into the matching side and leaves the other side as it was.
// Saving a custom profile first orders its brackets by threshold, then validates it: the messages
// of the model's validation, in its order, refuse the save and nothing is written. A profile that
// passes is tidied (blank deductions and credits dropped, lists left empty made absent) and
// written as the scenario's tax profile in one store batch; "Off" removes the stored profile.
// The United States profile is not validated. Main thread only.

#include "Model/Taxes/TaxProfile.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class ScenarioStore;

enum class TaxSelection : std::uint8_t { off, us, custom };

struct TaxSelectionChoice {
    TaxSelection selection;
    const char* title;
};
inline constexpr std::array<TaxSelectionChoice, 3> kTaxSelectionChoices = {
    TaxSelectionChoice{TaxSelection::off, "Off"}, TaxSelectionChoice{TaxSelection::us, "US"},
    TaxSelectionChoice{TaxSelection::custom, "Custom"}};

// Ascending by threshold; rows of equal threshold keep their order.
void sortByThreshold(std::vector<TaxBracketRow>& brackets);
// A deduction or credit stays when it has a label (spaces count) or an amount above 0.
[[nodiscard]] bool keepsRow(const Deduction& deduction);
[[nodiscard]] bool keepsRow(const TaxCredit& credit);
[[nodiscard]] USTaxProfile tidied(USTaxProfile profile);
// The brackets ordered; the rest as edited.
[[nodiscard]] CustomTaxProfile withSortedBrackets(CustomTaxProfile profile);
[[nodiscard]] CustomTaxProfile tidied(CustomTaxProfile profile);

// The alert's message: the validation messages, one per line, in order.
[[nodiscard]] std::string validationAlertText(const std::vector<std::string>& messages);

class TaxSheetModel {
public:
    struct SaveOutcome {
        // Why the save was refused; empty when it may be written.
        std::vector<std::string> messages;
        // What to store: none for "Off".
        std::optional<TaxProfile> profile;
    };

    // The stored profile picks the selection and fills its side.
    void load(const std::optional<TaxProfile>& stored);

    [[nodiscard]] TaxSelection selection() const { return m_selection; }
    void select(TaxSelection selection) { m_selection = selection; }
    [[nodiscard]] USTaxProfile& usProfile() { return m_us; }
    [[nodiscard]] const USTaxProfile& usProfile() const { return m_us; }
    [[nodiscard]] CustomTaxProfile& customProfile() { return m_custom; }
    [[nodiscard]] const CustomTaxProfile& customProfile() const { return m_custom; }

    // What "Done" would write, or why it may not. The working state is not changed.
    [[nodiscard]] SaveOutcome prepareSave() const;

private:
    TaxSelection m_selection = TaxSelection::off;
    USTaxProfile m_us;
    CustomTaxProfile m_custom;
};

// Writes the profile (none removes it) into the scenario header in one named store batch, so it
// is one step of the window's undo.
void writeTaxProfile(ScenarioStore& store, const std::optional<TaxProfile>& profile);
// Whether the write waits for the edit lock's PIN: the document's default edit rule guards its
// header while a PIN is set.
[[nodiscard]] bool taxSetupIsGuarded(const ScenarioStore& store);

} // namespace tallyfern
