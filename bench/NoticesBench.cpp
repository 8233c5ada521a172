// Notice evaluation as the notices screen runs it after every edit: every rule of a large
// scenario evaluated for one day.

#include "Model/Notices/NoticeEvaluator.h"
#include "Model/Records/Item.h"
#include "Model/Scheduling/Schedule.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace tallyfern {
namespace {

const Day kToday(2026, 3, 12);

Payment::Occurs occursFor(int index) {
    switch (index % 5) {
    case 0:
        return Payment::Occurs::monthlyLastWeekday();
    case 1:
        return Payment::Occurs::custom(*Schedule::fromRRule("FREQ=MONTHLY;BYMONTHDAY=14"));
    case 2:
        return Payment::Occurs::quarterlyOnLastWeekday();
    case 3:
        return Payment::Occurs::weekly();
    default:
        return Payment::Occurs::yearlyOnDate(1 + index % 12, 1 + index % 28);
    }
}

struct Scenario {
    std::vector<Item> items;
    std::vector<NoticeRule> rules;
};

// A thousand rules over a thousand items of three payments each; half the payments began
// decades ago, so an evaluation that walked from the begin day would show.
Scenario makeScenario() {
    Scenario scenario;
    constexpr int kRules = 1000;
    const NoticeType kinds[] = {NoticeType::billDue, NoticeType::transferDue,
                                NoticeType::balanceUpdate};
    for (int index = 0; index < kRules; ++index) {
        Item item;
        item.itemId = "item" + std::to_string(index);
        item.name = item.itemId;
        item.currency = Currency::USD;
        const NoticeType kind = kinds[index % 3];
        item.subtype = kind == NoticeType::transferDue     ? ItemSubtype::contribution
                       : kind == NoticeType::balanceUpdate ? ItemSubtype::checking
                                                           : ItemSubtype::expense;
        if (kind == NoticeType::transferDue) {
            item.linkedItemId = "savings";
        }
        for (int payment = 0; payment < 3; ++payment) {
            const std::optional<Day> begin =
                payment % 2 == 0 ? std::optional<Day>(Day(1970 + index % 40, 1, 1)) : std::nullopt;
            item.payments.emplace_back("p" + std::to_string(index * 3 + payment),
                                       PaymentPurpose::general, begin, std::nullopt,
                                       occursFor(index + payment), std::nullopt,
                                       Payment::Basis::fixed, Decimal(25 + payment), std::nullopt);
        }
        ShareSummary summary;
        summary.begin = Day(2020, 1, 1);
        summary.end = kToday.addingDays(-(index % 40));
        summary.count = Decimal(1000 + index);
        summary.cost = summary.count;
        item.summary = summary;
        scenario.rules.emplace_back("rule" + std::to_string(index), item.itemId, kind, true,
                                    index % 7 == 0 ? std::optional<std::int64_t>(3) : std::nullopt);
        scenario.items.push_back(std::move(item));
    }
    return scenario;
}

std::size_t evaluateAll(const Scenario& scenario, const Day& today) {
    std::size_t notices = 0;
    for (std::size_t index = 0; index < scenario.rules.size(); ++index) {
        const NoticeRule& rule = scenario.rules[index];
        const Item& item = scenario.items[index];
        switch (rule.type) {
        case NoticeType::billDue:
            notices +=
                NoticeEvaluator::evaluateBillDue(rule, item, item.payments, today).notices.size();
            break;
        case NoticeType::transferDue:
            notices += NoticeEvaluator::evaluateTransferDue(rule, item, item.payments, today)
                           .notices.size();
            break;
        case NoticeType::balanceUpdate:
            notices += NoticeEvaluator::evaluateBalanceUpdate(rule, item, today).notice ? 1 : 0;
            break;
        case NoticeType::dividendChange:
            break;
        }
    }
    return notices;
}

void BM_EvaluateThousandRulesForOneDay(benchmark::State& state) {
    const Scenario scenario = makeScenario();
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluateAll(scenario, kToday));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(scenario.rules.size()));
}
BENCHMARK(BM_EvaluateThousandRulesForOneDay)->Unit(benchmark::kMillisecond);

void BM_DividendChangeAndApproval(benchmark::State& state) {
    const NoticeRule rule("rule", "holding", NoticeType::dividendChange, true, std::nullopt,
                          Decimal::precise("1.00"));
    const std::vector<Payment> payments = {
        Payment("div", PaymentPurpose::regularDividend, std::nullopt, std::nullopt,
                Payment::Occurs::quarterlyOnLastWeekday(), std::nullopt, Payment::Basis::shares,
                Decimal::precise("0.25"), std::nullopt)};
    const Decimal fetched = Decimal::precise("1.10");
    for (auto _ : state) {
        const auto result =
            NoticeEvaluator::evaluateDividendChange(rule, payments, fetched, kToday);
        benchmark::DoNotOptimize(NoticeEvaluator::approve(*result.notice, payments, kToday));
    }
}
BENCHMARK(BM_DividendChangeAndApproval);

} // namespace
} // namespace tallyfern
