#include "Model/Payments/PaymentResults.h"

#include "Platform/Hashing.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace tallyfern {

namespace {

// Units are a double in the document; one that is absent or not a finite number counts as 0.
Decimal unitsDecimal(const std::optional<double>& units) {
    if (!units || !std::isfinite(*units)) {
        return Decimal(0);
    }
    return Decimal::fromDouble(*units);
}

// Occurrences per year that a yearly amount is spread over. A rule without occurrences per year
// (once, or a custom rule equal to it) occurs at most once, so it carries the whole amount.
Decimal yearlyAverage(const PaymentOccurs& occurs) {
    const Decimal perYear = occurs.paymentsPerYear();
    return perYear.isZero() ? Decimal(1) : perYear;
}

Decimal precomputed(const Payment& payment, const Decimal& yearlyAverageOccurrences) {
    switch (payment.basis()) {
    case PaymentBasis::shares:
    case PaymentBasis::fixed:
    case PaymentBasis::yearlyShares:
        return payment.amount();
    case PaymentBasis::units:
        return payment.amount() * unitsDecimal(payment.units());
    case PaymentBasis::yearlyFixed:
        return payment.amount() / yearlyAverageOccurrences;
    case PaymentBasis::period: {
        if (!payment.begin() || !payment.end() || *payment.end() < *payment.begin()) {
            return Decimal::nan();
        }
        return payment.amount() / Decimal(payment.begin()->daysTowards(*payment.end()) + 1);
    }
    }
    return Decimal::nan();
}

} // namespace

std::ostream& operator<<(std::ostream& out, const PaymentResult& result) {
    return out << result.day << " " << result.amount;
}

ShareCountSource::ShareCountSource(const SharesOnDay& source) {
    if (const auto* fixed = dynamic_cast<const FixedSharesOnDay*>(&source)) {
        m_fixed = fixed->value();
    } else {
        m_source = &source;
    }
}

namespace payment_detail {

Pricing::Pricing(const Payment& payment, const Day& anchor, bool withSharesRule,
                 ShareCountSource shares)
    : m_basis(payment.basis()), m_shares(shares),
      m_yearlyAverageOccurrences(yearlyAverage(payment.occurs())) {
    m_precomputedAmount = precomputed(payment, m_yearlyAverageOccurrences);
    if (withSharesRule && payment.shares() && isShareBased(m_basis)) {
        m_sharesIter.emplace(
            Scheduler(payment.shares()->schedule(), anchor, anchor).occurrences().makeIterator());
    }
}

Decimal Pricing::price(const Day& day) {
    switch (m_basis) {
    case PaymentBasis::shares:
        return m_shares.shareCount(sharesDay(day)) * m_precomputedAmount;
    case PaymentBasis::yearlyShares:
        return (m_shares.shareCount(sharesDay(day)) * m_precomputedAmount) /
               m_yearlyAverageOccurrences;
    default:
        return m_precomputedAmount;
    }
}

Day Pricing::sharesDay(const Day& day) {
    if (!m_sharesIter) {
        return day;
    }
    while (true) {
        if (m_farSharesNext && day < *m_farSharesNext) {
            return m_nearSharesNext.value_or(day.previous());
        }
        const auto next = m_sharesIter->next();
        if (!next) {
            // The share-count rule has run out: the last day found stands from now on.
            if (m_farSharesNext) {
                m_nearSharesNext = m_farSharesNext;
            }
            return m_nearSharesNext.value_or(day.previous());
        }
        if (*next <= day) {
            continue;
        }
        if (m_farSharesNext) {
            m_nearSharesNext = m_farSharesNext;
        }
        m_farSharesNext = next;
    }
}

} // namespace payment_detail

namespace {

Day anchorOf(const Payment& payment, const Days& range) {
    return payment.begin().value_or(range.begin());
}

Day startOf(const Payment& payment, const Days& range) {
    return std::max(anchorOf(payment, range), range.begin());
}

} // namespace

PaymentResultIterator::DaySource PaymentResultIterator::sourceFor(const Payment& payment,
                                                                  const Days& range) {
    const auto& begin = payment.begin();
    const auto& end = payment.end();
    if ((begin && range.end() < *begin) || (end && *end < startOf(payment, range))) {
        return DaySource::empty; // nothing can fall inside both the range and the payment
    }
    if (payment.occurs().isOnceSchedule()) {
        return begin ? DaySource::once : DaySource::empty;
    }
    return DaySource::scheduled;
}

PaymentResultIterator::PaymentResultIterator(const Payment& payment, const Days& range,
                                             ShareCountSource shares)
    : m_range(range), m_end(payment.end()), m_source(sourceFor(payment, range)),
      m_pricing(payment, anchorOf(payment, range), m_source == DaySource::scheduled, shares) {
    if (m_source == DaySource::empty || m_pricing.precomputedAmount().isNaN()) {
        m_done = true;
        m_source = DaySource::empty;
    } else if (m_source == DaySource::once) {
        m_onceDay = *payment.begin();
    } else {
        m_days.emplace(Scheduler(payment.occurs().schedule(), anchorOf(payment, range),
                                 startOf(payment, range))
                           .occurrences()
                           .makeIterator());
    }
}

std::optional<Day> PaymentResultIterator::takeDay() {
    switch (m_source) {
    case DaySource::once:
        m_source = DaySource::empty;
        return m_onceDay;
    case DaySource::scheduled:
        return m_days->next();
    case DaySource::empty:
        break;
    }
    return std::nullopt;
}

std::optional<PaymentResult> PaymentResultIterator::next() {
    if (m_done) {
        return std::nullopt;
    }
    const auto day = takeDay();
    if (!day || !m_range.contains(*day) || (m_end && *m_end < *day)) {
        m_done = true;
        return std::nullopt;
    }
    PaymentResult result{*day, m_pricing.price(*day)};
    if (result.amount.isNaN()) {
        m_done = true;
        return std::nullopt;
    }
    return result;
}

std::vector<PaymentResult> PaymentResults::collect() const {
    std::vector<PaymentResult> results;
    auto iterator = makeIterator();
    while (auto result = iterator.next()) {
        results.push_back(*result);
    }
    return results;
}

PaymentResults Payment::range(const Days& range, ShareCountSource shares) const {
    return PaymentResults(*this, range, shares);
}

std::optional<PaymentResult> Payment::nextResult(ShareCountSource shares, const Day& from) const {
    const auto day = nextOccurrence(from);
    if (!day) {
        return std::nullopt;
    }
    return PaymentResultIterator(*this, Days(*day, *day), shares).next();
}

} // namespace tallyfern

std::size_t std::hash<tallyfern::PaymentResult>::operator()(
    const tallyfern::PaymentResult& value) const noexcept {
    return tallyfern::hashValues(value.day.year(), value.day.month(), value.day.day(),
                                 value.amount);
}
