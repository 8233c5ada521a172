#include "Model/Notices/Notice.h"
#include "Model/Notices/NoticeEntryData.h"
#include "NoticeTestSupport.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/Json.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tallyfern {
namespace {

using namespace notices_test;

Notice billNotice(Day trigger, Day reference, const char* amount,
                  std::optional<Currency> currency = Currency::USD) {
    return Notice("R", "I", NoticeType::billDue, trigger, reference, std::nullopt, dec(amount),
                  currency);
}

TEST(Notice, IdIsRuleIdAndReferenceDay) {
    const Notice notice = billNotice(Day(2026, 2, 19), Day(2026, 3, 5), "10");
    EXPECT_EQ(notice.id(), "R_2026-03-05");
    EXPECT_EQ(billNotice(Day(2026, 3, 1), Day(2026, 3, 5), "12").id(), notice.id())
        << "trigger day and amount take no part in the id";
    EXPECT_EQ(billNotice(Day(999, 1, 1), Day(999, 7, 5), "1").id(), "R_999-07-05")
        << "the year is a plain integer, month and day two digits";

    const NoticeEntryData entry{notice,       "Rent",       std::nullopt, "Bills",
                                std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(entry.id(), notice.id());
}

TEST(Notice, NoticesAboutTwoPaymentsOfOneDayHaveDistinctIds) {
    const auto about = [](const char* paymentId) {
        return Notice("R", "I", NoticeType::billDue, Day(2026, 3, 1), Day(2026, 3, 5), std::nullopt,
                      dec("10"), Currency::USD, std::nullopt, std::nullopt, paymentId);
    };
    EXPECT_EQ(about("P1").id(), "R_2026-03-05_P1");
    EXPECT_NE(about("P1").id(), about("P2").id());
    EXPECT_NE(about("P1"), about("P2"));
}

TEST(Notice, EqualityAndHashingCoverEveryField) {
    const Notice base = billNotice(Day(2026, 3, 1), Day(2026, 3, 5), "10.5");
    EXPECT_EQ(base, billNotice(Day(2026, 3, 1), Day(2026, 3, 5), "10.50")) << "decimals by value";
    EXPECT_EQ(std::hash<Notice>{}(base),
              std::hash<Notice>{}(billNotice(Day(2026, 3, 1), Day(2026, 3, 5), "10.50")));

    const Notice variants[] = {
        billNotice(Day(2026, 3, 1), Day(2026, 3, 5), "11"),
        billNotice(Day(2026, 3, 2), Day(2026, 3, 5), "10.5"),
        billNotice(Day(2026, 3, 1), Day(2026, 3, 5), "10.5", std::nullopt),
        billNotice(Day(2026, 3, 1), Day(2026, 3, 5), "10.5", Currency::EUR),
        Notice("R", "I", NoticeType::transferDue, Day(2026, 3, 1), Day(2026, 3, 5), std::nullopt,
               dec("10.5"), Currency::USD),
        Notice("R", "I", NoticeType::billDue, Day(2026, 3, 1), Day(2026, 3, 5),
               ProposedChange::adjustLinkedBalance("T", dec("10.5")), dec("10.5"), Currency::USD),
    };
    std::unordered_set<Notice> distinct{base};
    for (const Notice& variant : variants) {
        EXPECT_NE(variant, base) << variant;
        distinct.insert(variant);
    }
    EXPECT_EQ(distinct.size(), std::size(variants) + 1);
}

TEST(ProposedChange, CasesAreNeverEqualAcrossKinds) {
    const auto update = ProposedChange::updateDividend("X", dec("1"), dec("1"));
    const auto adjust = ProposedChange::adjustLinkedBalance("X", dec("1"));
    EXPECT_NE(update, adjust);
    EXPECT_EQ(update, ProposedChange::updateDividend("X", dec("1.0"), dec("1.00")));
    EXPECT_EQ(update.hash(), ProposedChange::updateDividend("X", dec("1.0"), dec("1.00")).hash());
    EXPECT_EQ(update.kind(), ProposedChange::Kind::updateDividend);
    EXPECT_EQ(adjust.asUpdateDividend(), nullptr);
}

TEST(ProposedChange, EachCaseWritesItsTaggedKeysAndReadsBackEqual) {
    const struct {
        ProposedChange change;
        const char* json;
    } cases[] = {
        {ProposedChange::adjustLinkedBalance("target", dec("-200")),
         R"({"d":"-200","t":"alb","tid":"target"})"},
        {ProposedChange::updateDividend("pay", dec("1.00"), dec("1.10")),
         R"({"cyr":"1","na":"1.1","pid":"pay","t":"ud"})"},
        {ProposedChange::addPayment(dividend("new", Payment::Occurs::quarterlyOnLastWeekday(),
                                             Payment::Basis::yearlyShares, "0.88")),
         R"({"p":{"a":"0.88","bs":"rt","id":"new","o":"qe","pu":"reg"},"t":"ap"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string written = json::encode(c.change);
        EXPECT_EQ(written, c.json);
        EXPECT_EQ(json::decode<ProposedChange>(written), c.change);
    }
}

TEST(ProposedChange, ReadingAcceptsOnlyWholeDecimalTextAndTheCaseKeys) {
    struct Case {
        const char* name;
        std::string json;
        std::optional<ProposedChange> expected;
        DecodingError::Kind kind = DecodingError::Kind::dataCorrupted;
        const char* description = "";
    };
    const Case cases[] = {
        {"missing rate reads as zero", R"({"t":"ud","pid":"p","na":"2"})",
         ProposedChange::updateDividend("p", dec("0"), dec("2"))},
        {"keys of other cases are ignored", R"({"t":"alb","tid":"x","d":"5","pid":"p","na":"z"})",
         ProposedChange::adjustLinkedBalance("x", dec("5"))},
        {"amount not a number", R"({"t":"ud","pid":"p","na":"abc"})", std::nullopt,
         DecodingError::Kind::dataCorrupted, "Invalid decimal value (abc)"},
        {"trailing letters", R"({"t":"alb","tid":"x","d":"12abc"})", std::nullopt,
         DecodingError::Kind::dataCorrupted, "Invalid decimal value (12abc)"},
        {"decimal comma", R"({"t":"ud","pid":"p","cyr":"1,5","na":"2"})", std::nullopt,
         DecodingError::Kind::dataCorrupted, "Invalid decimal value (1,5)"},
        {"empty text", R"({"t":"alb","tid":"x","d":""})", std::nullopt,
         DecodingError::Kind::dataCorrupted, "Invalid decimal value ()"},
        {"beyond the decimal range",
         R"({"t":"alb","tid":"x","d":"1)" + std::string(10000, '0') + R"("})", std::nullopt},
        {"number instead of text", R"({"t":"alb","tid":"x","d":5})", std::nullopt,
         DecodingError::Kind::typeMismatch},
        {"update with only transfer keys", R"({"t":"ud","tid":"x","d":"5"})", std::nullopt,
         DecodingError::Kind::keyNotFound},
        {"missing tag", R"({"tid":"x","d":"5"})", std::nullopt, DecodingError::Kind::keyNotFound},
        {"tag in capitals", R"({"t":"ALB","tid":"x","d":"5"})", std::nullopt},
        {"payment that cannot be read", R"({"t":"ap","p":{"a":"1","o":"qe","bs":"zz"}})",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const auto change = json::decode<ProposedChange>(c.json);
            ASSERT_TRUE(c.expected) << "read as " << change;
            EXPECT_EQ(change, *c.expected);
        } catch (const DecodingError& error) {
            ASSERT_FALSE(c.expected) << error.what();
            EXPECT_EQ(error.kind(), c.kind);
            if (*c.description) {
                EXPECT_EQ(error.description(), c.description);
            }
        }
    }
}

} // namespace
} // namespace tallyfern
