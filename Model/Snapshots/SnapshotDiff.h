#pragma once

// The comparison of two captures of one scenario, an earlier ("prior") and a later ("current")
// one, in one currency: the balance lines, the items whose yearly income or expenses changed,
// the part of an income change that a new share count causes, the holdings whose price moved
// apart from the rest, and the items only on one side. Built in one call, never stored.
//
// Policies:
// - Only rows in the diff's currency take part; rows are matched by item id, and a later row
//   with an id already seen in the same capture replaces the earlier one.
// - The summary lines are the snapshot summary's figures of each side (SnapshotSummary), the
//   same function the history's rows use, so a day's "Income" and "Expenses" read alike in the
//   table and in the comparison: twelve months projected from the side's month.
// - The per-item yearly amounts come from the payments active on the capture's own day, priced
//   with the row's share count; the twelve-month total they fall back on starts in the month of
//   `today`, which the caller passes in (so an old diff can change from one day to the next).
// - All amounts are exact decimals; nothing is rounded. Equal sort keys keep a fixed order: added
//   items, then removed ones, then the others, each by item id.
// Threads: a pure value; building one touches no shared state.

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Records/Currency.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class SnapshotDiff {
public:
    struct SummaryField {
        std::string label;
        Decimal prior;
        Decimal current;
        // The line's change, exact: what the comparison's row and its narrative both tell, each
        // rounding it once as they write it.
        [[nodiscard]] Decimal change() const { return current - prior; }
        friend bool operator==(const SummaryField&, const SummaryField&) = default;
    };

    enum class ChangeKind { amountChanged, added, removed };

    struct CashFlowChange {
        std::string itemId;
        std::string name;
        ItemSubtype subtype;
        ChangeKind kind;
        Decimal prior;   // amountChanged only
        Decimal current; // amountChanged only
        Decimal yearlyDelta;
        friend bool operator==(const CashFlowChange&, const CashFlowChange&) = default;
    };

    struct ShareChange {
        std::string itemId;
        std::string name;
        std::optional<std::string> symbol;
        Decimal priorShares;
        Decimal currentShares;
        Decimal yearlyIncomeImpact;
        friend bool operator==(const ShareChange&, const ShareChange&) = default;
    };

    struct InvestmentMover {
        std::string itemId;
        std::string name;
        std::optional<std::string> symbol;
        Decimal priorValue;
        Decimal currentValue;
        Decimal excessReturn; // a fraction: 0.05 is five points better than the whole
        friend bool operator==(const InvestmentMover&, const InvestmentMover&) = default;
    };

    struct ItemStub {
        std::string itemId;
        std::string name;
        ItemSubtype subtype;
        std::optional<Decimal> marketValue;
        friend bool operator==(const ItemStub&, const ItemStub&) = default;
    };

    // One side of the comparison: the capture's day and its rows.
    struct Side {
        Day day;
        const std::vector<ItemSnapshot>& rows;
    };

    SnapshotDiff(const Side& prior, const Side& current, Currency currency, const Day& today);

    [[nodiscard]] const Day& prior() const { return m_prior; }
    [[nodiscard]] const Day& current() const { return m_current; }
    [[nodiscard]] Currency currency() const { return m_currency; }
    // "Net Worth", "Investment", "Accounts", "Debt", "Assets", "Income", "Expenses" in that
    // order, leaving out the lines that are zero on both sides.
    [[nodiscard]] const std::vector<SummaryField>& summaryFields() const { return m_summary; }
    [[nodiscard]] const std::vector<CashFlowChange>& incomeChanges() const {
        return m_incomeChanges;
    }
    [[nodiscard]] const std::vector<CashFlowChange>& expenseChanges() const {
        return m_expenseChanges;
    }
    [[nodiscard]] const std::vector<ShareChange>& shareChanges() const { return m_shareChanges; }
    [[nodiscard]] const std::vector<InvestmentMover>& investmentMovers() const {
        return m_movers;
    }
    [[nodiscard]] const std::vector<ItemStub>& added() const { return m_added; }
    [[nodiscard]] const std::vector<ItemStub>& removed() const { return m_removed; }

    // The yearly amount of a row's payments active on `day`, priced with `shares`.
    [[nodiscard]] static Decimal yearlyAmount(const ItemSnapshot& row, const Day& day,
                                              const Decimal& shares, const Day& today);

private:
    Day m_prior;
    Day m_current;
    Currency m_currency;
    std::vector<SummaryField> m_summary;
    std::vector<CashFlowChange> m_incomeChanges;
    std::vector<CashFlowChange> m_expenseChanges;
    std::vector<ShareChange> m_shareChanges;
    std::vector<InvestmentMover> m_movers;
    std::vector<ItemStub> m_added;
    std::vector<ItemStub> m_removed;
};

} // namespace tallyfern
