// Writing and reading a binary property list of about 10 MB shaped like a year of snapshots: an
// array of small dictionaries with one-letter keys, record ids, names, decimals as text and dates.

#include "Platform/Coding/PropertyList.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

using namespace tallyfern;

namespace {

constexpr int kRows = 95'000;

// A 22-character id, different for every row.
std::string recordId(std::uint64_t seed) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string id;
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 1;
    for (int i = 0; i < 22; ++i) {
        state ^= state >> 29;
        state *= 0xBF58476D1CE4E5B9ULL;
        id += kAlphabet[(state >> 40) & 63];
    }
    return id;
}

std::string decimalText(std::uint64_t cents) {
    std::string text = std::to_string(cents / 100) + ".";
    text += static_cast<char>('0' + cents / 10 % 10);
    text += static_cast<char>('0' + cents % 10);
    return text;
}

Value snapshotRows() {
    Value rows = Value::array();
    for (int row = 0; row < kRows; ++row) {
        const auto n = static_cast<std::uint64_t>(row);
        Value snapshot = Value::dictionary();
        snapshot.set("i", Value::string(recordId(n % 400))); // a few hundred items
        snapshot.set("n", Value::string("Account " + std::to_string(n % 400)));
        snapshot.set("d", Value::date(Instant{700'000'000.0 + 86'400.0 * static_cast<double>(n / 400)}));
        snapshot.set("v", Value::string(decimalText(n * 7919 % 10'000'000)));
        snapshot.set("c", Value::string(decimalText(n * 104'729 % 1'000'000)));
        snapshot.set("q", Value::string(decimalText(n * 31 % 50'000)));
        snapshot.set("t", Value::integer(static_cast<std::int64_t>(n % 7)));
        rows.append(snapshot);
    }
    return rows;
}

void BM_WriteSnapshots(benchmark::State& state) {
    const Value rows = snapshotRows();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string file = plist::write(rows);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_WriteSnapshots)->Unit(benchmark::kMillisecond);

void BM_ReadSnapshots(benchmark::State& state) {
    const std::string file = plist::write(snapshotRows());
    for (auto _ : state) {
        const Value rows = plist::read(file);
        benchmark::DoNotOptimize(rows.asArray());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
}
BENCHMARK(BM_ReadSnapshots)->Unit(benchmark::kMillisecond);

} // namespace
