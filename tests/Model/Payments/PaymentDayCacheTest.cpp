#include "Model/Payments/PaymentDayCache.h"

#include "PaymentTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace tallyfern {
namespace {

using test::day;
using test::dec;
using test::StoredPayment;
using test::TableShares;
using Basis = Payment::Basis;
using Occurs = Payment::Occurs;

const FixedSharesOnDay kTwoShares(Decimal(2));

// A fixed payment of 10 as a document may hold it (custom rules need not be regular there).
Payment payment(const Occurs& occurs, std::optional<Day> begin = std::nullopt,
                std::optional<Day> end = std::nullopt) {
    Value record = Value::dictionary();
    record.set("id", Value::string("cached-payment-id-000001"));
    if (begin) {
        record.set("b", Value::string(begin->description()));
    }
    if (end) {
        record.set("e", Value::string(end->description()));
    }
    record.set("o", Value::string(occurs.stringValue()));
    record.set("bs", Value::string("fx"));
    record.set("a", Value::string("10"));
    return decodeFromValue<Payment>(record);
}

PaymentDayCache filled(const std::vector<Payment>& payments, const Days& range) {
    PaymentDayCache cache(range);
    PaymentCachedResults::days(payments, range, cache);
    return cache;
}

std::vector<PaymentResult> cached(const Payment& payment, const Days& range,
                                  const PaymentDayCache& cache,
                                  ShareCountSource shares = kTwoShares) {
    return PaymentCachedResults(payment, range, shares, cache).collect();
}

std::vector<PaymentResult> lazy(const Payment& payment, const Days& range,
                                ShareCountSource shares = kTwoShares) {
    return payment.range(range, shares).collect();
}

const Days kYear2024(day("2024-01-01"), day("2024-12-31"));

TEST(PaymentDayCacheTest, RulesThatNeedABeginDayAreNotCached) {
    EXPECT_TRUE(filled({}, kYear2024).empty());
    const std::vector<Payment> payments = {
        payment(Occurs::once(), day("2024-02-01")),
        payment(Occurs::weekly()),
        payment(Occurs::fromCode("FREQ=WEEKLY;INTERVAL=2;BYDAY=MO")),    // interval grid
        payment(Occurs::fromCode("FREQ=MONTHLY;BYMONTHDAY=15;COUNT=5")), // counted
        payment(Occurs::fromCode("FREQ=MONTHLY")),                       // reference's day
        payment(Occurs::fromCode("FREQ=YEARLY;BYMONTHDAY=3")),           // reference's month
    };
    const PaymentDayCache cache = filled(payments, kYear2024);
    EXPECT_TRUE(cache.empty());
    for (const Payment& p : payments) {
        SCOPED_TRACE(p.occurs().stringValue());
        EXPECT_FALSE(
            PaymentCachedResults(p, kYear2024, kTwoShares, cache).makeIterator().isCached());
        EXPECT_EQ(cached(p, kYear2024, cache), lazy(p, kYear2024));
    }
}

// Where a walk that stops before the range's end stops depends on where it starts: the loop
// limit counts from the start. Monday and Wednesday of every month estimate 12 occurrences a
// year, so a walk stops after 1200 candidates, about eleven and a half years.
TEST(PaymentDayCacheTest, WalksThatStopEarlyAreNotCached) {
    const Days thirtyYears(day("2000-01-01"), day("2029-12-31"));
    const Payment later = payment(Occurs::fromCode("FREQ=MONTHLY;BYDAY=MO,WE"), day("2010-01-01"));
    const Payment until =
        payment(Occurs::fromCode("FREQ=MONTHLY;BYMONTHDAY=15;UNTIL=20240601"), day("2001-01-01"));
    const PaymentDayCache cache = filled({later, until}, thirtyYears);
    EXPECT_TRUE(cache.empty());
    const auto days = cached(later, thirtyYears, cache);
    EXPECT_EQ(days, lazy(later, thirtyYears));
    EXPECT_GT(days.back().day, day("2021-01-01"));
    EXPECT_EQ(cached(until, thirtyYears, cache), lazy(until, thirtyYears));
}

TEST(PaymentDayCacheTest, PresetsAndRulesNamingTheirDaysAreCachedOnce) {
    const std::vector<Payment> payments = {
        payment(Occurs::monthlyLastWeekday()),
        payment(Occurs::monthlyLastWeekday(), day("2024-06-01")),
        payment(Occurs::custom(Schedule::monthlyOnLastStandardWeekday())),
        payment(Occurs::monthlyFirstWeekday()),
        payment(Occurs::monthlyMidMonth()),
        payment(Occurs::quarterlyFebMidMonth()),
        payment(Occurs::yearlyMidYear()),
        payment(Occurs::yearlyOnDate(3, 15)),
        payment(Occurs::daily()),
        payment(Occurs::fromCode("FREQ=WEEKLY;BYDAY=MO,TH")),
    };
    const PaymentDayCache cache = filled(payments, kYear2024);
    EXPECT_EQ(cache.size(), 8u); // the three last-weekday rules share one entry
    EXPECT_EQ(cache.days(Occurs::monthlyLastWeekday())->size(), 12u);
    EXPECT_EQ(cache.days(Occurs::daily())->size(), 366u);
    for (const Payment& p : payments) {
        SCOPED_TRACE(p.occurs().stringValue());
        EXPECT_TRUE(
            PaymentCachedResults(p, kYear2024, kTwoShares, cache).makeIterator().isCached());
        EXPECT_EQ(cached(p, kYear2024, cache), lazy(p, kYear2024));
    }
}

TEST(PaymentDayCacheTest, RuleWithoutDaysInTheRangeKeepsAnEmptyList) {
    const Days spring(day("2024-03-01"), day("2024-05-31"));
    const Payment december = payment(Occurs::yearlyLastWeekday());
    const PaymentDayCache cache = filled({december}, spring);
    ASSERT_TRUE(cache.contains(december.occurs()));
    EXPECT_TRUE(cache.days(december.occurs())->empty());
    EXPECT_TRUE(cached(december, spring, cache).empty());
}

TEST(PaymentDayCacheTest, PaymentsSharingAListKeepTheirOwnDays) {
    const Payment early =
        payment(Occurs::monthlyFirstWeekday(), day("2023-06-01"), day("2024-03-31"));
    const Payment late = payment(Occurs::monthlyFirstWeekday(), day("2024-10-15"));
    const Payment after = payment(Occurs::monthlyFirstWeekday(), day("2025-01-01"));
    const PaymentDayCache cache = filled({early, late, after}, kYear2024);
    EXPECT_EQ(cache.size(), 1u);
    const auto earlyDays = cached(early, kYear2024, cache);
    ASSERT_EQ(earlyDays.size(), 3u);
    EXPECT_EQ(earlyDays.front().day, day("2024-01-01"));
    EXPECT_EQ(earlyDays.back().day, day("2024-03-01"));
    const auto lateDays = cached(late, kYear2024, cache);
    ASSERT_EQ(lateDays.size(), 2u);
    EXPECT_EQ(lateDays.front().day, day("2024-11-01"));
    EXPECT_TRUE(cached(after, kYear2024, cache).empty());
}

TEST(PaymentDayCacheTest, CacheOfAnotherRangeIsNotUsed) {
    const Payment monthly = payment(Occurs::monthlyFirstWeekday());
    const PaymentDayCache cache = filled({monthly}, kYear2024);
    const Days firstHalf(day("2024-01-01"), day("2024-06-30"));
    EXPECT_EQ(cache.days(monthly.occurs(), firstHalf), nullptr);
    EXPECT_EQ(cached(monthly, firstHalf, cache), lazy(monthly, firstHalf));
    EXPECT_EQ(cached(monthly, firstHalf, cache).size(), 6u);

    PaymentDayCache other(firstHalf);
    PaymentCachedResults::days({monthly}, kYear2024, other);
    EXPECT_TRUE(other.empty());
}

TEST(PaymentDayCacheTest, BuildsFromSnapshotsInOrder) {
    struct Snapshot {
        std::vector<Payment> payments;
    };
    const std::vector<Snapshot> snapshots = {
        {{payment(Occurs::monthlyFirstWeekday())}},
        {{payment(Occurs::once(), day("2024-02-02")), payment(Occurs::yearlyMidYear())}},
        {{}},
    };
    const PaymentDayCache cache = buildDayCache(snapshots, kYear2024);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_TRUE(cache.contains(Occurs::yearlyMidYear()));
    EXPECT_EQ(cache.range(), kYear2024);
}

// Rules that a custom schedule or a damaged document may hold, stepped through both paths.
class RandomPayments {
public:
    explicit RandomPayments(unsigned seed) : m_rng(seed) {}

    Days range() {
        const Day first = Day(2020, 1, 1).addingDays(number(0, 3650));
        return Days(first, first.addingDays(number(0, 800)));
    }

    Payment payment(const Days& range) {
        Value record = Value::dictionary();
        record.set("id", Value::string("random-payment-id-00001"));
        if (chance(70)) {
            const Day begin = range.begin().addingDays(number(-800, range.numberOfDays() + 60));
            record.set("b", Value::string(begin.description()));
            if (chance(40)) {
                // Now and then an end before the begin day, as a damaged document may hold.
                record.set("e", Value::string(begin.addingDays(number(-20, 500)).description()));
            }
        } else if (chance(20)) {
            record.set("e", Value::string(range.begin().addingDays(number(0, 600)).description()));
        }
        record.set("o", Value::string(rule(range).stringValue()));
        const Basis basis = kAllPaymentBases[static_cast<std::size_t>(number(0, 5))];
        if (isShareBased(basis) && chance(60)) {
            record.set("s", Value::string(rule(range).stringValue()));
        }
        record.set("bs", Value::string(std::string(code(basis))));
        record.set("a", Value::string(std::to_string(number(0, 100000)) + "." +
                                      std::to_string(number(0, 99))));
        if (chance(50)) {
            record.set("u", Value::real(static_cast<double>(number(0, 40)) / 4.0));
        }
        return decodeFromValue<Payment>(record);
    }

private:
    Occurs rule(const Days& range) {
        const int kind = number(0, 9);
        if (kind <= 2) {
            return Occurs(static_cast<Occurs::Kind>(number(0, 17)));
        }
        if (kind == 3) {
            return Occurs::yearlyOnDate(number(1, 12), number(1, 31));
        }
        return Occurs::custom(schedule(range));
    }

    Schedule schedule(const Days& range) {
        Schedule s;
        s.frequency = static_cast<Schedule::Frequency>(number(chance(95) ? 1 : 0, 4));
        const bool byPeriod = s.frequency == Schedule::Frequency::monthly ||
                              s.frequency == Schedule::Frequency::yearly;
        s.interval = chance(60) ? 1 : number(2, 3);
        if (chance(byPeriod ? 60 : 15)) {
            for (int count = number(1, 4); count > 0; --count) {
                s.months.push_back(number(1, 12));
            }
        }
        if (chance(40)) {
            for (int count = number(1, 3); count > 0; --count) {
                s.monthDays.push_back(chance(85) ? number(1, 31) : -number(1, 3));
            }
        }
        if (chance(50)) {
            for (int count = number(1, 5); count > 0; --count) {
                const auto weekday = static_cast<Weekday>(number(0, 6));
                const std::int64_t ordinal = byPeriod && chance(30) ? number(-2, 4) : 0;
                s.weekdays.push_back({weekday, Schedule::Position::fromOrdinal(ordinal)});
            }
        }
        if (chance(25)) {
            s.positions.push_back(Schedule::Position::fromOrdinal(chance(50) ? -1 : number(1, 3)));
        }
        if (chance(15)) {
            s.end = Schedule::End::count(number(1, 30));
        } else if (chance(15)) {
            s.end = Schedule::End::until(range.begin().addingDays(number(-30, 900)));
        }
        if (chance(10)) {
            s.excludes.push_back(range.begin().addingDays(number(0, 400)));
        }
        return s;
    }

    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    bool chance(int percent) { return number(1, 100) <= percent; }

    std::mt19937 m_rng;
};

TEST(PaymentDayCacheTest, CachedAndLazyAmountsAreIdenticalForGeneratedPayments) {
    RandomPayments random(20241213);
    std::size_t cachedPaths = 0;
    std::size_t results = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const Days range = random.range();
        std::vector<Payment> payments;
        for (int count = 0; count < 6; ++count) {
            payments.push_back(random.payment(range));
        }
        PaymentDayCache cache(range);
        PaymentCachedResults::days(payments, range, cache);
        for (const Payment& p : payments) {
            SCOPED_TRACE(::testing::Message() << p << " over " << range);
            TableShares lazyShares({{range.begin().addingDays(40), Decimal(3)}});
            TableShares cachedShares({{range.begin().addingDays(40), Decimal(3)}});
            const auto expected = lazy(p, range, lazyShares);
            auto iterator = PaymentCachedResults::makeIterator(p, range, cachedShares, cache);
            cachedPaths += iterator.isCached() ? 1 : 0;
            std::vector<PaymentResult> actual;
            while (auto result = iterator.next()) {
                actual.push_back(*result);
            }
            ASSERT_EQ(actual, expected);
            EXPECT_EQ(cachedShares.asked(), lazyShares.asked());
            if (isShareBased(p.basis())) { // the fixed count is held by value, not borrowed
                EXPECT_EQ(cached(p, range, cache, kTwoShares), lazy(p, range, kTwoShares));
            }
            results += expected.size();
        }
    }
    // The generator must exercise both paths.
    EXPECT_GT(cachedPaths, 250u);
    EXPECT_GT(results, 5000u);
}

} // namespace
} // namespace tallyfern
