#include "Model/Pipelines/TwelveMonthTotals.h"

#include "Model/Payments/PaymentDayCache.h"
#include "Model/Records/SharesOnDay.h"
#include "Platform/Hashing.h"

#include <algorithm>

namespace tallyfern {

MonthQuarterYear forNextTwelveMonths(const std::vector<Payment>& payments, const Decimal& shares,
                                     Currency currency, const Day& reference) {
    return MonthQuarterYear::twelveMonthTotal(currency, FixedSharesOnDay(shares), payments,
                                              reference);
}

MonthQuarterYear forNextTwelveMonths(const std::vector<Payment>& payments, const Decimal& shares,
                                     Currency currency, const Clock& clock) {
    return forNextTwelveMonths(payments, shares, currency, Day::today(clock));
}

MonthQuarterYear paymentAmounts(const std::vector<Payment>& payments, const Decimal& shares,
                                Currency currency, const Day& reference, TwelveMonthMemo* memo) {
    // Usually every payment is active; the list is copied only when some are not.
    const bool allActive = std::all_of(payments.begin(), payments.end(),
                                       [&](const Payment& p) { return p.isActive(reference); });
    std::vector<Payment> someActive;
    if (!allActive) {
        someActive = active(payments, reference);
    }
    const std::vector<Payment>& activePayments = allActive ? payments : someActive;
    if (auto single = MonthQuarterYear::fromPayments(activePayments, currency, shares, reference)) {
        return *single;
    }
    if (memo != nullptr) {
        return memo->totals(activePayments, shares, currency, reference);
    }
    return forNextTwelveMonths(activePayments, shares, currency, reference);
}

MonthQuarterYear TwelveMonthMemo::totals(const std::vector<Payment>& payments,
                                         const Decimal& shares, Currency currency,
                                         const Day& reference) {
    const KeyView view{reference.monthBegin().serial(), shares, currency, payments};
    if (const auto found = m_totals.find(view); found != m_totals.end()) {
        return found->second;
    }
    const MonthQuarterYear result = forNextTwelveMonths(payments, shares, currency, reference);
    m_totals.emplace(Key{view.windowBegin, shares, currency, payments}, result);
    return result;
}

namespace {

std::size_t hashKey(std::int64_t windowBegin, const Decimal& shares, Currency currency,
                    const std::vector<Payment>& payments) {
    std::size_t seed = hashValues(windowBegin, shares, static_cast<int>(currency));
    for (const Payment& payment : payments) {
        hashCombine(seed, payment.hash());
    }
    return seed;
}

} // namespace

std::size_t TwelveMonthMemo::Hash::operator()(const Key& key) const {
    return hashKey(key.windowBegin, key.shares, key.currency, key.payments);
}

std::size_t TwelveMonthMemo::Hash::operator()(const KeyView& key) const {
    return hashKey(key.windowBegin, key.shares, key.currency, key.payments);
}

} // namespace tallyfern
