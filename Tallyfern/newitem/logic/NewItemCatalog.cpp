#include "Tallyfern/newitem/logic/NewItemCatalog.h"

namespace tallyfern {

using S = ItemSubtype;

const std::array<NewItemCategoryTile, 7>& NewItemCatalog::tiles() {
    static const std::array<NewItemCategoryTile, 7> kTiles{{
        {NewItemCategory::income, ItemType::income, false, "Income",
         "Salary, freelance, rental, pension", ColorSetting::blue, SymbolSetting::briefcase},
        {NewItemCategory::expense, ItemType::expense, false, "Expense",
         "Recurring expense \u2014 rent, subscriptions, groceries", ColorSetting::orange,
         SymbolSetting::arrowUpCircle},
        {NewItemCategory::balance, ItemType::balance, false, "Account",
         "Checking, savings, or cash on hand", ColorSetting::teal, SymbolSetting::building},
        {NewItemCategory::bucket, ItemType::balance, true, "Savings & Planning",
         "Contributions, savings goals, and planned allocations", ColorSetting::purple,
         SymbolSetting::tray},
        {NewItemCategory::liability, ItemType::liability, false, "Debt",
         "Credit card, loan, or mortgage", ColorSetting::red, SymbolSetting::creditcard},
        {NewItemCategory::investment, ItemType::investment, false, "Investment",
         "Stock or crypto tracked by symbol", ColorSetting::green, SymbolSetting::chart},
        {NewItemCategory::asset, ItemType::asset, false, "Asset",
         "Property, vehicle, or other valued asset", ColorSetting::indigo, SymbolSetting::house},
    }};
    return kTiles;
}

const NewItemCategoryTile& NewItemCatalog::tile(NewItemCategory category) {
    return tiles()[static_cast<std::size_t>(category)];
}

const std::vector<ItemSubtype>& NewItemCatalog::subtypes(NewItemCategory category) {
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

std::string_view NewItemCatalog::subtypeDescription(ItemSubtype subtype) {
    switch (subtype) {
    case S::salary:
        return "Employment income";
    case S::freelance:
        return "Contract or self-employment income";
    case S::rental:
        return "Rental property income";
    case S::pension:
        return "Pension or retirement income";
    case S::socialSecurity:
        return "Social Security benefits";
    case S::cashBack:
        return "Credit card or purchase rewards";
    case S::otherIncome:
        return "Any other recurring income";
    case S::expense:
        return "Even a rough estimate works \u2014 rent, subscriptions, utilities";
    case S::expenseLog:
        return "Log what you spend to find out over time";
    case S::checking:
        return "Bank account with a running balance";
    case S::savings:
        return "Savings or money-market account";
    case S::cash:
        return "Physical cash on hand";
    case S::brokerageCash:
        return "Uninvested cash at a brokerage";
    case S::allocated:
        return "Money in your accounts that's spoken for";
    case S::expected:
        return "Money not yet in your accounts but coming";
    case S::creditCard:
        return "Credit card balance";
    case S::loan:
        return "Personal, auto, or student loan";
    case S::mortgage:
        return "Home mortgage";
    case S::lineOfCredit:
        return "HELOC, margin loan, or other credit line";
    case S::stock:
        return "Stock, ETF, or fund tracked by ticker symbol";
    case S::crypto:
        return "Cryptocurrency holdings";
    case S::contribution:
        return "Planned contributions to tax advantaged accounts";
    case S::savingsPlan:
        return "Planned transfers to standard savings or brokerage accounts";
    case S::withdrawal:
        return "Planned withdrawals from tax-advantaged accounts";
    case S::property:
        return "Home, land, or rental property";
    case S::vehicle:
        return "Car, boat, or other vehicle";
    case S::collectible:
        return "Art, jewelry, watches, or other collectibles";
    case S::otherAsset:
        return "Any other valued asset";
    }
    return {};
}

} // namespace tallyfern
