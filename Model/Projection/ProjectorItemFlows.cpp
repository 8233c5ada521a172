#include "Model/Projection/Projector.h"

#include "Model/Payments/PaymentDayCache.h"

namespace tallyfern {
namespace {

// How one item's taxable amounts split over income-tax categories, worked out once per item:
// amount × (percent ÷ 100) for each category of the rule (the quotient first), then
// (amount × (100 − total)) ÷ 100 for the default category when the rule leaves some over.
class IncomeSplit {
public:
    IncomeSplit(const IncomeTaxRule* rule, std::optional<IncomeTaxCategory> defaultCategory)
        : m_defaultCategory(defaultCategory) {
        if (rule == nullptr || rule->allocation().empty()) {
            m_whole = true;
            return;
        }
        for (const auto& [category, percent] : rule->allocation()) {
            m_shares.push_back({category, percent.decimal() / kHundred});
        }
        const Decimal total = rule->totalShare();
        if (defaultCategory && total < kHundred) {
            m_remainder = kHundred - total;
        }
    }

    void record(const Decimal& amount, IncomeByCategory& income) const {
        if (m_whole) {
            if (m_defaultCategory) {
                income[*m_defaultCategory] += amount;
            }
            return;
        }
        for (const auto& [category, fraction] : m_shares) {
            income[category] += amount * fraction;
        }
        if (m_remainder) {
            income[*m_defaultCategory] += (amount * *m_remainder) / kHundred;
        }
    }

private:
    inline static const Decimal kHundred{100};

    std::optional<IncomeTaxCategory> m_defaultCategory;
    bool m_whole = false;
    std::vector<std::pair<IncomeTaxCategory, Decimal>> m_shares;
    std::optional<Decimal> m_remainder;
};

bool isTaxableCategory(PaymentCategory category) {
    return category == PaymentCategory::income || category == PaymentCategory::reinvestment ||
           category == PaymentCategory::withdrawal;
}

PaymentCachedResultIterator resultsOf(const Payment& payment, const Days& horizon,
                                      const Decimal& shareCount, const PaymentDayCache* cache) {
    const FixedSharesOnDay shares(shareCount);
    if (cache != nullptr) {
        return PaymentCachedResults::makeIterator(payment, horizon, shares, *cache);
    }
    return PaymentCachedResultIterator(PaymentResultIterator(payment, horizon, shares));
}

} // namespace

void Projector::applyItemFlows(std::vector<Result>& results, const Days& horizon,
                               const ItemFlows& flows) {
    if (results.empty()) {
        return;
    }
    const bool taxable = flows.standard && isTaxableCategory(flows.category);
    const std::optional<IncomeSplit> split =
        taxable
            ? std::optional<IncomeSplit>(std::in_place, flows.taxRule, flows.defaultIncomeCategory)
            : std::nullopt;
    std::size_t slotHint = 0;

    for (const Payment& payment : flows.payments) {
        auto payments = resultsOf(payment, horizon, flows.shareCount, flows.dayCache);
        std::size_t period = 0;
        ProjectorPool* pool = nullptr;
        while (const auto result = payments.next()) {
            while (period < results.size() && results[period].range.end() < result->day) {
                ++period;
                pool = nullptr;
            }
            if (period == results.size() || result->day < results[period].range.begin()) {
                break;
            }
            if (pool == nullptr) {
                PoolMap& pools = results[period].pools;
                const auto slot = pools.slotOf(flows.poolKey, slotHint);
                if (!slot) {
                    continue; // the run seeds every pool it names; a caller's stray key adds
                              // nothing
                }
                slotHint = *slot;
                pool = &pools.slot(*slot).pool;
            }
            PoolCategories& categories = pool->editCategories();
            categories.amounts[flows.category] += result->amount;
            if (flows.cutoff && result->day < *flows.cutoff) {
                categories.pastAmounts[flows.category] += result->amount;
            }
            if (flows.transfers != nullptr && period < flows.transfers->size()) {
                (*flows.transfers)[period] += result->amount;
            }
            if (split) {
                split->record(result->amount, categories.income);
            }
        }
    }
}

IncomeTaxCategory Projector::defaultIncomeTaxCategory(ItemSubtype subtype) {
    switch (subtype) {
    case ItemSubtype::salary:
        return IncomeTaxCategory::salary;
    case ItemSubtype::rental:
        return IncomeTaxCategory::rental;
    case ItemSubtype::pension:
        return IncomeTaxCategory::pension;
    case ItemSubtype::socialSecurity:
        return IncomeTaxCategory::socialSecurity;
    case ItemSubtype::cashBack:
        return IncomeTaxCategory::cashBack;
    case ItemSubtype::checking:
    case ItemSubtype::savings:
        return IncomeTaxCategory::interest;
    case ItemSubtype::stock:
        return IncomeTaxCategory::ordinaryDividend;
    case ItemSubtype::withdrawal:
        return IncomeTaxCategory::retirementDistribution;
    default:
        return IncomeTaxCategory::ordinary;
    }
}

} // namespace tallyfern
