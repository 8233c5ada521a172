#pragma once

// A dated capture of every item's values, kept so that the history of the user's finances can be
// shown, compared and printed later. Two kinds exist: captures, made whenever the document is
// written, and imported snapshots, made by the import of historical totals. Snapshots are stored
// one file per calendar year (SnapshotArchive in the document package).
//
// Policies:
// - Every row's day is the snapshot's day: the capture builds rows with it, and reading a stored
//   snapshot puts it into every row, whatever day the row stored.
// - Rows keep their item's currency; nothing converts between currencies.
// - Rows are shared (ItemSnapshotRows), never copied, between the snapshot and its readers.
//   Equality compares the rows' values.
// - Stored form: "d" (day text) and "i" (rows) always; "im" only when imported (as true); "tp"
//   only when there is a tax profile. Other keys are ignored.
// - Capture and compaction are pure and never fail.

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Records/Item.h"
#include "Model/Records/MarketPrice.h"
#include "Model/Scheduling/Day.h"
#include "Model/Taxes/TaxProfile.h"
#include "Platform/Coding/PropertyList.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tallyfern {

class KeyedEncoder;
class KeyedDecoder;

// The row of one item on a day. Transfer subtypes take their pool's tax status (contribution:
// tax-advantaged; savings plan and withdrawal: standard); a cumulative history whose count is
// zero gives no summary; the price is kept only in the item's currency.
[[nodiscard]] ItemSnapshot makeItemSnapshot(const Item& item, const Day& day,
                                            const std::optional<MarketPrice>& marketPrice);

struct Snapshot {
    Day day;
    ItemSnapshotRows items;
    bool imported = false;
    std::optional<TaxProfile> taxProfile;

    Snapshot() = default;
    Snapshot(Day day, ItemSnapshotRows items, bool imported, std::optional<TaxProfile> taxProfile);
    Snapshot(Day day, std::vector<ItemSnapshot> items, bool imported,
             std::optional<TaxProfile> taxProfile);

    // The rows of all items for the day, in item order, priced from `prices` by item id.
    [[nodiscard]] static Snapshot
    capture(const std::vector<Item>& items,
            const std::unordered_map<std::string, MarketPrice>& prices, const Day& day,
            const std::optional<TaxProfile>& taxProfile);

    // What one year's file keeps: every imported snapshot, and of the captures the one with the
    // latest day in each ISO-8601 week (the first of two on that day), all sorted by day (stable,
    // so an imported snapshot stays ahead of a capture of its day). Fewer than two snapshots are
    // returned as they are.
    [[nodiscard]] static std::vector<Snapshot> compactedWeekly(const std::vector<Snapshot>& list);
    // The same; `today` does not change the result.
    [[nodiscard]] static std::vector<Snapshot> pruned(const std::vector<Snapshot>& list,
                                                      const Day& today);

    // The ISO-8601 week of a day as week-numbering year × 100 + week number.
    [[nodiscard]] static std::int64_t isoWeekKey(const Day& day);

    void encode(KeyedEncoder& encoder) const;
    static Snapshot decode(const KeyedDecoder& decoder);
    // The same; rows share the parts they have in common with the rows of the same items in
    // `earlier` (the snapshot read before), as a year's weekly rows mostly do.
    static Snapshot decode(const KeyedDecoder& decoder, const Snapshot* earlier);
    // The same, given also the stored form `earlier` was read from: a row stored exactly as the
    // earlier snapshot's row at its place, day aside, is that row on this snapshot's day (its day
    // is still checked), without being read again.
    static Snapshot decode(const KeyedDecoder& decoder, const Snapshot* earlier,
                           const Value* earlierStored);

    // A row as last read at its place in the rows of a file, and the object it was read from.
    struct ReadRow {
        const ItemSnapshot* row = nullptr;
        plist::Document::Object stored;
    };
    // Reads the stored snapshot `object` of a property list as decode() reads its tree: the same
    // snapshot or the same failure, with faults anywhere in it found. `read` holds, one per
    // place, the rows last read at each place of the snapshots read before from the same
    // document (which must still stand), and takes this snapshot's; places past its last row
    // keep what they held. A row stored by the same references as the row last read at its
    // place, day aside, is that row on this snapshot's day (its day still checked), without
    // being built: of a year's rows, usually most, also after an imported snapshot of a few rows.
    static Snapshot read(const plist::Document& document, plist::Document::Object object,
                         const CodingPath& path, std::vector<ReadRow>& read);
    // A row as last written at its place in the rows of a file being written, and the shape it
    // was written in.
    struct WrittenRow {
        const ItemSnapshot* row = nullptr;
        plist::StreamWriter::Shape shape;
    };
    // Writes what encode() writes as the next child of `writer`. A row that shares its values
    // with the row last written at its place (`written`, one per place, from the snapshots
    // written before into the same writer, which must still stand) is written from that row's
    // shape with this snapshot's day rather than encoded again. `written` then holds this
    // snapshot's rows at their places; places past its last row keep what they held, so the
    // captures after an imported snapshot of a few rows still find the rows of the capture
    // before it.
    void write(plist::StreamWriter& writer, const CodingPath& path,
               std::vector<WrittenRow>& written) const;

    friend bool operator==(const Snapshot& a, const Snapshot& b);
};

} // namespace tallyfern
