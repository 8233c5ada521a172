// Statement analysis on generated statements: reading and column detection, also of statements
// whose running balance weighs every row (read as well), the full analysis of a 100,000-row
// statement, merchant normalising, and a 20 MB file.

#include "ExpenseFinder/CSVImporter.h"
#include "ExpenseFinder/ExpenseFinder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

using namespace tallyfern;

const FakeClock& benchClock() {
    static const FakeClock clock(Instant::fromUnixSeconds(1'718'000'000), -5 * 3600);
    return clock;
}

constexpr std::array<const char*, 12> kDescriptions = {
    "POS DEBIT CORNER CAFE #123 SEATTLE WA",
    "SQ *BLUE HERON COFFEE",
    "DD *DOORDASH TACO SHACK",
    "PAYPAL *MUSICBOX 4155550123 CA",
    "GREEN GROCER 1234 ELM ST SPRINGFIELD 62704 TX USA",
    "IRONWORKS GYM 206-555-0147",
    "PINE MARKET #552 PORTLAND OR",
    "MEGAMART WHSE #AB12",
    "STREAMFLIX.COM 866-555-0199 CA",
    "CITY TRANSIT AUTHORITY",
    "FUEL STOP 0042",
    "ZAP*LUNCH ID: 998",
};
constexpr std::array<const char*, 6> kCategories = {"Food & Drink", "Groceries", "Shopping",
                                                    "Pets",         "Gas",       ""};

// Rows spread over two years, each description with a few distinct store numbers.
std::string statement(std::size_t rows) {
    std::string text = "Transaction Date,Post Date,Description,Category,Type,Amount,Memo\n";
    text.reserve(rows * 90);
    for (std::size_t i = 0; i < rows; ++i) {
        const unsigned month = 1 + static_cast<unsigned>(i % 12);
        const unsigned day = 1 + static_cast<unsigned>((i / 12) % 28);
        const unsigned year = 2023 + static_cast<unsigned>(i % 2);
        char date[16];
        std::snprintf(date, sizeof date, "%02u/%02u/%u", month, day, year);
        text += date;
        text += ',';
        text += date;
        text += ',';
        text += kDescriptions[i % kDescriptions.size()];
        text += ' ';
        text += std::to_string(i % 37);
        text += ',';
        text += kCategories[i % kCategories.size()];
        text += ",Sale,-";
        text += std::to_string(1 + i % 250);
        text += '.';
        text += std::to_string(10 + i % 90);
        text += ",\n";
    }
    return text;
}

void parseStatement(benchmark::State& state) {
    const std::string text = statement(static_cast<std::size_t>(state.range(0)));
    const ExpenseFinder finder(benchClock());
    for (auto _ : state) {
        benchmark::DoNotOptimize(finder.parseText("bench.csv", text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(parseStatement)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Rows of a bank export with a running balance, grouped amounts and balances written without
// quotes, a description with a comma every so often, with a header naming the balance or without
// one: every row is weighed by the balance.
std::string balanceStatement(std::size_t rows, bool header) {
    std::string text = header ? "Date,Description,Amount,Balance\n" : "";
    text.reserve(rows * 60);
    long long balance = 1'000'000'000; // in cents
    for (std::size_t i = 0; i < rows; ++i) {
        const unsigned month = 1 + static_cast<unsigned>(i % 12);
        const unsigned day = 1 + static_cast<unsigned>((i / 12) % 28);
        char date[16];
        std::snprintf(date, sizeof date, "%02u/%02u/2024", month, day);
        const long long amount =
            static_cast<long long>(i % 7 == 0 ? 150'000 + i % 90'000 : 100 + (i * 37) % 20'000);
        const bool credit = i % 11 == 0;
        balance += credit ? amount : -amount;
        const auto figure = [](long long cents) {
            std::string whole = std::to_string(cents / 100);
            for (std::size_t at = whole.size(); at > 3; at -= 3) {
                whole.insert(at - 3, ",");
            }
            const std::string fraction = std::to_string(100 + cents % 100).substr(1);
            return whole + "." + fraction;
        };
        text += date;
        text += i % 13 == 0 ? ",ACME, INC," : ",";
        text += i % 13 == 0 ? "" : kDescriptions[i % kDescriptions.size()];
        text += i % 13 == 0 ? "" : ",";
        text += (credit ? "" : "-") + figure(amount) + "," + figure(balance) + "\n";
    }
    return text;
}

// Reading, where the balance weighs the rows, and column detection.
void readStatementWithBalance(benchmark::State& state) {
    const std::string text =
        balanceStatement(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    const CSVImporter importer(benchClock());
    for (auto _ : state) {
        const CSVParseResult parsed = importer.parse(text);
        if (!parsed.detectedLayout) {
            state.SkipWithError("no columns found");
            break;
        }
        benchmark::DoNotOptimize(importer.read(parsed, *parsed.detectedLayout));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(readStatementWithBalance)
    ->ArgNames({"rows", "header"})
    ->Args({100'000, 1})
    ->Args({100'000, 0})
    ->Unit(benchmark::kMillisecond);

void analyzeStatement(benchmark::State& state) {
    const std::string text = statement(static_cast<std::size_t>(state.range(0)));
    const ExpenseFinder finder(benchClock());
    const std::vector<FileParseResult> results = {finder.parseText("bench.csv", text)};
    const std::vector<MerchantRule> rules = {
        {"Corner Cafe", {"corner cafe"}, ExpenseCategory::dining},
        {"Gym", {"ironworks"}, ExpenseCategory::health},
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(finder.analyze(results, rules));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(analyzeStatement)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Parsing and analysis together, from the text of a 20 MB statement.
void analyzeTwentyMegabytes(benchmark::State& state) {
    const std::string text = statement(20'000'000 / 85);
    const ExpenseFinder finder(benchClock());
    for (auto _ : state) {
        benchmark::DoNotOptimize(finder.analyze({finder.parseText("bench.csv", text)}, {}));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(analyzeTwentyMegabytes)->Unit(benchmark::kMillisecond)->Iterations(1);

void normalizeDescriptions(benchmark::State& state) {
    const MerchantNormalizer normalizer;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(normalizer.normalize(kDescriptions[i++ % kDescriptions.size()]));
    }
}
BENCHMARK(normalizeDescriptions);

void normalizeLongDescription(benchmark::State& state) {
    std::string description = "GROCER ";
    while (description.size() < 50'000) {
        description += "1 A ";
    }
    const MerchantNormalizer normalizer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(normalizer.normalize(description));
    }
}
BENCHMARK(normalizeLongDescription)->Unit(benchmark::kMillisecond);

} // namespace
