// The full summary: the balance figures plus the flow figures of one projector run.

#include "Model/Projection/Projector.h"
#include "Model/Snapshots/Snapshot.h"
#include "Model/Snapshots/SnapshotSummary.h"

namespace tallyfern {

SnapshotSummary SnapshotSummary::of(const Snapshot& snapshot, Currency currency,
                                    const std::optional<TaxProfile>& taxProfile) {
    ItemSnapshotRows rows;
    for (const auto& row : snapshot.items) {
        if (row && row->currency() == currency) {
            rows.push_back(row);
        }
    }
    SnapshotSummary summary(snapshot.day, snapshot.imported, currency, BalanceTotals(rows));
    const Projector projector(snapshot.day.monthBegin(),
                              TaxMode::annualized(static_cast<int>(snapshot.day.year())));
    const Projector::Results results = projector.run(rows, taxProfile);
    summary.m_income = results.total(PaymentCategory::income);
    summary.m_expenses = results.total(PaymentCategory::expense);
    summary.m_taxes = results.totalTaxes();
    summary.m_netCashFlowIn = results.netCashFlowIn();
    summary.m_deferredIncome = results.deferredIncome();
    summary.m_reinvestment = results.total(PaymentCategory::reinvestment);
    return summary;
}

} // namespace tallyfern
