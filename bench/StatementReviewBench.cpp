// The statement review on a large document: building the proposal of a year of statements against
// thousands of stored merchants, and saving a review that touches every merchant.

#include "ExpenseFinder/ExpenseReport.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/review/logic/StatementReviewModel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using namespace tallyfern;

constexpr int kStoredMerchants = 2'000;
constexpr int kStatementMerchants = 1'000;
constexpr int kDescriptionsPerMerchant = 4;
constexpr int kTransactionsPerDescription = 5;

const std::shared_ptr<FakeClock>& benchClock() {
    static const auto clock = std::make_shared<FakeClock>(Instant::fromUnixSeconds(1'718'000'000));
    return clock;
}

// The analysis is not what is measured: the report is handed over directly.
class NoAnalyzer final : public StatementAnalyzer {
public:
    void parseFiles(std::vector<std::filesystem::path>,
                    std::function<void(std::vector<FileParseResult>)>) override {}
    void applyChosenLayout(FileParseResult&, const ColumnDetector::ColumnLayout&) override {}
    void analyze(std::vector<FileParseResult>, std::vector<MerchantRule>,
                 std::function<void(ExpenseReport)>) override {}
};

std::string description(int merchant, int variant) {
    return "MERCHANT " + std::to_string(merchant) + " STORE " + std::to_string(variant);
}

// Every fourth statement merchant is known, linked to one of 50 expenses.
std::shared_ptr<ScenarioStore> document() {
    Scenario scenario;
    scenario.scenario = ScenarioInfo("s", "Plan", Currency::USD);
    Folder folder;
    folder.folderId = "spending";
    folder.name = "Expenses";
    scenario.folders = {folder};
    for (int i = 0; i < 50; ++i) {
        Item item = Item::make("spending", "Expense " + std::to_string(i), ItemSubtype::expense);
        item.itemId = "item-" + std::to_string(i);
        scenario.items.push_back(item);
    }
    for (int i = 0; i < kStoredMerchants; ++i) {
        const int known = i * 4;
        scenario.merchants.push_back(
            {"m-" + std::to_string(i),
             "Known " + std::to_string(i),
             {"other text " + std::to_string(i), "MERCHANT " + std::to_string(known) + " STORE 0",
              "another " + std::to_string(i)},
             i % 3 == 0 ? std::nullopt
                        : std::optional<std::string>("item-" + std::to_string(i % 50)),
             Instant::distantPast()});
    }
    return ScenarioStore::create(scenario, benchClock());
}

ExpenseReport yearOfStatements() {
    std::vector<NormalizedTransaction> transactions;
    for (int m = 0; m < kStatementMerchants; ++m) {
        for (int v = 0; v < kDescriptionsPerMerchant; ++v) {
            for (int t = 0; t < kTransactionsPerDescription; ++t) {
                const unsigned month = 1 + static_cast<unsigned>((v * 5 + t) % 12);
                const auto day = std::chrono::sys_days{
                    std::chrono::year{2024} / std::chrono::month{month} / std::chrono::day{10}};
                ParsedTransaction parsed{
                    Instant::fromUnixSeconds(static_cast<double>(day.time_since_epoch().count()) *
                                             86400.0),
                    description(m, v), Decimal(3 + t), TransactionSign::debit};
                transactions.push_back(
                    {parsed, "Merchant " + std::to_string(m), ExpenseCategory::shopping});
            }
        }
    }
    return ExpenseReport::build(std::move(transactions), 2, *benchClock());
}

void buildProposal(benchmark::State& state) {
    const auto store = document();
    const auto face = reviewStore(*store);
    NoAnalyzer analyzer;
    const ExpenseReport report = yearOfStatements();
    for (auto _ : state) {
        StatementReviewModel model(*face, analyzer);
        model.buildCandidates(report);
        benchmark::DoNotOptimize(model.items().size());
    }
    state.SetItemsProcessed(state.iterations() * kStatementMerchants);
}
BENCHMARK(buildProposal)->Unit(benchmark::kMillisecond);

// Every uncategorized merchant renamed, then saved in one batch.
void saveReview(benchmark::State& state) {
    const ExpenseReport report = yearOfStatements();
    NoAnalyzer analyzer;
    for (auto _ : state) {
        state.PauseTiming();
        const auto store = document();
        const auto face = reviewStore(*store);
        StatementReviewModel model(*face, analyzer);
        model.buildCandidates(report);
        std::vector<Uuid> ids;
        for (const auto& merchant : model.unassignedMerchants()) {
            ids.push_back(merchant.id);
        }
        for (const auto& id : ids) {
            model.beginRename(id);
            model.commitRename();
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(model.applyItems());
    }
    state.SetItemsProcessed(state.iterations() * kStatementMerchants);
}
BENCHMARK(saveReview)->Unit(benchmark::kMillisecond);

} // namespace
