#pragma once

// The small household whose statement the golden pages pin: accounts, holdings of both tax
// statuses, a house with its mortgage, a salary and tagged expenses, with names that need
// escaping. The foreign variant adds a EUR holding and a EUR rental income.

#include "Model/Report/Report.h"
#include "Model/Report/ReportTestSupport.h"

#include <vector>

namespace tallyfern::reporttest {

inline std::vector<ItemSnapshot> householdItems(bool withForeign) {
    std::vector<ItemSnapshot> items = {
        account("Everyday Checking", ItemSubtype::checking, "4250.75"),
        account("Rainy Day <Fund>", ItemSubtype::savings, "10000"),
        holding("Tom & Jerry's \"Growth\" Fund", ItemSubtype::stock, "12.5", "1000", "95.40"),
        holding("Loss Leader Inc.", ItemSubtype::stock, "10", "2000", "150"),
        holding("Retirement Coin", ItemSubtype::crypto, "0.12345678", "5000", "40000",
                AccountTaxStatus::taxAdvantaged),
        holding("Index Fund (IRA)", ItemSubtype::stock, "0", "0", "412.10",
                AccountTaxStatus::taxAdvantaged),
        account("House", ItemSubtype::property, "350000"),
        account("Home Loan", ItemSubtype::mortgage, "250000"),
        account("Visa", ItemSubtype::creditCard, "1234.56"),
        flow("Salary at Smith & Co.", ItemSubtype::salary, "96000"),
        flow("Groceries", ItemSubtype::expense, "7200", {"food"}),
        flow("Rent <Garage>", ItemSubtype::expense, "2400", {"home"}),
        flow("Gym", ItemSubtype::expense, "600", {"travel"}),
        account("401(k)", ItemSubtype::contribution, "2500"),
    };
    if (withForeign) {
        items.insert(items.begin() + 4,
                     holding("Euro Index", ItemSubtype::stock, "20", "3000", "160",
                             AccountTaxStatus::taxAdvantaged, Currency::EUR));
        items.insert(items.begin() + 11,
                     flow("Apartment in Lyon", ItemSubtype::rental, "12000", {}, Currency::EUR));
    }
    return items;
}

inline std::vector<Tag> householdTags() {
    return {tag("food", "Food & <Drink>", 2), tag("home", "Housing", 1),
            tag("travel", "Travel", 0, TagKind::label(ItemSubtype::expense))};
}

inline Report householdReport(bool withForeign) {
    return Report::build(householdItems(withForeign), kDay, Currency::USD, std::nullopt,
                         householdTags());
}

} // namespace tallyfern::reporttest
