#include "ExpenseFinder/ExpenseCategory.h"

#include "Platform/Coding/EnumCoding.h"

#include <string>

namespace tallyfern {
namespace {

constexpr std::array<std::string_view, kExpenseCategoryCount> kRawValues = {
    "groceries", "dining",        "transportation", "gas",       "shopping",      "subscriptions",
    "utilities", "entertainment", "health",         "home",      "travel",        "education",
    "gifts",     "services",      "income",         "transfers", "uncategorized",
};

} // namespace

const std::array<ExpenseCategory, kExpenseCategoryCount>& allExpenseCategories() {
    static const auto all = [] {
        std::array<ExpenseCategory, kExpenseCategoryCount> cases{};
        for (std::size_t i = 0; i < cases.size(); ++i) {
            cases[i] = static_cast<ExpenseCategory>(i);
        }
        return cases;
    }();
    return all;
}

std::string_view code(ExpenseCategory category) {
    return kRawValues[static_cast<std::size_t>(category)];
}

std::optional<ExpenseCategory> parseExpenseCategory(std::string_view rawValue) {
    return caseForCode<ExpenseCategory>(kRawValues, rawValue);
}

void Coding<ExpenseCategory>::encode(ExpenseCategory category, Encoder& encoder) {
    encoder.encode(code(category));
}

ExpenseCategory Coding<ExpenseCategory>::decode(const Decoder& decoder) {
    return decodeCode<ExpenseCategory>(decoder, "ExpenseCategory", parseExpenseCategory);
}

} // namespace tallyfern
