// Random sequences of review edits, seeded so every run is the same: after each edit the
// proposal must still hold together, and saving at the end must write consistent merchants.

#include "StatementReviewTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace tallyfern {
namespace {

using test::ReviewFixture;
using test::spend;
using test::storedExpense;
using test::storedMerchant;

// The two sums that no edit may change, whether taken over a whole proposal or over the
// descriptions of one merchant.
struct Totals {
    Decimal spend;
    int transactions = 0;
};

// Collects uncategorized merchants first, then those inside expenses. The pointers lead into the
// model's own lists, so they must be used before the next edit and never kept across one.
std::vector<const CandidateMerchant*> allMerchants(const StatementReviewModel& model) {
    std::vector<const CandidateMerchant*> merchants;
    for (const auto& merchant : model.unassignedMerchants()) {
        merchants.push_back(&merchant);
    }
    for (const auto& item : model.items()) {
        for (const auto& merchant : item.merchants) {
            merchants.push_back(&merchant);
        }
    }
    return merchants;
}

Totals totalsOf(const StatementReviewModel& model) {
    Totals totals;
    for (const auto* merchant : allMerchants(model)) {
        totals.spend += merchant->totalSpend;
        totals.transactions += merchant->transactionCount;
    }
    return totals;
}

// The rules every edit keeps.
void expectConsistent(const StatementReviewModel& model, const Totals& start) {
    // Expenses, merchants and alias details share one set, so an id may not be used twice even by
    // records of different kinds.
    std::set<std::string> ids;
    const auto unique = [&](const Uuid& id) {
        EXPECT_TRUE(ids.insert(id.toString()).second) << "id used twice: " << id.toString();
    };
    std::map<std::string, CandidateStatus> itemStatus;
    for (const auto& item : model.items()) {
        unique(item.id);
        EXPECT_FALSE(item.merchants.empty()) << "no item is left without merchants";
        EXPECT_NE(item.status, CandidateStatus::dismissed);
        // The two go together: an expense is recognized exactly when it is linked to one in the
        // document.
        EXPECT_EQ(item.status == CandidateStatus::recognized, item.existingItemId.has_value());
    }
    for (const auto* merchant : allMerchants(model)) {
        unique(merchant->id);
        EXPECT_EQ(merchant->status, CandidateStatus::newProposal);
        if (!merchant->aliasDetails) {
            continue;
        }
        // Details are either absent or list at least two descriptions. An edit that leaves only
        // one must drop the list.
        EXPECT_GE(merchant->aliasDetails->size(), 2u);
        Totals details;
        for (const auto& detail : *merchant->aliasDetails) {
            unique(detail.id);
            details.spend += detail.totalSpend;
            details.transactions += detail.transactionCount;
        }
        // The descriptions must add up to their merchant exactly. In the sample, Lunch starts as
        // 12 + 7.5 + 7.5 = 27, and promoting one of them has to take its share out of that total.
        EXPECT_EQ(details.spend, merchant->totalSpend) << merchant->name;
        EXPECT_EQ(details.transactions, merchant->transactionCount) << merchant->name;
    }
    // Edits move spending around; they never make or lose any.
    const Totals now = totalsOf(model);
    EXPECT_EQ(now.spend, start.spend);
    EXPECT_EQ(now.transactions, start.transactions);
}

// Makes random edits on one review and remembers which merchants were merged away. It holds the
// review by reference, so the review must outlive it. The seed fixes the random choices.
class EditSequence {
public:
    EditSequence(ReviewFixture& review, unsigned seed) : m_review(review), m_random(seed) {}

    // One random edit; returns its name for the failure trace.
    std::string step() {
        auto& model = m_review.model;
        // Eight numbered edits and the default make nine, so the count passed to pick must grow
        // with a new case; otherwise the default would never be reached.
        switch (pick(9)) {
        case 0: {
            // Covers a name with spaces around it, a blank one, a leading tab, and a plain one
            // that several records can end up sharing.
            const char* texts[] = {"  Renamed  ", "   ", "\tX", "Same"};
            model.beginRename(anyId());
            model.setEditingName(texts[pick(4)]);
            model.commitRename();
            return "rename";
        }
        case 1:
            model.setTag(anyItemId(), pick(2) ? std::optional<std::string>("tag") : std::nullopt);
            return "tag";
        case 2:
            model.assignMerchant(anyMerchantId(), anyItemId());
            return "assign";
        case 3:
            model.moveMerchant(anyMerchantId(), anyItemId());
            return "move";
        case 4:
            model.moveToUncategorized(anyMerchantId());
            return "move to uncategorized";
        case 5:
            merge();
            return "merge";
        case 6:
            model.promoteAlias(anyDetailId());
            return "promote";
        case 7:
            // The amount is 0, 1 or 2, so expenses with an entered amount of zero are part of the
            // sequences too.
            model.createItem(someMerchantIds(), "New", Decimal(pick(3)), SimpleFrequency::yearly,
                             std::nullopt, std::nullopt);
            return "create";
        default:
            // The target is a document expense, not a row of the review. It may or may not still
            // be in the proposal after the earlier edits.
            model.addMerchants(someMerchantIds(), pick(2) ? m_documentA : m_documentB);
            return "add to expense";
        }
    }

    // Ids that must still be marked: all marked before, less the merchants a merge absorbed.
    void expectDirtySetsOnlyGrow(const ReviewIdSet& items, const ReviewIdSet& merchants) const {
        // Expenses get no exception: one that disappeared with its last merchant must stay marked.
        for (const auto& id : items) {
            EXPECT_TRUE(m_review.model.dirtyItemIds().contains(id));
        }
        for (const auto& id : merchants) {
            // Absorbed merchants are collected over the whole sequence. Any other merchant that
            // loses its mark is a failure, because its change would not be saved.
            EXPECT_TRUE(m_review.model.dirtyMerchantIds().contains(id) || m_absorbed.contains(id));
        }
    }

private:
    // The distribution includes both ends, so pick(4) gives 0 to 3. The count must be at least 1,
    // which is why anyOf checks for an empty list before it picks.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    template <class T> T anyOf(const std::vector<T>& ids) {
        // Now and then an id that names nothing, which every edit must shrug off.
        if (ids.empty() || pick(10) == 0) {
            return Uuid::random();
        }
        return ids[static_cast<std::size_t>(pick(static_cast<int>(ids.size())))];
    }
    Uuid anyMerchantId() {
        std::vector<Uuid> ids;
        for (const auto* merchant : allMerchants(m_review.model)) {
            ids.push_back(merchant->id);
        }
        return anyOf(ids);
    }
    Uuid anyItemId() {
        std::vector<Uuid> ids;
        for (const auto& item : m_review.model.items()) {
            ids.push_back(item.id);
        }
        return anyOf(ids);
    }
    Uuid anyDetailId() {
        std::vector<Uuid> ids;
        for (const auto* merchant : allMerchants(m_review.model)) {
            // value_or returns a copy that lives as long as the loop. A merchant without details
            // adds nothing.
            for (const auto& detail : merchant->aliasDetails.value_or(std::vector<AliasDetail>{})) {
                ids.push_back(detail.id);
            }
        }
        return anyOf(ids);
    }
    Uuid anyId() {
        switch (pick(3)) {
        case 0:
            return anyItemId();
        case 1:
            return anyMerchantId();
        default:
            return anyDetailId();
        }
    }
    ReviewIdSet someMerchantIds() {
        ReviewIdSet ids;
        // Counting down to zero inclusive makes one to four draws: a pick of 3 runs for 3, 2, 1
        // and 0. The set can end up smaller, since the same merchant may be drawn twice.
        for (int n = pick(4); n >= 0; --n) {
            ids.insert(anyMerchantId());
        }
        return ids;
    }
    void merge() {
        const ReviewIdSet ids = someMerchantIds();
        // Notes which ids exist before merging, because the absorbed ones can no longer be looked
        // up afterwards.
        std::vector<Uuid> found;
        for (const auto& id : ids) {
            if (m_review.model.merchant(id)) {
                found.push_back(id);
            }
        }
        const auto survivor = m_review.model.mergeMerchants(ids);
        // A merge needs two merchants that exist. With one real id and two that name nothing, it
        // must return no survivor.
        EXPECT_EQ(survivor.has_value(), found.size() >= 2);
        for (const auto& id : found) {
            if (survivor && id != *survivor) {
                m_absorbed.insert(id);
                EXPECT_FALSE(m_review.model.merchant(id).has_value());
            }
        }
    }

    ReviewFixture& m_review;
    std::mt19937 m_random;
    ReviewIdSet m_absorbed;
    // These two match the stored expenses in buildSample by id, name and folder. Keep them in
    // step, or saved merchants could link to expenses the store does not have.
    Item m_documentA = storedExpense("doc-a", "Coffee", "f", {"tag-a"});
    Item m_documentB = storedExpense("doc-b", "Travel", "g");
};

void buildSample(ReviewFixture& review) {
    // Bean and Taxi start inside known expenses, and Books is a known merchant without one. Lunch,
    // Gas and Gym are new to the document, so the edits meet all three situations.
    review.store.storedItems = {storedExpense("doc-a", "Coffee", "f", {"tag-a"}),
                                storedExpense("doc-b", "Travel", "g")};
    review.store.storedMerchants = {storedMerchant("m-bean", "Bean", {"bean 1"}, "doc-a"),
                                    storedMerchant("m-taxi", "Taxi", {"taxi"}, "doc-b"),
                                    storedMerchant("m-book", "Books", {"book"})};
    // Bean 2 appears in two spellings that differ only in case. Lunch has three descriptions, two
    // of them with equal spend, so a first promotion leaves two and a second drops the list.
    review.build({spend("Bean", "BEAN 1", "4.10", 1), spend("Bean", "BEAN 2", "3.30", 2),
                  spend("Bean", "Bean 2", "0.05", 3), spend("Taxi", "TAXI", "22"),
                  spend("Books", "BOOK", "9.99", 2), spend("Lunch", "LUNCH A", "12"),
                  spend("Lunch", "LUNCH B", "7.5"), spend("Lunch", "LUNCH C", "7.5"),
                  spend("Gas", "GAS", "40"), spend("Gym", "GYM", "30", 3)});
}

TEST(ReviewEditProperties, RandomEditsKeepTheProposalWhole) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ReviewFixture review;
        buildSample(review);
        const Totals start = totalsOf(review.model);
        // Checks the untouched proposal first, so that a later failure can be put down to an edit.
        expectConsistent(review.model, start);
        EditSequence edits(review, seed);
        for (int n = 0; n < 40; ++n) {
            // Copies of both sets, since the edit below changes the model's own.
            const ReviewIdSet items = review.model.dirtyItemIds();
            const ReviewIdSet merchants = review.model.dirtyMerchantIds();
            // The edit itself runs inside this macro, whose argument is the name that step()
            // returns. Removing the trace would remove the edit. The name stays attached to
            // failures until the end of the loop body.
            SCOPED_TRACE(edits.step());
            expectConsistent(review.model, start);
            edits.expectDirtySetsOnlyGrow(items, merchants);
            // Stops at the first broken edit, because everything after it would fail as well and
            // hide the cause.
            if (::testing::Test::HasFailure()) {
                return;
            }
        }

        review.model.applyItems();
        // No alias text is stored twice, so no stale copy can claim a transaction.
        std::set<std::string> aliases;
        for (const auto& merchant : review.store.storedMerchants) {
            for (const auto& alias : merchant.aliases) {
                // The set spans all stored merchants, so a text left on an old record after a
                // merge or promotion shows up here as a duplicate.
                EXPECT_TRUE(aliases.insert(alias).second) << alias;
            }
            EXPECT_TRUE(std::is_sorted(merchant.aliases.begin(), merchant.aliases.end()));
            // A merchant without a link is fine, but a link has to lead to an expense in the
            // store, including those created by this save.
            if (merchant.itemId) {
                EXPECT_TRUE(
                    std::any_of(review.store.storedItems.begin(), review.store.storedItems.end(),
                                [&](const Item& item) { return item.itemId == *merchant.itemId; }))
                    << merchant.name << " links to an expense that does not exist";
            }
        }
        // One batch at most, and none when the edits left nothing to write.
        EXPECT_LE(review.store.batchNames.size(), 1u);
    }
}

} // namespace
} // namespace tallyfern
