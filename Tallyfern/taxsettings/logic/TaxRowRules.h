#pragma once

// The rules shared by the rows of the tax editors: what each kind of number field shows for the
// stored value and what it stores for the typed one, and which rows are empty enough to delete
// without asking.
//
// Typed text reaches these functions already read by the amount field (see AmountEntry.h): a
// number, or none for an emptied field. Text that does not read as a number is not written at
// all; the field shows it in red and the value keeps the last number typed, so nothing the user
// typed is silently replaced by 0 or cut short.

#include "Model/Records/Percent.h"
#include "Model/Taxes/Deduction.h"
#include "Model/Taxes/InvestmentTaxRule.h"
#include "Model/Taxes/PhaseoutRule.h"
#include "Model/Taxes/SocialContributionRule.h"
#include "Model/Taxes/TaxBracketRow.h"
#include "Model/Taxes/TaxCredit.h"
#include "Platform/Decimal.h"
#include "Tallyfern/components/logic/AmountEntry.h"

#include <optional>
#include <string>

namespace tallyfern::tax_rows {

// Rates: an empty field for 0 (its prompt shows "0"); typed numbers are kept within 0 to 100 and
// an emptied field stores 0.
[[nodiscard]] std::optional<Decimal> rateShown(const Percent& rate);
[[nodiscard]] Percent rateEntered(const std::optional<Decimal>& typed);

// Amounts whose 0 shows as an empty field (allowance, deduction, credit, phase-out threshold);
// an emptied field stores 0. No bounds.
[[nodiscard]] std::optional<Decimal> amountShown(const Decimal& amount);
[[nodiscard]] Decimal amountEntered(const std::optional<Decimal>& typed);

// Optional floors and caps: shown as stored (0 shows "0"); an emptied field removes the value.

// Inclusion rates: empty when absent and also when 0; an emptied field removes the rate, a typed
// number is kept within 0 to 100.
[[nodiscard]] std::optional<Decimal> inclusionShown(const std::optional<Percent>& rate);
[[nodiscard]] std::optional<Percent> inclusionEntered(const std::optional<Decimal>& typed);

// The number fields of the rows, by the rules above, and what each holds: a rate or an inclusion
// rate is a percent, the others (thresholds, allowances, deductions, credits, floors, caps and the
// reduction's income per unit) money. A field's refusal gives an example of what it holds
// (amountProblemText).
enum class TaxNumber { rate, inclusionRate, money };
[[nodiscard]] AmountKind amountKind(TaxNumber number);

// The phase-out's reduction is edited as its reciprocal, the income per unit of allowance lost
// (0.5 shows 2). The shown value is rounded to kReductionPlaces places, so a typed 3 stored as
// 1/3 shows 3 again rather than the long tail the division leaves.
inline constexpr int kReductionPlaces = 10;
[[nodiscard]] std::optional<Decimal> reductionShown(const std::optional<PhaseoutRule>& phaseout);
// The reduction rate for a typed income per unit: 1/v for v above 0, else 0.
[[nodiscard]] Decimal reductionRateEntered(const std::optional<Decimal>& typed);

// Rows that still hold nothing are deleted without a question. Labels count as typed: a label of
// spaces is not empty. The scope of a contribution, the category of an investment rule and the
// refundable flag of a credit do not count.
[[nodiscard]] bool isBlank(const TaxBracketRow& bracket);
[[nodiscard]] bool isBlank(const Deduction& deduction);
[[nodiscard]] bool isBlank(const SocialContributionRule& rule);
[[nodiscard]] bool isBlank(const InvestmentTaxRule& rule);
[[nodiscard]] bool isBlank(const TaxCredit& credit);

// The prompt of a label editor: "e.g. " and the example, or the fallback example when the given
// one is empty.
[[nodiscard]] std::string examplePrompt(const std::string& example, const std::string& fallback);

} // namespace tallyfern::tax_rows
