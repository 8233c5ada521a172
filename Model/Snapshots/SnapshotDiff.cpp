/*
 * Compares two captures of item rows in one currency and keeps the differences as plain lists. The
 * constructor matches the rows by item id, takes the balance and total lines from a full summary
 * of each side, and lets Builder walk the matched ids for the cash flow, share and price changes.
 * The summary lines come from a projection while the per-item amounts come from yearlyAmount(), so
 * the two need not add up to each other. The indexes only point into the caller's rows, but the
 * finished lists hold copies, so the rows need to live no longer than the constructor call.
 */
#include "Model/Snapshots/SnapshotDiff.h"

#include "Model/Records/PaymentCategory.h"
#include "Model/Payments/MonthQuarterYear.h"
#include "Model/Records/SharesOnDay.h"
#include "Model/Snapshots/SnapshotSummary.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>

namespace tallyfern {
namespace {

using RowIndex = std::map<std::string, const ItemSnapshot*>;

// The ids of both captures sorted into three disjoint lists. An added or common id is a key of
// `current`, and a removed or common id is a key of `prior`, which is what lets the code below use
// at() without a check. The lists are filled by walking the maps, so they are in id order, and the
// later stable sorts rely on that for ties.
struct Matched {
    RowIndex prior;
    RowIndex current;
    std::vector<std::string> added;
    std::vector<std::string> removed;
    std::vector<std::string> common;
};

// The index points into `rows`, which must stay alive and unchanged while it is used. An item
// whose currency differs between the captures is found in one index at most for a given currency,
// so it counts as added or removed rather than changed.
RowIndex indexRows(const std::vector<ItemSnapshot>& rows, Currency currency) {
    RowIndex index;
    for (const auto& row : rows) {
        if (row.currency() == currency) {
            index[row.itemId()] = &row; // a later row with the same id wins
        }
    }
    return index;
}

Matched match(const std::vector<ItemSnapshot>& prior, const std::vector<ItemSnapshot>& current,
              Currency currency) {
    Matched m{indexRows(prior, currency), indexRows(current, currency), {}, {}, {}};
    for (const auto& [id, row] : m.current) {
        (m.prior.count(id) != 0 ? m.common : m.added).push_back(id);
    }
    for (const auto& [id, row] : m.prior) {
        if (m.current.count(id) == 0) {
            m.removed.push_back(id);
        }
    }
    return m;
}

// A row without a category matches none, so it never enters the income or expense lists.
bool hasCategory(const ItemSnapshot& row, PaymentCategory category) {
    return row.paymentCategory() && *row.paymentCategory() == category;
}

// The full summary of one side: its balances and the twelve months of income and expenses
// projected from its month, as the history's row of that day computes them. Income and expenses
// do not depend on a tax profile, so none is used.
SnapshotSummary summaryOf(const SnapshotDiff::Side& side, Currency currency) {
    // The imported flag is passed as false because none of the compared figures depends on it.
    return SnapshotSummary(Snapshot(side.day, makeRows(side.rows), false, std::nullopt), currency,
                           std::nullopt);
}

// Largest absolute value first, so -900 comes before 500. The sort must be stable, since equal
// magnitudes keep the order in which the caller appended them.
template <typename T, typename Key> void sortByMagnitude(std::vector<T>& list, Key key) {
    std::stable_sort(list.begin(), list.end(),
                     [&](const T& a, const T& b) { return key(a).abs() > key(b).abs(); });
}

// The standard string order: Unicode scalar order of the canonically composed forms, which is
// the byte order of their UTF-8.
std::string sortKey(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // Without a normalizer the raw text serves as the key, so the list is still ordered, by plain
    // bytes.
    if (U_FAILURE(status) || nfc == nullptr) {
        return text;
    }
    // An accented letter stored as one code point and the same letter stored as base plus
    // combining mark get the same key here, so two spellings of one name sort together.
    icu::UnicodeString normal = nfc->normalize(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status)) {
        return text;
    }
    std::string out;
    normal.toUTF8String(out);
    return out;
}

// Orders the items by name, with each key computed once instead of in every comparison. Items with
// equal names stay in id order. `rows` must be the index the ids came from, as at() throws for an
// id it does not hold.
std::vector<SnapshotDiff::ItemStub> itemStubs(const std::vector<std::string>& ids,
                                              const RowIndex& rows) {
    std::vector<std::pair<std::string, SnapshotDiff::ItemStub>> keyed;
    for (const auto& id : ids) {
        const ItemSnapshot& row = *rows.at(id);
        keyed.push_back({sortKey(row.name()),
                         {row.itemId(), row.name(), row.subtype(), row.marketValue()}});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SnapshotDiff::ItemStub> stubs;
    stubs.reserve(keyed.size());
    for (auto& entry : keyed) {
        stubs.push_back(std::move(entry.second));
    }
    return stubs;
}

// Works out the change lists from a Matched that it only refers to, so it must not outlive it.
// Each side's payments are chosen by that side's own day, while `today` is the same for both.
struct Builder {
    const Matched& m;
    Day priorDay;
    Day currentDay;
    Day today;

    [[nodiscard]] Decimal amount(const ItemSnapshot& row, const Day& day) const {
        return SnapshotDiff::yearlyAmount(row, day, row.shareCount(), today);
    }

    // Added and removed items of the category, in that order.
    void addedAndRemoved(PaymentCategory category,
                         std::vector<SnapshotDiff::CashFlowChange>& out) const {
        // An added item counts with its whole yearly amount and a removed one with the amount
        // negated: a removed row that paid 1200 a year gives -1200. Rows whose amount is zero are
        // left out.
        for (const auto& id : m.added) {
            const ItemSnapshot& row = *m.current.at(id);
            if (hasCategory(row, category)) {
                const Decimal y = amount(row, currentDay);
                if (!y.isZero()) {
                    out.push_back({id, row.name(), row.subtype(),
                                   SnapshotDiff::ChangeKind::added, {}, {}, y});
                }
            }
        }
        for (const auto& id : m.removed) {
            const ItemSnapshot& row = *m.prior.at(id);
            if (hasCategory(row, category)) {
                const Decimal y = amount(row, priorDay);
                if (!y.isZero()) {
                    out.push_back({id, row.name(), row.subtype(),
                                   SnapshotDiff::ChangeKind::removed, {}, {}, y.negated()});
                }
            }
        }
    }

    // Fills `out` for one category and, where `shareOut` is given, moves the part of a change due
    // to a new share count there.
    void changes(PaymentCategory category, std::vector<SnapshotDiff::CashFlowChange>& out,
                 std::vector<SnapshotDiff::ShareChange>* shareOut) const {
        addedAndRemoved(category, out);
        for (const auto& id : m.common) {
            const ItemSnapshot& p = *m.prior.at(id);
            const ItemSnapshot& c = *m.current.at(id);
            const bool pHas = hasCategory(p, category);
            const bool cHas = hasCategory(c, category);
            if (!pHas && !cHas) {
                continue;
            }
            // A side without the category counts as zero, so a common item that gains or loses it
            // appears as a changed amount, not as added or removed.
            const Decimal pAmount = pHas ? amount(p, priorDay) : Decimal();
            const Decimal cAmount = cHas ? amount(c, currentDay) : Decimal();
            if (cAmount == pAmount) {
                continue;
            }
            const Decimal pShares = p.shareCount();
            const Decimal cShares = c.shareCount();
            if (shareOut != nullptr && cHas && pShares != cShares) {
                // The current payments priced at the old share count divide the change in two.
                // With 10 shares paying 2 each a year before and 15 paying 3 now, the amounts are
                // 20 and 45 and y0 is 30: s = 15 comes from the shares and r = 10 from the
                // payments, together the full 25.
                const Decimal y0 = SnapshotDiff::yearlyAmount(c, currentDay, pShares, today);
                const Decimal s = cAmount - y0;
                if (!s.isZero()) {
                    shareOut->push_back({id, c.name(), c.symbol(), pShares, cShares, s});
                }
                const Decimal r = y0 - pAmount;
                if (!r.isZero()) {
                    // The entry ends at y0 rather than cAmount, so its delta still equals current
                    // minus prior and the share part is not told twice.
                    out.push_back({id, c.name(), c.subtype(),
                                   SnapshotDiff::ChangeKind::amountChanged, pAmount, y0, r});
                }
                continue;
            }
            out.push_back({id, c.name(), c.subtype(), SnapshotDiff::ChangeKind::amountChanged,
                           pAmount, cAmount, cAmount - pAmount});
        }
        sortByMagnitude(out, [](const auto& change) { return change.yearlyDelta; });
        if (shareOut != nullptr) {
            sortByMagnitude(*shareOut, [](const auto& change) { return change.yearlyIncomeImpact; });
        }
    }

    // Finds the holdings whose price moved apart from the whole. Both values use the prior share
    // count, so buying or selling does not look like a price move.
    [[nodiscard]] std::vector<SnapshotDiff::InvestmentMover> movers() const {
        std::vector<SnapshotDiff::InvestmentMover> candidates;
        std::vector<Decimal> ratios;
        Decimal priorTotal;
        Decimal currentTotal;
        for (const auto& id : m.common) {
            const ItemSnapshot& p = *m.prior.at(id);
            const ItemSnapshot& c = *m.current.at(id);
            const bool holding =
                p.subtype() == ItemSubtype::stock || p.subtype() == ItemSubtype::crypto;
            // The prior price is a divisor below and must be above zero. The current price need
            // only exist; a price of zero gives a ratio of -1.
            if (!holding || !p.marketPrice() || !(*p.marketPrice() > Decimal()) ||
                !c.marketPrice()) {
                continue;
            }
            const Decimal& pPrice = *p.marketPrice();
            const Decimal& cPrice = *c.marketPrice();
            const Decimal shares = p.shareCount();
            const Decimal priorValue = shares * pPrice;
            const Decimal currentValue = shares * cPrice;
            priorTotal += priorValue;
            currentTotal += currentValue;
            // ratios[i] belongs to candidates[i], so both are pushed together. The excess return
            // stays empty until the totals over all candidates are known.
            ratios.push_back((cPrice - pPrice) / pPrice);
            candidates.push_back({id, c.name(), c.symbol(), priorValue, currentValue, {}});
        }
        // Covers the case of no candidates as well as holdings with no shares, and keeps the
        // division below away from zero.
        if (!(priorTotal > Decimal())) {
            return {};
        }
        // The return of all candidates together, weighted by prior value. If A goes from 1000 to
        // 1100 and B stays at 3000, this is 100 / 4000 = 0.025, so A's excess is 0.075 and B's is
        // -0.025. A is kept; B passes the 0.02 test but its value did not move by 100, so it is
        // dropped.
        const Decimal portfolio = (currentTotal - priorTotal) / priorTotal;
        std::vector<SnapshotDiff::InvestmentMover> kept;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            auto& candidate = candidates[i];
            candidate.excessReturn = ratios[i] - portfolio;
            if (candidate.excessReturn.abs() >= Decimal::precise("0.02") &&
                (candidate.currentValue - candidate.priorValue).abs() >= Decimal(100)) {
                kept.push_back(candidate);
            }
        }
        sortByMagnitude(kept, [](const auto& mover) { return mover.excessReturn; });
        if (kept.size() > 3) {
            kept.resize(3);
        }
        return kept;
    }
};

} // namespace

Decimal SnapshotDiff::yearlyAmount(const ItemSnapshot& row, const Day& day, const Decimal& shares,
                                   const Day& today) {
    // With no payment active on the day the amount is zero. The shares come from the argument and
    // not from the row, which lets changes() price the current payments at the earlier count.
    const std::vector<Payment> payments = active(row.payments(), day);
    if (payments.empty()) {
        return {};
    }
    return monthQuarterYear(payments, row.currency(), FixedSharesOnDay(shares), today).yearly();
}

SnapshotDiff::SnapshotDiff(const Side& prior, const Side& current, Currency currency,
                           const Day& today)
    : m_prior(prior.day), m_current(current.day), m_currency(currency) {
    const Matched m = match(prior.rows, current.rows, currency);
    // The same figures, under the same names, as the history's rows show for each day.
    const auto p = summaryOf(prior, currency);
    const auto c = summaryOf(current, currency);
    // The narrative finds its line by the text "Net Worth", so a change of that label must be made
    // there too.
    const SummaryField lines[] = {
        {"Net Worth", p.netWorth(), c.netWorth()},
        {"Investment", p.investment(), c.investment()},
        {"Accounts", p.balance(), c.balance()},
        {"Debt", p.liability(), c.liability()},
        {"Assets", p.asset(), c.asset()},
        {"Income", p.income(), c.income()},
        {"Expenses", p.expenses(), c.expenses()},
    };
    for (const auto& line : lines) {
        if (!line.prior.isZero() || !line.current.isZero()) {
            m_summary.push_back(line);
        }
    }
    const Builder builder{m, prior.day, current.day, today};
    // Only income passes a share list; for expenses the whole change stays in one entry.
    builder.changes(PaymentCategory::income, m_incomeChanges, &m_shareChanges);
    builder.changes(PaymentCategory::expense, m_expenseChanges, nullptr);
    m_movers = builder.movers();
    // Each id list goes with the index of the side that holds it.
    m_added = itemStubs(m.added, m.current);
    m_removed = itemStubs(m.removed, m.prior);
}

} // namespace tallyfern
