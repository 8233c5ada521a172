/*
 * Adds up the net worth values of a snapshot's rows and, for a full summary, projects the income,
 * expenses and taxes that follow. Rows go through BalanceTotals::add(), and the totals are then
 * copied into a SnapshotSummary. The balancesOf() functions stop there and run no projection; the
 * constructor that takes a snapshot starts from the same balances and then calls addFlows().
 * Figures of different currencies cannot be added, so balancesOf() and that constructor first pick
 * the rows of one currency.
 */
#include "Model/Snapshots/SnapshotSummary.h"

#include "Model/Projection/Projector.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Snapshots/NetWorth.h"

#include <algorithm>

namespace tallyfern {

// Adds the rows whatever their currency, so the caller must pass rows of a single one.
BalanceTotals::BalanceTotals(const std::vector<ItemSnapshot>& items) {
    for (const auto& row : items) {
        add(row);
    }
}

BalanceTotals::BalanceTotals(const ItemSnapshotRows& items) {
    for (const auto& row : items) {
        if (row) {
            add(*row);
        }
    }
}

// A row without a net worth value changes nothing. Any other value goes, with its sign, into its
// type's total and into the net worth, so the net worth stays the sum of the type totals.
// Investments are also split by tax status.
void BalanceTotals::add(const ItemSnapshot& row) {
    const auto value = netWorthValue(row);
    if (!value) {
        return;
    }
    const ItemType type = itemType(row.subtype());
    m_typeTotals[type] += *value;
    m_netWorth += *value;
    if (type == ItemType::investment) {
        m_invByTax[row.taxStatus()] += *value;
    }
}

// A type that no row had reads as zero, and the lookup adds no entry to the map.
Decimal BalanceTotals::typeTotal(ItemType type) const {
    const auto found = m_typeTotals.find(type);
    return found == m_typeTotals.end() ? Decimal() : found->second;
}

Decimal BalanceTotals::investmentTotal(AccountTaxStatus status) const {
    const auto found = m_invByTax.find(status);
    return found == m_invByTax.end() ? Decimal() : found->second;
}

SnapshotSummary::SnapshotSummary(const Day& day, bool imported, Currency currency,
                                 const BalanceTotals& totals)
    : m_day(day), m_imported(imported), m_currency(currency), m_netWorth(totals.netWorth()),
      m_balance(totals.typeTotal(ItemType::balance)),
      m_liability(totals.typeTotal(ItemType::liability)),
      m_investment(totals.typeTotal(ItemType::investment)),
      m_investmentStandard(totals.investmentTotal(AccountTaxStatus::standardDefault)),
      m_investmentTaxAdvantaged(totals.investmentTotal(AccountTaxStatus::taxAdvantaged)),
      m_asset(totals.typeTotal(ItemType::asset)) {}

SnapshotSummary SnapshotSummary::balancesOf(const Day& day, bool imported,
                                            const std::vector<ItemSnapshot>& items,
                                            Currency currency) {
    BalanceTotals totals;
    for (const auto& row : items) {
        if (row.currency() == currency) {
            totals.add(row);
        }
    }
    return {day, imported, currency, totals};
}

SnapshotSummary SnapshotSummary::balancesOf(const Day& day, bool imported,
                                            const ItemSnapshotRows& items, Currency currency) {
    BalanceTotals totals;
    for (const auto& row : items) {
        // Row references can be null, so the test must come before the currency is read.
        if (row && row->currency() == currency) {
            totals.add(*row);
        }
    }
    return {day, imported, currency, totals};
}

// The balances come first because they also set the day, which addFlows() reads for its start
// month and tax year.
SnapshotSummary::SnapshotSummary(const Snapshot& snapshot, Currency currency,
                                 const std::optional<TaxProfile>& taxProfile)
    : SnapshotSummary(balancesOf(snapshot, currency)) {
    ItemSnapshotRows rows;
    for (const ItemSnapshotRef& row : snapshot.items) {
        if (row && row->currency() == currency) {
            rows.push_back(row);
        }
    }
    addFlows(rows, taxProfile);
}

void SnapshotSummary::addFlows(const ItemSnapshotRows& rows,
                               const std::optional<TaxProfile>& taxProfile) {
    // The projection starts on the first of the snapshot's month: one taken on 17 March 2024 runs
    // from 1 March 2024 with 2024 as its tax year. Two snapshots of the same month therefore start
    // from the same day.
    const Day monthStart(m_day.year(), m_day.month(), 1);
    const Projector projector(monthStart, TaxMode::annualized(static_cast<int>(m_day.year())));
    const ProjectorResults results = projector.run(rows, taxProfile);
    m_income = results.total(PaymentCategory::income);
    m_expenses = results.total(PaymentCategory::expense);
    m_taxes = results.totalTaxes();
    m_netCashFlowIn = results.netCashFlowIn();
    m_deferredIncome = results.deferredIncome();
    m_reinvestment = results.total(PaymentCategory::reinvestment);
}

// Gives one full summary, with its own projection, for each currency found in the rows. A snapshot
// without rows gives an empty list.
std::vector<SnapshotSummary>
SnapshotSummary::summaries(const Snapshot& snapshot, const std::optional<TaxProfile>& taxProfile) {
    std::vector<Currency> currencies;
    for (const ItemSnapshotRef& row : snapshot.items) {
        if (row &&
            std::find(currencies.begin(), currencies.end(), row->currency()) == currencies.end()) {
            currencies.push_back(row->currency());
        }
    }
    // Sorting by code makes the result independent of the order of the rows.
    std::sort(currencies.begin(), currencies.end(),
              [](Currency a, Currency b) { return code(a) < code(b); });
    std::vector<SnapshotSummary> out;
    out.reserve(currencies.size());
    for (const Currency currency : currencies) {
        out.emplace_back(snapshot, currency, taxProfile);
    }
    return out;
}

SnapshotSummary SnapshotSummary::balancesOf(const Snapshot& snapshot, Currency currency) {
    return balancesOf(snapshot.day, snapshot.imported, snapshot.items, currency);
}

bool SnapshotSummary::isToday(const Clock& clock) const {
    return m_day.isToday(clock);
}

} // namespace tallyfern
