#pragma once

// The state of one statement review: it has the chosen statement files analysed, turns the report
// into proposals (candidate merchants, with their breakdown by raw description, and candidate
// items for the document expenses those merchants are already linked to), keeps them while the
// user renames, tags, moves, merges and promotes, and at last writes them into the document.
//
// Policies:
// - The review changes only itself until applyItems(), its one write to the document, which runs
//   as one store batch (one undo step).
// - Every edit records what it changed in the dirty sets; applying writes only what they name.
//   An id that names no suitable candidate leaves everything as it was and yields the neutral
//   result (absent, or the empty set). Edits never fail.
// - Sets whose order shows keep insertion order (ReviewIdSet): a merge walks its ids in that
//   order, so the survivor of equal totals is the first of them.
// - Amounts are exact decimals; per-month figures divide by monthCount() without rounding.
// - Observation: listeners hear once per public operation that changed something, with the kinds
//   of state that changed; version() counts those notices, for views that poll.
// - Main thread only. The analysis waits for the analyzer away from the main thread and publishes
//   the whole proposal at once; a model destroyed meanwhile lets the late result fall.

#include "ExpenseFinder/ExpenseReport.h"
#include "ExpenseFinder/FileParseResult.h"
#include "Model/Records/Item.h"
#include "Model/Records/Merchant.h"
#include "Model/Taxes/Uuid.h"
#include "Platform/Decimal.h"
#include "Tallyfern/review/logic/CandidateItem.h"
#include "Tallyfern/review/logic/ReviewIdSet.h"
#include "Tallyfern/review/logic/ReviewStore.h"
#include "Tallyfern/review/logic/StatementAnalyzer.h"
#include "Tallyfern/review/logic/StatementStagingMapping.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tallyfern {

// The kinds of state a notice of the review model covers.
enum class ReviewChange : std::uint8_t {
    phase = 1,     // phase()
    proposal = 2,  // items(), unassignedMerchants()
    figures = 4,   // monthCount(), fileCount(), transactionCount(), dateRange(), unreadFiles(),
                   // leftOutRows(), keptHeaderLinesText()
    dirtySets = 8, // dirtyItemIds(), dirtyMerchantIds(), hence hasChanges()
    rename = 16,   // editingId(), editingName()
};

class ReviewChanges {
public:
    ReviewChanges() = default;
    ReviewChanges(ReviewChange change) : m_bits(static_cast<std::uint8_t>(change)) {} // NOLINT
    [[nodiscard]] bool has(ReviewChange change) const {
        return (m_bits & static_cast<std::uint8_t>(change)) != 0;
    }
    [[nodiscard]] bool empty() const { return m_bits == 0; }
    ReviewChanges& operator|=(ReviewChanges other) {
        m_bits |= other.m_bits;
        return *this;
    }
    friend bool operator==(ReviewChanges, ReviewChanges) = default;

private:
    std::uint8_t m_bits = 0;
};

// A chosen statement file that the analysis left out, and why.
struct UnreadStatementFile {
    std::string fileName;
    std::string reason;

    // One line that names the file: the reason alone when it names the file itself.
    [[nodiscard]] std::string text() const;
    friend bool operator==(const UnreadStatementFile&, const UnreadStatementFile&) = default;
};

// What applying the review wrote, and what it refused to write.
struct ReviewApplyOutcome {
    int itemsAdded = 0;
    int merchantsAdded = 0;
    int merchantsUpdated = 0;
    // Document merchants that lost aliases now written to another merchant.
    int merchantsTrimmed = 0;
    // Names of recognized candidates whose document expense no longer exists; their merchants
    // were not written.
    std::vector<std::string> missingExpenses;
};

class StatementReviewModel {
public:
    class Phase {
    public:
        enum class Kind : std::uint8_t { error, empty, analyzing, ready };
        [[nodiscard]] static Phase error(std::string message) {
            return Phase(Kind::error, std::move(message));
        }
        [[nodiscard]] static Phase empty() { return Phase(Kind::empty, {}); }
        [[nodiscard]] static Phase analyzing() { return Phase(Kind::analyzing, {}); }
        [[nodiscard]] static Phase ready() { return Phase(Kind::ready, {}); }
        [[nodiscard]] Kind kind() const { return m_kind; }
        // The error's text; empty for the other phases.
        [[nodiscard]] const std::string& message() const { return m_message; }

    private:
        Phase(Kind kind, std::string message) : m_kind(kind), m_message(std::move(message)) {}
        Kind m_kind;
        std::string m_message;
    };

    // The candidate merchant that holds an alias detail, and its item when it lies inside one.
    struct AliasOwner {
        CandidateMerchant merchant;
        std::optional<Uuid> itemId;
    };

    // Transactions of one merchant that share a lower-cased raw description (the key).
    using AliasGroup = std::pair<std::string, std::vector<TransactionRef>>;

    using Listener = std::function<void(ReviewChanges)>;
    using ListenerId = std::uint64_t;

    static constexpr const char* kApplyStepName = "Review Statements";
    static constexpr const char* kNothingReadableMessage =
        "None of the chosen files could be read as a bank or card statement.";
    static constexpr const char* kColumnsNotChosenReason =
        "Its columns were not recognized and none were chosen.";
    static constexpr const char* kTooFewColumnsReason =
        StatementStagingMapping::kTooFewColumnsReason;
    static constexpr const char* kNoRowsReason = StatementStagingMapping::kNoRowsReason;

    // Both must outlive the model.
    StatementReviewModel(ReviewStore& store, StatementAnalyzer& analyzer);
    ~StatementReviewModel();
    StatementReviewModel(const StatementReviewModel&) = delete;
    StatementReviewModel& operator=(const StatementReviewModel&) = delete;

    // ---- State ----

    [[nodiscard]] const Phase& phase() const { return m_phase; }
    [[nodiscard]] const std::vector<CandidateItem>& items() const { return m_items; }
    [[nodiscard]] const std::vector<CandidateMerchant>& unassignedMerchants() const {
        return m_unassigned;
    }
    // At least 1.
    [[nodiscard]] int monthCount() const { return m_monthCount; }
    [[nodiscard]] int fileCount() const { return m_fileCount; }
    [[nodiscard]] int transactionCount() const { return m_transactionCount; }
    [[nodiscard]] const std::optional<DateRange>& dateRange() const { return m_dateRange; }
    // The chosen files the analysis left out, in staging order, each with its reason: a file
    // that could not be read, and one whose columns were not recognized nor chosen.
    [[nodiscard]] const std::vector<UnreadStatementFile>& unreadFiles() const {
        return m_unreadFiles;
    }
    // unreadFiles() as lines of text; empty when every file was analysed.
    [[nodiscard]] std::string unreadFilesText() const;
    // The analysed files that had rows left out (rows that could not be read), in file order.
    [[nodiscard]] const std::vector<FileLeftOutRows>& leftOutRows() const { return m_leftOutRows; }
    // leftOutRows() as lines of text, one per file; empty when every row was read.
    [[nodiscard]] std::string leftOutRowsText() const;
    // One line per analysed file whose first line stayed its header under columns the user
    // chose (FileParseResult::keptHeaderLine), in staging order; empty when there is none.
    [[nodiscard]] std::string keptHeaderLinesText() const;
    [[nodiscard]] const ReviewIdSet& dirtyItemIds() const { return m_dirtyItemIds; }
    [[nodiscard]] const ReviewIdSet& dirtyMerchantIds() const { return m_dirtyMerchantIds; }
    [[nodiscard]] const std::optional<Uuid>& editingId() const { return m_editingId; }
    [[nodiscard]] const std::string& editingName() const { return m_editingName; }

    [[nodiscard]] bool hasChanges() const;
    // Recognized and new items, each by total spend, largest first (equal totals keep their
    // order); dismissed items are in neither.
    [[nodiscard]] std::vector<CandidateItem> existingItems() const;
    [[nodiscard]] std::vector<CandidateItem> newItems() const;
    // The sum of every item's and uncategorized merchant's monthly figure.
    [[nodiscard]] Decimal monthlyTotal() const;

    // ---- Analysis ----

    // Reads and analyses the files, in staging order, and publishes the proposal. With files given
    // of which none can be analysed, the review ends in the error phase.
    void analyze(std::vector<std::filesystem::path> files);
    // The same with files already read (and mapped where they needed it).
    void analyze(std::vector<FileParseResult> results);
    // The last step of the analysis: fills the model from the report and makes it ready.
    void buildCandidates(const ExpenseReport& report);
    // The first document merchant holding one of the aliases (compared lower-cased), trying the
    // aliases in order.
    [[nodiscard]] std::optional<Merchant>
    findExistingMerchant(const std::vector<std::string>& aliases) const;
    // One detail per group, in the groups' order.
    [[nodiscard]] static std::vector<AliasDetail>
    makeAliasDetails(const std::vector<AliasGroup>& groups);

    // ---- Rename ----

    // Starts renaming an item or a merchant: the field gets its current name.
    void beginRename(const Uuid& id);
    // What the user types into the rename field.
    void setEditingName(std::string text);
    // Ends renaming: the name trimmed of spaces and tabs becomes the candidate's name unless it
    // is empty. An unchanged name still counts as an edit.
    void commitRename();
    // Ends renaming without changing a name, clearing the field.
    void cancelRename();

    // ---- Lookups (copies) ----

    [[nodiscard]] ReviewIdSet merchantIds(const Uuid& itemId) const;
    [[nodiscard]] std::optional<CandidateItem> item(const Uuid& itemId) const;
    [[nodiscard]] std::optional<CandidateMerchant> merchant(const Uuid& merchantId) const;
    [[nodiscard]] std::optional<Uuid> itemId(const Uuid& merchantId) const;
    [[nodiscard]] std::optional<AliasOwner> aliasOwner(const Uuid& aliasDetailId) const;

    // ---- Edits ----

    void setTag(const Uuid& itemId, std::optional<std::string> tagId);
    // Puts an uncategorized merchant at the end of an item.
    void assignMerchant(const Uuid& merchantId, const Uuid& itemId);
    // Moves a merchant from its item to the end of another.
    void moveMerchant(const Uuid& merchantId, const Uuid& itemId);
    // Moves a merchant out of its item to the end of the uncategorized merchants, as new.
    void moveToUncategorized(const Uuid& merchantId);
    // Merges the merchants into the one with the largest spend (the first of equal ones, in the
    // set's order), which is returned; absent when fewer than two ids name merchants.
    std::optional<Uuid> mergeMerchants(const ReviewIdSet& merchantIds);
    // One step of a merge: the absorbed merchant's spend, aliases and details join the target.
    void mergeMerchant(const Uuid& absorbedId, const Uuid& targetId);
    // Makes an alias detail a new uncategorized merchant of its own; returns its id.
    std::optional<Uuid> promoteAlias(const Uuid& aliasDetailId);
    // Takes the detail at `position` out of the merchant (written back inside `itemId` when
    // given, else among the uncategorized), with its alias and figures.
    void removeAliasDetail(std::size_t position, const CandidateMerchant& owner,
                           const std::optional<Uuid>& itemId);
    // Makes a new expense proposal from uncategorized merchants; returns its id.
    std::optional<Uuid> createItem(const ReviewIdSet& merchantIds, std::string name,
                                   const Decimal& amount, SimpleFrequency frequency,
                                   std::optional<std::string> tagId,
                                   std::optional<std::string> folderId);
    // Adds uncategorized merchants to a document expense, through the proposal that already
    // stands for it or a new recognized one; returns that proposal's id.
    std::optional<Uuid> addMerchants(const ReviewIdSet& merchantIds, const Item& documentItem);

    // ---- Applying ----

    // Writes the reviewed proposal into the document as one undo step: new expenses with their
    // merchants, the changed merchants of existing expenses, the changed uncategorized merchants.
    // Reads the model and changes none of it.
    ReviewApplyOutcome applyItems(std::optional<std::string> fallbackFolderId = std::nullopt);

    // ---- Observation ----

    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);
    [[nodiscard]] std::uint64_t version() const { return m_version; }

private:
    // Gathers the notices of one public operation, also when it calls others, and delivers them
    // once when the outermost one ends.
    class ChangeScope {
    public:
        explicit ChangeScope(StatementReviewModel& model) : m_model(model) {
            ++m_model.m_scopeDepth;
        }
        ~ChangeScope() {
            if (--m_model.m_scopeDepth == 0) {
                m_model.deliver();
            }
        }
        ChangeScope(const ChangeScope&) = delete;
        ChangeScope& operator=(const ChangeScope&) = delete;

    private:
        StatementReviewModel& m_model;
    };

    void changed(ReviewChanges changes);
    void deliver();
    void markItem(const Uuid& id);
    void markMerchant(const Uuid& id);
    void setPhase(Phase phase);

    void startAnalysis(std::vector<FileParseResult> results, std::vector<MerchantRule> rules);
    [[nodiscard]] std::vector<MerchantRule> merchantRules() const;

    [[nodiscard]] CandidateItem* findItem(const Uuid& itemId);
    [[nodiscard]] CandidateMerchant* findMerchant(const Uuid& merchantId);
    [[nodiscard]] CandidateItem* itemHolding(const Uuid& merchantId);
    // Takes the merchant out of its item, dropping the item when it is left empty.
    CandidateMerchant takeOutOfItem(const Uuid& itemId, const Uuid& merchantId);
    std::vector<CandidateMerchant> takeUnassigned(const ReviewIdSet& merchantIds);

    ReviewStore& m_store;
    StatementAnalyzer& m_analyzer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    Phase m_phase = Phase::empty();
    std::vector<CandidateItem> m_items;
    std::vector<CandidateMerchant> m_unassigned;
    int m_monthCount = 1;
    int m_fileCount = 0;
    int m_transactionCount = 0;
    std::optional<DateRange> m_dateRange;
    std::vector<UnreadStatementFile> m_unreadFiles;
    std::vector<std::string> m_keptHeaderLines;
    std::vector<FileLeftOutRows> m_leftOutRows;
    ReviewIdSet m_dirtyItemIds;
    ReviewIdSet m_dirtyMerchantIds;
    std::optional<Uuid> m_editingId;
    std::string m_editingName;

    std::vector<std::pair<ListenerId, Listener>> m_listeners;
    ListenerId m_nextListener = 1;
    std::uint64_t m_version = 0;
    ReviewChanges m_pending;
    int m_scopeDepth = 0;
};

} // namespace tallyfern
