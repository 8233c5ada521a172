#include "Model/Store/DocumentPackage.h"

#include "Model/Store/DocumentError.h"
#include "Model/Store/Migrator.h"
#include "Model/Store/ShareArchive.h"
#include "Platform/Coding/PropertyList.h"

namespace tallyfern {

namespace {

// The format version alone, read before the scenario so that a newer format is refused even
// when the rest of it would not decode.
std::int64_t probeVersion(const Value& root) {
    const KeyedDecoder decoder = Decoder(root, CodingPath{}).keyed();
    return decoder.decodeIfPresent<std::int64_t>("v").value_or(1);
}

bool keepsShareSummary(ShareHistory history) {
    return history == ShareHistory::discrete || history == ShareHistory::cumulative;
}

} // namespace

Scenario DocumentPackage::readData() const {
    std::shared_ptr<const std::string> bytes;
    {
        std::lock_guard lock(m_lock);
        const auto node = m_tree ? m_tree->child(kScenarioFileName) : nullptr;
        if (!node || !node->isRegularFile()) {
            throw DocumentReadError(ReadError::missingData);
        }
        bytes = node->contents();
    }
    const Value root = plist::read(*bytes);
    if (probeVersion(root) >= 8) {
        throw DocumentReadError(ReadError::documentTooNew);
    }
    Scenario scenario = decodeFromValue<Scenario>(root);
    if (scenario.version <= 6) {
        Migrator::migrate(scenario);
    }

    // Summaries whose recorded size differs from their share file's are made again from the
    // file: the file was changed without the scenario (another copy, an interrupted edit).
    struct Stale {
        Item* item;
        std::shared_ptr<const std::string> bytes;
    };
    std::vector<Stale> stale;
    {
        std::lock_guard lock(m_lock);
        for (Item& item : scenario.items) {
            if (!keepsShareSummary(item.shareHistory) || !item.summary) {
                continue;
            }
            const std::int64_t size = sharesFileSize(item.itemId);
            if (size != item.summary->sharesBytes) {
                const auto name = item.itemId + ".plist";
                stale.push_back({&item, size > 0 ? fileBytes(kSharesFolderName, name) : nullptr});
            }
        }
    }
    for (const Stale& entry : stale) {
        std::vector<Share> shares;
        if (entry.bytes) {
            try {
                shares = plist::decode<ShareArchive>(*entry.bytes).shares;
            } catch (const std::exception&) {
                shares.clear(); // an unreadable file counts as no entries
            }
        }
        entry.item->summary = ShareSummary::fromShares(shares, entry.item->shareHistory);
        if (entry.item->summary) {
            entry.item->summary->sharesBytes =
                entry.bytes ? static_cast<std::int64_t>(entry.bytes->size()) : 0;
        }
    }
    return scenario;
}

std::shared_ptr<FileNode> DocumentPackage::scenarioFile(const Scenario& data) {
    return FileNode::makeFile(plist::encode(data));
}

void DocumentPackage::makeRoomForScenario(FileNode& top) {
    if (const auto existing = top.child(kScenarioFileName); existing && existing->isDirectory()) {
        setAside(top, "", std::string(kScenarioFileName),
                 "A folder stands where the scenario file belongs.");
    }
}

void DocumentPackage::setScenarioFile(std::shared_ptr<FileNode> file) {
    std::lock_guard lock(m_lock);
    FileNode& top = root();
    makeRoomForScenario(top);
    top.setChild(kScenarioFileName, std::move(file));
}

std::shared_ptr<FileNode> DocumentPackage::frozenTree(bool scenarioToCome) {
    std::lock_guard lock(m_lock);
    FileNode& top = root();
    if (scenarioToCome) {
        makeRoomForScenario(top);
    }
    return top.frozenCopy();
}

PackageWrite DocumentPackage::write(const std::optional<Scenario>& data,
                                   const std::optional<Snapshot>& snapshot) {
    // Encoded before the lock is taken: an error leaves the package as it was, and readers of the
    // package do not wait for the encoding.
    std::shared_ptr<FileNode> scenario = data ? scenarioFile(*data) : nullptr;
    std::lock_guard lock(m_lock);
    root(); // an empty package is saved as an empty folder
    if (scenario) {
        setScenarioFile(std::move(scenario));
    }
    PackageWrite result{m_tree, std::nullopt};
    if (snapshot) {
        std::optional<std::string> failure;
        try {
            failure = addCapturedSnapshot(*snapshot);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (failure) {
            // The save goes on without the snapshot; the caller tells the user.
            result.snapshotError = snapshotNotSaved(snapshot->day, std::move(*failure));
        }
    }
    return result;
}

} // namespace tallyfern
