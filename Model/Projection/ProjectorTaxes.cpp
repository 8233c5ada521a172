#include "Model/Projection/Projector.h"

#include <limits>

namespace tallyfern {
namespace {

struct MergedYear {
    IncomeByCategory income;
    Decimal contributions;
};

// The key-by-key sum of the standard pools' income and the sum of the periods' deductible
// contributions, over the periods at `indexes`.
MergedYear merge(const std::vector<ProjectorResult>& results,
                 const std::vector<std::size_t>& indexes) {
    MergedYear merged;
    for (const std::size_t index : indexes) {
        const ProjectorResult& result = results[index];
        if (const ProjectorPool* pool = result.standardPool()) {
            for (const auto& [category, amount] : pool->income()) {
                merged.income[category] += amount;
            }
        }
        merged.contributions += result.deductions;
    }
    return merged;
}

ProjectorPool* standardPoolOf(ProjectorResult& result) {
    return result.pools.find(PoolKey::standard(), 0);
}

// Adds amount ÷ divisor of every line to the standard pools of the periods at `indexes`; each
// share is divided once. A period without a standard pool gets nothing.
void spread(std::vector<ProjectorResult>& results, const std::vector<std::size_t>& indexes,
            const TaxResult& tax, const Decimal& divisor) {
    for (const auto& [category, amount] : tax.taxes()) {
        const Decimal share = amount / divisor;
        for (const std::size_t index : indexes) {
            if (ProjectorPool* pool = standardPoolOf(results[index])) {
                pool->editCategories().taxes[category] += share;
            }
        }
    }
    for (const auto& [type, amount] : tax.deductions()) {
        const Decimal share = amount / divisor;
        for (const std::size_t index : indexes) {
            if (ProjectorPool* pool = standardPoolOf(results[index])) {
                pool->editCategories().reportedDeductions[type] += share;
            }
        }
    }
}

int taxYearOf(std::int64_t year) {
    return static_cast<int>(std::clamp<std::int64_t>(year, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Whether an annualized horizon must be scaled to a year: a usable number of periods per year
// that differs from the horizon's.
bool needsYearlyScaling(const Decimal& periodsPerYear, std::size_t periods) {
    return !periodsPerYear.isNaN() && periodsPerYear > Decimal() &&
           periodsPerYear != Decimal(periods);
}

} // namespace

void Projector::applyTaxes(std::vector<Result>& results, const TaxProfile& profile) {
    std::map<std::int64_t, std::vector<std::size_t>> years;
    for (std::size_t index = 0; index < results.size(); ++index) {
        years[results[index].range.begin().year()].push_back(index);
    }
    for (const auto& [year, indexes] : years) {
        const MergedYear merged = merge(results, indexes);
        if (merged.income.empty()) {
            continue;
        }
        const auto calculator = profile.makeCalculator(taxYearOf(year));
        const TaxResult tax =
            calculator->tax(merged.income, ExpenseDeductions{}, merged.contributions);
        spread(results, indexes, tax, Decimal(indexes.size()));
    }
}

void Projector::applyAnnualizedTaxes(std::vector<Result>& results, const TaxProfile& profile,
                                     int taxYear, const Decimal& periodsPerYear) {
    std::vector<std::size_t> all(results.size());
    for (std::size_t index = 0; index < all.size(); ++index) {
        all[index] = index;
    }
    MergedYear merged = merge(results, all);
    if (merged.income.empty()) {
        return;
    }
    const Decimal periods(results.size());
    Decimal divisor = periods;
    if (needsYearlyScaling(periodsPerYear, results.size())) {
        // The horizon's figures as those of one year: × periods per year ÷ periods.
        IncomeByCategory yearly;
        for (const auto& [category, amount] : merged.income) {
            yearly.set(category, (amount * periodsPerYear) / periods);
        }
        merged.income = std::move(yearly);
        merged.contributions = (merged.contributions * periodsPerYear) / periods;
        divisor = periodsPerYear;
    }
    const auto calculator = profile.makeCalculator(taxYear);
    const TaxResult tax = calculator->tax(merged.income, ExpenseDeductions{}, merged.contributions);
    spread(results, all, tax, divisor);
}

void Projector::applyRunningNet(std::vector<Result>& results, const StatusPoolKeys& keys) {
    std::size_t hint = 0;
    for (const auto& [status, key] : keys) {
        Decimal running;
        for (Result& result : results) {
            const auto slot = result.pools.slotOf(key, hint);
            if (!slot) {
                continue;
            }
            hint = *slot;
            ProjectorPool& pool = result.pools.slot(*slot).pool;
            running += pool.netFlow();
            pool.balance = running;
        }
    }
}

} // namespace tallyfern
