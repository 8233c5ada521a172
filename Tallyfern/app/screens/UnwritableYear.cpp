/*
 * Builds a compressed snapshot year whose first row holds a null and puts it into a document
 * package. The year is encoded as a property list with a `false` standing where the null belongs,
 * the finished bytes are patched, and only then compressed, since the patch needs the plain binary
 * layout. The result goes into the tree that the package writes out.
 */
#include "Tallyfern/app/screens/UnwritableYear.h"

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Store/DocumentPackage.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Lzfse.h"

#include <string>

namespace tallyfern::ui {
namespace {

// Reads `width` bytes, highest first: 01 02 gives 1 * 256 + 2 = 258. The cast keeps bytes from
// 0x80 up from being sign-extended. The width must be at most 8.
std::uint64_t bigEndian(const std::string& bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// No writer stores a null, so one is made from the list's one `false`: the same one-byte object,
// found through the offset table in the trailer.
std::string withNullForFalse(std::string bytes) {
    constexpr unsigned char kFalse = 0x08;
    // A binary property list ends in a 32-byte trailer: byte 6 holds the width of an offset, bytes
    // 8 to 15 the number of objects and bytes 24 to 31 where the offset table starts.
    const std::size_t trailer = bytes.size() - 32;
    const std::size_t offsetSize = static_cast<unsigned char>(bytes[trailer + 6]);
    const std::uint64_t count = bigEndian(bytes, trailer + 8, 8);
    const std::uint64_t table = bigEndian(bytes, trailer + 24, 8);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t offset = bigEndian(bytes, table + i * offsetSize, offsetSize);
        if (static_cast<unsigned char>(bytes[offset]) == kFalse) {
            // One byte replaces another, so every offset in the table still holds. The search
            // stops at the first match.
            bytes[offset] = 0;
            break;
        }
    }
    return bytes;
}

// With `withNull` the market price is given the `false` that withNullForFalse() later turns into a
// null.
Value storedSnapshot(const Day& day, bool withNull) {
    Value row = encodeToValue(ItemSnapshot::balance("savings", "Savings", ItemSubtype::savings,
                                                    Currency::USD, day, 12000));
    if (withNull) {
        Value price = Value::dictionary();
        price.set("k", Value::boolean(false));
        row.set("mp", std::move(price));
    }
    Value rows = Value::array();
    rows.append(std::move(row));
    Value snapshot = Value::dictionary();
    snapshot.set("d", encodeToValue(day));
    snapshot.set("i", std::move(rows));
    return snapshot;
}

} // namespace

void putUnwritableYear(DocumentPackage& package, std::int64_t year) {
    Value snapshots = Value::array();
    snapshots.append(storedSnapshot(Day(year, 3, 1), true));
    snapshots.append(storedSnapshot(Day(year, 6, 1), false));
    Value archive = Value::dictionary();
    archive.set("ss", std::move(snapshots));
    const std::string bytes = lzfse::compress(withNullForFalse(plist::write(archive)));
    auto root = package.write(std::nullopt, std::nullopt).tree;
    auto folder = root->child(DocumentPackage::kSnapshotsFolderName);
    // A package without stored years has no snapshots folder yet, so one is made and attached.
    if (!folder) {
        folder = FileNode::makeDirectory();
        root->setChild(DocumentPackage::kSnapshotsFolderName, folder);
    }
    folder->setChild(std::to_string(year) + ".plist", FileNode::makeFile(bytes));
}

} // namespace tallyfern::ui
