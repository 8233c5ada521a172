#include "Model/Store/ShareStore.h"

#include "Model/Records/IDGenerator.h"
#include "Model/Records/Item.h"
#include "Model/Records/ItemType.h"
#include "Model/Store/DocumentPackage.h"

#include <algorithm>
#include <exception>

namespace tallyfern {

namespace {

// Splits keep eight places of counts and prices.
constexpr int kSplitScale = 8;

std::string errorText(ShareStoreError::Reason reason) {
    switch (reason) {
    case ShareStoreError::Reason::unreadableShareFile:
        return "The share history of this item could not be read, so it was not changed.";
    case ShareStoreError::Reason::writeFailed:
        return "The share history of this item could not be saved.";
    case ShareStoreError::Reason::splitRefused:
        return "The split was not made: it would leave a lot that no trade can record.";
    }
    return {};
}

bool isEditable(ShareHistory history) {
    return history == ShareHistory::discrete || history == ShareHistory::cumulative ||
           history == ShareHistory::log;
}

// The first entry of the latest day, in list order.
const Share& latestEntry(const std::vector<Share>& shares) {
    const Share* latest = &shares.front();
    for (const Share& share : shares) {
        if (share.day() > latest->day()) {
            latest = &share;
        }
    }
    return *latest;
}

} // namespace

ShareStoreError::ShareStoreError(Reason reason, std::optional<std::string> failureReason)
    : DocumentError(std::string(kDomain), static_cast<int>(reason), errorText(reason),
                    std::move(failureReason)),
      m_reason(reason) {}

ShareStoreError::ShareStoreError(StockSplitRefusal refusal)
    : ShareStoreError(Reason::splitRefused, std::nullopt) {
    m_splitRefusal = std::move(refusal);
}

ShareStore::ShareStore(const Item& item, std::weak_ptr<DocumentPackage> package,
                       std::weak_ptr<ShareStoreHost> host, const Clock& clock)
    : m_itemId(item.itemId), m_shareHistory(item.shareHistory),
      m_sharePrice(tallyfern::sharePrice(itemType(item.subtype))), m_package(std::move(package)),
      m_host(std::move(host)), m_clock(&clock) {}

// ---- Shared steps ----

std::vector<Share> ShareStore::readForDisplay() const {
    try {
        return readForEdit();
    } catch (const ShareStoreError&) {
        return {};
    }
}

std::vector<Share> ShareStore::readForEdit() const {
    const auto package = m_package.lock();
    if (!package) {
        return {};
    }
    try {
        return package->shares(m_itemId);
    } catch (const std::exception& error) {
        throw ShareStoreError(ShareStoreError::Reason::unreadableShareFile, error.what());
    }
}

void ShareStore::write(const std::vector<Share>& shares) const {
    const auto package = m_package.lock();
    noteFileChange();
    if (package && !package->setShares(shares, m_itemId)) {
        throw ShareStoreError(ShareStoreError::Reason::writeFailed, std::nullopt);
    }
}

void ShareStore::noteFileChange() const {
    if (const auto host = m_host.lock()) {
        host->shareFileWillChange(m_itemId);
    }
}

std::optional<ShareSummary> ShareStore::publish(std::optional<ShareSummary> summary) const {
    if (summary) {
        const auto package = m_package.lock();
        summary->sharesBytes = package ? package->sharesFileSize(m_itemId) : 0;
    }
    if (const auto host = m_host.lock()) {
        host->setShareSummary(summary, m_itemId);
    }
    return summary;
}

void ShareStore::publishHistory(ShareHistory history) const {
    if (const auto host = m_host.lock()) {
        host->setShareHistory(history, m_itemId);
    }
}

std::optional<ShareSummary> ShareStore::currentSummary() const {
    const auto host = m_host.lock();
    const Item* item = host ? host->itemById(m_itemId) : nullptr;
    return item ? item->summary : std::nullopt;
}

void ShareStore::writeAndPublish(const std::vector<Share>& shares, ShareHistory history) const {
    write(shares);
    if (history != ShareHistory::log) { // the store keeps no summary of a log
        publish(ShareSummary::fromShares(shares, history));
    }
}

Share ShareStore::mergeIntoDay(std::vector<Share>& shares, const Share& share) {
    const auto sameDay = std::find_if(shares.begin(), shares.end(), [&](const Share& entry) {
        return entry.day() == share.day();
    });
    if (sameDay == shares.end()) {
        shares.push_back(share);
        return share;
    }
    sameDay->update(share);
    return *sameDay;
}

// ---- Operations ----

std::vector<Share> ShareStore::read() const {
    if (m_shareHistory == ShareHistory::simple) {
        return {};
    }
    std::vector<Share> shares = readForDisplay();
    std::reverse(shares.begin(), shares.end());
    std::stable_sort(shares.begin(), shares.end(),
                     [](const Share& a, const Share& b) { return a.day() > b.day(); });
    return shares;
}

Share ShareStore::insertShare(const Share& share) {
    if (!isEditable(m_shareHistory) ||
        (m_sharePrice == SharePrice::one && share.price() != Decimal(1))) {
        return share;
    }
    std::vector<Share> shares = readForEdit();
    if (m_shareHistory == ShareHistory::discrete) {
        Share stored = mergeIntoDay(shares, share);
        writeAndPublish(shares, ShareHistory::discrete);
        return stored;
    }
    shares.push_back(share);
    writeAndPublish(shares, m_shareHistory);
    return share;
}

void ShareStore::updateShare(const Share& share) {
    if (!isEditable(m_shareHistory)) {
        return;
    }
    std::vector<Share> shares = readForEdit();
    if (m_shareHistory == ShareHistory::discrete) {
        std::erase_if(shares,
                      [&](const Share& entry) { return entry.shareId() == share.shareId(); });
        mergeIntoDay(shares, share);
        writeAndPublish(shares, ShareHistory::discrete);
        return;
    }
    const auto same = std::find_if(shares.begin(), shares.end(), [&](const Share& entry) {
        return entry.shareId() == share.shareId();
    });
    if (same == shares.end()) {
        shares.push_back(share);
    } else {
        *same = share;
    }
    writeAndPublish(shares, m_shareHistory);
}

void ShareStore::deleteShare(const Share& share) {
    if (!isEditable(m_shareHistory)) {
        return;
    }
    std::vector<Share> shares = readForEdit();
    std::erase_if(shares, [&](const Share& entry) { return entry.shareId() == share.shareId(); });
    if (shares.empty()) {
        write(shares);
        publish(std::nullopt); // under every history, a log's too
    } else {
        writeAndPublish(shares, m_shareHistory);
    }
}

void ShareStore::batchImportShares(const std::vector<ShareData>& entries,
                                   std::optional<ShareHistory> history) {
    if (entries.empty() || history.value_or(m_shareHistory) != ShareHistory::cumulative) {
        return;
    }
    std::vector<Share> shares = readForEdit();
    shares.reserve(shares.size() + entries.size());
    for (const ShareData& entry : entries) {
        shares.push_back(Share::from(entry));
    }
    writeAndPublish(shares, ShareHistory::cumulative);
}

namespace {

bool splitsAnything(const Decimal& ratio) {
    return ratio > Decimal(0) && ratio != Decimal(1);
}

Decimal splitCount(const Decimal& count, const Decimal& ratio) {
    return (count * ratio).rounded(kSplitScale, RoundingMode::halfEven);
}

} // namespace

Share ShareStore::splitLot(Share lot, const Decimal& ratio) {
    const Decimal cost = lot.cost(); // the cost basis does not change in a split
    lot.setCount(splitCount(lot.count(), ratio));
    lot.setPrice((lot.price() / ratio).rounded(kSplitScale, RoundingMode::halfEven));
    lot.setCost(cost);
    return lot;
}

std::optional<StockSplitRefusal> ShareStore::splitRefusal(const std::vector<Share>& lots,
                                                          const Decimal& ratio) {
    for (const Share& lot : lots) {
        const Share split = splitLot(lot, ratio);
        if (!lot.count().isZero() && split.count().isZero()) {
            return StockSplitRefusal{lot, lot.count(), StockSplitRefusal::Loss::shares};
        }
        if (lot.price() > Decimal(0) && !(split.price() > Decimal(0))) {
            return StockSplitRefusal{lot, lot.count(), StockSplitRefusal::Loss::price};
        }
    }
    return std::nullopt;
}

std::optional<StockSplitRefusal> ShareStore::splitRefusal(const Decimal& ratio) const {
    if (!splitsAnything(ratio)) {
        return std::nullopt;
    }
    return refusalOf(readForEdit(), ratio);
}

std::optional<StockSplitRefusal> ShareStore::refusalOf(const std::vector<Share>& shares,
                                                       const Decimal& ratio) const {
    if (m_shareHistory != ShareHistory::simple) {
        return splitRefusal(shares, ratio);
    }
    const auto summary = currentSummary();
    if (summary && !summary->count.isZero() && splitCount(summary->count, ratio).isZero()) {
        return StockSplitRefusal{std::nullopt, summary->count, StockSplitRefusal::Loss::shares};
    }
    return std::nullopt;
}

void ShareStore::applyStockSplit(const Decimal& ratio) {
    if (!splitsAnything(ratio)) {
        return;
    }
    std::vector<Share> shares = readForEdit();
    if (auto refusal = refusalOf(shares, ratio)) {
        throw ShareStoreError(std::move(*refusal));
    }
    for (Share& share : shares) {
        share = splitLot(std::move(share), ratio);
    }
    write(shares);
    if (m_shareHistory != ShareHistory::simple) {
        publish(ShareSummary::fromShares(shares, m_shareHistory));
        return;
    }
    // A simple history holds its position only in the summary: split that.
    if (auto summary = currentSummary()) {
        summary->count = splitCount(summary->count, ratio);
        summary->sharesBytes = 0;
        if (const auto host = m_host.lock()) {
            host->setShareSummary(summary, m_itemId);
        }
    }
}

Share ShareStore::updateSimpleAmount(const Day& day, const Decimal& amount) {
    Share fresh = Share::from(ShareData::fixed(day, amount, std::nullopt));
    if (m_shareHistory == ShareHistory::simple) {
        if (const auto host = m_host.lock()) {
            const Decimal cost = m_sharePrice == SharePrice::one ? amount : Decimal(0);
            host->setShareSummary(ShareSummary{day, day, amount, cost, 0}, m_itemId);
        }
        return fresh;
    }
    if (m_shareHistory != ShareHistory::discrete || m_sharePrice != SharePrice::one) {
        return fresh;
    }
    std::vector<Share> shares = readForEdit();
    Share stored = mergeIntoDay(shares, fresh);
    writeAndPublish(shares, ShareHistory::discrete);
    return stored;
}

std::optional<ShareSummary> ShareStore::convertToDiscrete() {
    if (m_shareHistory != ShareHistory::cumulative) {
        return std::nullopt;
    }
    const std::vector<Share> shares = readForEdit();
    const auto sums = ShareSummary::fromShares(shares, ShareHistory::cumulative);
    if (!sums) {
        publishHistory(ShareHistory::discrete);
        return std::nullopt;
    }
    if (!(sums->count > Decimal(0))) {
        if (const auto package = m_package.lock()) {
            noteFileChange();
            package->removeShares(m_itemId);
        }
        publish(std::nullopt);
        publishHistory(ShareHistory::discrete);
        return std::nullopt;
    }
    const Decimal price = sums->cost.isZero() ? Decimal(0) : sums->cost / sums->count;
    const std::vector<Share> total{
        Share(IDGenerator::newID(), sums->count, price, sums->cost, Day::today(*m_clock))};
    write(total);
    auto summary = publish(ShareSummary::fromShares(total, ShareHistory::discrete));
    publishHistory(ShareHistory::discrete);
    return summary;
}

std::optional<ShareSummary> ShareStore::convertToCumulative() {
    if (m_shareHistory != ShareHistory::discrete) {
        return std::nullopt;
    }
    const std::vector<Share> shares = readForEdit();
    if (shares.empty()) {
        publishHistory(ShareHistory::cumulative);
        return std::nullopt;
    }
    const std::vector<Share> opening{latestEntry(shares)};
    write(opening);
    auto summary = publish(ShareSummary::fromShares(opening, ShareHistory::cumulative));
    publishHistory(ShareHistory::cumulative);
    return summary;
}

void ShareStore::removeAllShares() {
    if (const auto package = m_package.lock()) {
        noteFileChange();
        package->removeShares(m_itemId);
    }
}

} // namespace tallyfern
