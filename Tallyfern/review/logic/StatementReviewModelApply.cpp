// Applying a statement review: the one step that writes to the document.
//
// Three passes, in list order: new expenses with all their merchants, the changed merchants of
// existing expenses, the changed uncategorized merchants. Then every document merchant other than
// the one a text was just written to loses that alias text: after a merge or a promote the text
// belongs elsewhere, and a stale copy stored earlier would keep claiming the transactions.
// Everything runs in one store batch, so it undoes as one step.

#include "Tallyfern/review/logic/StatementReviewModel.h"

#include "Model/Records/IDGenerator.h"
#include "Model/Records/UnicodeText.h"
#include "Tallyfern/review/logic/ReviewFigures.h"
#include "Tallyfern/review/logic/ReviewText.h"

#include <algorithm>
#include <map>

namespace tallyfern {

namespace {

std::vector<std::string> sortedOnce(std::vector<std::string> texts) {
    std::stable_sort(texts.begin(), texts.end(), review_text::Less{});
    texts.erase(std::unique(texts.begin(), texts.end(), review_text::same), texts.end());
    return texts;
}

std::vector<std::string> lowercasedAliases(const CandidateMerchant& merchant) {
    std::vector<std::string> aliases;
    aliases.reserve(merchant.aliases.size());
    for (const auto& alias : merchant.aliases) {
        aliases.push_back(unicode_text::lowercased(alias));
    }
    return sortedOnce(std::move(aliases));
}

class ReviewWriter {
public:
    ReviewWriter(ReviewStore& store, ReviewApplyOutcome& outcome)
        : m_store(store), m_outcome(outcome) {}

    // The merchant is linked to the expense given, or to none.
    void applyMerchant(const CandidateMerchant& candidate,
                       const std::optional<std::string>& itemLink) {
        const auto aliases = lowercasedAliases(candidate);
        const std::string writtenId = writeMerchant(candidate, aliases, itemLink);
        for (const auto& alias : aliases) {
            m_claims.emplace(alias, writtenId); // the first writer keeps a shared text
        }
    }

    // Takes the texts just written away from every other document merchant.
    void dropStaleAliases() {
        std::vector<Merchant> trimmed;
        for (const auto& stored : m_store.merchants()) {
            Merchant updated = stored;
            std::erase_if(updated.aliases, [&](const std::string& alias) {
                const auto claim = m_claims.find(unicode_text::lowercased(alias));
                return claim != m_claims.end() && claim->second != stored.merchantId;
            });
            if (updated.aliases != stored.aliases) {
                trimmed.push_back(std::move(updated));
            }
        }
        for (const auto& merchant : trimmed) {
            m_store.updateMerchant(merchant);
            ++m_outcome.merchantsTrimmed;
        }
    }

private:
    std::string writeMerchant(const CandidateMerchant& candidate,
                              const std::vector<std::string>& aliases,
                              const std::optional<std::string>& itemLink) {
        const auto& stored = m_store.merchants();
        const auto existing =
            !candidate.existingMerchantId
                ? stored.end()
                : std::find_if(stored.begin(), stored.end(), [&](const Merchant& merchant) {
                      return merchant.merchantId == *candidate.existingMerchantId;
                  });
        if (existing == stored.end()) {
            Merchant made = Merchant::make(candidate.name, aliases, itemLink);
            m_store.addMerchant(made);
            ++m_outcome.merchantsAdded;
            return made.merchantId;
        }
        Merchant updated = *existing;
        updated.name = candidate.name;
        std::vector<std::string> joined = updated.aliases;
        joined.insert(joined.end(), aliases.begin(), aliases.end());
        updated.aliases = sortedOnce(std::move(joined));
        updated.itemId = itemLink;
        m_store.updateMerchant(updated);
        ++m_outcome.merchantsUpdated;
        return updated.merchantId;
    }

    ReviewStore& m_store;
    ReviewApplyOutcome& m_outcome;
    // Lower-cased alias written → the merchant it went to; canonically equivalent texts are one
    // key.
    std::map<std::string, std::string, review_text::Less> m_claims;
};

bool documentHasItem(const ReviewStore& store, const std::string& itemId) {
    const auto& items = store.items();
    return std::any_of(items.begin(), items.end(),
                       [&](const Item& item) { return item.itemId == itemId; });
}

} // namespace

ReviewApplyOutcome StatementReviewModel::applyItems(std::optional<std::string> fallbackFolderId) {
    ReviewApplyOutcome outcome;
    if (!hasChanges()) {
        return outcome;
    }
    m_store.performBatch(kApplyStepName, [&] {
        ReviewWriter writer(m_store, outcome);
        for (const auto& candidate : m_items) {
            if (candidate.status != CandidateStatus::newProposal ||
                !m_dirtyItemIds.contains(candidate.id)) {
                continue;
            }
            std::string folderId;
            if (candidate.folderId) {
                folderId = *candidate.folderId;
            } else if (fallbackFolderId) {
                folderId = *fallbackFolderId;
            } else if (!m_store.folders().empty()) {
                folderId = m_store.folders().front().folderId;
            }
            std::vector<std::string> tagIds;
            if (candidate.tagId) {
                tagIds.push_back(*candidate.tagId);
            }
            const Item item = Item::make(std::move(folderId), candidate.name, ItemSubtype::expense,
                                         std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                         std::nullopt, std::move(tagIds), m_store.currency(),
                                         AccountTaxStatus::standardDefault);
            const Decimal amount = newExpenseAmount(candidate, m_monthCount);
            std::vector<Payment> payments;
            if (amount > Decimal(0)) {
                payments.emplace_back(IDGenerator::newID(), PaymentPurpose::general, std::nullopt,
                                      std::nullopt, occursFor(candidate.frequency), std::nullopt,
                                      PaymentBasis::fixed, amount, std::nullopt);
            }
            m_store.addItem(item, std::move(payments));
            ++outcome.itemsAdded;
            for (const auto& merchant : candidate.merchants) {
                writer.applyMerchant(merchant, item.itemId);
            }
        }

        for (const auto& candidate : m_items) {
            if (candidate.status != CandidateStatus::recognized ||
                !m_dirtyItemIds.contains(candidate.id) || !candidate.existingItemId) {
                continue;
            }
            if (!documentHasItem(m_store, *candidate.existingItemId)) {
                // A link to a deleted expense would be written for nothing: say so instead.
                outcome.missingExpenses.push_back(candidate.name);
                continue;
            }
            for (const auto& merchant : candidate.merchants) {
                if (m_dirtyMerchantIds.contains(merchant.id)) {
                    writer.applyMerchant(merchant, candidate.existingItemId);
                }
            }
        }

        // A merchant left uncategorized belongs to no expense, also one it was taken out of.
        for (const auto& merchant : m_unassigned) {
            if (m_dirtyMerchantIds.contains(merchant.id)) {
                writer.applyMerchant(merchant, std::nullopt);
            }
        }
        writer.dropStaleAliases();
    });
    return outcome;
}

} // namespace tallyfern
