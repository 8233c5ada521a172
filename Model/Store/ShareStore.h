#pragma once

// The editor of one item's dated share or balance entries and of the summary the item carries.
// A view makes one for the item it shows, calls an operation and drops it; the store keeps no
// copy of the list between calls, the item's share file in the document package is the only
// copy. Each edit reads the file, changes the list, writes the whole list back (an empty list
// removes the file) and hands the new summary (and, for the two conversions, the new history
// kind) to the host, the store that owns the item.
//
// Policies:
// - Main thread only, like the host it updates. The package's lock is held while the file is
//   read and while its size is measured; it is not held across a whole edit.
// - Every published summary is computed from the entries as written, never adjusted from the
//   summary the item held, so a summary that once went wrong cannot carry the error forward. A
//   simple history has no entries: its summary is the only record and is changed in place.
// - A share file that does not decode reads as an empty list for display, but no edit is made
//   over it: the edit throws ShareStoreError (unreadableShareFile) and leaves the file, the
//   summary and the history as they were, so the user's entries are never replaced by a fresh
//   list.
// - A write the package refuses throws ShareStoreError (writeFailed); the previous file stays and
//   no summary or history is published.
// - Without a package, reads are empty and writes are skipped; without a host, summaries and
//   histories are not published. The operations still return their results.
// - An operation called for a history it does not serve, or with an argument outside its range,
//   changes nothing (a caller's error, or an item this program did not write).
// - A split never leaves a lot that no trade could record: when rounding would take a lot's
//   shares or its price to zero, the whole split is refused (ShareStoreError, splitRefused) and
//   names the first such lot; nothing is changed.

#include "Model/Records/Share.h"
#include "Model/Records/ShareData.h"
#include "Model/Store/ShareStoreHost.h"
#include "Model/Records/ShareSummary.h"
#include "Model/Records/ShareType.h"
#include "Model/Store/DocumentError.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class Clock;
class DocumentPackage;
struct Item;

// The lot a split would leave with no shares or at a price of zero, which no trade records. No
// lot: a holding kept as totals only, whose count would come to nothing.
struct StockSplitRefusal {
    enum class Loss { shares, price };

    std::optional<Share> lot; // as it is before the split
    Decimal count;            // the lot's (or the holding's) count before the split
    Loss loss = Loss::shares;

    friend bool operator==(const StockSplitRefusal&, const StockSplitRefusal&) = default;
};

// Why a share edit was not made. Presented like the package's errors: a domain, a code, a
// description and, for an unreadable file, the decoder's reason.
class ShareStoreError : public DocumentError {
public:
    static constexpr std::string_view kDomain = "Tallyfern.ShareStore";
    enum class Reason { unreadableShareFile = 1, writeFailed = 2, splitRefused = 3 };

    ShareStoreError(Reason reason, std::optional<std::string> failureReason);
    // A refused split, with the lot that refused it.
    explicit ShareStoreError(StockSplitRefusal refusal);

    [[nodiscard]] Reason reason() const { return m_reason; }
    [[nodiscard]] const std::optional<StockSplitRefusal>& splitRefusal() const {
        return m_splitRefusal;
    }

private:
    Reason m_reason;
    std::optional<StockSplitRefusal> m_splitRefusal;
};

class ShareStore {
public:
    // The clock gives "today" for the entry a conversion makes; it must outlive the store.
    ShareStore(const Item& item, std::weak_ptr<DocumentPackage> package,
               std::weak_ptr<ShareStoreHost> host, const Clock& clock);

    [[nodiscard]] const std::string& itemId() const { return m_itemId; }
    [[nodiscard]] ShareHistory shareHistory() const { return m_shareHistory; }
    [[nodiscard]] SharePrice sharePrice() const { return m_sharePrice; }

    // The entries, latest day first; entries of one day in reverse file order. Empty for a simple
    // history and for a file that cannot be read.
    [[nodiscard]] std::vector<Share> read() const;

    // Discrete, cumulative, log. A discrete history keeps one entry per day: an entry on a day
    // that has one updates that one (its id, year flag and notes stay), which is returned.
    Share insertShare(const Share& share);
    // Discrete: the entry moves to its day, merging into an entry already there. Cumulative and
    // log: the entry with that id is replaced (or the entry appended).
    void updateShare(const Share& share);
    void deleteShare(const Share& share);
    // Appends the entries with fresh ids to a cumulative history (the given one, or the store's).
    void batchImportShares(const std::vector<ShareData>& entries,
                           std::optional<ShareHistory> history = std::nullopt);
    // Counts × ratio and prices ÷ ratio, both to 8 places (ties to even); costs stay. Throws
    // ShareStoreError (splitRefused) when splitRefusal() names a lot.
    void applyStockSplit(const Decimal& ratio);
    // The first lot, in file order, that the split would leave with no shares or at a price of
    // zero; none when every lot keeps what it had. Throws like an edit when the file does not
    // decode.
    [[nodiscard]] std::optional<StockSplitRefusal> splitRefusal(const Decimal& ratio) const;
    // One lot after the split.
    [[nodiscard]] static Share splitLot(Share lot, const Decimal& ratio);
    // The first of the lots that the split would leave with no shares or at a price of zero.
    [[nodiscard]] static std::optional<StockSplitRefusal>
    splitRefusal(const std::vector<Share>& lots, const Decimal& ratio);
    // Simple: the summary becomes the amount on that day. Discrete priced at one: the day's
    // entry gets the amount. Returns the entry (for simple, one stored nowhere).
    Share updateSimpleAmount(const Day& day, const Decimal& amount);
    // Cumulative to discrete: the trades become one entry of today holding their sums.
    std::optional<ShareSummary> convertToDiscrete();
    // Discrete to cumulative: the latest dated total becomes the one opening entry.
    std::optional<ShareSummary> convertToCumulative();
    // Removes the share file; the summary stays.
    void removeAllShares();

private:
    [[nodiscard]] std::vector<Share> readForDisplay() const;
    // The list an edit starts from; throws when the file does not decode.
    [[nodiscard]] std::vector<Share> readForEdit() const;
    // Throws when the package does not take the list.
    void write(const std::vector<Share>& shares) const;
    // Tells the host before the file is written or removed.
    void noteFileChange() const;
    // Hands the summary, with the share file's size, to the host; returns what was handed.
    std::optional<ShareSummary> publish(std::optional<ShareSummary> summary) const;
    void publishHistory(ShareHistory history) const;
    [[nodiscard]] std::optional<ShareSummary> currentSummary() const;
    // splitRefusal() over entries already read.
    [[nodiscard]] std::optional<StockSplitRefusal> refusalOf(const std::vector<Share>& shares,
                                                             const Decimal& ratio) const;
    // Writes the list and publishes its summary under `history` (nothing for a log).
    void writeAndPublish(const std::vector<Share>& shares, ShareHistory history) const;
    // The discrete step of insert and update: the first entry of the day takes the entry's
    // count, price and day, or the entry is appended. Returns the stored entry.
    static Share mergeIntoDay(std::vector<Share>& shares, const Share& share);

    std::string m_itemId;
    ShareHistory m_shareHistory;
    SharePrice m_sharePrice;
    std::weak_ptr<DocumentPackage> m_package;
    std::weak_ptr<ShareStoreHost> m_host;
    const Clock* m_clock;
};

} // namespace tallyfern
