#include "Model/Records/PaymentOccurs.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tallyfern {
namespace {

using Kind = PaymentOccurs::Kind;

struct NamedCase {
    Kind kind;
    const char* code;
    const Schedule* preset; // null for once, daily, weekly
    const char* perYear;
};

const std::vector<NamedCase>& namedCases() {
    static const std::vector<NamedCase> cases = {
        {Kind::once, "o", nullptr, "0"},
        {Kind::daily, "d", nullptr, "365.2425"},
        {Kind::weekly, "w", nullptr, "52.143"},
        {Kind::monthlyLastWeekday, "me", &Schedule::monthlyOnLastStandardWeekday(), "12"},
        {Kind::monthlyFirstWeekday, "mb", &Schedule::monthlyOnFirstStandardWeekday(), "12"},
        {Kind::quarterlyOnLastWeekday, "qe", &Schedule::quarterlyOnLastStandardWeekday(), "4"},
        {Kind::quarterlyOnFirstWeekday, "qb", &Schedule::quarterlyOnFirstStandardWeekday(), "4"},
        {Kind::monthlyMidMonth, "mm", &Schedule::monthlyMidMonth(), "12"},
        {Kind::quarterlyMidMonth, "qm", &Schedule::quarterlyMidMonth(), "4"},
        {Kind::quarterlyJanOnLastWeekday, "q2e", &Schedule::quarterlyJanOnLastWeekday(), "4"},
        {Kind::quarterlyJanOnFirstWeekday, "q2b", &Schedule::quarterlyJanOnFirstWeekday(), "4"},
        {Kind::quarterlyJanMidMonth, "q2m", &Schedule::quarterlyJanMidMonth(), "4"},
        {Kind::quarterlyFebOnLastWeekday, "q3e", &Schedule::quarterlyFebOnLastWeekday(), "4"},
        {Kind::quarterlyFebOnFirstWeekday, "q3b", &Schedule::quarterlyFebOnFirstWeekday(), "4"},
        {Kind::quarterlyFebMidMonth, "q3m", &Schedule::quarterlyFebMidMonth(), "4"},
        {Kind::yearlyFirstWeekday, "yb", &Schedule::yearlyFirstWeekday(), "1"},
        {Kind::yearlyLastWeekday, "ye", &Schedule::yearlyLastWeekday(), "1"},
        {Kind::yearlyMidYear, "ym", &Schedule::yearlyMidYear(), "1"},
    };
    return cases;
}

TEST(PaymentOccursTest, NamedRulesWriteTheirCodesAndReadBackAsTheSameCase) {
    ASSERT_EQ(namedCases().size(), PaymentOccurs::kNamedCount);
    for (const auto& c : namedCases()) {
        SCOPED_TRACE(c.code);
        const PaymentOccurs rule(c.kind);
        EXPECT_EQ(rule.stringValue(), c.code);
        EXPECT_EQ(rule.id(), c.code);
        EXPECT_EQ(rule.paymentsPerYear(), Decimal::precise(c.perYear));
        EXPECT_EQ(rule.paymentsPerYear(), rule.schedule().occurrencesPerYear());
        if (c.preset != nullptr) {
            EXPECT_EQ(rule.schedule(), *c.preset);
        }
        const PaymentOccurs read = PaymentOccurs::fromCode(c.code);
        EXPECT_EQ(read.kind(), c.kind); // "o" reaches once through the rule reader
        EXPECT_EQ(read, rule);
    }
}

TEST(PaymentOccursTest, PlainNamedSchedulesHaveIntervalOneAndNothingElse) {
    const struct {
        Kind kind;
        Schedule::Frequency frequency;
    } cases[] = {{Kind::once, Schedule::Frequency::none},
                 {Kind::daily, Schedule::Frequency::daily},
                 {Kind::weekly, Schedule::Frequency::weekly}};
    for (const auto& c : cases) {
        Schedule expected;
        expected.frequency = c.frequency;
        EXPECT_EQ(PaymentOccurs(c.kind).schedule(), expected);
    }
}

TEST(PaymentOccursTest, UnreadableCodesReadAsOnce) {
    for (const char* text : {"o", "", "x", "ME", " d", "monthly", "yd:13:1", "yd:0:5", "yd:3:0",
                             "yd:3", "yd:3:15:1", "yd:x:1", "yd:", "FREQ=HOURLY", "yd:3:+-1"}) {
        SCOPED_TRACE(text);
        const auto rule = PaymentOccurs::fromCode(text);
        EXPECT_EQ(rule.kind(), Kind::once);
        EXPECT_TRUE(rule.isOnceSchedule());
    }
}

TEST(PaymentOccursTest, YearlyDatesAreClampedToTheirMonth) {
    const struct {
        const char* code;
        std::int64_t month;
        std::int64_t day;
        const char* written;
    } cases[] = {
        {"yd:3:15", 3, 15, "yd:3:15"},  {"yd:02:05", 2, 5, "yd:2:5"},
        {"yd:2:30", 2, 28, "yd:2:28"},  {"yd:2:29", 2, 28, "yd:2:28"},
        {"yd:4:31", 4, 30, "yd:4:30"},  {"yd:12:31", 12, 31, "yd:12:31"},
        {"yd::3:15", 3, 15, "yd:3:15"}, {"yd:9:400", 9, 30, "yd:9:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto rule = PaymentOccurs::fromCode(c.code);
        ASSERT_TRUE(rule.isYearlyOnDate());
        EXPECT_EQ(rule.yearlyOnDateMonth(), c.month);
        EXPECT_EQ(rule.yearlyOnDateDay(), c.day);
        EXPECT_EQ(rule.stringValue(), c.written);
        EXPECT_EQ(rule.schedule(), Schedule::yearlyOnDate(c.month, c.day));
        EXPECT_EQ(rule.paymentsPerYear(), Decimal(1));
    }
    EXPECT_FALSE(PaymentOccurs::daily().yearlyOnDateMonth().has_value());
}

TEST(PaymentOccursTest, YearlyDateBuiltDirectlyIsTakenAsGiven) {
    const auto rule = PaymentOccurs::yearlyOnDate(2, 30);
    EXPECT_EQ(rule.yearlyOnDateDay(), 30);
    EXPECT_EQ(rule.stringValue(), "yd:2:30");
    EXPECT_EQ(PaymentOccurs::yearlyOnDate(-1, 5).stringValue(), "yd:-1:5");
}

// A stored rule saved again is the same rule with the same code, whatever days it names.
TEST(PaymentOccursTest, StoredRulesAreStableWhenSavedAgain) {
    for (const char* code : {"FREQ=YEARLY;BYMONTH=2;BYMO=YHDAY=29;UNTIL=-0400101",
                             "FREQ=DAILY;UNTIL=-50101", "FREQ=MONTHLY;EXDATE=00010101,-00010101",
                             "FREQ=WEEKLY;UNTIL=120240101"}) {
        SCOPED_TRACE(code);
        const auto stored = PaymentOccurs::fromCode(code);
        ASSERT_TRUE(stored.isCustom());
        const std::string saved = stored.stringValue();
        EXPECT_EQ(PaymentOccurs::fromCode(saved), stored);
        EXPECT_EQ(PaymentOccurs::fromCode(saved).stringValue(), saved);
    }
}

TEST(PaymentOccursTest, CustomRulesKeepTheirRuleText) {
    const auto weekly = PaymentOccurs::fromCode("FREQ=WEEKLY;BYDAY=MO,TH");
    EXPECT_TRUE(weekly.isCustom());
    EXPECT_EQ(weekly.stringValue(), "FREQ=WEEKLY;BYDAY=MO,TH");

    const auto daily = PaymentOccurs::fromCode("FREQ=DAILY");
    EXPECT_TRUE(daily.isCustom());
    EXPECT_EQ(daily, PaymentOccurs::daily());
    EXPECT_EQ(daily.stringValue(), "FREQ=DAILY");
    EXPECT_TRUE(daily.isDailySchedule());

    const auto none = PaymentOccurs::fromCode("FREQ=NONE");
    EXPECT_TRUE(none.isCustom());
    EXPECT_TRUE(none.isOnceSchedule());
    EXPECT_EQ(none, PaymentOccurs::once());
    EXPECT_EQ(none.stringValue(), "");
    EXPECT_EQ(PaymentOccurs::fromCode(none.stringValue()).kind(), Kind::once);
}

TEST(PaymentOccursTest, EqualRulesHashAlikeWhateverTheirCase) {
    const PaymentOccurs pairs[][2] = {
        {PaymentOccurs::daily(), PaymentOccurs::fromCode("FREQ=DAILY")},
        {PaymentOccurs::weekly(), PaymentOccurs::fromCode("FREQ=WEEKLY")},
        {PaymentOccurs::yearlyOnDate(3, 15), PaymentOccurs::custom(Schedule::yearlyOnDate(3, 15))},
        {PaymentOccurs::monthlyLastWeekday(),
         PaymentOccurs::custom(Schedule::monthlyOnLastStandardWeekday())},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[1].stringValue());
        EXPECT_EQ(pair[0], pair[1]);
        EXPECT_EQ(pair[0].hash(), pair[1].hash());
        EXPECT_NE(pair[0].id(), pair[1].id());
    }
    std::unordered_set<PaymentOccurs> rules;
    for (const auto& c : namedCases()) {
        rules.insert(PaymentOccurs(c.kind));
    }
    for (const auto& pair : pairs) {
        rules.insert(pair[1]);
    }
    rules.insert(PaymentOccurs::yearlyOnDate(3, 16));
    EXPECT_EQ(rules.size(), PaymentOccurs::kNamedCount + 2); // yd:3:15 and yd:3:16 are new
}

TEST(PaymentOccursTest, DifferentRulesAreUnequal) {
    EXPECT_NE(PaymentOccurs::daily(), PaymentOccurs::weekly());
    EXPECT_NE(PaymentOccurs::yearlyOnDate(3, 15), PaymentOccurs::yearlyOnDate(3, 16));
    EXPECT_NE(PaymentOccurs::fromCode("FREQ=DAILY;INTERVAL=2"), PaymentOccurs::daily());
    EXPECT_NE(PaymentOccurs::monthlyMidMonth(), PaymentOccurs::quarterlyMidMonth());
}

TEST(PaymentOccursTest, OccurrencesPerYearFollowTheSchedule) {
    EXPECT_EQ(PaymentOccurs::quarterlyOnLastWeekday().paymentsPerYear(), Decimal(4));
    EXPECT_EQ(PaymentOccurs::monthlyMidMonth().paymentsPerYear(), Decimal(12));
    EXPECT_EQ(PaymentOccurs::yearlyOnDate(7, 1).paymentsPerYear(), Decimal(1));
    EXPECT_EQ(PaymentOccurs::once().paymentsPerYear(), Decimal(0));
    EXPECT_EQ(PaymentOccurs::fromCode("FREQ=WEEKLY;INTERVAL=2").paymentsPerYear(),
              Decimal::precise("26.0715"));
}

TEST(PaymentOccursTest, MaxDayInMonth) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {1, 31}, {2, 28}, {4, 30}, {6, 30}, {9, 30}, {11, 30}, {12, 31}, {13, 31}, {0, 31}};
    for (const auto& [month, day] : cases) {
        EXPECT_EQ(PaymentOccurs::maxDayInMonth(month), day) << month;
    }
}

TEST(PaymentOccursTest, StoredAsItsCodeText) {
    for (const auto& rule : {PaymentOccurs::quarterlyMidMonth(), PaymentOccurs::yearlyOnDate(3, 15),
                             PaymentOccurs::fromCode("FREQ=MONTHLY;BYMONTHDAY=1,15")}) {
        const Value value = encodeToValue(rule);
        ASSERT_NE(value.asString(), nullptr);
        EXPECT_EQ(*value.asString(), rule.stringValue());
        EXPECT_EQ(decodeFromValue<PaymentOccurs>(value), rule);
    }
    EXPECT_EQ(decodeFromValue<PaymentOccurs>(Value::string("bogus")), PaymentOccurs::once());
    EXPECT_THROW((void)decodeFromValue<PaymentOccurs>(Value::integer(3)), DecodingError);
}

} // namespace
} // namespace tallyfern
