#include "ExpenseFinder/BankCategoryMapper.h"

#include "ExpenseFinder/TextOps.h"

namespace tallyfern {

const std::unordered_map<std::string, ExpenseCategory>& BankCategoryMapper::aliasTable() {
    using C = ExpenseCategory;
    static const std::unordered_map<std::string, ExpenseCategory> table = {
        {"shopping", C::shopping},
        {"entertainment", C::entertainment},
        {"gas", C::gas},
        {"utilities", C::utilities},
        {"transportation", C::transportation},
        {"groceries", C::groceries},
        {"food & drink", C::dining},
        {"food and drink", C::dining},
        {"bills & utilities", C::utilities},
        {"bills and utilities", C::utilities},
        {"health & wellness", C::health},
        {"health and wellness", C::health},
        {"travel", C::travel},
        {"home", C::home},
        {"personal", C::services},
        {"education", C::education},
        {"fees & adjustments", C::transfers},
        {"fees and adjustments", C::transfers},
        {"automotive", C::transportation},
        {"professional services", C::services},
        {"gifts & donations", C::gifts},
        {"gifts and donations", C::gifts},
        {"grocery", C::groceries},
        {"restaurants", C::dining},
        {"medical", C::health},
        {"car-rentals", C::travel},
        {"food and drinks", C::dining},
        {"services", C::services},
        {"health", C::health},
        {"other", C::uncategorized},
        {"credit", C::transfers},
        {"debit", C::transfers},
        {"installment", C::subscriptions},
        {"payment", C::transfers},
    };
    return table;
}

std::optional<ExpenseCategory> BankCategoryMapper::map(std::string_view text) const {
    // The table holds no empty name.
    const auto& table = aliasTable();
    const auto found = table.find(textops::lowercased(text));
    return found == table.end() ? std::nullopt : std::optional(found->second);
}

} // namespace tallyfern
