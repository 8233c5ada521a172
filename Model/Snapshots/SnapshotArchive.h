#pragma once

// The content of one year's snapshot file: the snapshots of that calendar year under "ss"
// (required), in stored order. The file holds this as a binary property list compressed as one
// LZFSE stream; a snapshot that does not decode makes the whole archive unreadable.

#include "Model/Snapshots/Snapshot.h"

#include <string_view>
#include <vector>

namespace tallyfern {

class KeyedEncoder;
class KeyedDecoder;

struct SnapshotArchive {
    // What a stored snapshot is apart from its rows.
    struct StoredDay {
        Day day;
        bool imported = false;

        friend bool operator==(const StoredDay&, const StoredDay&) = default;
    };

    std::vector<Snapshot> snapshots;

    void encode(KeyedEncoder& encoder) const;
    static SnapshotArchive decode(const KeyedDecoder& decoder);
    // The archive held by a binary property list; the same result and errors as decoding the
    // file's whole tree, while holding only one snapshot's tree at a time.
    static SnapshotArchive readPropertyList(std::string_view bytes);
    // The days of the archive's snapshots in stored order, without reading their rows: for the
    // questions that need no more (is there a snapshot of this day?) at a small part of the
    // cost. Fails as readPropertyList does on a file that is not an archive or a snapshot whose
    // day does not decode; a fault among the rows goes unnoticed.
    static std::vector<Day> readDays(std::string_view bytes);
    // The same with whether each snapshot was imported, which fails the read as it fails the
    // full one when it is not a flag.
    static std::vector<StoredDay> readStoredDays(std::string_view bytes);

    // The binary property list of the archive: the bytes of writing its whole tree, made one
    // snapshot at a time, and rows that did not change since they were last written at their
    // place from the shape they were written in then, so that neither the whole tree nor most
    // rows' trees are made.
    [[nodiscard]] std::string writePropertyList() const;

    friend bool operator==(const SnapshotArchive&, const SnapshotArchive&) = default;
};

} // namespace tallyfern

namespace tallyfern::plist {
// An archive's property list is written by writePropertyList().
template <> std::string encode<SnapshotArchive>(const SnapshotArchive& archive);
} // namespace tallyfern::plist
