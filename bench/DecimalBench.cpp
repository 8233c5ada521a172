#include "Platform/Decimal.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using tallyfern::Decimal;

// Money-like amounts with two to four places, the common case.
std::vector<Decimal> amounts() {
    const char* texts[] = {"12.50",     "1999.99", "0.0425", "-350.1",
                           "87654.321", "3",       "-0.07",  "1234567.8901"};
    std::vector<Decimal> values;
    for (const char* text : texts) {
        values.push_back(Decimal::precise(text));
    }
    return values;
}

// Full 38-digit operands, which take the wide paths.
std::vector<Decimal> wideValues() {
    const char* texts[] = {
        "1234567890123456789012345678.9012345678", "-0.98765432109876543210987654321098765432",
        "31415926535897932384626433832795028841", "2.7182818284590452353602874713526624977"};
    std::vector<Decimal> values;
    for (const char* text : texts) {
        values.push_back(Decimal::precise(text));
    }
    return values;
}

template <typename Operation>
void runPairs(benchmark::State& state, const std::vector<Decimal>& values, Operation op) {
    std::size_t i = 0;
    for (auto _ : state) {
        const Decimal& a = values[i % values.size()];
        const Decimal& b = values[(i + 3) % values.size()];
        benchmark::DoNotOptimize(op(a, b));
        ++i;
    }
}

void BM_AddMoney(benchmark::State& state) {
    runPairs(state, amounts(), [](const Decimal& a, const Decimal& b) { return a + b; });
}
void BM_AddWide(benchmark::State& state) {
    runPairs(state, wideValues(), [](const Decimal& a, const Decimal& b) { return a + b; });
}
void BM_MultiplyMoney(benchmark::State& state) {
    runPairs(state, amounts(), [](const Decimal& a, const Decimal& b) { return a * b; });
}
void BM_MultiplyWide(benchmark::State& state) {
    runPairs(state, wideValues(), [](const Decimal& a, const Decimal& b) { return a * b; });
}
void BM_DivideMoney(benchmark::State& state) {
    runPairs(state, amounts(), [](const Decimal& a, const Decimal& b) { return a / b; });
}
void BM_DivideWide(benchmark::State& state) {
    runPairs(state, wideValues(), [](const Decimal& a, const Decimal& b) { return a / b; });
}
void BM_Compare(benchmark::State& state) {
    runPairs(state, amounts(), [](const Decimal& a, const Decimal& b) { return a < b; });
}
void BM_Hash(benchmark::State& state) {
    runPairs(state, amounts(), [](const Decimal& a, const Decimal&) { return a.hash(); });
}

void BM_ParseMoney(benchmark::State& state) {
    const std::string texts[] = {"12.50", "-1999.99", "0.0425", "87654.321"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Decimal::parse(texts[i++ % 4]));
    }
}
void BM_ParseWide(benchmark::State& state) {
    const std::string text = "-1234567890123456789012345678.90123456789012";
    for (auto _ : state) {
        benchmark::DoNotOptimize(Decimal::parse(text));
    }
}
void BM_ToStringMoney(benchmark::State& state) {
    const auto values = amounts();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values[i++ % values.size()].toString());
    }
}
void BM_ToStringWide(benchmark::State& state) {
    const auto values = wideValues();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values[i++ % values.size()].toString());
    }
}

BENCHMARK(BM_AddMoney);
BENCHMARK(BM_AddWide);
BENCHMARK(BM_MultiplyMoney);
BENCHMARK(BM_MultiplyWide);
BENCHMARK(BM_DivideMoney);
BENCHMARK(BM_DivideWide);
BENCHMARK(BM_Compare);
BENCHMARK(BM_Hash);
BENCHMARK(BM_ParseMoney);
BENCHMARK(BM_ParseWide);
BENCHMARK(BM_ToStringMoney);
BENCHMARK(BM_ToStringWide);

} // namespace
