#pragma once

// Applies the user's projection rules and growth to the period results of a projector run, in
// place: rewrites the balances of the transfer pools that rules name and of the tax-status pools
// that rate rules name, and grows the value of stock holdings into value pools. Every other
// pool, and each period's range and deductions, stay as the run left them.
//
// Policies:
// - Decimal arithmetic throughout, except the periodic rate of a yearly rate r, which is
//   (1 + r)^(1 ÷ periods per year) − 1 in double precision, converted back through its shortest
//   text. Missing fractions, rates and amounts count as 0.
// - Rates that have no periodic equivalent never produce NaN: a yearly rate of −100 % or below
//   loses the whole balance in the first period (a periodic rate of −1), and a rate that is not
//   a number, or whose periodic rate is not finite, grows nothing. Growth that would leave the
//   decimal range is dropped rather than turning the balance into NaN.
// - Without a positive number of periods per year, amount rules add nothing and rates grow
//   nothing.
// - A paying holding's dividend yield is taken from its payments active on its own day and on
//   `today`, which the caller supplies.
// A value built for one application; `apply` is pure apart from the results it is given.

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Projection/Projection.h"
#include "Model/Projection/ProjectorResults.h"

#include "Model/Records/EnumMap.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace tallyfern {

class ProjectionPass {
public:
    // Yearly rates of the stock holdings named by value rules, by item id.
    using ValueRates = std::unordered_map<std::string, Decimal>;
    // The blended yearly rate of the tax-status rules, by status.
    using StatusRates = EnumMap<AccountTaxStatus, kAllAccountTaxStatuses.size(), Decimal>;

    ProjectionPass(ProjectionProfile profile, ItemSnapshotRows items, Decimal periodsPerYear,
                   const Day& today);

    [[nodiscard]] const ProjectionProfile& profile() const { return m_profile; }
    [[nodiscard]] const ItemSnapshotRows& items() const { return m_items; }
    [[nodiscard]] const Decimal& periodsPerYear() const { return m_periodsPerYear; }
    [[nodiscard]] const Day& today() const { return m_today; }

    void apply(std::vector<ProjectorResult>& results) const;
    void apply(ProjectorResults& results) const { apply(results.results); }

    // The rate per period of a yearly rate (see the policies above).
    [[nodiscard]] Decimal periodicRate(const Decimal& yearlyRate) const;
    // Adds annualAmount ÷ periods per year of every amount rule, in list order, to `running`;
    // returns the sum added. Rate rules are skipped.
    Decimal applyAmountRules(const std::vector<Projection>& rules, Decimal& running) const;
    // Grows `running` by running × fraction × periodic rate for every rate rule in list order,
    // each rule growing the balance the previous one left; returns the sum of the growth.
    // Amount rules are skipped.
    Decimal applyRateRules(const std::vector<Projection>& rules, Decimal& running) const;

private:
    void applyValueGrowth(std::vector<ProjectorResult>& results, const ValueRates& valueRates,
                          const StatusRates& blendedRates) const;
    // The yearly rate at which a stock holding worth `value` grows; nothing when it is not grown.
    [[nodiscard]] std::optional<Decimal> yearlyRateOf(const ItemSnapshot& item,
                                                      const Decimal& value,
                                                      const ValueRates& valueRates,
                                                      const StatusRates& blendedRates) const;

    ProjectionProfile m_profile;
    ItemSnapshotRows m_items;
    Decimal m_periodsPerYear;
    Day m_today;
};

} // namespace tallyfern
