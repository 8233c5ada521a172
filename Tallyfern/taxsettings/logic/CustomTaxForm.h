#pragma once

// The operations of the custom tax form on the sheet's working copy of a custom tax profile:
// which optional parts it shows, adding and removing them, adding rows with their default names,
// deleting rows, and the investment income categories still free.
//
// The form never sorts: rows keep their stored order (the sheet orders brackets when it saves).
// An optional list whose last row is deleted becomes absent again, so its section goes and its
// add row comes back; the income tax brackets are never absent. Main thread only.

#include "Model/Records/IncomeTaxCategory.h"
#include "Model/Taxes/CustomTaxProfile.h"
#include "Model/Taxes/USTaxProfile.h"
#include "Model/Taxes/Uuid.h"
#include "Tallyfern/taxsettings/logic/CustomTaxHints.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern::custom_tax_form {

// The optional parts in the order of their sections and of their add rows.
enum class OptionalPart : std::uint8_t {
    regionalBrackets,
    socialContributions,
    investmentRules,
    deductions,
    credits,
    allowancePhaseout,
};
inline constexpr std::array<OptionalPart, 6> kOptionalParts = {
    OptionalPart::regionalBrackets, OptionalPart::socialContributions,
    OptionalPart::investmentRules,  OptionalPart::deductions,
    OptionalPart::credits,          OptionalPart::allowancePhaseout};

[[nodiscard]] bool holds(const CustomTaxProfile& profile, OptionalPart part);
// The parts whose add row "Additional Rules" offers, in order; the section is gone when none.
[[nodiscard]] std::vector<OptionalPart> absentParts(const CustomTaxProfile& profile);
[[nodiscard]] std::string sectionTitle(OptionalPart part);   // "Regional Tax Brackets"
[[nodiscard]] std::string addButtonTitle(OptionalPart part); // "Add Regional Tax Brackets"
[[nodiscard]] std::string hint(OptionalPart part, const CustomTaxHints& hints);
// Whether removing the section asks first: a list with rows, or the phase-out whatever it holds.
[[nodiscard]] bool sectionHasData(const CustomTaxProfile& profile, OptionalPart part);
// From its add row: a list part becomes an empty list, the phase-out a rule of zeros.
void addPart(CustomTaxProfile& profile, OptionalPart part);
// From its header: the part becomes absent with whatever it held.
void removePart(CustomTaxProfile& profile, OptionalPart part);

// A new bracket of threshold 0 and rate 0: appended when a row already starts at 0, else put
// first, so the first bracket starts at 0. Answers its id.
Uuid addBracket(std::vector<TaxBracketRow>& brackets);
Uuid addRegionalBracket(CustomTaxProfile& profile);
// New rules are named by the currency's default name (empty where it has none).
Uuid addSocialContribution(CustomTaxProfile& profile, const CustomTaxHints& hints);
// In the first category no rule uses yet; none when all six are used.
std::optional<Uuid> addInvestmentRule(CustomTaxProfile& profile, const CustomTaxHints& hints);
Uuid addDeduction(std::optional<std::vector<Deduction>>& deductions);
Uuid addCredit(CustomTaxProfile& profile, const CustomTaxHints& hints);
// The United States editor's "Add Bracket": always at the end.
Uuid appendBracket(std::optional<std::vector<TaxBracketRow>>& brackets);

// The investment income categories in menu order and their texts.
[[nodiscard]] const std::array<IncomeTaxCategory, 6>& investmentCategories();
[[nodiscard]] std::string categoryText(IncomeTaxCategory category);
[[nodiscard]] IncomeTaxCategorySet usedCategories(const CustomTaxProfile& profile);
[[nodiscard]] bool canAddInvestmentRule(const CustomTaxProfile& profile);
// A rule's menu: its own category and those no other rule uses, in menu order (a stored category
// outside the menu's six first).
[[nodiscard]] std::vector<IncomeTaxCategory> offeredCategories(IncomeTaxCategory own,
                                                               IncomeTaxCategorySet used);

// Removes every row with the id (a row's id is read when it asks). An optional list left empty
// becomes absent.
template <class Row> void removeRow(std::vector<Row>& rows, const Uuid& id) {
    std::erase_if(rows, [&id](const Row& row) { return row.id == id; });
}
template <class Row> void removeRow(std::optional<std::vector<Row>>& rows, const Uuid& id) {
    if (!rows) {
        return;
    }
    removeRow(*rows, id);
    if (rows->empty()) {
        rows.reset();
    }
}

// The row with the id, for writing a row's edit back; none when the row went meanwhile.
template <class Row> Row* findRow(std::vector<Row>& rows, const Uuid& id) {
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&id](const Row& row) { return row.id == id; });
    return found == rows.end() ? nullptr : &*found;
}
template <class Row> Row* findRow(std::optional<std::vector<Row>>& rows, const Uuid& id) {
    return rows ? findRow(*rows, id) : nullptr;
}

} // namespace tallyfern::custom_tax_form
