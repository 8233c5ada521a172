#include "Model/Notices/NoticeRule.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/Json.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

std::vector<std::string> keysOf(const Value& value) {
    std::vector<std::string> keys;
    for (const auto& entry : *value.asDictionary()) {
        keys.push_back(entry.key);
    }
    return keys;
}

NoticeRule readJson(std::string_view text) {
    return json::decode<NoticeRule>(text);
}

TEST(NoticeType, CodesAreExactAndCaseSensitive) {
    for (const NoticeType type : kAllNoticeTypes) {
        EXPECT_EQ(noticeTypeFromCode(code(type)), type);
    }
    EXPECT_EQ(code(NoticeType::billDue), "bd");
    EXPECT_FALSE(noticeTypeFromCode("BD"));
    EXPECT_FALSE(noticeTypeFromCode(""));
    EXPECT_TRUE(proposesChange(NoticeType::dividendChange));
    EXPECT_TRUE(proposesChange(NoticeType::transferDue));
    EXPECT_FALSE(proposesChange(NoticeType::billDue));
    EXPECT_FALSE(proposesChange(NoticeType::balanceUpdate));
}

TEST(NoticeRule, MinimalRuleWritesOnlyTheRequiredKeysAndOn) {
    const NoticeRule rule("r1", "item1", NoticeType::billDue, false);
    const Value stored = encodeToValue(rule);
    EXPECT_EQ(keysOf(stored), (std::vector<std::string>{"id", "iid", "t", "on"}));
    EXPECT_EQ(decodeFromValue<NoticeRule>(stored), rule);
    EXPECT_FALSE(decodeFromValue<NoticeRule>(stored).enabled);
}

TEST(NoticeRule, FullRuleRoundTripsWithEveryKeyInOrder) {
    NoticeRule rule("r1", "item1", NoticeType::dividendChange, true, 0, Decimal::precise("1.96"),
                    Day(2025, 3, 1), Day(2025, 2, 14), Decimal::precise("2.04"));
    rule.modified = Instant{780000000.25};
    const Value stored = encodeToValue(rule);
    EXPECT_EQ(keysOf(stored), (std::vector<std::string>{"id", "iid", "t", "on", "db", "ldv", "sn",
                                                        "ldr", "rdv", "lm"}));
    const NoticeRule back = decodeFromValue<NoticeRule>(stored);
    EXPECT_EQ(back, rule);
    EXPECT_EQ(back.daysBefore, 0) << "a zero lead is present, not absent";
    EXPECT_EQ(std::hash<NoticeRule>{}(back), std::hash<NoticeRule>{}(rule));
}

TEST(NoticeRule, MissingOnAndLmReadAsEnabledAndNeverStamped) {
    const NoticeRule rule = readJson(R"({"id":"r","iid":"i","t":"bu","db":30})");
    EXPECT_TRUE(rule.enabled);
    EXPECT_EQ(rule.modified, Instant::distantPast());
    EXPECT_EQ(rule.daysBefore, 30);
    const Value stored = encodeToValue(rule);
    EXPECT_EQ(keysOf(stored), (std::vector<std::string>{"id", "iid", "t", "on", "db"}));
    EXPECT_EQ(stored.find("on")->asBool(), true);
}

TEST(NoticeRule, UnreadableRulesFailWithTheirErrors) {
    struct Case {
        const char* name;
        const char* json;
        DecodingError::Kind kind;
        const char* description; // checked when not empty
    };
    const Case cases[] = {
        {"missing id", R"({"iid":"i","t":"bd"})", DecodingError::Kind::keyNotFound, ""},
        {"missing item", R"({"id":"r","t":"bd"})", DecodingError::Kind::keyNotFound, ""},
        {"missing kind", R"({"id":"r","iid":"i"})", DecodingError::Kind::keyNotFound, ""},
        {"kind in capitals", R"({"id":"r","iid":"i","t":"BD"})", DecodingError::Kind::dataCorrupted,
         "Unknown NoticeType raw value: BD"},
        {"snooze not a day", R"({"id":"r","iid":"i","t":"bd","sn":"2025-02-30"})",
         DecodingError::Kind::dataCorrupted, "Not a valid calendar date: \"2025-02-30\""},
        {"decimal not a number", R"({"id":"r","iid":"i","t":"dc","ldv":"12abc"})",
         DecodingError::Kind::dataCorrupted, "Invalid decimal value (12abc)"},
        {"flag of the wrong kind", R"({"id":"r","iid":"i","t":"bd","on":"yes"})",
         DecodingError::Kind::typeMismatch, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)readJson(c.json);
            ADD_FAILURE() << "read without error";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            if (*c.description) {
                EXPECT_STREQ(error.what(), c.description);
            }
        }
    }
}

TEST(NoticeRule, RulesDifferingOnlyInModificationTimeDiffer) {
    NoticeRule a("r", "i", NoticeType::transferDue, true);
    NoticeRule b = a;
    b.modified = Instant{1};
    EXPECT_NE(a, b);
}

TEST(NoticeRule, PerPaymentDismissalsRoundTripAndOldOnesAreDropped) {
    NoticeRule rule("r", "i", NoticeType::billDue, true);
    rule.recordDismissal(std::string("water"), Day(2025, 3, 10), Day(2025, 3, 1));
    rule.recordDismissal(std::string("phone"), Day(2025, 3, 20), Day(2025, 3, 8));
    EXPECT_EQ(rule.lastDismissedReferenceDay, Day(2025, 3, 20)) << "kept for older readers";
    EXPECT_TRUE(rule.isDismissed(std::string("water"), Day(2025, 3, 10)));
    EXPECT_TRUE(rule.isDismissed(std::string("phone"), Day(2025, 3, 20)));
    EXPECT_FALSE(rule.isDismissed(std::string("power"), Day(2025, 3, 20)));
    EXPECT_FALSE(rule.isDismissed(std::string("water"), Day(2025, 4, 10)));

    const Value stored = encodeToValue(rule);
    EXPECT_EQ(json::write(*stored.find("ldp")), R"({"phone":"2025-03-20","water":"2025-03-10"})");
    const NoticeRule back = decodeFromValue<NoticeRule>(stored);
    EXPECT_EQ(back, rule);
    EXPECT_EQ(std::hash<NoticeRule>{}(back), std::hash<NoticeRule>{}(rule));

    // By 11 March the water bill of the 10th can no longer be shown, so its entry goes.
    rule.recordDismissal(std::string("rent"), Day(2025, 4, 1), Day(2025, 3, 11));
    EXPECT_EQ(rule.dismissedPaymentDays,
              (std::map<std::string, Day>{{"phone", Day(2025, 3, 20)}, {"rent", Day(2025, 4, 1)}}));
    EXPECT_THROW((void)readJson(R"({"id":"r","iid":"i","t":"bd","ldp":{"x":"soon"}})"),
                 DecodingError);
}

} // namespace
} // namespace tallyfern
