/*
 * Answers lookups for the new item sheet from constant tables and switches, with no state besides
 * two function-local statics built on first use. A category leads to its tile and to its list of
 * subtypes by position, so both tables must keep the order of the ItemCategory enumerators. A
 * subtype then leads to its title, colour, name hint and form through switches whose default case
 * covers the subtypes not listed. NewItemSheetState reads the tiles both ways: from category to
 * item type, and from item type back to category.
 */
#include "Tallyfern/newitem/logic/NewItemCatalog.h"

namespace tallyfern {

using S = ItemSubtype;

// Row order matters, because tile() uses the enumerator's value as the index and never compares
// the category stored in the row. The account and bucket rows share ItemType::balance, so isBucket
// is what tells them apart when code starts from an item type.
const std::array<NewItemCategoryTile, 7>& NewItemCatalog::tiles() {
    static const std::array<NewItemCategoryTile, 7> kTiles{{
        {ItemCategory::income, ItemType::income, false, "Income",
         "Salary, freelance, rental, pension", ColorSetting::blue, SymbolSetting::briefcase},
        {ItemCategory::expense, ItemType::expense, false, "Expense",
         "Recurring expense \u2014 rent, subscriptions, groceries", ColorSetting::orange,
         SymbolSetting::arrowUpCircle},
        {ItemCategory::balance, ItemType::balance, false, "Account",
         "Checking, savings, or cash on hand", ColorSetting::teal, SymbolSetting::building},
        {ItemCategory::bucket, ItemType::balance, true, "Savings & Planning",
         "Contributions, savings goals, and planned allocations", ColorSetting::purple,
         SymbolSetting::tray},
        {ItemCategory::liability, ItemType::liability, false, "Debt",
         "Credit card, loan, or mortgage", ColorSetting::red, SymbolSetting::creditcard},
        {ItemCategory::investment, ItemType::investment, false, "Investment",
         "Stock or crypto tracked by symbol", ColorSetting::green, SymbolSetting::chart},
        {ItemCategory::asset, ItemType::asset, false, "Asset",
         "Property, vehicle, or other valued asset", ColorSetting::indigo, SymbolSetting::house},
    }};
    return kTiles;
}

// Needs a category whose value is 0 to 6, as the index is not checked. The reference stays valid
// for the whole run, since the table is static.
const NewItemCategoryTile& NewItemCatalog::tile(ItemCategory category) {
    return tiles()[static_cast<std::size_t>(category)];
}

// The lists stand in the same order as the tiles and are found by the same index, so a new
// category needs a row at the same position in both tables.
const std::vector<ItemSubtype>& NewItemCatalog::subtypes(ItemCategory category) {
    static const std::array<std::vector<ItemSubtype>, 7> kLists{{
        {S::salary, S::freelance, S::rental, S::pension, S::socialSecurity, S::cashBack,
         S::otherIncome},
        {S::expense, S::expenseLog},
        {S::checking, S::savings, S::cash, S::brokerageCash},
        {S::contribution, S::withdrawal, S::savingsPlan, S::allocated, S::expected},
        {S::creditCard, S::loan, S::mortgage, S::lineOfCredit},
        {S::stock, S::crypto},
        {S::property, S::vehicle, S::collectible, S::otherAsset},
    }};
    return kLists[static_cast<std::size_t>(category)];
}

// Gives a title of its own only to the subtypes listed; the others fall back to the shared
// displayName. The two expense subtypes are worded as the user's answers about the amount, which
// lead to the cash flow form and the expense log form.
std::string_view NewItemCatalog::subtypeTitle(ItemSubtype subtype) {
    switch (subtype) {
    case S::expense:
        return "I know the amount";
    case S::expenseLog:
        return "I'm not sure yet";
    case S::rental:
        return "Rental";
    case S::otherIncome:
        return "Other Income";
    case S::checking:
        return "Checking";
    case S::savings:
        return "Savings";
    case S::allocated:
        return "Allocated Bucket";
    case S::expected:
        return "Expected Bucket";
    case S::contribution:
        return "Contribution (Tax Advantaged)";
    case S::withdrawal:
        return "Withdrawal (Tax Advantaged)";
    case S::otherAsset:
        return "Other Asset";
    default:
        return displayName(subtype);
    }
}

// The default teal covers the four account subtypes and also the allocated and expected buckets,
// which therefore differ from the purple of the tile that offers them. A new subtype turns teal
// unless it gets a case here.
ColorSetting NewItemCatalog::subtypeColor(ItemSubtype subtype) {
    switch (subtype) {
    case S::salary:
    case S::freelance:
    case S::rental:
    case S::pension:
    case S::socialSecurity:
    case S::cashBack:
    case S::otherIncome:
        return ColorSetting::blue;
    case S::expense:
    case S::expenseLog:
        return ColorSetting::orange;
    case S::creditCard:
    case S::loan:
    case S::mortgage:
    case S::lineOfCredit:
        return ColorSetting::red;
    case S::stock:
    case S::crypto:
        return ColorSetting::green;
    case S::contribution:
    case S::savingsPlan:
    case S::withdrawal:
        return ColorSetting::purple;
    case S::property:
    case S::vehicle:
    case S::collectible:
    case S::otherAsset:
        return ColorSetting::indigo;
    default:
        return ColorSetting::teal;
    }
}

// Cash back, withdrawal, stock and crypto have no hint and yield none, so callers must handle the
// empty result.
std::optional<std::string_view> NewItemCatalog::namePlaceholder(ItemSubtype subtype) {
    switch (subtype) {
    case S::salary:
        return "e.g. Acme Corp Salary";
    case S::freelance:
        return "e.g. Consulting Income";
    case S::rental:
        return "e.g. 123 Main St Rent";
    case S::pension:
        return "e.g. State Pension";
    case S::socialSecurity:
        return "e.g. Social Security";
    case S::otherIncome:
        return "e.g. Side Income";
    case S::expense:
        return "e.g. Rent, Groceries, Netflix";
    case S::expenseLog:
        return "e.g. Dining Out, Online Shopping, Impulse Buys";
    case S::checking:
        return "e.g. Chase Checking";
    case S::savings:
        return "e.g. Ally Savings";
    case S::cash:
        return "e.g. Cash on Hand";
    case S::brokerageCash:
        return "e.g. Fidelity Cash";
    case S::allocated:
        return "e.g. Emergency Fund";
    case S::expected:
        return "e.g. Tax Refund";
    case S::creditCard:
        return "e.g. Visa Platinum";
    case S::loan:
        return "e.g. Auto Loan";
    case S::mortgage:
        return "e.g. Home Mortgage";
    case S::lineOfCredit:
        return "e.g. Home Equity Line";
    case S::contribution:
        return "e.g. 401k Contribution";
    case S::savingsPlan:
        return "e.g. Monthly Investment";
    case S::property:
        return "e.g. 456 Oak Ave";
    case S::vehicle:
        return "e.g. 2022 Honda Civic";
    case S::collectible:
        return "e.g. Watch Collection";
    case S::otherAsset:
        return "e.g. Equipment";
    default:
        return std::nullopt;
    }
}

// The default balance form serves accounts, the allocated and expected buckets, debts and assets.
// Subtypes of one category can need different forms: contribution gets cashFlow while allocated,
// from the same tile, gets balance.
NewItemForm NewItemCatalog::form(ItemSubtype subtype) {
    switch (subtype) {
    case S::salary:
    case S::freelance:
    case S::rental:
    case S::pension:
    case S::socialSecurity:
    case S::cashBack:
    case S::otherIncome:
    case S::expense:
    case S::contribution:
    case S::savingsPlan:
    case S::withdrawal:
        return NewItemForm::cashFlow;
    case S::expenseLog:
        return NewItemForm::expenseLog;
    case S::stock:
    case S::crypto:
        return NewItemForm::investment;
    default:
        return NewItemForm::balance;
    }
}

} // namespace tallyfern
