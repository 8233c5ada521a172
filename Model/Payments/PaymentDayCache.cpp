#include "Model/Payments/PaymentDayCache.h"

#include <algorithm>

namespace tallyfern {

namespace {

// The rule names its own days (the table of cacheable frequencies) and nothing in it is counted
// from an anchor: no interval grid, no COUNT.
bool namesItsDaysWithoutAnchor(const Schedule& schedule) {
    if (schedule.interval != 1 || (schedule.end && schedule.end->count())) {
        return false;
    }
    switch (schedule.frequency) {
    case Schedule::Frequency::none:
    case Schedule::Frequency::daily:
        return true;
    case Schedule::Frequency::weekly:
        return schedule.hasWeekdays();
    case Schedule::Frequency::monthly:
        return schedule.hasWeekdays() || schedule.hasMonthDays();
    case Schedule::Frequency::yearly:
        return (schedule.hasWeekdays() || schedule.hasMonthDays() || schedule.hasYearDays()) &&
               schedule.hasMonths();
    }
    return false;
}

// The rule's days from the range's first day to its last, or nothing when the walk ends before
// it passes the range's last day: a walk that stops early (an UNTIL day, the loop limit, no
// further candidate) stops at a point that depends on where it starts, so a payment starting
// later could see days beyond it.
std::optional<std::vector<Day>> walk(const Schedule& schedule, const Days& range) {
    std::vector<Day> days;
    auto iterator = Scheduler(schedule, range.begin(), range.begin()).occurrences().makeIterator();
    while (const auto day = iterator.next()) {
        if (range.end() < *day) {
            return days;
        }
        days.push_back(*day);
    }
    return std::nullopt;
}

} // namespace

bool PaymentDayCache::isCacheable(const PaymentOccurs& rule) {
    return !rule.isOnceSchedule() && namesItsDaysWithoutAnchor(rule.schedule());
}

PaymentDayCache::DayList PaymentDayCache::days(const PaymentOccurs& rule, const Days& range) const {
    if (range != m_range) {
        return nullptr;
    }
    const auto found = m_days.find(rule);
    return found != m_days.end() ? found->second : nullptr;
}

void PaymentCachedResults::days(const std::vector<Payment>& payments, const Days& range,
                                PaymentDayCache& cache) {
    if (range != cache.m_range) {
        return;
    }
    for (const Payment& payment : payments) {
        const PaymentOccurs& rule = payment.occurs();
        if (rule.isOnceSchedule() || cache.m_days.contains(rule) ||
            !namesItsDaysWithoutAnchor(rule.schedule())) {
            continue;
        }
        if (auto days = walk(rule.schedule(), range)) {
            cache.m_days.emplace(rule, std::make_shared<const std::vector<Day>>(std::move(*days)));
        }
    }
}

PaymentCachedResultIterator::CachedPath::CachedPath(const Days& range, const Payment& payment,
                                                    ShareCountSource shares,
                                                    PaymentDayCache::DayList days)
    : m_range(range), m_end(payment.end()), m_days(std::move(days)),
      m_pricing(payment, payment.begin().value_or(range.begin()), true, shares) {
    const Day start = std::max(payment.begin().value_or(range.begin()), range.begin());
    m_index = static_cast<std::size_t>(std::lower_bound(m_days->begin(), m_days->end(), start) -
                                       m_days->begin());
    if (m_pricing.precomputedAmount().isNaN()) {
        m_index = m_days->size();
    }
}

std::optional<PaymentResult> PaymentCachedResultIterator::CachedPath::step() {
    if (m_index >= m_days->size()) {
        return std::nullopt;
    }
    const Day& day = (*m_days)[m_index];
    if (m_range.end() < day || (m_end && *m_end < day)) {
        return std::nullopt;
    }
    PaymentResult result{day, m_pricing.price(day)};
    if (result.amount.isNaN()) {
        m_index = m_days->size();
        return std::nullopt;
    }
    ++m_index;
    return result;
}

std::optional<PaymentResult> PaymentCachedResultIterator::next() {
    if (auto* path = std::get_if<CachedPath>(&m_path)) {
        return path->step();
    }
    return std::get<PaymentResultIterator>(m_path).next();
}

PaymentCachedResultIterator PaymentCachedResults::makeIterator() const {
    if (m_cachedDays) {
        return PaymentCachedResultIterator(
            PaymentCachedResultIterator::CachedPath(m_range, m_payment, m_shares, m_cachedDays));
    }
    return PaymentCachedResultIterator(PaymentResultIterator(m_payment, m_range, m_shares));
}

PaymentCachedResultIterator PaymentCachedResults::makeIterator(const Payment& payment,
                                                               const Days& range,
                                                               ShareCountSource shares,
                                                               const PaymentDayCache& cache) {
    if (auto days = cache.days(payment.occurs(), range)) {
        return PaymentCachedResultIterator(
            PaymentCachedResultIterator::CachedPath(range, payment, shares, std::move(days)));
    }
    return PaymentCachedResultIterator(PaymentResultIterator(payment, range, shares));
}

std::vector<PaymentResult> PaymentCachedResults::collect() const {
    std::vector<PaymentResult> results;
    auto iterator = makeIterator();
    while (auto result = iterator.next()) {
        results.push_back(*result);
    }
    return results;
}

} // namespace tallyfern
