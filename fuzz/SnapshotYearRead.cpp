// Damages a year file whose weekly rows repeat (the common case, which the year reader reads
// once per item rather than once per row) and checks that reading it snapshot by snapshot gives
// what decoding its whole tree gives: the same snapshots, or a failure of both. The undamaged
// year writes back the bytes it was read from; a damaged one that reads writes a year that reads
// back the same, or is refused by the writer (a value kept as it was read, such as a market price
// that is no text, may hold a null, which no property list can store). Reading the days alone
// gives the same days, imported or not, whenever the whole file reads. The archive's writer, which
// writes unchanged rows from the shape they had the week before, writes its whole tree.
//
// The input is a list of (position, byte) pairs, each two bytes of position and one of value,
// written over the file; without any, the file is read as made.

#include "Model/Snapshots/SnapshotArchive.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/PropertyList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>

using namespace tallyfern;

namespace {

Snapshot weekOf(const Day& day, const char* price) {
    Item held;
    held.itemId = "held";
    held.name = "Held";
    held.subtype = ItemSubtype::stock;
    held.symbol = "HLD";
    held.shareHistory = ShareHistory::cumulative;
    held.summary = ShareSummary{Day(2024, 1, 1), Day(2024, 1, 2), Decimal(3), Decimal(30), 120};
    Item cash;
    cash.itemId = "cash";
    cash.name = "Cash";
    cash.subtype = ItemSubtype::checking;
    cash.tagIds = {"t"};
    const std::unordered_map<std::string, MarketPrice> prices{
        {"held", MarketPrice{*Decimal::parse(price), Currency::USD}}};
    return Snapshot::capture({held, cash}, prices, day, std::nullopt);
}

const std::string& yearFile() {
    static const std::string file = plist::encode(SnapshotArchive{
        {weekOf(Day(2024, 1, 7), "10"), weekOf(Day(2024, 1, 14), "10"),
         weekOf(Day(2024, 1, 21), "10.5"), weekOf(Day(2024, 1, 28), "10.5")}});
    return file;
}

template <class Read> std::optional<SnapshotArchive> outcome(Read read) {
    try {
        return read();
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string file = yearFile();
    for (std::size_t at = 0; at + 3 <= size; at += 3) {
        const std::size_t position = (std::size_t{data[at]} << 8 | data[at + 1]) % file.size();
        file[position] = static_cast<char>(data[at + 2]);
    }
    const auto byParts = outcome([&] { return SnapshotArchive::readPropertyList(file); });
    const auto whole = outcome([&] { return plist::decode<SnapshotArchive>(file); });
    if (byParts.has_value() != whole.has_value() || (byParts && !(*byParts == *whole))) {
        std::abort();
    }
    // The days alone may read where the rows do not, never the other way, and never differ.
    try {
        const auto days = SnapshotArchive::readStoredDays(file);
        if (byParts && (days.size() != byParts->snapshots.size() ||
                        !std::equal(days.begin(), days.end(), byParts->snapshots.begin(),
                                    [](const SnapshotArchive::StoredDay& day, const Snapshot& s) {
                                        return day.day == s.day && day.imported == s.imported;
                                    }))) {
            std::abort();
        }
    } catch (const DecodingError&) {
        if (byParts) {
            std::abort();
        }
    }
    if (byParts) {
        for (const Snapshot& snapshot : byParts->snapshots) {
            for (const ItemSnapshotRef& row : snapshot.items) {
                if (row->day() != snapshot.day) {
                    std::abort();
                }
            }
        }
        std::string written;
        try {
            written = plist::encode(*byParts);
        } catch (const EncodingError&) {
            if (size < 3) {
                std::abort(); // the undamaged year must write back
            }
            return 0;
        }
        // Rows written from their earlier shape make the whole tree, in a file of its size (the
        // archive's writer lays its rows out by item, the whole tree's writer by snapshot).
        const std::string whole = plist::write(encodeToValue(*byParts));
        if (written.size() != whole.size() || !(plist::read(written) == plist::read(whole))) {
            std::abort();
        }
        if ((size < 3 && written != file) ||
            !(SnapshotArchive::readPropertyList(written) == *byParts)) {
            std::abort();
        }
    }
    return 0;
}
