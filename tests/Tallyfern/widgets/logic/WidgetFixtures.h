/*
 * Builds the inputs that the widget tests share. Amounts are written as text and parsed by dec,
 * the item builders return shared immutable snapshots dated kToday, and evaluate or frame turns
 * rows into what the tested code reads. The fixed day and the en_US formatter keep expected texts
 * independent of the machine's clock and locale.
 */
#pragma once

// Small scopes for the widget figures: item rows of one day answered by a provider stand-in, so
// each widget's own query runs against them, and projection frames written as rows.

#include "Model/Pipelines/ItemPipeline.h"
#include "Model/Pipelines/ItemSnapshotProvider.h"
#include "Model/Pipelines/SeriesFrame.h"
#include "Model/Records/CurrencyFormatter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern::widget_fixtures {

inline constexpr Day kToday{2026, 3, 15};

inline const CurrencyFormatter& formatter() {
    return CurrencyFormatter::shared("en_US");
}

inline Decimal dec(const char* text) {
    return Decimal::precise(text);
}

// The id doubles as the name, and the sign of the amount is kept, so "-300" gives an item stored
// as negative.
inline ItemSnapshotRef balance(std::string id, ItemSubtype subtype, const char* amount,
                               Currency currency = Currency::USD) {
    return std::make_shared<const ItemSnapshot>(
        ItemSnapshot::balance(id, id, subtype, currency, kToday, dec(amount)));
}

inline ItemSnapshotRef holding(std::string id, ItemSubtype subtype, std::string symbol,
                               const char* count, const char* price,
                               AccountTaxStatus taxStatus = AccountTaxStatus::standardDefault,
                               Currency currency = Currency::USD) {
    // The total is derived from count and price so that they cannot disagree: 3 at 20 gives 60.
    const ShareSummary summary{kToday, kToday, dec(count), dec(count) * dec(price), 0};
    return std::make_shared<const ItemSnapshot>(
        id, id, subtype, taxStatus, kToday, std::move(symbol), summary,
        MarketPrice{dec(price), currency}, currency, std::vector<Payment>{}, std::nullopt,
        std::nullopt, std::nullopt, std::vector<std::string>{});
}

inline ItemSnapshotRef tagged(std::string id, const char* value, std::vector<std::string> tagIds) {
    // One share priced at the full value, which keeps count times price equal to the value.
    const ShareSummary summary{kToday, kToday, Decimal(1), dec(value), 0};
    return std::make_shared<const ItemSnapshot>(
        id, id, ItemSubtype::stock, AccountTaxStatus::standardDefault, kToday, std::nullopt,
        summary, MarketPrice{dec(value), Currency::USD}, Currency::USD, std::vector<Payment>{},
        std::nullopt, std::nullopt, std::nullopt, std::move(tagIds));
}

// The query answered from the rows, as the dashboard's evaluator would on `kToday`.
inline ItemPipelineEvaluation evaluate(const ItemPipeline& query, ItemSnapshotRows rows) {
    // The timeframe is ignored: whatever the query asks for, it gets the same rows as a single
    // point. They are captured by value, so the provider holds its own copy.
    const ItemSnapshotProvider provider(
        [rows](const Timeframe&) { return ItemSnapshotProvider::Answer::point(rows, kToday); });
    return query.evaluate(provider);
}

struct FrameRow {
    Day day;
    std::optional<const char*> value;
    std::string group;
};

inline SeriesFrame frame(const std::vector<FrameRow>& rows) {
    std::vector<Day> days;
    std::vector<std::optional<Decimal>> values;
    std::vector<std::string> groups;
    for (const auto& row : rows) {
        days.push_back(row.day);
        // The three vectors must stay the same length, so a row without a value adds an empty
        // entry instead of being skipped.
        values.push_back(row.value ? std::optional<Decimal>(dec(*row.value)) : std::nullopt);
        groups.push_back(row.group);
    }
    return SeriesFrame(
        days, values, groups, ScalarKind::money(Currency::USD),
        {SeriesFrame::Column::day, SeriesFrame::Column::value, SeriesFrame::Column::group});
}

} // namespace tallyfern::widget_fixtures
