#pragma once

// A payment's dated amounts over a range of days (`Payment::Results`): a lazy sequence of (day,
// amount) pairs, one for each day on which the payment occurs inside the range, priced by its
// amount basis. Every reader of scheduled money goes through this sequence or its cached twin
// (PaymentDayCache.h).
//
// Policies:
// - Lazy: nothing is computed past the first day outside the range or after the payment's end.
//   The amount of one occurrence is worked out once at set-up; only the two share-based bases
//   read a share count per occurrence.
// - Exact decimal arithmetic in the order stated below; nothing is rounded to currency digits.
// - Stored payments are not validated again, and the sequence ends quietly instead of failing:
//   a once rule or a `period` payment without its days, a payment that ends before it begins,
//   a rule that runs out, all give fewer or no results. No result is ever NaN: a yearly basis
//   over a rule with no occurrences per year (the once rule, or a custom rule equal to it) is
//   spread over one occurrence, units that are not a finite number count as 0, and an amount
//   that overflows the decimal range ends the sequence.
// - Share counts come from a `SharesOnDay` source. A `FixedSharesOnDay` is kept by value; any
//   other source is borrowed, and the caller keeps it alive while iterating.
// Plain values; an iterator is used by one thread at a time.

#include "Model/Records/Payment.h"
#include "Model/Records/SharesOnDay.h"
#include "Model/Scheduling/Days.h"
#include "Model/Scheduling/Scheduler.h"

#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

namespace tallyfern {

// One dated amount of a payment.
struct PaymentResult {
    Day day;
    Decimal amount;

    friend bool operator==(const PaymentResult&, const PaymentResult&) = default;
};

std::ostream& operator<<(std::ostream& out, const PaymentResult& result);

// Where share counts come from: a fixed count held by value, or a borrowed source.
class ShareCountSource {
public:
    ShareCountSource(const FixedSharesOnDay& fixed) : m_fixed(fixed.value()) {} // NOLINT
    // Borrows the source (a fixed source is copied instead); a temporary cannot be borrowed.
    ShareCountSource(const SharesOnDay& source); // NOLINT
    ShareCountSource(const SharesOnDay&& source) = delete;

    [[nodiscard]] Decimal shareCount(const Day& day) const {
        return m_source != nullptr ? m_source->shareCount(day) : m_fixed;
    }

private:
    Decimal m_fixed;
    const SharesOnDay* m_source = nullptr;
};

namespace payment_detail {

// The amount of one occurrence and the share-count look-ahead, shared by the lazy and the
// cached iterators so that both price every day alike.
class Pricing {
public:
    // `anchor` is where the share-count rule is anchored (and started): the payment's begin
    // day, or the range's first day without one. `withSharesRule` is false for the once source.
    Pricing(const Payment& payment, const Day& anchor, bool withSharesRule,
            ShareCountSource shares);

    // The amount of one occurrence before any share count; NaN when the payment cannot be
    // priced (a `period` payment without both days, or one that ends before it begins).
    [[nodiscard]] const Decimal& precomputedAmount() const { return m_precomputedAmount; }
    [[nodiscard]] const Decimal& yearlyAverageOccurrences() const {
        return m_yearlyAverageOccurrences;
    }
    // The amount of the occurrence on the day (days arrive in increasing order).
    [[nodiscard]] Decimal price(const Day& day);
    // Advances the share-count look-ahead and returns the day whose count prices `day`.
    [[nodiscard]] Day sharesDay(const Day& day);

private:
    PaymentBasis m_basis;
    ShareCountSource m_shares;
    Decimal m_precomputedAmount;
    Decimal m_yearlyAverageOccurrences;
    std::optional<Scheduler::OccurrenceIterator> m_sharesIter;
    std::optional<Day> m_nearSharesNext;
    std::optional<Day> m_farSharesNext;
};

} // namespace payment_detail

// The iterator of the lazy sequence. It keeps what it needs of the payment, never a reference.
class PaymentResultIterator {
public:
    PaymentResultIterator(const Payment& payment, const Days& range, ShareCountSource shares);

    // The next dated amount, or nothing once the sequence has ended (and ever after).
    std::optional<PaymentResult> next();
    // The share-count day that prices a payment day; advances the look-ahead.
    [[nodiscard]] Day sharesDay(const Day& day) { return m_pricing.sharesDay(day); }
    [[nodiscard]] bool isDone() const { return m_done; }

private:
    enum class DaySource : std::uint8_t { once, scheduled, empty };

    [[nodiscard]] static DaySource sourceFor(const Payment& payment, const Days& range);
    [[nodiscard]] std::optional<Day> takeDay();

    Days m_range;
    std::optional<Day> m_end;
    DaySource m_source;
    bool m_done = false;
    Day m_onceDay;
    std::optional<Scheduler::OccurrenceIterator> m_days;
    payment_detail::Pricing m_pricing;
};

// The lazy sequence: the payment, the range and the share-count source. Nothing is done until
// it is iterated; every iteration starts afresh.
class PaymentResults {
public:
    PaymentResults(Payment payment, const Days& range, ShareCountSource shares)
        : m_payment(std::move(payment)), m_range(range), m_shares(shares) {}

    [[nodiscard]] const Payment& period() const { return m_payment; }
    [[nodiscard]] const Days& range() const { return m_range; }

    [[nodiscard]] PaymentResultIterator makeIterator() const {
        return PaymentResultIterator(m_payment, m_range, m_shares);
    }
    // Every result, in order.
    [[nodiscard]] std::vector<PaymentResult> collect() const;

    [[nodiscard]] SequenceCursor<PaymentResultIterator, PaymentResult> begin() const {
        return SequenceCursor<PaymentResultIterator, PaymentResult>(makeIterator());
    }
    [[nodiscard]] std::default_sentinel_t end() const { return {}; }

private:
    Payment m_payment;
    Days m_range;
    ShareCountSource m_shares;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::PaymentResult> {
    std::size_t operator()(const tallyfern::PaymentResult& value) const noexcept;
};
