#include "Model/Records/Payment.h"

#include "Platform/Clock.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/PropertyList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

namespace tallyfern {
namespace {

using Basis = Payment::Basis;
using Occurs = Payment::Occurs;
using Reason = InvalidPayment::Reason;

Day day(const char* text) {
    return *Day::parse(text);
}

Decimal dec(const char* text) {
    return Decimal::precise(text);
}

Payment fixedPayment(std::optional<Day> begin, std::optional<Day> end,
                     Occurs occurs = Occurs::monthlyLastWeekday(),
                     PaymentPurpose purpose = PaymentPurpose::general, std::string id = "p") {
    return Payment(std::move(id), purpose, begin, end, std::move(occurs), std::nullopt,
                   Basis::fixed, Decimal(10), std::nullopt);
}

std::vector<std::string> keysOf(const Value& value) {
    std::vector<std::string> keys;
    for (const auto& entry : *value.asDictionary()) {
        keys.push_back(entry.key);
    }
    return keys;
}

struct InvariantCase {
    const char* name;
    std::optional<Day> begin;
    std::optional<Day> end;
    Occurs occurs;
    std::optional<Occurs> shares;
    Basis basis;
    Decimal amount;
    std::optional<Reason> refusal;
};

TEST(PaymentTest, ConstructorAcceptsAndRefusesByTheInvariants) {
    const Day may1 = day("2024-05-01");
    const Day may31 = day("2024-05-31");
    const InvariantCase cases[] = {
        {"amount zero", std::nullopt, std::nullopt, Occurs::daily(), std::nullopt, Basis::fixed,
         Decimal(0), std::nullopt},
        {"begin equal to end", may1, may1, Occurs::daily(), std::nullopt, Basis::fixed, Decimal(5),
         std::nullopt},
        {"period with both days and daily", may1, may31, Occurs::daily(), std::nullopt,
         Basis::period, Decimal(700), std::nullopt},
        {"plain weekly without weekdays", std::nullopt, std::nullopt, Occurs::weekly(),
         std::nullopt, Basis::fixed, Decimal(5), std::nullopt},
        {"custom daily schedule with period", may1, may31, Occurs::fromCode("FREQ=DAILY"),
         std::nullopt, Basis::period, Decimal(700), std::nullopt},
        {"once with begin", may1, std::nullopt, Occurs::once(), std::nullopt, Basis::fixed,
         Decimal(5), std::nullopt},
        {"share-count rule on a recurring payment", std::nullopt, std::nullopt,
         Occurs::quarterlyOnLastWeekday(), Occurs::quarterlyOnFirstWeekday(), Basis::shares,
         dec("0.25"), std::nullopt},
        {"every preset is allowed", std::nullopt, std::nullopt, Occurs::quarterlyMidMonth(),
         std::nullopt, Basis::yearlyFixed, Decimal(1200), std::nullopt},
        {"monthly on the 1st and 15th", std::nullopt, std::nullopt,
         Occurs::fromCode("FREQ=MONTHLY;BYMONTHDAY=1,15"), std::nullopt, Basis::fixed, Decimal(1),
         std::nullopt},

        {"negative amount", std::nullopt, std::nullopt, Occurs::daily(), std::nullopt, Basis::fixed,
         Decimal(-1), Reason::negativeAmount},
        {"amount not a number", std::nullopt, std::nullopt, Occurs::daily(), std::nullopt,
         Basis::fixed, Decimal::nan(), Reason::amountNotANumber},
        {"begin after end", may31, may1, Occurs::daily(), std::nullopt, Basis::fixed, Decimal(1),
         Reason::beginAfterEnd},
        {"period with weekly", may1, may31, Occurs::weekly(), std::nullopt, Basis::period,
         Decimal(1), Reason::periodNeedsDaysAndDailyRule},
        {"period without end", may1, std::nullopt, Occurs::daily(), std::nullopt, Basis::period,
         Decimal(1), Reason::periodNeedsDaysAndDailyRule},
        {"period with daily interval 2", may1, may31, Occurs::fromCode("FREQ=DAILY;INTERVAL=2"),
         std::nullopt, Basis::period, Decimal(1), Reason::periodNeedsDaysAndDailyRule},
        {"once without begin", std::nullopt, may31, Occurs::once(), std::nullopt, Basis::fixed,
         Decimal(1), Reason::onceNeedsBegin},
        {"custom once schedule without begin", std::nullopt, std::nullopt,
         Occurs::fromCode("FREQ=NONE"), std::nullopt, Basis::fixed, Decimal(1),
         Reason::onceNeedsBegin},
        {"share-count rule with a once rule", may1, std::nullopt, Occurs::once(),
         Occurs::monthlyFirstWeekday(), Basis::shares, Decimal(1), Reason::sharesRuleWithOnce},
        {"share-count rule that is once", std::nullopt, std::nullopt, Occurs::monthlyLastWeekday(),
         Occurs::once(), Basis::shares, Decimal(1), Reason::sharesRuleWithOnce},
        {"monthly custom rule without weekdays or month days", std::nullopt, std::nullopt,
         Occurs::fromCode("FREQ=MONTHLY"), std::nullopt, Basis::fixed, Decimal(1),
         Reason::incompleteRule},
        {"weekly interval 2 without weekdays", std::nullopt, std::nullopt,
         Occurs::fromCode("FREQ=WEEKLY;INTERVAL=2"), std::nullopt, Basis::fixed, Decimal(1),
         Reason::incompleteRule},
        {"rule with excluded days", std::nullopt, std::nullopt,
         Occurs::fromCode("FREQ=DAILY;EXDATE=20240115"), std::nullopt, Basis::fixed, Decimal(1),
         Reason::irregularRule},
        {"monthly on two weekdays", std::nullopt, std::nullopt,
         Occurs::fromCode("FREQ=MONTHLY;BYDAY=MO,WE"), std::nullopt, Basis::fixed, Decimal(1),
         Reason::irregularRule},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Payment::violation(c.begin, c.end, c.occurs, c.shares, c.basis, c.amount),
                  c.refusal);
        const auto make = [&c] {
            return Payment("id", PaymentPurpose::general, c.begin, c.end, c.occurs, c.shares,
                           c.basis, c.amount, std::nullopt);
        };
        if (c.refusal) {
            try {
                (void)make();
                ADD_FAILURE() << "accepted";
            } catch (const InvalidPayment& error) {
                EXPECT_EQ(error.reason(), *c.refusal);
            }
        } else {
            EXPECT_NO_THROW((void)make());
        }
    }
}

TEST(PaymentTest, SyntheticKeepsTheSignAndRefusesWhatNeedsDays) {
    const Payment whatIf = Payment::synthetic(Occurs::weekly(), Basis::fixed, Decimal(-25));
    EXPECT_EQ(whatIf.amount(), Decimal(-25));
    EXPECT_EQ(whatIf.paymentId().size(), 22u);
    EXPECT_EQ(whatIf.purpose(), PaymentPurpose::general);
    EXPECT_FALSE(whatIf.begin() || whatIf.end() || whatIf.shares() || whatIf.units());
    EXPECT_THROW((void)Payment::synthetic(Occurs::daily(), Basis::period, Decimal(1)),
                 InvalidPayment);
    EXPECT_THROW((void)Payment::synthetic(Occurs::once(), Basis::fixed, Decimal(1)),
                 InvalidPayment);
    EXPECT_THROW((void)Payment::synthetic(Occurs::fromCode("FREQ=MONTHLY"), Basis::fixed, 1),
                 InvalidPayment);
}

TEST(PaymentTest, ActiveOnDaysBetweenBothEndsInclusive) {
    const Payment march = fixedPayment(day("2024-03-01"), day("2024-03-31"));
    EXPECT_TRUE(march.isActive(day("2024-03-01")));
    EXPECT_TRUE(march.isActive(day("2024-03-31")));
    EXPECT_FALSE(march.isActive(day("2024-02-29")));
    EXPECT_FALSE(march.isActive(day("2024-04-01")));
    const Payment open = fixedPayment(std::nullopt, std::nullopt);
    EXPECT_TRUE(open.isActive(Day::min()));
    EXPECT_TRUE(open.isActive(Day::max()));

    // 2024-03-10 12:00 UTC
    const FakeClock clock(Instant::fromUnixSeconds(1710072000));
    EXPECT_TRUE(march.isActive(clock));
    EXPECT_EQ(active({march, fixedPayment(day("2024-04-01"), std::nullopt)}, clock).size(), 1u);
}

TEST(PaymentTest, ListQueriesKeepOrder) {
    const Day today = day("2024-06-10");
    const Payment special = fixedPayment(std::nullopt, std::nullopt, Occurs::daily(),
                                         PaymentPurpose::specialDividend, "special");
    const Payment ended = fixedPayment(std::nullopt, day("2024-06-09"), Occurs::daily(),
                                       PaymentPurpose::regularDividend, "ended");
    const Payment current = fixedPayment(day("2024-01-01"), std::nullopt, Occurs::daily(),
                                         PaymentPurpose::regularDividend, "current");
    const Payment later = fixedPayment(day("2024-02-01"), std::nullopt, Occurs::daily(),
                                       PaymentPurpose::regularDividend, "later");
    const std::vector<Payment> list = {special, ended, current, later};
    EXPECT_EQ(activeRegularDividend(list, today), current);
    EXPECT_EQ(activeRegularDividend({special, ended}, today), std::nullopt);
    EXPECT_EQ(withPurpose(list, PaymentPurpose::regularDividend),
              (std::vector<Payment>{ended, current, later}));
    EXPECT_EQ(active(list, today), (std::vector<Payment>{special, current, later}));
}

TEST(PaymentTest, NextOccurrence) {
    const Payment once = fixedPayment(day("2024-05-10"), std::nullopt, Occurs::once());
    EXPECT_EQ(once.nextOccurrence(day("2024-05-01")), day("2024-05-10"));
    EXPECT_EQ(once.nextOccurrence(day("2024-05-10")), day("2024-05-10"));
    EXPECT_EQ(once.nextOccurrence(day("2024-05-11")), std::nullopt);

    const Payment monthly = fixedPayment(day("2024-01-01"), day("2024-06-15"));
    EXPECT_EQ(monthly.nextOccurrence(day("2024-03-01")), day("2024-03-29"));
    EXPECT_EQ(monthly.nextOccurrence(day("2024-06-01")), std::nullopt); // 28 June is after end
    EXPECT_EQ(monthly.nextOccurrence(day("2024-07-01")), std::nullopt);

    // Weekly without a begin day takes the weekday of the day asked about.
    const Payment weekly = fixedPayment(std::nullopt, std::nullopt, Occurs::weekly());
    EXPECT_EQ(weekly.nextOccurrence(day("2024-05-08")), day("2024-05-08"));
    // With a begin day it keeps the begin day's weekday (a Monday).
    const Payment mondays = fixedPayment(day("2024-05-06"), std::nullopt, Occurs::weekly());
    EXPECT_EQ(mondays.nextOccurrence(day("2024-05-08")), day("2024-05-13"));

    // A counted rule ends after its count from its own first day, wherever the walk is asked.
    const Payment threeMonths =
        fixedPayment(day("2020-01-20"), std::nullopt, Occurs::fromCode("FREQ=MONTHLY;BYMONTHDAY=20;COUNT=3"));
    EXPECT_EQ(threeMonths.nextOccurrence(day("2020-02-01")), day("2020-02-20"));
    EXPECT_EQ(threeMonths.nextOccurrence(day("2020-03-21")), std::nullopt);
    EXPECT_EQ(threeMonths.nextOccurrence(day("2025-03-01")), std::nullopt);
}

TEST(PaymentTest, StoredPaymentsBreakingInvariantsAnswerInAnOrderlyWay) {
    Value record = Value::dictionary();
    record.set("o", Value::string("o"));
    record.set("bs", Value::string("fx"));
    record.set("a", Value::string("5"));
    const Payment onceWithoutBegin = decodeFromValue<Payment>(record);
    EXPECT_EQ(onceWithoutBegin.nextOccurrence(day("2024-01-01")), std::nullopt);

    record.set("b", Value::string("2024-05-10"));
    record.set("e", Value::string("2024-05-01"));
    const Payment endsBeforeBegin = decodeFromValue<Payment>(record);
    EXPECT_EQ(endsBeforeBegin.nextOccurrence(day("2024-04-01")), std::nullopt);
    EXPECT_FALSE(endsBeforeBegin.isActive(day("2024-05-05")));

    record.set("a", Value::string("-3"));
    EXPECT_EQ(decodeFromValue<Payment>(record).amount(), Decimal(-3));
}

TEST(PaymentTest, AnnualizedPerShareRate) {
    const auto make = [](Basis basis, const char* amount, Occurs occurs) {
        return Payment("id", PaymentPurpose::general, day("2024-01-01"), std::nullopt, occurs,
                       std::nullopt, basis, dec(amount), std::nullopt);
    };
    EXPECT_EQ(
        make(Basis::shares, "0.25", Occurs::quarterlyOnLastWeekday()).annualizedPerShareRate(),
        dec("1.00"));
    EXPECT_EQ(make(Basis::yearlyShares, "1.00", Occurs::monthlyMidMonth()).annualizedPerShareRate(),
              dec("1"));
    EXPECT_EQ(make(Basis::fixed, "1.00", Occurs::monthlyMidMonth()).annualizedPerShareRate(),
              std::nullopt);
    EXPECT_EQ(make(Basis::shares, "0.25", Occurs::once()).annualizedPerShareRate(), Decimal(0));

    Value record = Value::dictionary();
    record.set("o", Value::string("FREQ=MONTHLY;BYDAY=MO,WE"));
    record.set("bs", Value::string("sh"));
    record.set("a", Value::string("1"));
    EXPECT_EQ(decodeFromValue<Payment>(record).annualizedPerShareRate(), std::nullopt);
}

TEST(PaymentTest, MinimalRecordDecodesWithDefaultsAndWritesOnlyItsKeys) {
    Value record = Value::dictionary();
    record.set("o", Value::string("d"));
    record.set("bs", Value::string("fx"));
    record.set("a", Value::string("12.50"));
    record.set("zz", Value::integer(7)); // unknown keys are ignored
    const Payment payment = decodeFromValue<Payment>(record);
    EXPECT_EQ(payment.paymentId().size(), 22u);
    EXPECT_EQ(payment.purpose(), PaymentPurpose::general);
    EXPECT_FALSE(payment.begin() || payment.end() || payment.shares() || payment.units());
    EXPECT_EQ(payment.occurs(), Occurs::daily());
    EXPECT_EQ(payment.basis(), Basis::fixed);
    EXPECT_EQ(payment.amount(), dec("12.5"));

    const Value written = encodeToValue(payment);
    EXPECT_EQ(keysOf(written), (std::vector<std::string>{"id", "pu", "o", "bs", "a"}));
    EXPECT_EQ(*written.find("pu")->asString(), "gen");
    EXPECT_EQ(*written.find("a")->asString(), "12.5");
}

TEST(PaymentTest, FullRecordRoundTripsThroughThePropertyList) {
    Payment payment("abcdefghijklmnopqrstuv", PaymentPurpose::regularDividend, day("2024-01-15"),
                    day("2030-12-31"), Occurs::quarterlyOnLastWeekday(),
                    Occurs::quarterlyOnFirstWeekday(), Basis::units, dec("12.05"), 2.5);
    payment.setUnitsLabel("seats");
    payment.setNotes("front row");
    const std::string bytes = plist::encode(payment);
    const Payment read = plist::decode<Payment>(bytes);
    EXPECT_EQ(read, payment);
    EXPECT_EQ(keysOf(encodeToValue(read)), (std::vector<std::string>{"id", "pu", "b", "e", "o", "s",
                                                                     "bs", "a", "u", "ul", "n"}));
    EXPECT_EQ(*encodeToValue(read).find("s")->asString(), "qb");
    EXPECT_EQ(*encodeToValue(read).find("b")->asString(), "2024-01-15");
}

TEST(PaymentTest, DecodingFailures) {
    const auto base = [] {
        Value record = Value::dictionary();
        record.set("o", Value::string("me"));
        record.set("bs", Value::string("fx"));
        record.set("a", Value::string("1"));
        return record;
    };
    const struct {
        const char* name;
        const char* key;
        std::optional<Value> value; // nothing removes the key
        const char* description;    // empty: any error
    } cases[] = {
        {"comma amount", "a", Value::string("12,50"), "Invalid decimal value (12,50)"},
        {"letters amount", "a", Value::string("abc"), "Invalid decimal value (abc)"},
        {"amount beyond the decimal range", "a", Value::string("1" + std::string(10001, '0')), ""},
        {"unknown basis", "bs", Value::string("xx"), "Unknown Basis raw value: xx"},
        {"unknown purpose", "pu", Value::string("div"), "Unknown PaymentPurpose raw value: div"},
        {"missing rule", "o", std::nullopt, ""},
        {"missing basis", "bs", std::nullopt, ""},
        {"missing amount", "a", std::nullopt, ""},
        {"units as text", "u", Value::string("2"), ""},
        {"bad begin day", "b", Value::string("2024-02-30"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value record = base();
        if (c.value) {
            record.set(c.key, *c.value);
        } else {
            Value copy = Value::dictionary();
            for (const auto& entry : *record.asDictionary()) {
                if (entry.key != c.key) {
                    copy.set(entry.key, entry.value);
                }
            }
            record = copy;
        }
        try {
            (void)decodeFromValue<Payment>(record);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            if (*c.description != '\0') {
                EXPECT_EQ(error.description(), c.description);
                EXPECT_STREQ(error.what(), c.description);
            }
        }
    }
    Value unknownRule = base();
    unknownRule.set("o", Value::string("sometimes"));
    EXPECT_EQ(decodeFromValue<Payment>(unknownRule).occurs(), Occurs::once());
}

TEST(PaymentTest, EqualityComparesRulesBySchedule) {
    const Payment named = fixedPayment(std::nullopt, std::nullopt, Occurs::weekly());
    const Payment custom =
        fixedPayment(std::nullopt, std::nullopt, Occurs::fromCode("FREQ=WEEKLY"));
    EXPECT_EQ(named, custom);
    EXPECT_EQ(named.hash(), custom.hash());

    Payment noted = named;
    noted.setNotes("x");
    EXPECT_NE(noted, named);
    Payment emptyNote = named;
    emptyNote.setNotes("");
    EXPECT_NE(emptyNote, named);

    const auto withUnits = [](std::optional<double> units) {
        return Payment("id", PaymentPurpose::general, std::nullopt, std::nullopt, Occurs::daily(),
                       std::nullopt, Basis::units, Decimal(1), units);
    };
    EXPECT_EQ(withUnits(0.0), withUnits(-0.0));
    EXPECT_EQ(withUnits(0.0).hash(), withUnits(-0.0).hash());
    EXPECT_NE(withUnits(std::nullopt), withUnits(0.0));
    EXPECT_NE(withUnits(std::nan("")), withUnits(std::nan("")));

    std::unordered_set<Payment> set = {named, custom, noted};
    EXPECT_EQ(set.size(), 2u);
}

} // namespace
} // namespace tallyfern
