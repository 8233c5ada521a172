#include "Model/Projection/ProjectorResults.h"

namespace tallyfern {
namespace {

template <class Figure>
Decimal sumOver(const std::vector<ProjectorResult>& results, Figure figure) {
    Decimal total;
    for (const ProjectorResult& result : results) {
        total += figure(result);
    }
    return total;
}

// Key-by-key sum of one map of every period's standard pool; entries summing to exactly 0 are
// dropped.
template <class Map, class Select>
Map mergedLines(const std::vector<ProjectorResult>& results, Select select) {
    Map merged;
    for (const ProjectorResult& result : results) {
        for (const auto& [key, amount] : select(result)) {
            merged[key] += amount;
        }
    }
    Map nonZero;
    for (const auto& [key, amount] : merged) {
        if (!amount.isZero()) {
            nonZero.set(key, amount);
        }
    }
    return nonZero;
}

} // namespace

bool ProjectorResults::hasPositiveAmounts() const {
    for (const ProjectorResult& result : results) {
        const ProjectorPool* pool = result.standardPool();
        if (pool == nullptr) {
            continue;
        }
        for (const auto& [category, amount] : pool->amounts()) {
            if (amount > Decimal()) {
                return true;
            }
        }
    }
    return false;
}

Decimal ProjectorResults::total(PaymentCategory category) const {
    return sumOver(results, [category](const ProjectorResult& r) { return r.amount(category); });
}

Decimal ProjectorResults::totalTaxes() const {
    return sumOver(results, [](const ProjectorResult& r) { return r.totalTaxes(); });
}

Decimal ProjectorResults::totalTaxes(TaxCategory category) const {
    return sumOver(results, [category](const ProjectorResult& r) {
        return r.taxes().valueOr(category, Decimal());
    });
}

TaxLines ProjectorResults::taxesByCategory() const {
    return mergedLines<TaxLines>(
        results, [](const ProjectorResult& r) -> const TaxLines& { return r.taxes(); });
}

DeductionLines ProjectorResults::deductionsByType() const {
    return mergedLines<DeductionLines>(
        results,
        [](const ProjectorResult& r) -> const DeductionLines& { return r.reportedDeductions(); });
}

Decimal ProjectorResults::incomeAfterTaxes() const {
    return sumOver(results, [](const ProjectorResult& r) { return r.incomeAfterTaxes(); });
}

Decimal ProjectorResults::netCashFlowIn() const {
    return sumOver(results, [](const ProjectorResult& r) { return r.netCashFlowIn(); });
}

Decimal ProjectorResults::deferredIncome() const {
    return sumOver(results, [](const ProjectorResult& r) { return r.deferredIncome(); });
}

Decimal ProjectorResults::totalInflow() const {
    return sumOver(results, [](const ProjectorResult& r) { return r.inflow(); });
}

Decimal ProjectorResults::totalOutflow() const {
    return sumOver(results, [](const ProjectorResult& r) { return r.outflow(); });
}

Decimal ProjectorResults::inflowAfterTaxes() const {
    return totalInflow() - totalTaxes();
}

Decimal ProjectorResults::totalReinvestment() const {
    return total(PaymentCategory::reinvestment);
}

std::optional<Decimal> ProjectorResults::surplusRatio() const {
    const Decimal inflow = totalInflow();
    const Decimal outflow = totalOutflow();
    if (!(inflow > Decimal()) || !(outflow > Decimal())) {
        return std::nullopt;
    }
    return (inflow - outflow) / outflow;
}

std::optional<Decimal> ProjectorResults::afterTaxSurplusRatio() const {
    const Decimal afterTaxes = totalInflow() - totalTaxes();
    const Decimal outflow = totalOutflow();
    if (!(afterTaxes > Decimal()) || !(outflow > Decimal())) {
        return std::nullopt;
    }
    return (afterTaxes - outflow) / outflow;
}

Decimal ProjectorResults::totalGrowth() const {
    Decimal total;
    for (const ProjectorResult& result : results) {
        for (const auto& slot : result.pools) {
            total += slot.pool.growth;
        }
    }
    return total;
}

Decimal ProjectorResults::endingBalance(const PoolKey& key) const {
    if (results.empty()) {
        return Decimal();
    }
    const ProjectorPool* pool = results.back().pools.find(key);
    return pool ? pool->balance : Decimal();
}

Decimal ProjectorResults::endingBalance(AccountTaxStatus status) const {
    Decimal total;
    if (!results.empty()) {
        for (const auto& slot : results.back().pools) {
            if (slot.pool.taxStatus == status) {
                total += slot.pool.balance;
            }
        }
    }
    return total;
}

std::optional<Days> ProjectorResults::range() const {
    if (results.empty()) {
        return std::nullopt;
    }
    return Days(results.front().range.begin(), results.back().range.end());
}

std::string ProjectorResults::debugDescription() const {
    std::string text = "[";
    for (std::size_t index = 0; index < results.size(); ++index) {
        if (index > 0) {
            text += ", ";
        }
        text += results[index].debugDescription();
    }
    return text + "]";
}

} // namespace tallyfern
