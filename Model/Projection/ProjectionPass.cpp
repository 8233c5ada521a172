#include "Model/Projection/ProjectionPass.h"

#include "Model/Payments/MonthQuarterYear.h"
#include "Model/Records/SharesOnDay.h"
#include "Model/Records/EnumMap.h"

#include <cmath>
#include <unordered_map>

namespace tallyfern {
namespace {

Decimal orZero(const std::optional<Decimal>& value) {
    return value ? *value : Decimal();
}

// A rule with its per-period figures worked out once.
struct PreparedRule {
    ProjectionType type = ProjectionType::rate;
    Decimal fraction;
    Decimal periodicRate;
    Decimal amountPerPeriod;
};

struct KeyedRules {
    PoolKey key;
    std::vector<PreparedRule> rules;
};

Decimal addAmounts(const std::vector<PreparedRule>& rules, Decimal& running) {
    Decimal added;
    for (const PreparedRule& rule : rules) {
        if (rule.type == ProjectionType::amount) {
            running += rule.amountPerPeriod;
            added += rule.amountPerPeriod;
        }
    }
    return added;
}

// The growth to add to `balance`, or 0 when the grown balance would leave the decimal range.
Decimal withinRange(const Decimal& growth, const Decimal& balance) {
    return growth.isNaN() || (balance + growth).isNaN() ? Decimal() : growth;
}

Decimal addGrowth(const std::vector<PreparedRule>& rules, Decimal& running) {
    Decimal grown;
    for (const PreparedRule& rule : rules) {
        if (rule.type == ProjectionType::rate) {
            const Decimal growth =
                withinRange(running * rule.fraction * rule.periodicRate, running);
            running += growth;
            grown += growth;
        }
    }
    return grown;
}

KeyedRules& rulesFor(std::vector<KeyedRules>& table, const PoolKey& key) {
    for (KeyedRules& entry : table) {
        if (entry.key == key) {
            return entry;
        }
    }
    return table.emplace_back(KeyedRules{key, {}});
}

// The slot of the key in this period, trying the slot it had in the last period first.
ProjectorPool* poolIn(ProjectorResult& result, const PoolKey& key, std::size_t& hint) {
    const auto slot = result.pools.slotOf(key, hint);
    if (!slot) {
        return nullptr;
    }
    hint = *slot;
    return &result.pools.slot(*slot).pool;
}

using StatusRates = ProjectionPass::StatusRates;

// Yearly dividends of a paying holding: its payments active on its own day; of those, the one
// also active today gives its own yearly amount; otherwise the total they pay in the twelve
// months from the first of today's month.
Decimal yearlyDividends(const ItemSnapshot& item, const Decimal& shareCount, const Day& today) {
    const std::vector<Payment> onDay = active(item.payments(), item.day());
    if (onDay.empty()) {
        return Decimal();
    }
    const std::vector<Payment> onToday = active(onDay, today);
    if (onToday.size() == 1) {
        if (const auto amounts =
                MonthQuarterYear::fromPayment(onToday.front(), item.currency(), shareCount)) {
            return amounts->yearly();
        }
    }
    return MonthQuarterYear::twelveMonthTotal(item.currency(), FixedSharesOnDay(shareCount), onDay,
                                              today)
        .yearly();
}

// The rules of the profile sorted by what they act on, in profile order.
struct Tables {
    std::vector<KeyedRules> transferRules;  // every rule on a transfer pool
    std::vector<KeyedRules> taxStatusRules; // rate rules on a tax-status pool
    ProjectionPass::ValueRates valueRates;  // the last rate rule of each holding
    StatusRates blendedRates;               // fraction × rate of the tax-status rules
};

PreparedRule prepare(const ProjectionPass& pass, const Projection& rule) {
    PreparedRule prepared;
    prepared.type = rule.type;
    prepared.fraction = orZero(rule.fraction);
    const Decimal& periodsPerYear = pass.periodsPerYear();
    if (rule.type == ProjectionType::rate) {
        prepared.periodicRate = pass.periodicRate(orZero(rule.annualRate));
    } else if (!periodsPerYear.isNaN() && periodsPerYear > Decimal()) {
        prepared.amountPerPeriod = orZero(rule.annualAmount) / periodsPerYear;
    }
    return prepared;
}

Tables makeTables(const ProjectionPass& pass) {
    Tables tables;
    for (const Projection& rule : pass.profile().projections) {
        switch (rule.poolKey.kind()) {
        case PoolKey::Kind::transfer:
            rulesFor(tables.transferRules, rule.poolKey).rules.push_back(prepare(pass, rule));
            break;
        case PoolKey::Kind::taxStatus:
            if (rule.type == ProjectionType::rate) {
                rulesFor(tables.taxStatusRules, rule.poolKey).rules.push_back(prepare(pass, rule));
                tables.blendedRates[*rule.poolKey.status()] +=
                    orZero(rule.fraction) * orZero(rule.annualRate);
            }
            break;
        case PoolKey::Kind::value:
            if (rule.type == ProjectionType::rate) {
                tables.valueRates.insert_or_assign(*rule.poolKey.itemId(), orZero(rule.annualRate));
            }
            break;
        }
    }
    return tables;
}

// Transfer pools named by a rule: the running balance is the pool's contributions so far plus
// the rules' amounts, grown by the rules' rates; all amounts of a period come before any growth.
void applyTransferRules(std::vector<ProjectorResult>& results, const Tables& tables) {
    std::vector<Decimal> running(tables.transferRules.size());
    std::vector<std::size_t> hints(tables.transferRules.size());
    for (ProjectorResult& result : results) {
        for (std::size_t k = 0; k < tables.transferRules.size(); ++k) {
            const KeyedRules& entry = tables.transferRules[k];
            ProjectorPool* pool = poolIn(result, entry.key, hints[k]);
            if (pool == nullptr) {
                continue;
            }
            running[k] += pool->contributions;
            pool->injections += addAmounts(entry.rules, running[k]);
            pool->growth += addGrowth(entry.rules, running[k]);
            pool->balance = running[k];
        }
    }
}

// Tax-status pools named by a rate rule: the accumulated net flow after taxes, grown every
// period by the rules.
void applyTaxStatusRules(std::vector<ProjectorResult>& results, const Tables& tables) {
    for (const KeyedRules& entry : tables.taxStatusRules) {
        Decimal running;
        std::size_t hint = 0;
        for (ProjectorResult& result : results) {
            ProjectorPool* pool = poolIn(result, entry.key, hint);
            if (pool == nullptr) {
                continue;
            }
            running += pool->netFlow();
            pool->growth += addGrowth(entry.rules, running);
            pool->balance = running;
        }
    }
}

} // namespace

ProjectionPass::ProjectionPass(ProjectionProfile profile, ItemSnapshotRows items,
                               Decimal periodsPerYear, const Day& today)
    : m_profile(std::move(profile)), m_items(std::move(items)), m_periodsPerYear(periodsPerYear),
      m_today(today) {}

Decimal ProjectionPass::periodicRate(const Decimal& yearlyRate) const {
    if (yearlyRate.isZero() || yearlyRate.isNaN()) {
        return Decimal();
    }
    if (m_periodsPerYear.isNaN() || !(m_periodsPerYear > Decimal())) {
        return Decimal();
    }
    if (yearlyRate <= Decimal(-1)) {
        return Decimal(-1); // nothing is left after the first period
    }
    const double periodic =
        std::pow(yearlyRate.toDouble() + 1.0, 1.0 / m_periodsPerYear.toDouble()) + -1.0;
    if (!std::isfinite(periodic)) {
        return Decimal();
    }
    return Decimal::fromDouble(periodic);
}

Decimal ProjectionPass::applyAmountRules(const std::vector<Projection>& rules,
                                         Decimal& running) const {
    std::vector<PreparedRule> prepared;
    for (const Projection& rule : rules) {
        prepared.push_back(prepare(*this, rule));
    }
    return addAmounts(prepared, running);
}

Decimal ProjectionPass::applyRateRules(const std::vector<Projection>& rules,
                                       Decimal& running) const {
    std::vector<PreparedRule> prepared;
    for (const Projection& rule : rules) {
        prepared.push_back(prepare(*this, rule));
    }
    return addGrowth(prepared, running);
}

void ProjectionPass::apply(std::vector<ProjectorResult>& results) const {
    const Tables tables = makeTables(*this);
    if (!tables.transferRules.empty()) {
        applyTransferRules(results, tables);
    }
    if (!tables.taxStatusRules.empty()) {
        applyTaxStatusRules(results, tables);
    }
    if (!results.empty()) {
        applyValueGrowth(results, tables.valueRates, tables.blendedRates);
    }
}

std::optional<Decimal> ProjectionPass::yearlyRateOf(const ItemSnapshot& item, const Decimal& value,
                                                    const ValueRates& valueRates,
                                                    const StatusRates& blendedRates) const {
    std::optional<Decimal> rate;
    if (const auto found = valueRates.find(item.itemId()); found != valueRates.end()) {
        rate = found->second;
    } else if (const Decimal* blended = blendedRates.find(item.taxStatus());
               blended != nullptr && !blended->isZero()) {
        rate = *blended;
    } else {
        rate = m_profile.defaultGrowthRate;
    }
    if (!rate) {
        return std::nullopt;
    }
    if (item.paymentCategory() == PaymentCategory::income) {
        // Paid-out dividends leave the holding: lower the rate by the dividend yield.
        const Decimal yield = yearlyDividends(item, item.summary()->count, m_today) / value;
        const Decimal lowered = *rate - yield;
        rate = lowered.isNaN() || lowered.isNegative() ? Decimal() : lowered;
    }
    return rate;
}

void ProjectionPass::applyValueGrowth(std::vector<ProjectorResult>& results,
                                      const ValueRates& valueRates,
                                      const StatusRates& blendedRates) const {
    struct Holding {
        PoolKey key;
        AccountTaxStatus taxStatus;
        Decimal value;
        Decimal periodicRate;
    };
    std::vector<Holding> holdings;
    std::unordered_map<std::string_view, std::size_t> seen;
    bool distinctKeys = true;
    for (const ItemSnapshotRef& row : m_items) {
        if (!row || row->subtype() != ItemSubtype::stock || !row->summary()) {
            continue;
        }
        const ItemSnapshot& item = *row;
        const ShareSummary& summary = *item.summary();
        const Decimal value = item.marketPrice() && !summary.count.isZero()
                                  ? summary.count * *item.marketPrice()
                                  : summary.cost;
        if (!(value > Decimal())) {
            continue;
        }
        const auto rate = yearlyRateOf(item, value, valueRates, blendedRates);
        if (!rate) {
            continue;
        }
        distinctKeys = seen.try_emplace(item.itemId(), holdings.size()).second && distinctKeys;
        holdings.push_back(
            {PoolKey::value(item.itemId()), item.taxStatus(), value, periodicRate(*rate)});
    }
    if (holdings.empty()) {
        return;
    }
    // Period by period rather than holding by holding: each holding touches only its own pool,
    // and a period's pools are written together without searching for each key.
    for (ProjectorResult& result : results) {
        PoolMap& pools = result.pools;
        const bool fresh = distinctKeys && !pools.holdsKind(PoolKey::Kind::value);
        pools.reserve(pools.size() + holdings.size());
        for (Holding& holding : holdings) {
            const Decimal growth = withinRange(holding.value * holding.periodicRate, holding.value);
            holding.value += growth;
            ProjectorPool pool(holding.taxStatus);
            pool.balance = holding.value;
            pool.growth = growth;
            if (fresh) {
                pools.putNew(holding.key, std::move(pool));
            } else {
                pools.put(holding.key, std::move(pool));
            }
        }
    }
}

} // namespace tallyfern
