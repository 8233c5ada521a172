#include "Model/Projection/Projector.h"

#include "Model/Payments/PaymentDayCache.h"
#include "Model/Projection/ProjectionPass.h"
#include "Model/Scheduling/Scheduler.h"

#include <unordered_map>

namespace tallyfern {
namespace {

std::vector<const ItemSnapshot*> pointersTo(const ItemSnapshotRows& rows) {
    std::vector<const ItemSnapshot*> items;
    items.reserve(rows.size());
    for (const auto& row : rows) {
        if (row) {
            items.push_back(row.get());
        }
    }
    return items;
}

std::vector<const ItemSnapshot*> pointersTo(const std::vector<ItemSnapshot>& snapshots) {
    std::vector<const ItemSnapshot*> items;
    items.reserve(snapshots.size());
    for (const auto& snapshot : snapshots) {
        items.push_back(&snapshot);
    }
    return items;
}

// Income of a tax-advantaged item goes to its status's pool; every other flow to the standard
// pool.
PoolKey poolKeyFor(const ItemSnapshot& item, PaymentCategory category,
                   const Projector::StatusPoolKeys& statusKeys) {
    if (category == PaymentCategory::income &&
        item.taxStatus() == AccountTaxStatus::taxAdvantaged) {
        const auto found = statusKeys.find(AccountTaxStatus::taxAdvantaged);
        if (found != statusKeys.end()) {
            return found->second;
        }
    }
    return PoolKey::standard();
}

void seedStatusPools(std::vector<ProjectorResult>& results,
                     const Projector::StatusPoolKeys& statusKeys, std::size_t transferCount) {
    for (ProjectorResult& result : results) {
        result.pools.reserve(statusKeys.size() + transferCount);
        for (const auto& [status, key] : statusKeys) {
            result.pools.put(key, ProjectorPool(status));
        }
    }
}

std::size_t countTransferItems(std::span<const ItemSnapshot* const> items) {
    std::size_t count = 0;
    for (const ItemSnapshot* item : items) {
        const auto& category = item->paymentCategory();
        if (category && (*category == PaymentCategory::contribution ||
                         *category == PaymentCategory::withdrawal)) {
            ++count;
        }
    }
    return count;
}

} // namespace

Projector::Projector(const Day& begin, TaxMode taxMode, std::optional<Day> cutoff)
    : Projector(begin, monthlySchedule(12), taxMode, cutoff) {}

Projector::Projector(const Day& begin, Schedule schedule, TaxMode taxMode,
                     std::optional<Day> cutoff)
    : m_begin(begin), m_schedule(std::move(schedule)), m_taxMode(taxMode), m_cutoff(cutoff) {}

Schedule Projector::monthlySchedule(std::int64_t count) {
    Schedule schedule;
    schedule.frequency = Schedule::Frequency::monthly;
    schedule.interval = 1;
    schedule.weekstart = Weekday::monday;
    schedule.end = Schedule::End::count(count);
    return schedule;
}

std::vector<Days> Projector::periods() const {
    return Scheduler(m_schedule, m_begin, m_begin).periods().collect();
}

Projector::Results Projector::run(const ItemSnapshotRows& items,
                                  const std::optional<TaxProfile>& taxProfile) const {
    return runOver(pointersTo(items), taxProfile);
}

Projector::Results Projector::run(const std::vector<ItemSnapshot>& items,
                                  const std::optional<TaxProfile>& taxProfile) const {
    return runOver(pointersTo(items), taxProfile);
}

Projector::Results Projector::run(const ItemSnapshotRows& items,
                                  const std::optional<TaxProfile>& taxProfile,
                                  const std::optional<ProjectionProfile>& profile,
                                  const Day& today) const {
    Results results = run(items, taxProfile);
    if (profile) {
        ProjectionPass(*profile, items, periodsPerYear(), today).apply(results.results);
    }
    return results;
}

Projector::Results Projector::runOver(std::span<const ItemSnapshot* const> items,
                                      const std::optional<TaxProfile>& taxProfile) const {
    Results out;
    auto& results = out.results;
    for (const Days& period : periods()) {
        results.emplace_back(period);
    }
    if (results.empty()) {
        return out;
    }
    const Day& lastDay = results.back().range.end();
    const Days horizon(std::min(m_begin, results.front().range.begin()), lastDay);

    const StatusPoolKeys statusKeys = statusPoolKeys(items);
    seedStatusPools(results, statusKeys, countTransferItems(items));

    PaymentDayCache dayCache(horizon);
    for (const ItemSnapshot* item : items) {
        PaymentCachedResults::days(item->payments(), horizon, dayCache);
    }

    std::vector<PoolTransfer> transfers;
    std::vector<std::vector<Decimal>> deductible;
    for (const ItemSnapshot* item : items) {
        if (!item->paymentCategory() || item->payments().empty()) {
            continue;
        }
        const PaymentCategory category = *item->paymentCategory();
        const bool isTransfer =
            category == PaymentCategory::contribution || category == PaymentCategory::withdrawal;
        std::vector<Decimal> transferList;
        if (isTransfer) {
            transferList.assign(results.size(), Decimal());
        }
        ItemFlows flows;
        flows.category = category;
        flows.defaultIncomeCategory = defaultIncomeTaxCategory(item->subtype());
        flows.taxRule = item->taxRule() ? &*item->taxRule() : nullptr;
        flows.standard = item->taxStatus() == AccountTaxStatus::standardDefault;
        flows.transfers = isTransfer ? &transferList : nullptr;
        flows.poolKey = poolKeyFor(*item, category, statusKeys);
        flows.payments = item->payments();
        flows.shareCount = item->summary() ? item->summary()->count : Decimal();
        flows.dayCache = &dayCache;
        flows.cutoff = m_cutoff;
        applyItemFlows(results, horizon, flows);

        if (category == PaymentCategory::contribution) {
            const auto& annualDeduction = item->annualDeduction();
            if (item->taxStatus() == AccountTaxStatus::taxAdvantaged && annualDeduction &&
                *annualDeduction > Decimal()) {
                deductible.push_back(
                    deductibleContributions(transferList, *annualDeduction, results));
            }
            transfers.push_back({item->itemId(), item->taxStatus(), std::move(transferList)});
        } else if (category == PaymentCategory::withdrawal) {
            for (Decimal& amount : transferList) {
                amount = -amount;
            }
            transfers.push_back(
                {item->itemId(), AccountTaxStatus::taxAdvantaged, std::move(transferList)});
        }
    }

    addDeductions(results, deductible);
    applyTransfers(results, transfers);
    if (taxProfile) {
        if (const auto taxYear = m_taxMode.taxYear()) {
            applyAnnualizedTaxes(results, *taxProfile, *taxYear, periodsPerYear());
        } else {
            applyTaxes(results, *taxProfile);
        }
    }
    applyRunningNet(results, statusKeys);
    return out;
}

Projector::StatusPoolKeys Projector::statusPoolKeys(std::span<const ItemSnapshot* const> items) {
    StatusPoolKeys keys;
    if (items.empty()) {
        return keys;
    }
    keys.emplace(AccountTaxStatus::standardDefault, PoolKey::standard());
    for (const ItemSnapshot* item : items) {
        keys.emplace(item->taxStatus(), PoolKey::taxStatus(item->taxStatus()));
    }
    return keys;
}

std::vector<Decimal> Projector::deductibleContributions(const std::vector<Decimal>& contributions,
                                                        const Decimal& annualDeduction,
                                                        const std::vector<Result>& results) {
    std::vector<Decimal> deductible(contributions.size());
    if (contributions.empty() || results.empty()) {
        return deductible;
    }
    Decimal allowance = annualDeduction;
    std::int64_t currentYear = results.front().range.begin().year();
    const std::size_t count = std::min(contributions.size(), results.size());
    for (std::size_t k = 0; k < count; ++k) {
        const std::int64_t year = results[k].range.begin().year();
        if (year != currentYear) {
            allowance = annualDeduction;
            currentYear = year;
        }
        if (allowance > Decimal()) {
            const Decimal amount = allowance < contributions[k] ? allowance : contributions[k];
            deductible[k] = amount;
            allowance -= amount;
        }
    }
    return deductible;
}

void Projector::addDeductions(std::vector<Result>& results,
                              const std::vector<std::vector<Decimal>>& deductible) {
    for (const auto& list : deductible) {
        const std::size_t count = std::min(list.size(), results.size());
        for (std::size_t k = 0; k < count; ++k) {
            results[k].deductions += list[k];
        }
    }
}

void Projector::applyTransfers(std::vector<Result>& results,
                               const std::vector<PoolTransfer>& transfers) {
    if (transfers.empty() || results.empty()) {
        return;
    }
    // One running total per key: records of the same item share it.
    std::vector<PoolKey> keys;
    std::vector<std::size_t> totalOf;
    std::unordered_map<std::string, std::size_t> totalIndex;
    for (const PoolTransfer& transfer : transfers) {
        keys.push_back(PoolKey::transfer(transfer.itemId));
        const auto [found, inserted] = totalIndex.try_emplace(transfer.itemId, totalIndex.size());
        totalOf.push_back(found->second);
    }
    const bool distinctKeys = totalIndex.size() == transfers.size();
    std::vector<Decimal> running(totalIndex.size());

    for (std::size_t k = 0; k < results.size(); ++k) {
        PoolMap& pools = results[k].pools;
        const bool fresh = distinctKeys && !pools.holdsKind(PoolKey::Kind::transfer);
        for (std::size_t r = 0; r < transfers.size(); ++r) {
            const PoolTransfer& transfer = transfers[r];
            const Decimal amount = k < transfer.amounts.size() ? transfer.amounts[k] : Decimal();
            Decimal& total = running[totalOf[r]];
            total += amount;
            ProjectorPool pool(transfer.taxStatus);
            pool.balance = total;
            pool.contributions = amount;
            if (fresh) {
                pools.putNew(keys[r], std::move(pool));
            } else {
                pools.put(keys[r], std::move(pool));
            }
        }
    }
}

} // namespace tallyfern
