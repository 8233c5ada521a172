#pragma once

// Seventeen figures of one snapshot's rows in one currency: the day and origin of the snapshot,
// net worth, balances by item type, investments by tax status and, for a full summary, twelve
// months of income, expenses, taxes and cash flow projected from the rows' payments. Rows are
// summed as they are: nothing is converted between currencies and nothing is rounded; a row of
// another currency than the summary's is ignored.
//
// Policies:
// - The signed value of a row is what it adds to net worth (`netWorthValue`, NetWorth.h): its
//   market value, negative for credit cards, loans, mortgages and lines of credit and with its
//   own sign otherwise; a row without a share summary has no value and counts nowhere.
// - The flow figures come from one projector run of twelve monthly periods from the first day
//   of the snapshot's month, taxed annualized under the snapshot's year with the tax profile the
//   caller chooses (the snapshot's own stored profile is not consulted; none means no taxes),
//   without projection rules. `deferredExpense` is always zero: no projector figure feeds it.
// - The seven flow figures (income to reinvestment) stay zero in a balance-only summary, which
//   runs no projector.
// Threads: pure values and functions, safe on any thread.

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Records/Currency.h"
#include "Model/Records/ItemType.h"
#include "Model/Scheduling/Day.h"
#include "Model/Snapshots/Snapshot.h"
#include "Model/Records/AccountTaxStatus.h"
#include "Model/Taxes/TaxProfile.h"
#include "Platform/Decimal.h"

#include <map>
#include <optional>
#include <vector>

namespace tallyfern {

class Clock;

class BalanceTotals {
public:
    explicit BalanceTotals(const std::vector<ItemSnapshot>& items);
    explicit BalanceTotals(const ItemSnapshotRows& items);
    BalanceTotals() = default;

    [[nodiscard]] const Decimal& netWorth() const { return m_netWorth; }
    // Zero for a type or status without a valued row.
    [[nodiscard]] Decimal typeTotal(ItemType type) const;
    [[nodiscard]] Decimal investmentTotal(AccountTaxStatus status) const;
    [[nodiscard]] const std::map<ItemType, Decimal>& typeTotals() const { return m_typeTotals; }
    [[nodiscard]] const std::map<AccountTaxStatus, Decimal>& invByTax() const { return m_invByTax; }

    // Adds one row (of any currency: the caller filters).
    void add(const ItemSnapshot& row);

private:
    Decimal m_netWorth;
    std::map<ItemType, Decimal> m_typeTotals;
    std::map<AccountTaxStatus, Decimal> m_invByTax;
};

class SnapshotSummary {
public:
    // The full summary of the snapshot's rows in `currency`, flows projected with `taxProfile`.
    SnapshotSummary(const Snapshot& snapshot, Currency currency,
                    const std::optional<TaxProfile>& taxProfile);

    // One full summary per currency among the snapshot's rows, ordered by the currencies'
    // three-letter codes; none for a snapshot without rows.
    [[nodiscard]] static std::vector<SnapshotSummary>
    summaries(const Snapshot& snapshot, const std::optional<TaxProfile>& taxProfile);

    // The balance-only summary of the snapshot's rows in `currency`.
    [[nodiscard]] static SnapshotSummary balancesOf(const Snapshot& snapshot, Currency currency);
    // The balance-only summary of the rows of `currency` among `items`; flow figures are zero.
    [[nodiscard]] static SnapshotSummary balancesOf(const Day& day, bool imported,
                                                    const std::vector<ItemSnapshot>& items,
                                                    Currency currency);
    [[nodiscard]] static SnapshotSummary
    balancesOf(const Day& day, bool imported, const ItemSnapshotRows& items, Currency currency);

    [[nodiscard]] const Day& day() const { return m_day; }
    [[nodiscard]] bool imported() const { return m_imported; }
    [[nodiscard]] Currency currency() const { return m_currency; }
    [[nodiscard]] const Decimal& netWorth() const { return m_netWorth; }
    [[nodiscard]] const Decimal& balance() const { return m_balance; }
    [[nodiscard]] const Decimal& liability() const { return m_liability; }
    [[nodiscard]] const Decimal& investment() const { return m_investment; }
    [[nodiscard]] const Decimal& investmentStandard() const { return m_investmentStandard; }
    [[nodiscard]] const Decimal& investmentTaxAdvantaged() const {
        return m_investmentTaxAdvantaged;
    }
    [[nodiscard]] const Decimal& asset() const { return m_asset; }
    [[nodiscard]] const Decimal& income() const { return m_income; }
    [[nodiscard]] const Decimal& expenses() const { return m_expenses; }
    [[nodiscard]] const Decimal& taxes() const { return m_taxes; }
    [[nodiscard]] const Decimal& netCashFlowIn() const { return m_netCashFlowIn; }
    [[nodiscard]] const Decimal& deferredIncome() const { return m_deferredIncome; }
    [[nodiscard]] const Decimal& deferredExpense() const { return m_deferredExpense; }
    [[nodiscard]] const Decimal& reinvestment() const { return m_reinvestment; }

    [[nodiscard]] bool isToday(const Clock& clock) const;

    friend bool operator==(const SnapshotSummary&, const SnapshotSummary&) = default;

private:
    SnapshotSummary(const Day& day, bool imported, Currency currency, const BalanceTotals& totals);
    void addFlows(const ItemSnapshotRows& rows, const std::optional<TaxProfile>& taxProfile);

    Day m_day;
    bool m_imported = false;
    Currency m_currency = Currency::USD;
    Decimal m_netWorth;
    Decimal m_balance;
    Decimal m_liability;
    Decimal m_investment;
    Decimal m_investmentStandard;
    Decimal m_investmentTaxAdvantaged;
    Decimal m_asset;
    Decimal m_income;
    Decimal m_expenses;
    Decimal m_taxes;
    Decimal m_netCashFlowIn;
    Decimal m_deferredIncome;
    Decimal m_deferredExpense;
    Decimal m_reinvestment;
};

} // namespace tallyfern
