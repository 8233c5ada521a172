// The analysis of a statement review: from the chosen files to the published proposal.

#include "Tallyfern/review/logic/StatementReviewModel.h"

#include "Model/Records/UnicodeText.h"
#include "Tallyfern/review/logic/ReviewNotes.h"
#include "Tallyfern/review/logic/ReviewText.h"

#include <algorithm>
#include <map>

namespace tallyfern {

// Turns chosen statement files into the proposal the user reviews, reading the document's
// merchants and items but writing nothing to them. Paths are parsed first, while results that are
// already parsed go straight in; both reach startAnalysis, which notes the files left out and
// hands the rest of the work to the analyzer. Its report comes back to buildCandidates, which
// matches merchants against stored aliases and fills the items and the unassigned list. The phase
// goes from analyzing to ready, or to error when files were given and none was analysed. Callbacks
// check m_alive before they touch the model.
void StatementReviewModel::analyze(std::vector<std::filesystem::path> files) {
    ChangeScope scope(*this);
    setPhase(Phase::analyzing());
    // The rules are taken now, from the document as it is when the user starts the analysis.
    auto rules = merchantRules();
    // The callback holds a raw this, so the weak pointer must be tested before any member is used;
    // m_alive dies with the model. The lambda is mutable because the captured rules are moved out
    // when it runs.
    m_analyzer.parseFiles(std::move(files), [this, alive = std::weak_ptr<bool>(m_alive),
                                             rules = std::move(rules)](auto results) mutable {
        if (alive.expired()) {
            return;
        }
        startAnalysis(std::move(results), std::move(rules));
    });
}

// The scope spans both calls, so the phase change and any change to the unread files made inside
// startAnalysis reach listeners as one notice.
void StatementReviewModel::analyze(std::vector<FileParseResult> results) {
    ChangeScope scope(*this);
    setPhase(Phase::analyzing());
    startAnalysis(std::move(results), merchantRules());
}

std::string UnreadStatementFile::text() const {
    const std::string named = "\u201C" + fileName + "\u201D";
    // The name must appear with its curly quotes to count as named. For a.csv, the reason “a.csv”
    // is empty. is returned as it stands, while Empty file. becomes “a.csv”: Empty file.
    if (reason.find(named) != std::string::npos) {
        return reason;
    }
    return named + ": " + reason;
}

std::string StatementReviewModel::unreadFilesText() const {
    std::string text;
    for (const UnreadStatementFile& file : m_unreadFiles) {
        // The line break goes before every entry but the first, so the text neither starts nor
        // ends with a separator.
        text += (text.empty() ? "" : "\n") + file.text();
    }
    return text;
}

std::string StatementReviewModel::leftOutRowsText() const {
    std::string text;
    for (const FileLeftOutRows& file : m_leftOutRows) {
        text += (text.empty() ? "" : "\n") + review_notes::leftOutRowsText(file);
    }
    return text;
}

std::string StatementReviewModel::keptHeaderLinesText() const {
    std::string text;
    for (const std::string& line : m_keptHeaderLines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

void StatementReviewModel::startAnalysis(std::vector<FileParseResult> results,
                                         std::vector<MerchantRule> rules) {
    // Taken before results is moved into the analyzer, because the callback needs it to tell an
    // empty choice from files that all failed.
    const bool hadFiles = !results.empty();
    std::vector<UnreadStatementFile> unread;
    std::vector<std::string> keptHeaders;
    for (const FileParseResult& result : results) {
        using Kind = FileParseResult::Status::Kind;
        // A ready file without a kept header line adds nothing to either list.
        if (result.status.kind == Kind::ready && result.keptHeaderLine) {
            keptHeaders.push_back(
                review_notes::keptHeaderText(result.fileName, *result.keptHeaderLine));
        } else if (result.status.kind == Kind::error) {
            unread.push_back({result.fileName, result.status.message});
        } else if (result.status.kind == Kind::needsMapping) {
            // The mapping's own refusal says more, so it wins; the general reason serves only when
            // the mapping gives none.
            unread.push_back({result.fileName, StatementStagingMapping(result).refusal().value_or(
                                                   kColumnsNotChosenReason)});
        }
    }
    // Comparing first avoids a figures notice when nothing differs. It also clears the lists of an
    // earlier run, since empty new lists differ from filled old ones.
    if (unread != m_unreadFiles || keptHeaders != m_keptHeaderLines) {
        m_unreadFiles = std::move(unread);
        m_keptHeaderLines = std::move(keptHeaders);
        changed(ReviewChange::figures);
    }
    m_analyzer.analyze(
        std::move(results), std::move(rules),
        [this, alive = std::weak_ptr<bool>(m_alive), hadFiles](ExpenseReport report) {
            if (alive.expired()) {
                return;
            }
            // With no files given, a report of zero files is no error: it goes on to
            // buildCandidates and ends in the ready phase with an empty proposal.
            if (hadFiles && report.fileCount == 0) {
                // An empty list would look like statements without spending.
                ChangeScope scope(*this);
                setPhase(Phase::error(std::string(kNothingReadableMessage) + "\n\n" +
                                      unreadFilesText()));
                return;
            }
            buildCandidates(report);
        });
}

std::vector<MerchantRule> StatementReviewModel::merchantRules() const {
    std::vector<MerchantRule> rules;
    rules.reserve(m_store.merchants().size());
    for (const auto& merchant : m_store.merchants()) {
        rules.push_back({merchant.name, merchant.aliases, ExpenseCategory::uncategorized});
    }
    return rules;
}

namespace {

// The document merchants by lower-cased alias, built once for a whole report: each alias leads to
// the first merchant in store order that holds it, which is what a scan in store order finds.
class StoredAliasIndex {
public:
    // The index keeps a reference to the vector and positions in it, so the store's merchants must
    // stay unchanged for as long as the index is used.
    explicit StoredAliasIndex(const std::vector<Merchant>& merchants) : m_merchants(merchants) {
        for (std::size_t i = 0; i < merchants.size(); ++i) {
            for (const auto& alias : merchants[i].aliases) {
                // emplace leaves an existing key alone, so the earliest merchant keeps a shared
                // alias: if merchants 0 and 1 hold Cafe and CAFE, the key cafe leads to 0.
                m_first.emplace(unicode_text::lowercased(alias), i);
            }
        }
    }

    // The merchant of the first alias, in the given order, that any merchant holds.
    [[nodiscard]] std::optional<Merchant> match(const std::vector<std::string>& aliases) const {
        // Alias order outranks store order. For the aliases b, a, with merchant 0 holding a and
        // merchant 1 holding b, the result is merchant 1.
        for (const auto& alias : aliases) {
            const auto found = m_first.find(unicode_text::lowercased(alias));
            if (found != m_first.end()) {
                return m_merchants[found->second];
            }
        }
        return std::nullopt;
    }

private:
    const std::vector<Merchant>& m_merchants;
    std::map<std::string, std::size_t, review_text::Less> m_first;
};

// The merchant's transactions grouped by lower-cased raw description, in order of first
// appearance.
std::vector<StatementReviewModel::AliasGroup> groupByDescription(const MerchantSummary& summary) {
    std::vector<StatementReviewModel::AliasGroup> groups;
    for (const auto& transaction : summary.transactions) {
        std::string key = unicode_text::lowercased(transaction->parsed.description);
        // A linear search over a vector keeps the order of first appearance, which a sorted map
        // would lose. Cafe, Shop, CAFE gives cafe with two transactions, then shop with one.
        const auto found = std::find_if(groups.begin(), groups.end(),
                                        [&](const auto& group) { return group.first == key; });
        if (found == groups.end()) {
            groups.emplace_back(std::move(key), std::vector<TransactionRef>{transaction});
        } else {
            found->second.push_back(transaction);
        }
    }
    return groups;
}

} // namespace

std::optional<Merchant>
StatementReviewModel::findExistingMerchant(const std::vector<std::string>& aliases) const {
    // Builds a whole index for one lookup; code with many lookups should share one index, as
    // buildCandidates does.
    return StoredAliasIndex(m_store.merchants()).match(aliases);
}

std::vector<AliasDetail>
StatementReviewModel::makeAliasDetails(const std::vector<AliasGroup>& groups) {
    std::vector<AliasDetail> details;
    details.reserve(groups.size());
    for (const auto& [key, transactions] : groups) {
        Decimal total;
        for (const auto& transaction : transactions) {
            total += transaction->parsed.amount;
        }
        // Each call draws fresh ids, so details made twice from the same groups are not
        // interchangeable. A group with amounts 4 and 6 gives a total of 10 and a count of 2.
        details.push_back({Uuid::random(), key, key, total, static_cast<int>(transactions.size())});
    }
    return details;
}

namespace {

CandidateMerchant candidateFrom(const MerchantSummary& summary, const StoredAliasIndex& stored) {
    const auto match = stored.match(summary.merchant.aliases);
    std::optional<std::vector<AliasDetail>> details;
    // A single description would only repeat the merchant itself, so details stay absent below two
    // groups.
    if (const auto groups = groupByDescription(summary); groups.size() >= 2) {
        details = StatementReviewModel::makeAliasDetails(groups);
        // Largest spend first; the stable sort leaves equal totals in order of first appearance.
        std::stable_sort(details->begin(), details->end(),
                         [](const auto& a, const auto& b) { return a.totalSpend > b.totalSpend; });
    }
    // A match supplies the stored name and id, but the aliases stay those of the report. The
    // status is newProposal even for a matched merchant; existingMerchantId alone carries the
    // link.
    return CandidateMerchant{
        .id = Uuid::random(),
        .name = match ? match->name : summary.merchant.name,
        .aliases = summary.merchant.aliases,
        .totalSpend = summary.total,
        .transactionCount = summary.transactionCount,
        .existingMerchantId = match ? std::optional<std::string>(match->merchantId) : std::nullopt,
        .categoryHint = summary.merchant.category,
        .status = CandidateStatus::newProposal,
        .aliasDetails = std::move(details),
    };
}

} // namespace

void StatementReviewModel::buildCandidates(const ExpenseReport& report) {
    ChangeScope scope(*this);
    // Monthly figures divide by this count, so a report without months counts as 1 rather than 0.
    m_monthCount = std::max<int>(1, static_cast<int>(report.months.size()));
    m_fileCount = report.fileCount;
    m_transactionCount = static_cast<int>(report.overall.transactions.size());
    m_dateRange = report.overall.dateRange;
    m_leftOutRows = report.leftOut;
    changed(ReviewChange::figures);

    // Candidates of linked document merchants gather by item, in order of first arrival.
    std::vector<std::pair<std::string, std::vector<CandidateMerchant>>> groups;
    std::vector<CandidateMerchant> unassigned;
    const auto& stored = m_store.merchants();
    const StoredAliasIndex storedAliases(stored);
    for (const auto& summary : report.overall.merchantBreakdown) {
        CandidateMerchant candidate = candidateFrom(summary, storedAliases);
        const auto linked =
            !candidate.existingMerchantId
                ? stored.end()
                : std::find_if(stored.begin(), stored.end(), [&](const Merchant& merchant) {
                      return merchant.merchantId == *candidate.existingMerchantId;
                  });
        // Two cases end here: no stored merchant matched, or the matched one is linked to no item.
        // Testing for end first keeps the dereference valid.
        if (linked == stored.end() || !linked->itemId) {
            unassigned.push_back(std::move(candidate));
            continue;
        }
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& entry) {
            return entry.first == *linked->itemId;
        });
        if (group == groups.end()) {
            groups.emplace_back(*linked->itemId, std::vector<CandidateMerchant>{});
            groups.back().second.push_back(std::move(candidate));
        } else {
            group->second.push_back(std::move(candidate));
        }
    }

    std::vector<CandidateItem> items;
    const auto& documentItems = m_store.items();
    for (auto& group : groups) {
        const std::string& itemId = group.first;
        auto& merchants = group.second;
        const auto found = std::find_if(documentItems.begin(), documentItems.end(),
                                        [&](const Item& item) { return item.itemId == itemId; });
        if (found == documentItems.end()) {
            // The link names an item that is gone: its merchants count as unlinked.
            std::move(merchants.begin(), merchants.end(), std::back_inserter(unassigned));
            // These join after the merchants that were unlinked from the start, and keep their
            // existingMerchantId.
            continue;
        }
        // The candidate gets an id of its own; existingItemId is what ties it to the document
        // expense. Name, tag and folder are taken from that expense, not from the statements.
        items.push_back(CandidateItem{.id = Uuid::random(),
                                      .name = found->name,
                                      .existingItemId = itemId,
                                      .tagId = firstTag(*found),
                                      .merchants = std::move(merchants),
                                      .status = CandidateStatus::recognized,
                                      .folderId = found->folderId});
    }

    // Both lists are built aside and moved in together, so the members never hold a half-built
    // proposal.
    m_items = std::move(items);
    m_unassigned = std::move(unassigned);
    changed(ReviewChange::proposal);
    // Ready is set last but inside the same scope, so listeners hear of figures, proposal and
    // phase together.
    setPhase(Phase::ready());
}

} // namespace tallyfern
