// Throughput of LZFSE encoding and decoding: on a few megabytes shaped like a snapshot file (short
// keys, record ids and decimal amounts, repeated with variation), on a real year of weekly
// snapshots of a generated document, and on English text.

#include "Model/Snapshots/SnapshotArchive.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Lzfse.h"
#include "bench/support/GeneratedDocument.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

std::string snapshotLikeData(std::size_t size) {
    static const char* const kKeys[] = {"d", "v", "ss", "it", "amt", "bal", "cur", "lm", "tag"};
    static const std::string kIdChars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937 rng(42);
    std::vector<std::string> ids;
    for (int i = 0; i < 500; ++i) {
        std::string id;
        for (int j = 0; j < 22; ++j) {
            id.push_back(kIdChars[rng() % kIdChars.size()]);
        }
        ids.push_back(id);
    }
    std::string out;
    while (out.size() < size) {
        // Roughly what a binary property list of small dictionaries holds: marker bytes, keys,
        // ids, amounts and day numbers.
        out.push_back(static_cast<char>(0xd0 | (rng() % 8)));
        out += kKeys[rng() % std::size(kKeys)];
        out.push_back(0x5f);
        out += ids[rng() % ids.size()];
        out.push_back(0x23);
        out += std::to_string(rng() % 1000000) + "." + std::to_string(rng() % 100);
        out.push_back(0x10);
        out += std::to_string(738000 + rng() % 3000);
    }
    out.resize(size);
    return out;
}

const std::string& input() {
    static const std::string data = snapshotLikeData(4 << 20);
    return data;
}

void encode(benchmark::State& state) {
    const std::string& data = input();
    std::size_t compressed = 0;
    for (auto _ : state) {
        const std::string stream = tallyfern::lzfse::compress(data);
        compressed = stream.size();
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
    state.counters["ratio"] = static_cast<double>(data.size()) / static_cast<double>(compressed);
}
BENCHMARK(encode)->Unit(benchmark::kMillisecond);

// Decodes what our encoder made of the data, with the decoded bytes a second and the ratio.
void decodeCompressed(benchmark::State& state, const std::string& data) {
    const std::string stream = tallyfern::lzfse::compress(data);
    for (auto _ : state) {
        const std::string decoded = tallyfern::lzfse::decompress(stream, data.size());
        benchmark::DoNotOptimize(decoded.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
    state.counters["ratio"] = static_cast<double>(data.size()) / static_cast<double>(stream.size());
}

void decode(benchmark::State& state) {
    decodeCompressed(state, input());
}
BENCHMARK(decode)->Unit(benchmark::kMillisecond);

// One year's snapshot file of a 500-item document as the program writes it: 52 weekly captures of
// every item, with prices that move from week to week, as a binary property list.
const std::string& snapshotYear() {
    static const std::string plist = [] {
        using namespace tallyfern;
        const Scenario scenario = bench::generatedScenario({.items = 500, .years = 1});
        std::vector<Snapshot> weekly;
        Day day(2024, 1, 6);
        for (int week = 0; week < 52; ++week, day = day.addingWeeks(1)) {
            std::unordered_map<std::string, MarketPrice> prices;
            for (std::size_t i = 0; i < scenario.items.size(); ++i) {
                const std::string cents = std::to_string(10000 + (i * 37 + week * 113) % 9000);
                prices.emplace(
                    scenario.items[i].itemId,
                    MarketPrice{*Decimal::parse(cents.substr(0, 3) + "." + cents.substr(3)),
                                Currency::USD});
            }
            weekly.push_back(Snapshot::capture(scenario.items, prices, day, std::nullopt));
        }
        return plist::encode(SnapshotArchive{weekly});
    }();
    return plist;
}

void decodeSnapshotYear(benchmark::State& state) {
    decodeCompressed(state, snapshotYear());
}
BENCHMARK(decodeSnapshotYear)->Unit(benchmark::kMillisecond);

std::string fixture(const char* name) {
    std::ifstream file(std::string(TALLYFERN_FIXTURES_DIR "/lzfse/") + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The test vector of English words, compressed by our encoder.
void decodeText(benchmark::State& state) {
    const std::string text = fixture("words-200k.txt");
    if (text.empty()) {
        state.SkipWithError("the test vector is missing");
        return;
    }
    const std::string stream = tallyfern::lzfse::compress(text);
    for (auto _ : state) {
        const std::string decoded = tallyfern::lzfse::decompress(stream, text.size());
        benchmark::DoNotOptimize(decoded.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(decodeText)->Unit(benchmark::kMicrosecond);

// Text as the reference encoder compressed it (the same test vector), decoded.
void decodeReferenceText(benchmark::State& state) {
    const std::string stream = fixture("words-200k.txt.lzfse");
    if (stream.empty()) {
        state.SkipWithError("the test vector is missing");
        return;
    }
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string decoded = tallyfern::lzfse::decompress(stream, 1 << 20);
        size = decoded.size();
        benchmark::DoNotOptimize(decoded.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(decodeReferenceText)->Unit(benchmark::kMicrosecond);

} // namespace
