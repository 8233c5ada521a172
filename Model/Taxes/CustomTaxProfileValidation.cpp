#include "Model/Taxes/CustomTaxProfile.h"

#include <algorithm>

namespace tallyfern {

namespace {

using Messages = std::vector<std::string>;

template <class T> const std::vector<T>& listOrEmpty(const std::optional<std::vector<T>>& list) {
    static const std::vector<T> kEmpty;
    return list ? *list : kEmpty;
}

bool isNegative(const Decimal& value) {
    return value < Decimal(0);
}

std::vector<Decimal> thresholds(const std::vector<TaxBracketRow>& rows) {
    std::vector<Decimal> values;
    values.reserve(rows.size());
    for (const auto& row : rows) {
        values.push_back(row.threshold);
    }
    return values;
}

bool isAscending(const std::vector<Decimal>& values) {
    for (std::size_t index = 1; index < values.size(); ++index) {
        if (values[index] < values[index - 1]) {
            return false;
        }
    }
    return true;
}

bool hasEqualPair(std::vector<Decimal> values) {
    // A NaN threshold (only a damaged file holds one) sorts first; it equals no number.
    std::sort(values.begin(), values.end(), [](const Decimal& a, const Decimal& b) {
        if (a.isNaN() || b.isNaN()) {
            return a.isNaN() && !b.isNaN();
        }
        return a < b;
    });
    for (std::size_t index = 1; index < values.size(); ++index) {
        if (!values[index].isNaN() && values[index] == values[index - 1]) {
            return true;
        }
    }
    return false;
}

// Steps shared by the ordinary and the regional brackets: the sign and wholeness of each row, then
// the order and uniqueness of the thresholds.
void validateBrackets(const std::vector<TaxBracketRow>& rows, std::string_view rowName,
                      std::string_view listName, Messages& messages) {
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const std::string prefix = std::string(rowName) + " " + std::to_string(index + 1);
        if (isNegative(rows[index].threshold)) {
            messages.push_back(prefix + ": threshold must be non-negative");
        }
        if (!rows[index].threshold.isInteger()) {
            messages.push_back(prefix + ": threshold must be a whole number");
        }
    }
    const std::vector<Decimal> values = thresholds(rows);
    if (!isAscending(values)) {
        messages.push_back(std::string(listName) + " must be sorted by threshold");
    }
    if (hasEqualPair(values)) {
        messages.push_back(std::string(listName) + " must have unique thresholds");
    }
}

// Steps shared by social contribution and investment rules: floor and cap.
void validateFloorAndCap(const std::optional<Decimal>& floor, const std::optional<Decimal>& cap,
                         const std::string& prefix, Messages& messages) {
    if (floor && isNegative(*floor)) {
        messages.push_back(prefix + ": floor must be non-negative");
    }
    if (cap && isNegative(*cap)) {
        messages.push_back(prefix + ": cap must be non-negative");
    }
    if (floor && cap && !(*floor < *cap)) {
        messages.push_back(prefix + ": cap must be greater than floor");
    }
}

bool hasDuplicateCategory(const std::vector<InvestmentTaxRule>& rules) {
    IncomeTaxCategorySet seen;
    for (const auto& rule : rules) {
        if (seen.contains(rule.category)) {
            return true;
        }
        seen = seen.united({rule.category});
    }
    return false;
}

void validatePhaseout(const PhaseoutRule& phaseout, Messages& messages) {
    if (isNegative(phaseout.threshold)) {
        messages.push_back("Phaseout threshold must be non-negative");
    }
    if (isNegative(phaseout.reductionRate)) {
        messages.push_back("Phaseout reduction rate must be non-negative");
    }
    if (phaseout.reductionRate > Decimal(1)) {
        messages.push_back(
            "Phaseout reduction rate must be at most 1 (e.g. 0.5 = £1 lost per £2 over threshold)");
    }
}

} // namespace

std::vector<std::string> CustomTaxProfile::validate() const {
    Messages messages;
    if (isNegative(personalAllowance)) {
        messages.push_back("Personal allowance must be non-negative");
    }
    if (!brackets.empty()) {
        validateBrackets(brackets, "Bracket", "Brackets", messages);
    }
    for (const auto& rule : listOrEmpty(socialContributions)) {
        validateFloorAndCap(rule.floor, rule.cap, "Social rule '" + rule.label + "'", messages);
    }
    const auto& investment = listOrEmpty(investmentRules);
    for (const auto& rule : investment) {
        validateFloorAndCap(rule.floor, rule.cap, "Investment rule '" + rule.label + "'", messages);
    }
    if (hasDuplicateCategory(investment)) {
        messages.push_back("Only one investment rule per income category");
    }
    for (const auto& credit : listOrEmpty(credits)) {
        if (isNegative(credit.amount)) {
            messages.push_back("Credit '" + credit.label + "': amount must be non-negative");
        }
    }
    for (const auto& deduction : listOrEmpty(deductions)) {
        if (isNegative(deduction.amount)) {
            messages.push_back("Deduction '" + deduction.label + "': amount must be non-negative");
        }
    }
    if (regionalBrackets) {
        validateBrackets(*regionalBrackets, "Regional bracket", "Regional brackets", messages);
    }
    if (allowancePhaseout) {
        validatePhaseout(*allowancePhaseout, messages);
    }
    return messages;
}

} // namespace tallyfern
