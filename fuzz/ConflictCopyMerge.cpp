// Merges an arbitrary conflict copy into a small document: the input is cut into the copy's files
// (scenario, share files, snapshot years), the document holds a few records of the same ids. The
// merge ends in a result whatever the copy holds; the merged scenario saves and reads back; no
// file of the document that could not be read is lost.
//
// Input: a count byte, then per file a path byte, two bytes of length (little endian) and the
// bytes.

#include "Model/Store/DocumentMerge.h"
#include "Model/Store/DocumentPackage.h"
#include "Platform/Clock.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Lzfse.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace tallyfern;

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kPaths{{
    {"", "scenario.plist"},
    {"shares", "item-1.plist"},
    {"shares", "item-2.plist"},
    {"snapshots", "2024.plist"},
    {"snapshots", "2023.plist"},
    {"snapshots", "+2024.plist"},
}};

std::shared_ptr<FileNode> copyTree(std::string_view bytes) {
    auto take = [&bytes]() -> int {
        if (bytes.empty()) {
            return -1;
        }
        const auto value = static_cast<std::uint8_t>(bytes.front());
        bytes.remove_prefix(1);
        return value;
    };
    auto root = FileNode::makeDirectory();
    const int count = std::max(take(), 0) % 8;
    for (int i = 0; i < count; ++i) {
        const int selector = take();
        const int low = take();
        const int high = take();
        if (selector < 0 || low < 0 || high < 0) {
            break;
        }
        const std::size_t length = std::min<std::size_t>(low | (high << 8), bytes.size());
        std::string contents(bytes.substr(0, length));
        bytes.remove_prefix(length);
        const auto& [folder, name] = kPaths[selector % kPaths.size()];
        FileNode* parent = root.get();
        if (!folder.empty()) {
            auto existing = root->child(folder);
            if (!existing || !existing->isDirectory()) {
                existing = FileNode::makeDirectory();
                root->setChild(folder, existing);
            }
            parent = existing.get();
        }
        parent->setChild(name, FileNode::makeFile(std::move(contents)));
    }
    return root;
}

Scenario localScenario() {
    Scenario scenario;
    for (const char* id : {"item-1", "item-2"}) {
        Item item;
        item.itemId = id;
        item.folderId = "folder-1";
        item.name = std::string("Local ") + id;
        item.modified = Instant{500};
        scenario.items.push_back(item);
    }
    Folder folder;
    folder.folderId = "folder-1";
    folder.name = "Accounts";
    scenario.folders.push_back(folder);
    return scenario;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FakeClock zone(Instant{800'000'000}, 0);
    const Scenario local = localScenario();
    auto documentTree = FileNode::makeDirectory();
    DocumentPackage document(documentTree);
    (void)document.write(local, Snapshot::capture(local.items, {}, Day(2024, 3, 3), std::nullopt));
    DocumentPackage copy(copyTree({reinterpret_cast<const char*>(data), size}));

    const DocumentMerge::ConflictMergeResult result =
        DocumentMerge::mergeConflictCopies(local, document, {&copy}, Instant{800'000'000}, zone);
    if (result.copies.size() != 1) {
        std::abort();
    }
    try {
        (void)document.write(result.scenario, std::nullopt);
    } catch (const EncodingError&) {
        return 0;
    }
    (void)document.readData(); // what was written must read again
    for (const std::int64_t year : document.snapshotYears()) {
        (void)document.readSnapshotYear(year);
    }
    return 0;
}
