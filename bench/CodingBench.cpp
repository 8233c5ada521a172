// JSON writing and reading of a large record tree (about 10 MB of text), and decoding records
// from it.

#include "Platform/Coding/Json.h"

#include <benchmark/benchmark.h>

namespace tallyfern {
namespace {

struct Entry {
    std::string id;
    Decimal amount;
    double units;
    Instant modified;
    std::vector<std::string> tags;

    void encode(KeyedEncoder& encoder) const {
        encoder.encode("i", id);
        encoder.encode("a", amount);
        encoder.encode("u", units);
        encoder.encode("lm", modified);
        encoder.encode("t", tags);
    }
    static Entry decode(const KeyedDecoder& decoder) {
        return Entry{decoder.decode<std::string>("i"), decoder.decode<Decimal>("a"),
                     decoder.decode<double>("u"), decoder.decode<Instant>("lm"),
                     decoder.decode<std::vector<std::string>>("t")};
    }
};

// Entries keyed by id in one large dictionary, as documents keep their records.
Value largeTree() {
    Value root = Value::dictionary();
    for (int i = 0; i < 60'000; ++i) {
        const std::string id = "id-" + std::to_string(i * 7919) + "-AbCdEfGhIjKlMn";
        const Entry entry{id,
                          Decimal::fromParts(i % 3 == 0, 1234567 + i, -2),
                          i * 0.25 + 0.1,
                          Instant{700'000'000.0 + i * 86'400.5},
                          {"rent", "home", "€ monthly"}};
        root.set(id, encodeToValue(entry));
    }
    return root;
}

void BM_JsonWrite(benchmark::State& state) {
    const Value tree = largeTree();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = json::write(tree);
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_JsonWrite)->Unit(benchmark::kMillisecond);

void BM_JsonRead(benchmark::State& state) {
    const std::string text = json::write(largeTree());
    for (auto _ : state) {
        Value tree = json::read(text);
        benchmark::DoNotOptimize(&tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonRead)->Unit(benchmark::kMillisecond);

void BM_DecodeRecords(benchmark::State& state) {
    const Value tree = json::read(json::write(largeTree()));
    for (auto _ : state) {
        const KeyedDecoder decoder(tree, CodingPath{});
        std::size_t count = 0;
        for (const auto& key : decoder.keys()) {
            count += decoder.decode<Entry>(key).tags.size();
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_DecodeRecords)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tallyfern
