// The queries dashboard widgets run on every refresh, over a scenario of 500 items, and ten-year
// series over stored weekly snapshots of it.

#include "Model/Pipelines/ItemPipeline.h"
#include "Model/Pipelines/PaymentPipeline.h"
#include "Model/Pipelines/TagGroup.h"

#include <benchmark/benchmark.h>

namespace tallyfern {
namespace {

using Col = ItemPipelineColumn;
using Answer = ItemSnapshotProvider::Answer;

constexpr int kItems = 500;
const Day kToday(2026, 6, 15);
const std::vector<std::string> kTagIds = {"tag-home", "tag-work", "tag-kids", "tag-travel",
                                          "tag-retire"};

Payment monthly(Decimal amount, const Payment::Occurs& rule, Payment::Basis basis, int seed) {
    return Payment("pay-" + std::to_string(seed), PaymentPurpose::general, std::nullopt,
                   std::nullopt, rule, std::nullopt, basis, amount, std::nullopt);
}

ItemSnapshot generatedItem(int index, const Day& day) {
    const std::string id = "item-" + std::to_string(index);
    std::vector<std::string> tags;
    if (index % 3 == 0) {
        tags.push_back(kTagIds[static_cast<std::size_t>(index) % kTagIds.size()]);
    }
    if (index % 7 == 0) {
        tags.push_back(kTagIds[static_cast<std::size_t>(index + 2) % kTagIds.size()]);
    }
    const Decimal amount(100 + index * 7);
    const auto summary = [&](Decimal count, Decimal cost) {
        return ShareSummary{Day(2020, 1, 1), day, count, cost, 0};
    };
    switch (index % 6) {
    case 0:
        return ItemSnapshot(id, "Account", ItemSubtype::checking, AccountTaxStatus::standardDefault,
                            day, std::nullopt, summary(1, amount * 10), std::nullopt, Currency::USD,
                            {}, std::nullopt, std::nullopt, std::nullopt, tags);
    case 1:
        return ItemSnapshot(
            id, "Holding", ItemSubtype::stock, AccountTaxStatus::taxAdvantaged, day,
            std::string("SYM"), summary(Decimal(index), amount * 5),
            MarketPrice{Decimal(42), Currency::USD}, Currency::USD,
            {monthly(Decimal::precise("0.25"), Payment::Occurs::quarterlyOnLastWeekday(),
                     Payment::Basis::shares, index)},
            PaymentCategory::reinvestment, std::nullopt, std::nullopt, tags);
    case 2:
        return ItemSnapshot(id, "Salary", ItemSubtype::salary, AccountTaxStatus::standardDefault,
                            day, std::nullopt, std::nullopt, std::nullopt, Currency::USD,
                            {monthly(amount * 12, Payment::Occurs::monthlyLastWeekday(),
                                     Payment::Basis::yearlyFixed, index)},
                            PaymentCategory::income, std::nullopt, std::nullopt, tags);
    case 3:
        // Two payments: the amounts come from the twelve-month total.
        return ItemSnapshot(
            id, "Bills", ItemSubtype::expense, AccountTaxStatus::standardDefault, day, std::nullopt,
            std::nullopt, std::nullopt, Currency::USD,
            {monthly(amount, Payment::Occurs::fromCode("FREQ=MONTHLY;BYMONTHDAY=3"),
                     Payment::Basis::fixed, index),
             monthly(amount / 2, Payment::Occurs::weekly(), Payment::Basis::fixed, index + 1)},
            PaymentCategory::expense, std::nullopt, std::nullopt, tags);
    case 4:
        return ItemSnapshot(id, "Card", ItemSubtype::creditCard, AccountTaxStatus::standardDefault,
                            day, std::nullopt, summary(1, amount), std::nullopt, Currency::USD, {},
                            std::nullopt, std::nullopt, std::nullopt, tags);
    default:
        return ItemSnapshot(id, "House", ItemSubtype::property, AccountTaxStatus::standardDefault,
                            day, std::nullopt, summary(1, amount * 1000), std::nullopt,
                            index % 2 == 0 ? Currency::USD : Currency::EUR, {}, std::nullopt,
                            std::nullopt, std::nullopt, tags);
    }
}

ItemSnapshotRows scenario(const Day& day) {
    ItemSnapshotRows rows;
    rows.reserve(kItems);
    for (int index = 0; index < kItems; ++index) {
        rows.push_back(makeRow(generatedItem(index, day)));
    }
    return rows;
}

ItemPipeline query(Timeframe timeframe, ItemPipelineFilter filter,
                   std::optional<ItemPipelineGroupBy> groupBy,
                   std::optional<ItemAggregate> aggregate, GroupSort sort = GroupSort::key()) {
    return ItemPipeline{.timeframe = timeframe,
                        .filter = std::move(filter),
                        .groupBy = std::move(groupBy),
                        .groupSort = std::move(sort),
                        .groupSortDescending = true,
                        .aggregate = aggregate,
                        .currency = Currency::USD};
}

ItemSnapshotProvider todaysRows() {
    static const auto rows = std::make_shared<const ItemSnapshotRows>(scenario(kToday));
    return ItemSnapshotProvider([](const Timeframe&) { return Answer::point(rows, kToday); });
}

// Ten years of weekly stored snapshots, loaded once and shared by every evaluation.
ItemSnapshotProvider storedWeeks() {
    static const auto entries = [] {
        std::vector<ItemSnapshotProvider::SeriesEntry> all;
        for (Day day = kToday.adding(-10, 0, 0, 0); day <= kToday; day = day.addingWeeks(1)) {
            all.push_back({day, std::make_shared<const ItemSnapshotRows>(scenario(day))});
        }
        return all;
    }();
    return ItemSnapshotProvider([](const Timeframe&) { return Answer::series(entries); });
}

template <class Pipeline>
void run(benchmark::State& state, const Pipeline& pipeline, const ItemSnapshotProvider& provider) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(pipeline.evaluate(provider));
    }
}

const Timeframe kDay = Timeframe::day(kToday);
const Timeframe kTenYears = Timeframe::trailingYears(10, kToday);
const ItemPipelineFilter kAccounts(ItemPipelineFilter::ItemTypes{
    {ItemType::balance, ItemType::liability, ItemType::investment, ItemType::asset}});

void BM_NetWorth(benchmark::State& state) {
    run(state, query(kDay, kAccounts, std::nullopt, ItemAggregate::sum(Col::marketValue)),
        todaysRows());
}
BENCHMARK(BM_NetWorth);

void BM_AllocationBySubtype(benchmark::State& state) {
    run(state,
        query(kDay, kAccounts, ItemPipelineGroupBy::column(Col::subtype),
              ItemAggregate::sum(Col::marketValue), GroupSort::value()),
        todaysRows());
}
BENCHMARK(BM_AllocationBySubtype);

void BM_YearlyIncome(benchmark::State& state) {
    run(state,
        query(kDay,
              ItemPipelineFilter(ItemPipelineFilter::PaymentCategories{{PaymentCategory::income}}),
              std::nullopt, ItemAggregate::sum(Col::yearlyPaymentAmount)),
        todaysRows());
}
BENCHMARK(BM_YearlyIncome);

void BM_ExpensesByTag(benchmark::State& state) {
    run(state,
        query(kDay, ItemPipelineFilter(ItemPipelineFilter::ItemTypes{{ItemType::expense}}),
              ItemPipelineGroupBy::tags(kTagIds), ItemAggregate::sum(Col::yearlyPaymentAmount)),
        todaysRows());
}
BENCHMARK(BM_ExpensesByTag);

void BM_HoldingRows(benchmark::State& state) {
    ItemPipelineFilter filter(ItemPipelineFilter::Subtypes{{ItemSubtype::stock}});
    filter = filter.adding(ItemPipelineFilter::TaxStatuses{{AccountTaxStatus::taxAdvantaged}});
    run(state, query(kDay, filter, std::nullopt, std::nullopt), todaysRows());
}
BENCHMARK(BM_HoldingRows);

void BM_IncomeThisMonth(benchmark::State& state) {
    const PaymentPipeline pipeline{query(kDay, {}, std::nullopt, std::nullopt),
                                   Days(kToday.monthBegin(), kToday.monthEnd())};
    run(state, pipeline, todaysRows());
}
BENCHMARK(BM_IncomeThisMonth);

void BM_TagSectionsByMarketValue(benchmark::State& state) {
    std::vector<Tag> tags;
    for (std::size_t index = 0; index < kTagIds.size(); ++index) {
        Tag tag;
        tag.tagId = kTagIds[index];
        tag.name = kTagIds[index];
        tag.kind = TagKind::people();
        tag.sortOrder = static_cast<std::int64_t>(index);
        tags.push_back(tag);
    }
    const ItemSnapshotRows rows = scenario(kToday);
    for (auto _ : state) {
        benchmark::DoNotOptimize(TagGrouping::marketValueAllocations(
            rows, Currency::USD, tags, {GroupBySelection::kind(TagKind::people())}));
    }
}
BENCHMARK(BM_TagSectionsByMarketValue);

void BM_TenYearNetWorthSeries(benchmark::State& state) {
    run(state, query(kTenYears, kAccounts, std::nullopt, ItemAggregate::sum(Col::marketValue)),
        storedWeeks());
}
BENCHMARK(BM_TenYearNetWorthSeries)->Unit(benchmark::kMillisecond);

void BM_TenYearSeriesBySubtype(benchmark::State& state) {
    run(state,
        query(kTenYears, kAccounts, ItemPipelineGroupBy::column(Col::subtype),
              ItemAggregate::sum(Col::marketValue), GroupSort::value()),
        storedWeeks());
}
BENCHMARK(BM_TenYearSeriesBySubtype)->Unit(benchmark::kMillisecond);

void BM_TenYearIncomeSeries(benchmark::State& state) {
    run(state,
        query(kTenYears,
              ItemPipelineFilter(
                  ItemPipelineFilter::ItemTypes{{ItemType::income, ItemType::expense}}),
              ItemPipelineGroupBy::column(Col::paymentCategory),
              ItemAggregate::sum(Col::yearlyPaymentAmount)),
        storedWeeks());
}
BENCHMARK(BM_TenYearIncomeSeries)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tallyfern
