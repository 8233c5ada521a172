#include "Model/Snapshots/Snapshot.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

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

// Rows of a file of snapshots are laid out a few items at a time, every snapshot's rows of those
// items together: a row mostly repeats the same item's row of the snapshot before, and stays a
// few kilobytes from it, within the compressor's window however many items the document holds.
// The rest of each snapshot comes first, in group 0.
constexpr std::size_t kRowsPerLayoutGroup = 32;

std::uint32_t rowLayoutGroup(std::size_t index) {
    return static_cast<std::uint32_t>(1 + index / kRowsPerLayoutGroup);
}

} // namespace

void Snapshot::write(plist::StreamWriter& writer, const CodingPath& path,
                     std::vector<WrittenRow>& written) const {
    // All but the rows through encode(), so that both ways write one form.
    Value stored;
    Encoder(stored, path).encode(Snapshot(day, ItemSnapshotRows{}, imported, taxProfile));
    const Value::Dictionary& entries = *stored.asDictionary();
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const Value::Entry& entry : entries) {
        keys.push_back(entry.key);
    }
    writer.beginDictionary(keys);
    const Value dayValue = encodeToValue(day);
    CodingPath rowsPath = path.appending(std::string("i"));
    rowsPath.share();
    for (const Value::Entry& entry : entries) {
        if (entry.key != "i") {
            writer.add(entry.value);
            continue;
        }
        writer.beginArray(items.size());
        if (written.size() < items.size()) {
            written.resize(items.size());
        }
        for (std::size_t index = 0; index < items.size(); ++index) {
            const ItemSnapshot& row = *items[index];
            WrittenRow& before = written[index];
            writer.setLayoutGroup(rowLayoutGroup(index));
            const bool unchanged =
                before.row && row.sharesValuesWith(*before.row) && !before.shape.empty();
            if (unchanged &&
                writer.addAgain(before.shape, "d",
                                row.day() == day ? dayValue : encodeToValue(row.day()))) {
                continue;
            }
            Value rowValue;
            Encoder(rowValue, rowsPath.appending(index)).encode(row);
            writer.add(rowValue);
            before = {&row, writer.lastShape()};
        }
        writer.setLayoutGroup(0);
        writer.end();
    }
    writer.end();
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
const ItemSnapshot* sameItem(const ItemSnapshot* candidate, const Value& row) {
    if (!candidate) {
        return nullptr;
    }
    const Value* id = row.find("i");
    const std::string* text = id ? id->asString() : nullptr;
    return text && *text == candidate->itemId() ? candidate : nullptr;
}

const ItemSnapshot* earlierRow(const Snapshot* earlier, std::size_t index, const Value& row) {
    return earlier && index < earlier->items.size() ? sameItem(earlier->items[index].get(), row)
                                                    : nullptr;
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

// Rows live in blocks of a few hundred, each kept alive by its rows' references: one allocation
// per block rather than per row.
class RowBlocks {
public:
    RowBlocks(ItemSnapshotRows& rows, std::size_t count) : m_rows(rows), m_left(count) {
        rows.reserve(count);
    }

    const ItemSnapshot& push(ItemSnapshot row) {
        if (!m_block || m_block->size() == m_block->capacity()) {
            m_block = std::make_shared<std::vector<ItemSnapshot>>();
            m_block->reserve(std::clamp<std::size_t>(m_left, 1, kRowsPerBlock));
        }
        m_block->push_back(std::move(row));
        m_left -= m_left > 0 ? 1 : 0;
        m_rows.emplace_back(m_block, &m_block->back());
        return m_block->back();
    }

private:
    ItemSnapshotRows& m_rows;
    std::size_t m_left;
    std::shared_ptr<std::vector<ItemSnapshot>> m_block;
};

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
    RowBlocks blocks(snapshot.items, rows.count());
    while (!rows.isAtEnd()) {
        const std::size_t index = rows.currentIndex();
        const Decoder row = rows.next();
        const ItemSnapshot* before = earlierRow(earlier, index, row.value());
        const Value* storedBefore = before ? storedRow(earlierStored, index) : nullptr;
        if (storedBefore && sameApartFromDay(row.value(), *storedBefore)) {
            // A day the row stores must still be a day, as a full read would insist.
            if (const Value* stored = row.value().find("d"); stored && !stored->isNull()) {
                (void)row.keyed().decode<Day>("d");
            }
            blocks.push(before->onDay(snapshot.day));
        } else {
            blocks.push(decodeRow(row, snapshot.day, before));
        }
    }
    snapshot.imported = decoder.decodeIfPresent<bool>("im").value_or(false);
    snapshot.taxProfile = decoder.decodeIfPresent<TaxProfile>("tp");
    return snapshot;
}

Snapshot Snapshot::read(const plist::Document& document, plist::Document::Object object,
                        const CodingPath& path, std::vector<ReadRow>& read) {
    using Object = plist::Document::Object;
    const std::optional<Object> stored =
        document.isDictionary(object) ? document.member(object, "i") : std::nullopt;
    if (!stored || !document.isArray(*stored)) {
        // Not the usual shape: the tree gives the usual result or error.
        const Value whole = document.build(object);
        return decode(Decoder(whole, path).keyed());
    }
    // Every entry but the rows, built as the whole tree builds them.
    Value others = Value::dictionary();
    for (std::size_t entry = 0; entry < document.count(object); ++entry) {
        const Value key = document.build(document.entryKey(object, entry));
        const bool isRows = *key.asString() == "i";
        if (!others.mutableDictionary().insertNew(
                *key.asString(),
                isRows ? Value::array() : document.build(document.entryValue(object, entry)))) {
            const Value whole = document.build(object); // fails on the repeated key
            return decode(Decoder(whole, path).keyed());
        }
    }
    const KeyedDecoder decoder = Decoder(others, path).keyed();
    Snapshot snapshot;
    snapshot.day = decoder.decode<Day>("d");
    const std::optional<Object> dayStored = document.member(object, "d");
    CodingPath rowsPath = path.appending(std::string("i"));
    rowsPath.share();
    const std::size_t count = document.count(*stored);
    if (read.size() < count) {
        read.resize(count);
    }
    RowBlocks blocks(snapshot.items, count);
    for (std::size_t index = 0; index < count; ++index) {
        const Object row = document.element(*stored, index);
        ReadRow& before = read[index];
        std::optional<Object> rowDay;
        if (before.row && document.sameApartFrom(row, before.stored, "d", &rowDay)) {
            // A day the row stores must still be a day, as a full read would insist; the
            // snapshot's own day object was just read as one.
            if (rowDay && (!dayStored || rowDay->index != dayStored->index)) {
                const Value value = document.build(*rowDay);
                if (!value.isNull()) {
                    (void)Decoder(value, rowsPath.appending(index).appending(std::string("d")))
                        .decode<Day>();
                }
            }
            blocks.push(before.row->onDay(snapshot.day));
            continue;
        }
        const Value value = document.build(row);
        before = {&blocks.push(decodeRow(Decoder(value, rowsPath.appending(index)), snapshot.day,
                                         sameItem(before.row, value))),
                  row};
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
