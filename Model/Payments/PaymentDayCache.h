#pragma once

// Occurrence days shared by many payments over one range (`Payment::DayCache`), and the dated
// amounts that walk them (`Payment::CachedResults`).
//
// Stepping a rule through the calendar costs far more than pricing a day, and most payments use
// one of a few rules. A day cache steps each distinct cacheable rule once over the range and
// keeps its days; a payment then walks the shared list from a start found by binary search. A
// payment whose rule has no entry takes the lazy sequence (PaymentResults.h) inside the same
// iterator, so callers always see one sequence type, and both paths yield the same results.
//
// Policies:
// - A cache belongs to one evaluation and one range, given when it is made: it is filled for the
//   payments about to be expanded, read while they are expanded, then dropped. Asked about
//   another range it answers nothing, so a mismatched cache costs speed, never correctness.
// - Keys are occurrence rules, compared and hashed by schedule. Only rules whose days do not
//   depend on a payment's begin day are cached: rules that name their own days, with interval 1
//   and no COUNT (an interval grid and a count are anchored at the begin day, which differs
//   between payments). A rule whose walk ends before the range does (an UNTIL day, the loop
//   limit of a rule that rarely or never selects a day) is not cached either, because where its
//   walk ends depends on where it starts. The once rule never needs the cache.
// - Entries are made once and never replaced; their lists are shared read-only by iterators,
//   which may outlive the cache.
// Owned by one evaluation on one thread.

#include "Model/Payments/PaymentResults.h"

#include <memory>
#include <unordered_map>
#include <variant>
#include <vector>

namespace tallyfern {

class PaymentDayCache {
public:
    using DayList = std::shared_ptr<const std::vector<Day>>;

    explicit PaymentDayCache(const Days& range) : m_range(range) {}

    [[nodiscard]] const Days& range() const { return m_range; }
    [[nodiscard]] bool empty() const { return m_days.empty(); }
    [[nodiscard]] std::size_t size() const { return m_days.size(); }
    [[nodiscard]] bool contains(const PaymentOccurs& rule) const { return m_days.contains(rule); }

    // The rule's days over `range`; nothing when the cache was built over another range or has
    // no entry for the rule.
    [[nodiscard]] DayList days(const PaymentOccurs& rule, const Days& range) const;
    [[nodiscard]] DayList days(const PaymentOccurs& rule) const { return days(rule, m_range); }

    // Whether the cache may hold the rule at all (cacheable by its schedule alone).
    [[nodiscard]] static bool isCacheable(const PaymentOccurs& rule);

private:
    friend class PaymentCachedResults;

    Days m_range;
    std::unordered_map<PaymentOccurs, DayList> m_days;
};

// The iterator over a cached list, or the lazy fallback.
class PaymentCachedResultIterator {
public:
    // The walk over a cached day list.
    class CachedPath {
    public:
        CachedPath(const Days& range, const Payment& payment, ShareCountSource shares,
                   PaymentDayCache::DayList days);
        std::optional<PaymentResult> step();

    private:
        Days m_range;
        std::optional<Day> m_end;
        PaymentDayCache::DayList m_days;
        std::size_t m_index = 0;
        payment_detail::Pricing m_pricing;
    };

    explicit PaymentCachedResultIterator(CachedPath path) : m_path(std::move(path)) {}
    explicit PaymentCachedResultIterator(PaymentResultIterator fallback)
        : m_path(std::move(fallback)) {}

    std::optional<PaymentResult> next();
    [[nodiscard]] bool isCached() const { return std::holds_alternative<CachedPath>(m_path); }

private:
    std::variant<CachedPath, PaymentResultIterator> m_path;
};

// A payment's dated amounts over the cache's range: the cached days of its rule when the cache
// has them, else the lazy sequence.
class PaymentCachedResults {
public:
    PaymentCachedResults(Payment payment, const Days& range, ShareCountSource shares,
                         PaymentDayCache::DayList cachedDays)
        : m_payment(std::move(payment)), m_range(range), m_shares(shares),
          m_cachedDays(std::move(cachedDays)) {}
    // Takes the cache's list for the payment's rule, if it holds one for this range.
    PaymentCachedResults(const Payment& payment, const Days& range, ShareCountSource shares,
                         const PaymentDayCache& cache)
        : PaymentCachedResults(payment, range, shares, cache.days(payment.occurs(), range)) {}

    // Adds the days of every cacheable rule of the payments that the cache does not hold yet.
    // A range other than the cache's adds nothing.
    static void days(const std::vector<Payment>& payments, const Days& range,
                     PaymentDayCache& cache);

    [[nodiscard]] const Payment& period() const { return m_payment; }
    [[nodiscard]] const Days& range() const { return m_range; }
    [[nodiscard]] const PaymentDayCache::DayList& cachedDays() const { return m_cachedDays; }

    [[nodiscard]] PaymentCachedResultIterator makeIterator() const;
    // Makes the iterator straight from a payment, without copying it into a sequence first.
    [[nodiscard]] static PaymentCachedResultIterator makeIterator(const Payment& payment,
                                                                  const Days& range,
                                                                  ShareCountSource shares,
                                                                  const PaymentDayCache& cache);
    [[nodiscard]] std::vector<PaymentResult> collect() const;

    [[nodiscard]] SequenceCursor<PaymentCachedResultIterator, PaymentResult> begin() const {
        return SequenceCursor<PaymentCachedResultIterator, PaymentResult>(makeIterator());
    }
    [[nodiscard]] std::default_sentinel_t end() const { return {}; }

private:
    Payment m_payment;
    Days m_range;
    ShareCountSource m_shares;
    PaymentDayCache::DayList m_cachedDays;
};

// A new cache over the range, filled with the payments of each snapshot in turn. A snapshot is
// anything with a `payments` list (a member or a member function).
template <class Snapshots>
[[nodiscard]] PaymentDayCache buildDayCache(const Snapshots& snapshots, const Days& range) {
    PaymentDayCache cache(range);
    for (const auto& snapshot : snapshots) {
        if constexpr (requires { snapshot.payments(); }) {
            PaymentCachedResults::days(snapshot.payments(), range, cache);
        } else {
            PaymentCachedResults::days(snapshot.payments, range, cache);
        }
    }
    return cache;
}

} // namespace tallyfern
