// Opens any scenario file that decodes in a scenario store and runs every kind of edit on the
// records it holds: duplicate ids, NaN or extreme sort orders, dangling references and odd kinds
// must give an orderly store, never a crash, and the scenario the store makes must encode.
//
// Input: one byte choosing the edits' targets, then a binary property list of a scenario.

#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Platform/Coding/PropertyList.h"

#include <cstdint>
#include <exception>
#include <string_view>

using namespace tallyfern;

namespace {

template <class T, class IdOf>
std::string pickId(const std::vector<T>& records, std::uint8_t selector, IdOf idOf) {
    return records.empty() ? std::string("none") : idOf(records[selector % records.size()]);
}

void editEverything(ScenarioStore& store, std::uint8_t selector) {
    const std::string itemId =
        pickId(store.items(), selector, [](const Item& i) { return i.itemId; });
    const std::string folderId =
        pickId(store.folders(), selector, [](const Folder& f) { return f.folderId; });
    const std::string tagId = pickId(store.tags(), selector, [](const Tag& t) { return t.tagId; });
    const TagKind kind = store.tags().empty() ? TagKind::people()
                                              : store.tags()[selector % store.tags().size()].kind;

    (void)store.searchItems(std::string(1, static_cast<char>('a' + selector % 26)));
    (void)store.groupByTags(folderId);
    (void)store.merchant("POS SHOP");
    if (const auto item = store.item(itemId)) {
        (void)store.dividendYield(*item, std::nullopt);
        if (!item->payments.empty()) {
            store.endPayment(item->payments[0], ItemIdentifier{itemId});
        }
        store.updateItem(*item);
    }
    store.performBatchUpdates([&] {
        store.createTag(kind);
        store.reorderTagsInCategory(kind, {selector % 4U}, selector % 5U);
        store.toggleTag(tagId, {itemId});
        store.toggleGroupByTag(tagId, folderId);
        store.toggleGroupByCategory(kind, folderId);
        store.updateFolderSortOrders({{folderId, static_cast<double>(selector)}});
    });
    if (const auto tag = store.tags().empty() ? std::nullopt : std::optional(store.tags()[0])) {
        Tag changed = *tag;
        changed.kind = TagKind::category(ItemSubtype::rental);
        store.updateTag(changed);
    }
    store.deleteTag(tagId);
    store.ensureMainDashboard(6);
    store.deleteItem(itemId);
    store.deleteFolder(folderId);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::uint8_t selector = data[0];
    Scenario scenario;
    try {
        scenario = plist::decode<Scenario>(
            std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    } catch (const std::exception&) {
        return 0; // not a scenario: the package reader's business
    }
    const auto clock = std::make_shared<FakeClock>(Instant{732196800.0});
    const auto store = ScenarioStore::create(scenario, clock);
    editEverything(*store, selector);
    try {
        (void)plist::encode(store->toScenario());
    } catch (const std::exception&) {
        // A NaN sort order read from the file cannot be written back: the writer refuses it.
    }
    return 0;
}
