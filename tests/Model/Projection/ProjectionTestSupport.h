#pragma once

// Builders shared by the projection tests: day and decimal literals, payments as the editors make
// them, item snapshots with only the fields a test cares about, and hand-made period results.

#include "Model/Records/Payment.h"
#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Projection/ProjectorResults.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern::test {

inline Day day(const char* text) {
    return *Day::parse(text);
}

inline Decimal dec(const char* text) {
    return Decimal::precise(text);
}

// A fixed payment on one day of every month (and, with `end`, until that day).
inline Payment monthlyOn(int dayOfMonth, const Decimal& amount,
                         std::optional<Day> begin = std::nullopt,
                         std::optional<Day> end = std::nullopt) {
    return Payment("pay-monthly-" + std::to_string(dayOfMonth), PaymentPurpose::general, begin, end,
                   PaymentOccurs::fromCode("FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(dayOfMonth)),
                   std::nullopt, PaymentBasis::fixed, amount, std::nullopt);
}

// A fixed payment once a year on a month and day.
inline Payment yearlyOn(int month, int dayOfMonth, const Decimal& amount,
                        std::optional<Day> begin = std::nullopt) {
    return Payment("pay-yearly", PaymentPurpose::general, begin, std::nullopt,
                   PaymentOccurs::yearlyOnDate(month, dayOfMonth), std::nullopt,
                   PaymentBasis::fixed, amount, std::nullopt);
}

inline Payment onceOn(const Day& when, const Decimal& amount) {
    return Payment("pay-once", PaymentPurpose::general, when, when, PaymentOccurs::once(),
                   std::nullopt, PaymentBasis::fixed, amount, std::nullopt);
}

// An item snapshot with the fields the projector reads; everything else empty. The chained
// setters name what a test changes.
struct TestItem {
    std::string id;
    ItemSubtype subtype;
    std::optional<PaymentCategory> category;
    std::vector<Payment> payments;
    AccountTaxStatus taxStatus = AccountTaxStatus::standardDefault;
    std::optional<ShareSummary> summary;
    std::optional<Decimal> marketPrice;
    std::optional<Decimal> annualDeduction;
    std::optional<IncomeTaxRule> taxRule;
    Day on = Day(2025, 1, 1);

    TestItem(std::string id, ItemSubtype subtype, std::optional<PaymentCategory> category,
             std::vector<Payment> payments = {})
        : id(std::move(id)), subtype(subtype), category(category), payments(std::move(payments)) {}

    TestItem& advantaged() {
        taxStatus = AccountTaxStatus::taxAdvantaged;
        return *this;
    }
    TestItem& deduction(const Decimal& amount) {
        annualDeduction = amount;
        return *this;
    }
    TestItem& rule(IncomeTaxRule rule) {
        taxRule = std::move(rule);
        return *this;
    }

    [[nodiscard]] ItemSnapshot build() const {
        std::optional<MarketPrice> price;
        if (marketPrice) {
            price = MarketPrice{*marketPrice, Currency::USD};
        }
        return ItemSnapshot(id, id, subtype, taxStatus, on, std::nullopt, summary, price,
                            Currency::USD, payments, category, annualDeduction, taxRule, {});
    }
    [[nodiscard]] ItemSnapshotRef row() const { return makeRow(build()); }
};

inline ShareSummary holdingOf(const Decimal& count, const Decimal& cost) {
    return ShareSummary{Day(2024, 1, 1), Day(2025, 1, 1), count, cost, 0};
}

inline IncomeTaxRule ruleOf(std::initializer_list<std::pair<IncomeTaxCategory, int>> shares) {
    IncomeTaxRule::Allocation allocation;
    for (const auto& [category, percent] : shares) {
        allocation.set(category, Percent::unclamped(Decimal(percent)));
    }
    return IncomeTaxRule(allocation);
}

// A hand-made period with a standard pool holding the given flow amounts.
inline ProjectorResult periodWith(const char* begin, const char* end,
                                  std::initializer_list<std::pair<PaymentCategory, int>> flows) {
    ProjectorResult result(Days(day(begin), day(end)));
    ProjectorPool& pool =
        result.pools.put(PoolKey::standard(), ProjectorPool(AccountTaxStatus::standardDefault));
    for (const auto& [category, amount] : flows) {
        pool.editCategories().amounts.set(category, Decimal(amount));
    }
    return result;
}

// Monthly periods of one calendar year with empty standard pools.
inline std::vector<ProjectorResult> monthsOf(int year, int firstMonth, int count) {
    std::vector<ProjectorResult> results;
    Day begin(year, firstMonth, 1);
    for (int k = 0; k < count; ++k) {
        const Day next = begin.addingMonths(1);
        results.emplace_back(Days(begin, next.previous()));
        results.back().pools.put(PoolKey::standard(),
                                 ProjectorPool(AccountTaxStatus::standardDefault));
        begin = next;
    }
    return results;
}

inline ProjectorPool& standardOf(ProjectorResult& result) {
    return *result.pools.find(PoolKey::standard());
}

} // namespace tallyfern::test
