#include "Model/Taxes/TaxProfile.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/Json.h"
#include "TaxTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyfern {
namespace {

using tax_test::dec;

std::vector<std::string> keysOf(const Value& record) {
    std::vector<std::string> keys;
    for (const auto& entry : *record.asDictionary()) {
        keys.push_back(entry.key);
    }
    return keys;
}

Value wrapped(const Value& payload) {
    Value inner = Value::dictionary();
    inner.set("_0", payload);
    return inner;
}

USTaxProfile fullUSProfile() {
    USTaxProfile profile;
    profile.filingStatus = FilingStatus::marriedJoint;
    profile.dependents = 2;
    profile.stateBrackets = std::vector<TaxBracketRow>{{Uuid::random(), Decimal(0), Percent(4)}};
    profile.additionalDeductions = Decimal(0);
    profile.deductions = std::vector<Deduction>{{Uuid::random(), "HSA", Decimal(4150)}};
    return profile;
}

CustomTaxProfile fullCustomProfile() {
    CustomTaxProfile profile;
    profile.personalAllowance = Decimal(12570);
    profile.brackets = {{Uuid::random(), Decimal(0), Percent(20)},
                        {Uuid::random(), Decimal(37700), Percent(40)}};
    profile.socialContributions = std::vector<SocialContributionRule>{
        {Uuid::random(), "NI", Percent(8), SocialContributionScope::employed, Decimal(12570),
         Decimal(50270)}};
    profile.investmentRules = std::vector<InvestmentTaxRule>{
        {Uuid::random(), "CGT", Percent(20), IncomeTaxCategory::capitalGains, Decimal(3000),
         std::nullopt, std::nullopt}};
    profile.credits = std::vector<TaxCredit>{{Uuid::random(), "", Decimal(250), false}};
    profile.allowancePhaseout = PhaseoutRule{Decimal(100000), dec("0.5")};
    profile.regionalBrackets = std::vector<TaxBracketRow>{{Uuid::random(), Decimal(0), Percent(1)}};
    profile.deductions = std::vector<Deduction>{{Uuid::random(), "Pension", Decimal(2000)}};
    return profile;
}

TEST(USTaxProfileTest, StoredKeys) {
    struct Case {
        const char* name;
        USTaxProfile profile;
        std::vector<std::string> keys;
    };
    USTaxProfile zeroAdditional;
    zeroAdditional.additionalDeductions = Decimal(0);
    USTaxProfile emptyLists;
    emptyLists.stateBrackets = std::vector<TaxBracketRow>{};
    emptyLists.deductions = std::vector<Deduction>{};
    const Case cases[] = {
        {"new profile", USTaxProfile{}, {"fs"}},
        {"zero additional deductions are written", zeroAdditional, {"fs", "ad"}},
        {"empty lists are left out", emptyLists, {"fs"}},
        {"full", fullUSProfile(), {"fs", "dep", "sb", "ad", "ded"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keysOf(encodeToValue(c.profile)), c.keys);
    }
    EXPECT_EQ(*encodeToValue(fullUSProfile()).find("fs")->asString(), "us/joint");
}

TEST(USTaxProfileTest, ReadingFillsMissingKeysAndRefusesMalformedOnes) {
    const auto empty = decodeFromValue<USTaxProfile>(Value::dictionary());
    EXPECT_EQ(empty, USTaxProfile{});
    EXPECT_EQ(empty.filingStatus, FilingStatus::single);

    USTaxProfile emptyLists;
    emptyLists.stateBrackets = std::vector<TaxBracketRow>{};
    const auto readBack = decodeFromValue<USTaxProfile>(encodeToValue(emptyLists));
    EXPECT_FALSE(readBack.stateBrackets.has_value());
    EXPECT_NE(readBack, emptyLists);

    for (const auto& [key, value] :
         std::vector<std::pair<const char*, Value>>{{"fs", Value::string("single")},
                                                    {"dep", Value::string("2")},
                                                    {"sb", Value::string("none")},
                                                    {"ad", Value::string("x")}}) {
        SCOPED_TRACE(key);
        Value stored = Value::dictionary();
        stored.set(key, value);
        EXPECT_THROW((void)decodeFromValue<USTaxProfile>(stored), DecodingError);
    }
}

TEST(USTaxProfileTest, TotalDeductions) {
    USTaxProfile profile;
    EXPECT_EQ(profile.totalDeductions(), Decimal(0));
    profile.additionalDeductions = Decimal(9999);
    EXPECT_EQ(profile.totalDeductions(), Decimal(9999));
    profile.deductions = std::vector<Deduction>{};
    EXPECT_EQ(profile.totalDeductions(), Decimal(9999));
    profile.deductions = std::vector<Deduction>{{Uuid::random(), "a", Decimal(1000)},
                                                {Uuid::random(), "b", Decimal(500)},
                                                {Uuid::random(), "c", Decimal(-200)}};
    EXPECT_EQ(profile.totalDeductions(), Decimal(1300));
}

TEST(TaxProfileTest, RoundTripsThroughItsStoredForm) {
    const TaxProfile profiles[] = {
        TaxProfile::us(USTaxProfile{}),
        TaxProfile::us(fullUSProfile()),
        TaxProfile::custom(CustomTaxProfile{}),
        TaxProfile::custom(fullCustomProfile()),
    };
    for (const auto& profile : profiles) {
        const Value stored = encodeToValue(profile);
        ASSERT_EQ(stored.asDictionary()->size(), 1u);
        const Value* inner = stored.find(profile.kind() == TaxProfile::Kind::us ? "us" : "custom");
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(keysOf(*inner), (std::vector<std::string>{"_0"}));
        const auto readBack = decodeFromValue<TaxProfile>(stored);
        EXPECT_EQ(readBack, profile);
        EXPECT_EQ(json::decode<TaxProfile>(json::encode(profile)), profile);
        EXPECT_EQ(std::hash<TaxProfile>{}(readBack), std::hash<TaxProfile>{}(profile));
    }
}

TEST(TaxProfileTest, ExactlyOneCaseKey) {
    const Value usPayload = encodeToValue(USTaxProfile{});
    const Value customPayload = encodeToValue(CustomTaxProfile{});

    Value withExtra = Value::dictionary();
    withExtra.set("us", wrapped(usPayload));
    withExtra.set("note", Value::string("ignored"));
    EXPECT_EQ(decodeFromValue<TaxProfile>(withExtra), TaxProfile::us(USTaxProfile{}));

    Value both = Value::dictionary();
    both.set("us", wrapped(usPayload));
    both.set("custom", wrapped(customPayload));
    Value upperCase = Value::dictionary();
    upperCase.set("US", wrapped(usPayload));
    for (const auto& [name, stored] : std::vector<std::pair<const char*, Value>>{
             {"both", both}, {"none", Value::dictionary()}, {"upper case", upperCase}}) {
        SCOPED_TRACE(name);
        try {
            (void)decodeFromValue<TaxProfile>(stored);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
            EXPECT_EQ(error.description(), "Invalid number of keys found, expected one.");
        }
    }
}

TEST(TaxProfileTest, PayloadKeyIsRequiredAndMalformedPayloadsFail) {
    Value missing = Value::dictionary();
    missing.set("custom", Value::dictionary());
    try {
        (void)decodeFromValue<TaxProfile>(missing);
        ADD_FAILURE() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
    }

    Value null = Value::dictionary();
    null.set("us", wrapped(Value::null()));
    EXPECT_THROW((void)decodeFromValue<TaxProfile>(null), DecodingError);

    Value badStatus = Value::dictionary();
    badStatus.set("fs", Value::string("us/married"));
    Value badProfile = Value::dictionary();
    badProfile.set("us", wrapped(badStatus));
    EXPECT_THROW((void)decodeFromValue<TaxProfile>(badProfile), DecodingError);

    Value notARecord = Value::dictionary();
    notARecord.set("us", Value::string("single"));
    EXPECT_THROW((void)decodeFromValue<TaxProfile>(notARecord), DecodingError);
    EXPECT_THROW((void)decodeFromValue<TaxProfile>(Value::array()), DecodingError);
}

TEST(TaxProfileTest, CasesNeverEqualEachOther) {
    EXPECT_NE(TaxProfile::us(USTaxProfile{}), TaxProfile::custom(CustomTaxProfile{}));
    EXPECT_NE(std::hash<TaxProfile>{}(TaxProfile::us(USTaxProfile{})),
              std::hash<TaxProfile>{}(TaxProfile::custom(CustomTaxProfile{})));
}

TEST(TaxProfileTest, MakesTheCalculatorOfItsCase) {
    const IncomeByCategory income{{IncomeTaxCategory::salary, Decimal(60000)}};
    const auto us = TaxProfile::us(USTaxProfile{}).makeCalculator(2025);
    EXPECT_EQ(us->tax(income).totalTax(), dec("9661.5"));

    CustomTaxProfile flat;
    flat.brackets = {{Uuid::random(), Decimal(0), Percent(10)}};
    const auto custom = TaxProfile::custom(flat).makeCalculator(2025);
    EXPECT_EQ(custom->tax(income).totalTax(), Decimal(6000));
}

} // namespace
} // namespace tallyfern
