// The scenario store on a large document (2,000 items with payments and tags, 40 folders, 60
// tags): one item edit outside a batch (an index rebuild and one item's amounts), the same edits
// in one batch, and building the store (every index and every item's amounts).

#include "Model/Records/IDGenerator.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"

#include <benchmark/benchmark.h>

namespace tallyfern {
namespace {

Scenario largeScenario() {
    Scenario scenario(ScenarioInfo("bench", "Finances", Currency::USD), {}, {}, {}, {});
    for (int f = 0; f < 40; ++f) {
        Folder folder = Folder::make("Folder " + std::to_string(f), SymbolSetting::folder,
                                     std::nullopt, std::nullopt);
        scenario.folders.push_back(folder);
    }
    for (int t = 0; t < 60; ++t) {
        scenario.tags.push_back(Tag::make("Tag " + std::to_string(t), ColorSetting::blue,
                                          std::nullopt, t,
                                          TagKind::category(ItemSubtype::expense)));
    }
    for (int i = 0; i < 2000; ++i) {
        Item item = Item::make(scenario.folders[static_cast<std::size_t>(i % 40)].folderId,
                               "Item " + std::to_string(i),
                               i % 3 == 0 ? ItemSubtype::salary : ItemSubtype::expense);
        item.payments.emplace_back(IDGenerator::newID(), PaymentPurpose::general, std::nullopt,
                                   std::nullopt, PaymentOccurs::monthlyMidMonth(), std::nullopt,
                                   PaymentBasis::fixed, Decimal(10 + i), std::nullopt);
        item.tagIds = {scenario.tags[static_cast<std::size_t>(i % 60)].tagId};
        scenario.items.push_back(item);
    }
    return scenario;
}

const auto kClock = std::make_shared<FakeClock>(Instant{732196800.0});

void BM_BuildStore(benchmark::State& state) {
    const Scenario scenario = largeScenario();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScenarioStore::create(scenario, kClock));
    }
}
BENCHMARK(BM_BuildStore)->Unit(benchmark::kMillisecond);

void BM_OneItemEdit(benchmark::State& state) {
    const auto store = ScenarioStore::create(largeScenario(), kClock);
    Item item = store->items()[1000];
    for (auto _ : state) {
        item.name += "x";
        store->updateItem(item);
    }
}
BENCHMARK(BM_OneItemEdit)->Unit(benchmark::kMillisecond);

void BM_HundredItemEditsInABatch(benchmark::State& state) {
    const auto store = ScenarioStore::create(largeScenario(), kClock);
    std::vector<Item> items(store->items().begin(), store->items().begin() + 100);
    for (auto _ : state) {
        store->performBatchUpdates([&] {
            for (Item& item : items) {
                item.name += "x";
                store->updateItem(item);
            }
        });
    }
}
BENCHMARK(BM_HundredItemEditsInABatch)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tallyfern
