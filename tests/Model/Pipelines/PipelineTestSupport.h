#pragma once

// Small builders of item rows and row sources for the query tests.

#include "Model/Pipelines/ItemSnapshotProvider.h"
#include "Platform/Decimal.h"

#include <functional>
#include <string>
#include <vector>

namespace tallyfern::test {

inline Decimal dec(std::string_view text) {
    return Decimal::precise(text);
}

inline const Day kDay{2025, 6, 15};

// A balance-kind row (its market value is the balance; negative for debts).
inline ItemSnapshot balanceRow(std::string id, ItemSubtype subtype, Decimal balance,
                               Currency currency = Currency::USD, Day day = kDay) {
    return ItemSnapshot::balance(std::move(id), "Row", subtype, currency, day, std::move(balance));
}

// A row with every optional field chosen by the test.
struct RowFields {
    std::string id = "row";
    ItemSubtype subtype = ItemSubtype::checking;
    AccountTaxStatus taxStatus = AccountTaxStatus::standardDefault;
    Currency currency = Currency::USD;
    Day day = kDay;
    std::optional<ShareSummary> summary;
    std::optional<Decimal> price;
    std::vector<Payment> payments;
    std::optional<PaymentCategory> category;
    std::vector<std::string> tags;
};

inline ItemSnapshot makeSnapshot(const RowFields& fields) {
    std::optional<MarketPrice> price;
    if (fields.price) {
        price = MarketPrice{*fields.price, fields.currency};
    }
    return ItemSnapshot(fields.id, "Row " + fields.id, fields.subtype, fields.taxStatus, fields.day,
                        std::nullopt, fields.summary, price, fields.currency, fields.payments,
                        fields.category, std::nullopt, std::nullopt, fields.tags);
}

inline ShareSummary summaryOf(Decimal count, Decimal cost, Day day = kDay) {
    return ShareSummary{day, day, std::move(count), std::move(cost), 0};
}

// A source that answers every question with one answer and counts the questions.
struct FixedSource {
    explicit FixedSource(ItemSnapshotProvider::Answer a) : answer(std::move(a)) {}

    ItemSnapshotProvider::Answer answer;
    int calls = 0;
    std::vector<Timeframe> asked;

    ItemSnapshotProvider provider() {
        return ItemSnapshotProvider([this](const Timeframe& timeframe) {
            ++calls;
            asked.push_back(timeframe);
            return answer;
        });
    }
};

inline ItemSnapshotProvider::SeriesEntry entry(Day day, ItemSnapshotRows rows) {
    return {day, std::make_shared<const ItemSnapshotRows>(std::move(rows))};
}

} // namespace tallyfern::test

namespace tallyfern::test {

// A payment rule by code ("FREQ=MONTHLY;BYMONTHDAY=15", "me", …) built through the checked
// constructor.
inline Payment payment(std::string_view rule, Payment::Basis basis, Decimal amount,
                       std::optional<Day> begin = std::nullopt,
                       std::optional<Day> end = std::nullopt, std::string id = "pay") {
    return Payment(std::move(id), PaymentPurpose::general, begin, end,
                   Payment::Occurs::fromCode(rule), std::nullopt, basis, std::move(amount),
                   std::nullopt);
}

inline constexpr std::string_view kMonthlyOn15th = "FREQ=MONTHLY;BYMONTHDAY=15";

} // namespace tallyfern::test
