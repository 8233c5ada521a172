#include "Model/Taxes/Deduction.h"
#include "Model/Taxes/InvestmentTaxRule.h"
#include "Model/Taxes/PhaseoutRule.h"
#include "Model/Taxes/SocialContributionRule.h"
#include "Model/Taxes/TaxBracketRow.h"
#include "Model/Taxes/TaxCredit.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "TaxTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyfern {
namespace {

using tax_test::dec;

const Uuid kId = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");

std::vector<std::string> keysOf(const Value& record) {
    std::vector<std::string> keys;
    for (const auto& entry : *record.asDictionary()) {
        keys.push_back(entry.key);
    }
    return keys;
}

Value percentValue(const char* number) {
    Value percent = Value::dictionary();
    percent.set("decimal", Value::string(number));
    return percent;
}

TEST(UuidTest, TextForm) {
    EXPECT_EQ(kId.toString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"), kId);
    for (const char* bad :
         {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
          "G621E1F8-C36C-495A-93FC-0C247A3E6E5F", "E621E1F8-C36C-495A-93FC+0C247A3E6E5F"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Uuid::parse(bad), std::nullopt);
    }
    const Uuid fresh = Uuid::random();
    EXPECT_NE(fresh, Uuid::random());
    EXPECT_EQ(fresh.toString()[14], '4');
    EXPECT_EQ(Uuid::parse(fresh.toString()), fresh);
}

TEST(TaxRuleRecordsTest, FullRecordsRoundTripWithTheirKeys) {
    const TaxBracketRow row{kId, dec("20000"), Percent(dec("20.5"))};
    const Deduction deduction{kId, "IRA", dec("6500")};
    const PhaseoutRule phaseout{Decimal(100000), dec("0.5")};
    const SocialContributionRule social{
        kId, "NI", Percent(12), SocialContributionScope::employed, Decimal(12570), Decimal(50270)};
    const InvestmentTaxRule investment{
        kId,           "CGT",           Percent(20), IncomeTaxCategory::capitalGains,
        Decimal(3000), Decimal(100000), Percent(50)};
    const TaxCredit credit{kId, "Marriage", Decimal(252), true};

    const auto check = [](const auto& record, std::vector<std::string> keys) {
        using Record = std::decay_t<decltype(record)>;
        const Value stored = encodeToValue(record);
        EXPECT_EQ(keysOf(stored), keys);
        EXPECT_EQ(decodeFromValue<Record>(stored), record);
        EXPECT_EQ(std::hash<Record>{}(decodeFromValue<Record>(stored)),
                  std::hash<Record>{}(record));
    };
    check(row, {"id", "t", "r"});
    check(deduction, {"id", "l", "a"});
    check(phaseout, {"th", "rr"});
    check(social, {"id", "l", "r", "s", "fl", "ca"});
    check(investment, {"id", "l", "r", "c", "fl", "ca", "ir"});
    check(credit, {"id", "l", "a", "ref"});

    const Value stored = encodeToValue(investment);
    EXPECT_EQ(*stored.find("id")->asString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(*stored.find("c")->asString(), "cg");
    EXPECT_EQ(*stored.find("ir")->find("decimal")->asString(), "50");
    EXPECT_EQ(*encodeToValue(social).find("s")->asString(), "em");
}

TEST(TaxRuleRecordsTest, MissingKeysReadAsDefaults) {
    const Value empty = Value::dictionary();
    const auto investment = decodeFromValue<InvestmentTaxRule>(empty);
    EXPECT_EQ(investment.label, "");
    EXPECT_EQ(investment.rate, Percent(0));
    EXPECT_EQ(investment.category, IncomeTaxCategory::qualifiedDividend);
    EXPECT_FALSE(investment.floor || investment.cap || investment.inclusionRate);
    EXPECT_EQ(keysOf(encodeToValue(investment)), (std::vector<std::string>{"id", "l", "r", "c"}));

    // Each read without "id" makes a new one, so the two reads differ.
    EXPECT_NE(decodeFromValue<InvestmentTaxRule>(empty), investment);

    const auto social = decodeFromValue<SocialContributionRule>(empty);
    EXPECT_EQ(social.scope, SocialContributionScope::allEarned);
    EXPECT_FALSE(decodeFromValue<TaxCredit>(empty).refundable);
    EXPECT_EQ(decodeFromValue<TaxBracketRow>(empty).threshold, Decimal(0));

    // A null value reads as missing.
    Value withNull = Value::dictionary();
    withNull.set("fl", Value::null());
    withNull.set("l", Value::null());
    const auto nullRead = decodeFromValue<SocialContributionRule>(withNull);
    EXPECT_FALSE(nullRead.floor.has_value());
    EXPECT_EQ(nullRead.label, "");

    // Unknown keys are ignored.
    Value extra = Value::dictionary();
    extra.set("zz", Value::string("anything"));
    extra.set("a", Value::string("12.5"));
    EXPECT_EQ(decodeFromValue<Deduction>(extra).amount, dec("12.5"));
}

TEST(TaxRuleRecordsTest, DeductionLeavesOutEmptyLabelAndZeroAmount) {
    const Deduction deduction{kId, "", Decimal(0)};
    const Value stored = encodeToValue(deduction);
    EXPECT_EQ(keysOf(stored), (std::vector<std::string>{"id"}));
    EXPECT_EQ(decodeFromValue<Deduction>(stored), deduction);
}

TEST(TaxRuleRecordsTest, RatesAreReadAsStored) {
    Value stored = Value::dictionary();
    stored.set("r", percentValue("150"));
    EXPECT_EQ(decodeFromValue<TaxBracketRow>(stored).rate.decimal(), Decimal(150));
}

TEST(TaxRuleRecordsTest, MalformedValuesFailTheRead) {
    struct Case {
        const char* name;
        const char* key;
        Value value;
        std::string message; // empty: any failure
    };
    const Case cases[] = {
        {"scope code", "s", Value::string("xx"), "Unknown SocialContributionScope raw value: xx"},
        {"id text", "id", Value::string("not-a-uuid"), "Invalid UUID string: not-a-uuid"},
        {"rate of the wrong form", "r", Value::string("12"), ""},
        {"label of the wrong form", "l", Value::integer(3), ""},
        {"floor that is no number", "fl", Value::string("1,5"), "Invalid decimal value (1,5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value stored = Value::dictionary();
        stored.set(c.key, c.value);
        try {
            (void)decodeFromValue<SocialContributionRule>(stored);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            if (!c.message.empty()) {
                EXPECT_EQ(error.description(), c.message);
            }
        }
    }
    Value category = Value::dictionary();
    category.set("c", Value::string("capitalGains"));
    EXPECT_THROW((void)decodeFromValue<InvestmentTaxRule>(category), DecodingError);
    Value refundable = Value::dictionary();
    refundable.set("ref", Value::string("yes"));
    EXPECT_THROW((void)decodeFromValue<TaxCredit>(refundable), DecodingError);
}

TEST(TaxRuleRecordsTest, PhaseoutNeedsBothKeys) {
    for (const char* missing : {"th", "rr"}) {
        SCOPED_TRACE(missing);
        Value stored = Value::dictionary();
        for (const char* key : {"th", "rr"}) {
            if (std::string(key) != missing) {
                stored.set(key, Value::string("1"));
            }
        }
        EXPECT_THROW((void)decodeFromValue<PhaseoutRule>(stored), DecodingError);
        stored.set(missing, Value::null());
        EXPECT_THROW((void)decodeFromValue<PhaseoutRule>(stored), DecodingError);
    }
}

TEST(TaxRuleRecordsTest, ReducedAllowance) {
    struct Case {
        const char* rate;
        int income;
        const char* allowance;
    };
    const Case cases[] = {
        {"0.5", 100000, "12570"}, {"0.5", 110000, "7570"}, {"0.5", 130000, "0"},
        {"0.5", 200000, "0"},     {"0", 500000, "12570"},  {"1", 105000, "7570"},
        {"0.5", 50000, "12570"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rate) + " at " + std::to_string(c.income));
        const PhaseoutRule rule{Decimal(100000), dec(c.rate)};
        EXPECT_EQ(rule.reducedAllowance(Decimal(12570), Decimal(c.income)), dec(c.allowance));
    }
}

TEST(TaxRuleRecordsTest, ScopesAndTheirCategories) {
    using C = IncomeTaxCategory;
    EXPECT_FALSE(incomeCategories(SocialContributionScope::employed).contains(C::ordinary));
    EXPECT_EQ(incomeCategories(SocialContributionScope::allEarned),
              (IncomeTaxCategorySet{C::salary, C::commission, C::bonus, C::tip, C::ordinary}));
    EXPECT_EQ(incomeCategories(SocialContributionScope::selfEmployed),
              IncomeTaxCategorySet{C::ordinary});
    EXPECT_EQ(socialContributionScopeFromCode("se"), SocialContributionScope::selfEmployed);
    EXPECT_EQ(socialContributionScopeFromCode("SE"), std::nullopt);
}

TEST(TaxRuleRecordsTest, EqualityIncludesTheId) {
    const TaxBracketRow a{kId, Decimal(1000), Percent(20)};
    const TaxBracketRow sameContentOtherId{Uuid::random(), Decimal(1000), Percent(20)};
    const TaxBracketRow sameValue{kId, dec("1000.0"), Percent(dec("20.0"))};
    EXPECT_NE(a, sameContentOtherId);
    EXPECT_EQ(a, sameValue);
    EXPECT_EQ(std::hash<TaxBracketRow>{}(a), std::hash<TaxBracketRow>{}(sameValue));
}

} // namespace
} // namespace tallyfern
