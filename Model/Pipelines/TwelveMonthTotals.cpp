#include "Model/Pipelines/TwelveMonthTotals.h"

#include "Model/Payments/PaymentDayCache.h"
#include "Model/Records/SharesOnDay.h"

namespace tallyfern {

Days twelveMonthWindow(const Day& reference) {
    const Day first = reference.monthBegin();
    // Day arithmetic saturates at the calendar's ends, where "a year later" may not move at all.
    return Days(first, std::max(first, first.adding(1, 0, 0, 0).previous()));
}

MonthQuarterYear forNextTwelveMonths(const std::vector<Payment>& payments, const Decimal& shares,
                                     Currency currency, const Day& reference) {
    const Days window = twelveMonthWindow(reference);
    PaymentDayCache cache(window);
    PaymentCachedResults::days(payments, window, cache);
    const FixedSharesOnDay shareCount(shares);
    Decimal total;
    // Every occurrence inside the window counts, a one-off payment's too: this is what the
    // payments will really pay over the twelve months.
    for (const Payment& payment : payments) {
        auto results = PaymentCachedResults::makeIterator(payment, window, shareCount, cache);
        while (const auto result = results.next()) {
            total += result->amount;
        }
    }
    if (total.isZero() || total.isNaN()) {
        return MonthQuarterYear::zero(currency);
    }
    return MonthQuarterYear::yearly(currency, total);
}

MonthQuarterYear forNextTwelveMonths(const std::vector<Payment>& payments, const Decimal& shares,
                                     Currency currency, const Clock& clock) {
    return forNextTwelveMonths(payments, shares, currency, Day::today(clock));
}

MonthQuarterYear paymentAmounts(const std::vector<Payment>& payments, const Decimal& shares,
                                Currency currency, const Day& reference) {
    const std::vector<Payment> activePayments = active(payments, reference);
    if (auto single = MonthQuarterYear::fromPayments(activePayments, currency, shares, reference)) {
        return *single;
    }
    return forNextTwelveMonths(activePayments, shares, currency, reference);
}

} // namespace tallyfern
