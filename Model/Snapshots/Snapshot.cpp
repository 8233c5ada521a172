#include "Model/Snapshots/Snapshot.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <algorithm>
#include <unordered_set>

namespace tallyfern {

ItemSnapshot makeItemSnapshot(const Item& item, const Day& day,
                              const std::optional<MarketPrice>& marketPrice) {
    AccountTaxStatus taxStatus = item.taxStatus;
    switch (item.subtype) {
    case ItemSubtype::contribution:
        taxStatus = AccountTaxStatus::taxAdvantaged;
        break;
    case ItemSubtype::savingsPlan:
    case ItemSubtype::withdrawal:
        taxStatus = AccountTaxStatus::standardDefault;
        break;
    default:
        break;
    }
    std::optional<ShareSummary> summary = item.summary;
    if (summary && item.shareHistory == ShareHistory::cumulative && summary->count.isZero()) {
        summary.reset();
    }
    return ItemSnapshot(item.itemId, item.name, item.subtype, taxStatus, day, item.symbol,
                        std::move(summary), marketPrice, item.currency, item.payments,
                        item.paymentCategory, item.annualDeduction, item.taxRule, item.tagIds);
}

Snapshot::Snapshot(Day day, ItemSnapshotRows items, bool imported,
                   std::optional<TaxProfile> taxProfile)
    : day(day), items(std::move(items)), imported(imported), taxProfile(std::move(taxProfile)) {}

Snapshot::Snapshot(Day day, std::vector<ItemSnapshot> items, bool imported,
                   std::optional<TaxProfile> taxProfile)
    : Snapshot(day, makeRows(std::move(items)), imported, std::move(taxProfile)) {}

Snapshot Snapshot::capture(const std::vector<Item>& items,
                           const std::unordered_map<std::string, MarketPrice>& prices,
                           const Day& day, const std::optional<TaxProfile>& taxProfile) {
    ItemSnapshotRows rows;
    rows.reserve(items.size());
    for (const Item& item : items) {
        std::optional<MarketPrice> price;
        if (!prices.empty()) {
            if (const auto found = prices.find(item.itemId); found != prices.end()) {
                price = found->second;
            }
        }
        rows.push_back(makeRow(makeItemSnapshot(item, day, price)));
    }
    return Snapshot(day, std::move(rows), false, taxProfile);
}

std::int64_t Snapshot::isoWeekKey(const Day& day) {
    const std::int64_t serial = day.serial(); // 0 is Thursday, 1 January 1970
    const std::int64_t isoWeekday = ((serial % 7 + 7) % 7 + 3) % 7 + 1; // Monday 1 … Sunday 7
    // The week belongs to the year of its Thursday.
    const Day thursday = Day::fromSerial(serial + 4 - isoWeekday);
    const std::int64_t week = (thursday.dayOfYear() - 1) / 7 + 1;
    return thursday.year() * 100 + week;
}

std::vector<Snapshot> Snapshot::compactedWeekly(const std::vector<Snapshot>& list) {
    if (list.size() < 2) {
        return list;
    }
    std::vector<Snapshot> kept;
    std::unordered_map<std::int64_t, std::size_t> latestOfWeek; // week key → index in `list`
    for (std::size_t index = 0; index < list.size(); ++index) {
        const Snapshot& snapshot = list[index];
        if (snapshot.imported) {
            kept.push_back(snapshot);
            continue;
        }
        const auto [slot, inserted] = latestOfWeek.try_emplace(isoWeekKey(snapshot.day), index);
        if (!inserted && snapshot.day > list[slot->second].day) {
            slot->second = index;
        }
    }
    std::vector<std::size_t> captures;
    captures.reserve(latestOfWeek.size());
    for (const auto& entry : latestOfWeek) {
        captures.push_back(entry.second);
    }
    std::sort(captures.begin(), captures.end()); // input order, whatever the hash order
    for (const std::size_t index : captures) {
        kept.push_back(list[index]);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Snapshot& a, const Snapshot& b) { return a.day < b.day; });
    return kept;
}

std::vector<Snapshot> Snapshot::pruned(const std::vector<Snapshot>& list, const Day&) {
    return compactedWeekly(list);
}

void Snapshot::encode(KeyedEncoder& encoder) const {
    encoder.encode("d", day);
    UnkeyedEncoder rows = encoder.nestedUnkeyed("i");
    for (const ItemSnapshotRef& row : items) {
        rows.append(*row);
    }
    if (imported) {
        encoder.encode("im", true);
    }
    encoder.encodeIfPresent("tp", taxProfile);
}

namespace {

constexpr std::size_t kRowsPerBlock = 256;

// A stored row read with the snapshot's day, whatever day it stored.
ItemSnapshot decodeRow(const Decoder& row, const Day& day, const ItemSnapshot* earlier) {
    ItemSnapshot snapshot = ItemSnapshot::decode(row.keyed(), day, earlier);
    if (snapshot.day() == day) {
        return snapshot;
    }
    Value copy = Value::dictionary();
    for (const auto& entry : *row.value().asDictionary()) {
        copy.set(entry.key, entry.key == "d" ? encodeToValue(day) : entry.value);
    }
    return ItemSnapshot::decode(KeyedDecoder(copy, row.path()), day, earlier);
}

// The row of the same item in the earlier snapshot: at the same place when the items kept their
// order, as they usually do.
const ItemSnapshot* earlierRow(const Snapshot* earlier, std::size_t index, const Value& row) {
    if (!earlier || index >= earlier->items.size()) {
        return nullptr;
    }
    const ItemSnapshot& candidate = *earlier->items[index];
    const Value* id = row.find("i");
    const std::string* text = id ? id->asString() : nullptr;
    return text && *text == candidate.itemId() ? &candidate : nullptr;
}

// Whether two stored rows hold the same entries apart from their days ("d" present in both or
// in neither).
bool sameApartFromDay(const Value& row, const Value& other) {
    const Value::Dictionary* a = row.asDictionary();
    const Value::Dictionary* b = other.asDictionary();
    if (!a || !b || a->size() != b->size()) {
        return false;
    }
    for (const Value::Entry& entry : *a) {
        const Value* match = b->find(entry.key);
        if (!match || (entry.key != "d" && !(*match == entry.value))) {
            return false;
        }
    }
    return true;
}

// The stored row at `index` of an earlier snapshot's stored form, if it has one.
const Value* storedRow(const Value* stored, std::size_t index) {
    const Value* rows = stored ? stored->find("i") : nullptr;
    const Value::Array* list = rows ? rows->asArray() : nullptr;
    return list && index < list->size() ? &(*list)[index] : nullptr;
}

} // namespace

Snapshot Snapshot::decode(const KeyedDecoder& decoder) {
    return decode(decoder, nullptr, nullptr);
}

Snapshot Snapshot::decode(const KeyedDecoder& decoder, const Snapshot* earlier) {
    return decode(decoder, earlier, nullptr);
}

Snapshot Snapshot::decode(const KeyedDecoder& decoder, const Snapshot* earlier,
                          const Value* earlierStored) {
    Snapshot snapshot;
    snapshot.day = decoder.decode<Day>("d");
    UnkeyedDecoder rows = decoder.nestedUnkeyed("i");
    // Rows live in blocks of a few hundred, each kept alive by its rows' references: one
    // allocation per block rather than per row.
    snapshot.items.reserve(rows.count());
    std::shared_ptr<std::vector<ItemSnapshot>> block;
    while (!rows.isAtEnd()) {
        if (!block || block->size() == block->capacity()) {
            block = std::make_shared<std::vector<ItemSnapshot>>();
            block->reserve(std::min(kRowsPerBlock, rows.count() - rows.currentIndex()));
        }
        const std::size_t index = rows.currentIndex();
        const Decoder row = rows.next();
        const ItemSnapshot* before = earlierRow(earlier, index, row.value());
        const Value* storedBefore = before ? storedRow(earlierStored, index) : nullptr;
        if (storedBefore && sameApartFromDay(row.value(), *storedBefore)) {
            // A day the row stores must still be a day, as a full read would insist.
            if (const Value* stored = row.value().find("d"); stored && !stored->isNull()) {
                (void)row.keyed().decode<Day>("d");
            }
            block->push_back(before->onDay(snapshot.day));
        } else {
            block->push_back(decodeRow(row, snapshot.day, before));
        }
        snapshot.items.emplace_back(block, &block->back());
    }
    snapshot.imported = decoder.decodeIfPresent<bool>("im").value_or(false);
    snapshot.taxProfile = decoder.decodeIfPresent<TaxProfile>("tp");
    return snapshot;
}

bool operator==(const Snapshot& a, const Snapshot& b) {
    return a.day == b.day && a.imported == b.imported && a.taxProfile == b.taxProfile &&
           std::equal(a.items.begin(), a.items.end(), b.items.begin(), b.items.end(),
                      [](const ItemSnapshotRef& x, const ItemSnapshotRef& y) { return *x == *y; });
}

} // namespace tallyfern
