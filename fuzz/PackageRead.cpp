// Reads arbitrary bytes as a whole document package: the input is cut into files placed at the
// package's paths (the scenario file, share files, snapshot year files under canonical and other
// names). Reading must end in a scenario or a decoding or read error; the share and snapshot
// reads in an error or an orderly answer; a scenario that was read must save and read again; no
// write may lose the bytes of a file it could not read; and a snapshot write that names a year it
// could not write changed no snapshot file.
//
// Input: a count byte, then per file one byte choosing the path, two bytes of length (little
// endian) and the bytes.

#include "Model/Store/DocumentError.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ShareArchive.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Lzfse.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using namespace tallyfern;

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kPaths{{
    {"", "scenario.plist"},
    {"shares", "item-1.plist"},
    {"shares", "item-2.plist"},
    {"shares", "../x.plist"},
    {"snapshots", "2024.plist"},
    {"snapshots", "+2024.plist"},
    {"snapshots", "2023.plist"},
    {"snapshots", "0007.plist"},
    {"", "shares"},
}};

struct Input {
    std::string_view bytes;

    std::optional<std::uint8_t> byte() {
        if (bytes.empty()) {
            return std::nullopt;
        }
        const auto value = static_cast<std::uint8_t>(bytes.front());
        bytes.remove_prefix(1);
        return value;
    }
};

std::shared_ptr<FileNode> buildTree(Input input) {
    auto root = FileNode::makeDirectory();
    const int count = input.byte().value_or(0) % 8;
    for (int i = 0; i < count; ++i) {
        const auto selector = input.byte();
        const auto low = input.byte();
        const auto high = input.byte();
        if (!selector || !low || !high) {
            break;
        }
        const std::size_t length = std::min<std::size_t>(*low | (*high << 8), input.bytes.size());
        std::string contents(input.bytes.substr(0, length));
        input.bytes.remove_prefix(length);
        const auto& [folder, name] = kPaths[*selector % kPaths.size()];
        FileNode* parent = root.get();
        if (!folder.empty()) {
            auto existing = root->child(folder);
            if (!existing || !existing->isDirectory()) {
                existing = FileNode::makeDirectory();
                root->setChild(folder, existing);
            }
            parent = existing.get();
        }
        if (isValidEntryName(name)) {
            parent->setChild(name, FileNode::makeFile(std::move(contents)));
        }
    }
    return root;
}

bool readable(std::string_view folder, const std::string& bytes) {
    try {
        if (folder == "shares") {
            (void)plist::decode<ShareArchive>(bytes);
        } else {
            (void)plist::decode<SnapshotArchive>(
                lzfse::decompress(bytes, DocumentPackage::kMaxSnapshotFileBytes));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The bytes of every file in the two folders that its reader refuses, and of a file standing
// where a folder belongs: what no write may lose.
std::vector<std::string> unreadableFiles(const FileNode& root) {
    std::vector<std::string> files;
    for (const std::string_view folder : {"shares", "snapshots"}) {
        const auto node = root.child(folder);
        if (node && node->isRegularFile()) {
            files.push_back(*node->contents());
            continue;
        }
        for (const auto& entry : node ? node->children() : FileNode::Children{}) {
            if (!readable(folder, *entry.second->contents())) {
                files.push_back(*entry.second->contents());
            }
        }
    }
    return files;
}

bool treeHolds(const FileNode& node, const std::string& bytes) {
    if (node.isRegularFile()) {
        return *node.contents() == bytes;
    }
    for (const auto& entry : node.children()) {
        if (treeHolds(*entry.second, bytes)) {
            return true;
        }
    }
    return false;
}

// The snapshot folder's files, name by name.
std::map<std::string, std::string> snapshotFiles(const FileNode& root) {
    std::map<std::string, std::string> files;
    const auto folder = root.child("snapshots");
    if (folder && folder->isDirectory()) {
        for (const auto& entry : folder->children()) {
            files.emplace(entry.first, entry.second->isRegularFile() ? *entry.second->contents()
                                                                     : std::string("/"));
        }
    }
    return files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto tree = buildTree(Input{{reinterpret_cast<const char*>(data), size}});
    const std::vector<std::string> mustKeep = unreadableFiles(*tree);
    DocumentPackage package(tree);

    std::optional<Scenario> scenario;
    try {
        scenario = package.readData();
    } catch (const DecodingError&) {
    } catch (const DocumentReadError&) {
    }
    for (const std::string& id : package.shareItemIds()) {
        try {
            (void)package.shares(id);
        } catch (const DecodingError&) {
        }
    }
    for (const std::int64_t year : package.snapshotYears()) {
        (void)package.snapshotArchive(year);
    }
    (void)package.snapshotAsOf(Day(2024, 12, 31));

    // Writes over whatever is there: damaged files must survive somewhere in the tree.
    package.setShares({Share("s", Decimal(1), Decimal(2), Decimal(2), Day(2024, 1, 1))}, "item-1");
    package.removeShares("item-2");
    // A year that reads may hold what cannot be written back: the write is refused, said, and
    // changes no file.
    auto snapshotsBefore = snapshotFiles(*tree);
    if (!package.setImportedSnapshots({Snapshot(Day(2023, 5, 1), ItemSnapshotRows{}, true, {})})
             .empty() &&
        snapshotFiles(*tree) != snapshotsBefore) {
        std::abort();
    }
    snapshotsBefore = snapshotFiles(*tree);
    if (package.removeSnapshot(Day(2024, 1, 1)) && snapshotFiles(*tree) != snapshotsBefore) {
        std::abort();
    }
    const Snapshot capture = Snapshot::capture(scenario ? scenario->items : std::vector<Item>{}, {},
                                               Day(2024, 6, 3), std::nullopt);
    std::shared_ptr<FileNode> saved;
    try {
        saved = package.write(scenario, capture);
    } catch (const EncodingError&) {
        return 0;
    }
    for (const std::string& bytes : mustKeep) {
        if (!treeHolds(*saved, bytes)) {
            std::abort(); // a file that could not be read was replaced or removed
        }
    }
    if (scenario) {
        (void)package.readData(); // what was written must read again
    }
    return 0;
}
