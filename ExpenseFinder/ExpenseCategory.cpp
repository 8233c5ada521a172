#include "ExpenseFinder/ExpenseCategory.h"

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
    for (std::size_t i = 0; i < kRawValues.size(); ++i) {
        if (kRawValues[i] == rawValue) {
            return static_cast<ExpenseCategory>(i);
        }
    }
    return std::nullopt;
}

void Coding<ExpenseCategory>::encode(ExpenseCategory category, Encoder& encoder) {
    encoder.encode(code(category));
}

ExpenseCategory Coding<ExpenseCategory>::decode(const Decoder& decoder) {
    const std::string text = decoder.decodeString();
    if (auto category = parseExpenseCategory(text)) {
        return *category;
    }
    decoder.dataCorrupted("Unknown ExpenseCategory raw value: " + text);
}

} // namespace tallyfern
