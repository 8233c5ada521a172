#pragma once

// Runs the payments of a scenario's items forward over the periods of a schedule and collects
// the money in pools (ProjectorPool): one per account tax status in play, one per contribution
// or withdrawal item. After the flows it adds the deductible contributions, builds the transfer
// pools, taxes the standard pool's income and writes every tax-status pool's running net.
// Growth and the user's projection rules come afterwards, from ProjectionPass.
//
// Policies:
// - Exact decimal arithmetic in the order each step states; nothing is rounded to cents and no
//   currency is converted.
// - Annualized taxes tax the horizon as one year under the given tax year. A horizon that is not
//   one year long (24 monthly periods, or 6) is scaled to yearly figures first: income and
//   pre-tax contributions × periods per year ÷ periods, and the yearly tax is spread at 1 ÷
//   periods per year a period, so a longer horizon never owes more tax per period for the same
//   income. A horizon of exactly one year is taxed unscaled.
// - Records read from a document are not validated again: payments that cannot be expanded
//   contribute nothing, and the run ends in an orderly result for any input.
// - Pools sit in the same slot of every period (PoolMap); the run follows them by slot.
// A projector is a plain value; `run` is pure and may be called from any thread.

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Projection/PoolKey.h"
#include "Model/Projection/Projection.h"
#include "Model/Projection/ProjectorPool.h"
#include "Model/Projection/ProjectorResults.h"
#include "Model/Projection/TaxMode.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Scheduling/Schedule.h"
#include "Model/Taxes/TaxProfile.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tallyfern {

class PaymentDayCache;

class Projector {
public:
    using Pool = ProjectorPool;
    using PoolKey = tallyfern::PoolKey;
    using Result = ProjectorResult;
    using Results = ProjectorResults;
    // The pool key of each account tax status in play.
    using StatusPoolKeys = std::map<AccountTaxStatus, PoolKey>;

    // The money one contribution or withdrawal item moves in each period.
    struct PoolTransfer {
        std::string itemId;
        AccountTaxStatus taxStatus = AccountTaxStatus::standardDefault;
        std::vector<Decimal> amounts; // one per period, in period order
    };

    // What the flows of one item need; prepared by the run.
    struct ItemFlows {
        PaymentCategory category = PaymentCategory::income;
        std::optional<IncomeTaxCategory> defaultIncomeCategory;
        const IncomeTaxRule* taxRule = nullptr;
        bool standard = true; // the item's tax status is standardDefault
        std::vector<Decimal>* transfers = nullptr;
        PoolKey poolKey = PoolKey::standard();
        std::span<const Payment> payments;
        Decimal shareCount;
        const PaymentDayCache* dayCache = nullptr;
        std::optional<Day> cutoff;
    };

    // Twelve monthly periods from `begin`.
    Projector(const Day& begin, TaxMode taxMode, std::optional<Day> cutoff = std::nullopt);
    // The schedule must end (a count or an end day) and be plain.
    Projector(const Day& begin, Schedule schedule, TaxMode taxMode,
              std::optional<Day> cutoff = std::nullopt);

    // Monthly, interval 1, week start Monday, ending after `count` occurrences.
    [[nodiscard]] static Schedule monthlySchedule(std::int64_t count);

    [[nodiscard]] const Day& begin() const { return m_begin; }
    [[nodiscard]] const Schedule& schedule() const { return m_schedule; }
    [[nodiscard]] const TaxMode& taxMode() const { return m_taxMode; }
    void setTaxMode(TaxMode mode) { m_taxMode = mode; }
    [[nodiscard]] const std::optional<Day>& cutoff() const { return m_cutoff; }
    // The schedule's occurrences per year: 12 for monthly periods.
    [[nodiscard]] Decimal periodsPerYear() const { return m_schedule.occurrencesPerYear(); }

    // The periods of the schedule stepped from `begin`.
    [[nodiscard]] std::vector<Days> periods() const;

    [[nodiscard]] Results run(const ItemSnapshotRows& items,
                              const std::optional<TaxProfile>& taxProfile) const;
    [[nodiscard]] Results run(const std::vector<ItemSnapshot>& items,
                              const std::optional<TaxProfile>& taxProfile) const;
    // The run followed by the projection pass of the profile; `today` is the day whose active
    // payments give a paying holding's dividend yield.
    [[nodiscard]] Results run(const ItemSnapshotRows& items,
                              const std::optional<TaxProfile>& taxProfile,
                              const std::optional<ProjectionProfile>& profile,
                              const Day& today) const;

    // --- The steps of a run, in the order the run takes them ---

    // Every status among the items, and always standardDefault; empty without items.
    [[nodiscard]] static StatusPoolKeys statusPoolKeys(std::span<const ItemSnapshot* const> items);
    // Adds one item's payments to the pools under `flows.poolKey`, period by period, and to its
    // transfer list.
    static void applyItemFlows(std::vector<Result>& results, const Days& horizon,
                               const ItemFlows& flows);
    // The income-tax category of an item's income when its rule does not split all of it.
    [[nodiscard]] static IncomeTaxCategory defaultIncomeTaxCategory(ItemSubtype subtype);
    // The deductible part of a tax-advantaged item's contributions: capped by the annual
    // deduction per calendar year of the periods' first days.
    [[nodiscard]] static std::vector<Decimal>
    deductibleContributions(const std::vector<Decimal>& contributions,
                            const Decimal& annualDeduction, const std::vector<Result>& results);
    static void addDeductions(std::vector<Result>& results,
                              const std::vector<std::vector<Decimal>>& deductible);
    static void applyTransfers(std::vector<Result>& results,
                               const std::vector<PoolTransfer>& transfers);
    // Taxes each calendar year's periods under that year.
    static void applyTaxes(std::vector<Result>& results, const TaxProfile& profile);
    // Taxes all periods together under `taxYear`, scaled to a year of `periodsPerYear` periods
    // when the horizon holds another number of periods (see the policies above).
    static void applyAnnualizedTaxes(std::vector<Result>& results, const TaxProfile& profile,
                                     int taxYear, const Decimal& periodsPerYear);
    // Overwrites each tax-status pool's balance with its cumulative net flow.
    static void applyRunningNet(std::vector<Result>& results, const StatusPoolKeys& keys);

private:
    [[nodiscard]] Results runOver(std::span<const ItemSnapshot* const> items,
                                  const std::optional<TaxProfile>& taxProfile) const;

    Day m_begin;
    Schedule m_schedule;
    TaxMode m_taxMode;
    std::optional<Day> m_cutoff;
};

} // namespace tallyfern
