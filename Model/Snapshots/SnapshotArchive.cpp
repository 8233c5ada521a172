#include "Model/Snapshots/SnapshotArchive.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/PropertyList.h"

namespace tallyfern {

void SnapshotArchive::encode(KeyedEncoder& encoder) const {
    encoder.encode("ss", snapshots);
}

SnapshotArchive SnapshotArchive::decode(const KeyedDecoder& decoder) {
    return SnapshotArchive{decoder.decode<std::vector<Snapshot>>("ss")};
}

SnapshotArchive SnapshotArchive::readPropertyList(std::string_view bytes) {
    const plist::Document document(bytes);
    const auto root = document.root();
    const auto list =
        document.isDictionary(root) ? document.member(root, "ss") : std::nullopt;
    if (!list || !document.isArray(*list)) {
        // Not the usual shape: the whole tree gives the usual error.
        return decodeFromValue<SnapshotArchive>(document.build(root));
    }
    // Every other object is built as the whole tree would build it, so a fault anywhere in the
    // file still fails it; a year's snapshots are far smaller one at a time than together.
    for (std::size_t i = 0; i < document.count(root); ++i) {
        if (const auto value = document.entryValue(root, i); value.index != list->index) {
            (void)document.build(value);
        }
    }
    CodingPath listPath = CodingPath{}.appending(std::string("ss"));
    listPath.share();
    SnapshotArchive archive;
    const std::size_t count = document.count(*list);
    archive.snapshots.reserve(count);
    // Rows stored alike with the row read before at their place are read once.
    std::vector<Snapshot::ReadRow> read;
    for (std::size_t i = 0; i < count; ++i) {
        archive.snapshots.push_back(
            Snapshot::read(document, document.element(*list, i), listPath.appending(i), read));
    }
    return archive;
}

std::string SnapshotArchive::writePropertyList() const {
    plist::StreamWriter writer;
    writer.beginDictionary({"ss"});
    writer.beginArray(snapshots.size());
    CodingPath listPath = CodingPath{}.appending(std::string("ss"));
    listPath.share();
    std::vector<Snapshot::WrittenRow> written;
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
        snapshots[i].write(writer, listPath.appending(i), written);
    }
    writer.end();
    writer.end();
    return writer.finish();
}

std::vector<Day> SnapshotArchive::readDays(std::string_view bytes) {
    std::vector<Day> days;
    for (const StoredDay& stored : readStoredDays(bytes)) {
        days.push_back(stored.day);
    }
    return days;
}

std::vector<SnapshotArchive::StoredDay> SnapshotArchive::readStoredDays(std::string_view bytes) {
    const plist::Document document(bytes);
    const auto root = document.root();
    const auto list = document.isDictionary(root) ? document.member(root, "ss") : std::nullopt;
    std::vector<StoredDay> days;
    if (!list || !document.isArray(*list)) {
        // Not the usual shape: the full read gives the usual error (or, should it read, the days).
        for (const Snapshot& snapshot : readPropertyList(bytes).snapshots) {
            days.push_back({snapshot.day, snapshot.imported});
        }
        return days;
    }
    const CodingPath listPath = CodingPath{}.appending(std::string("ss"));
    const std::size_t count = document.count(*list);
    days.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto snapshot = document.element(*list, i);
        const auto day =
            document.isDictionary(snapshot) ? document.member(snapshot, "d") : std::nullopt;
        if (!day) {
            // No day where one belongs: the snapshot's own decoding says what is wrong.
            const Value whole = document.build(snapshot);
            const Snapshot decoded =
                Snapshot::decode(Decoder(whole, listPath.appending(i)).keyed());
            days.push_back({decoded.day, decoded.imported});
            continue;
        }
        // The two entries alone, decoded as the whole snapshot decodes them.
        Value entries = Value::dictionary();
        entries.set("d", document.build(*day));
        if (const auto imported = document.member(snapshot, "im")) {
            entries.set("im", document.build(*imported));
        }
        const KeyedDecoder decoder = Decoder(entries, listPath.appending(i)).keyed();
        days.push_back(
            {decoder.decode<Day>("d"), decoder.decodeIfPresent<bool>("im").value_or(false)});
    }
    return days;
}

} // namespace tallyfern

namespace tallyfern::plist {
template <> std::string encode<SnapshotArchive>(const SnapshotArchive& archive) {
    return archive.writePropertyList();
}
} // namespace tallyfern::plist
