// Reads arbitrary bytes (JSON text) as a list of stored item rows. A list that reads must write
// stably, and every kind of query must evaluate over it without stopping the program, however
// hostile its numbers, days and payment rules.

#include "Model/Pipelines/ItemPipeline.h"
#include "Model/Pipelines/PaymentPipeline.h"
#include "Model/Pipelines/TagGroup.h"
#include "Platform/Clock.h"
#include "Platform/Coding/Json.h"

#include <cstdlib>

using namespace tallyfern;

namespace {

ItemPipeline query(Timeframe timeframe, std::optional<ItemPipelineGroupBy> groupBy,
                   std::optional<ItemAggregate> aggregate, GroupSort sort) {
    return ItemPipeline{.timeframe = timeframe,
                        .filter = {},
                        .groupBy = std::move(groupBy),
                        .groupSort = std::move(sort),
                        .groupSortDescending = true,
                        .aggregate = aggregate,
                        .currency = Currency::USD};
}

void evaluateQueries(const ItemSnapshotRows& rows) {
    const Day day(2025, 6, 15);
    const auto shared = std::make_shared<const ItemSnapshotRows>(rows);
    const ItemSnapshotProvider point(
        [&](const Timeframe&) { return ItemSnapshotProvider::Answer::point(shared, day); });
    const ItemSnapshotProvider series([&](const Timeframe&) {
        return ItemSnapshotProvider::Answer::series({{day, shared}, {day.next(), shared}});
    });
    using Col = ItemPipelineColumn;
    const Timeframe today = Timeframe::day(day);
    const Timeframe year = Timeframe::year(2025);
    (void)query(today, ItemPipelineGroupBy::column(Col::marketValue),
                ItemAggregate::sum(Col::yearlyPaymentAmount), GroupSort::value())
        .evaluate(point);
    (void)query(today, ItemPipelineGroupBy::tags({"a", "b"}), std::nullopt,
                GroupSort::explicitOrder({"b"}))
        .evaluate(point);
    (void)query(today, std::nullopt, ItemAggregate::average(Col::shares), GroupSort::key())
        .evaluate(point);
    (void)query(year, ItemPipelineGroupBy::column(Col::paymentCategory),
                ItemAggregate::sum(Col::marketValue), GroupSort::value())
        .evaluate(series);
    (void)PaymentPipeline{query(today, std::nullopt, std::nullopt, GroupSort::key()),
                          Days(day.monthBegin(), day.monthEnd())}
        .evaluate(point);
    Tag tag;
    tag.tagId = "a";
    tag.kind = TagKind::people();
    (void)TagGrouping::marketValueAllocations(rows, Currency::USD, {tag, tag},
                                              {GroupBySelection::kind(TagKind::people())});
    (void)TagGrouping::expenseAllocations(rows, Currency::USD, {tag}, {GroupBySelection::tag("a")},
                                          FakeClock(day.date()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ItemSnapshot> snapshots;
    try {
        snapshots = decodeFromValue<std::vector<ItemSnapshot>>(
            json::read(text, json::ReadLimits{.maxDepth = 64}));
    } catch (const DecodingError&) {
        return 0;
    }
    const Value written = encodeToValue(snapshots);
    const auto again = decodeFromValue<std::vector<ItemSnapshot>>(written);
    if (!(again == snapshots) || !(encodeToValue(again) == written)) {
        std::abort();
    }
    evaluateQueries(makeRows(std::move(snapshots)));
    return 0;
}
