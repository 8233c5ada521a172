#include "Model/Taxes/CustomTaxProfile.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "TaxTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tallyfern {
namespace {

using Messages = std::vector<std::string>;
using tax_test::dec;

std::vector<TaxBracketRow> rowsAt(std::vector<const char*> thresholds) {
    std::vector<TaxBracketRow> rows;
    for (const char* threshold : thresholds) {
        rows.push_back({Uuid::random(), dec(threshold), Percent(10)});
    }
    return rows;
}

SocialContributionRule socialRule(const char* label, std::optional<Decimal> floor,
                                  std::optional<Decimal> cap) {
    return {Uuid::random(), label, Percent(10), SocialContributionScope::allEarned, floor, cap};
}

InvestmentTaxRule investmentRule(const char* label, IncomeTaxCategory category,
                                 std::optional<Decimal> floor = std::nullopt,
                                 std::optional<Decimal> cap = std::nullopt) {
    return {Uuid::random(), label, Percent(20), category, floor, cap, std::nullopt};
}

CustomTaxProfile with(const std::function<void(CustomTaxProfile&)>& change) {
    CustomTaxProfile profile;
    change(profile);
    return profile;
}

const char* const kPhaseoutAtMostOne =
    "Phaseout reduction rate must be at most 1 (e.g. 0.5 = £1 lost per £2 over threshold)";

TEST(CustomTaxProfileTest, ValidationMessagesInOrder) {
    struct Case {
        const char* name;
        CustomTaxProfile profile;
        Messages messages;
    };
    const Case cases[] = {
        {"new profile", CustomTaxProfile{}, {}},
        {"negative allowance",
         with([](auto& p) { p.personalAllowance = Decimal(-1); }),
         {"Personal allowance must be non-negative"}},
        {"negative fractional first threshold",
         with([](auto& p) { p.brackets = rowsAt({"-1.5"}); }),
         {"Bracket 1: threshold must be non-negative",
          "Bracket 1: threshold must be a whole number"}},
        {"whole number written with a fraction",
         with([](auto& p) {
             p.brackets = rowsAt({"0", "1000.0"});
         }),
         {}},
        {"unsorted",
         with([](auto& p) {
             p.brackets = rowsAt({"0", "50000", "20000"});
         }),
         {"Brackets must be sorted by threshold"}},
        {"duplicate",
         with([](auto& p) {
             p.brackets = rowsAt({"0", "20000", "20000"});
         }),
         {"Brackets must have unique thresholds"}},
        {"unsorted and duplicate",
         with([](auto& p) {
             p.brackets = rowsAt({"20000", "0", "20000"});
         }),
         {"Brackets must be sorted by threshold", "Brackets must have unique thresholds"}},
        {"social floor equal to cap",
         with([](auto& p) {
             p.socialContributions = std::vector{socialRule("NI", Decimal(1000), Decimal(1000))};
         }),
         {"Social rule 'NI': cap must be greater than floor"}},
        {"social floor alone",
         with([](auto& p) {
             p.socialContributions = std::vector{socialRule("NI", Decimal(1000), std::nullopt)};
         }),
         {}},
        {"social negative floor and cap, empty label",
         with([](auto& p) {
             p.socialContributions = std::vector{socialRule("", Decimal(-1), Decimal(-5))};
         }),
         {"Social rule '': floor must be non-negative", "Social rule '': cap must be non-negative",
          "Social rule '': cap must be greater than floor"}},
        {"three rules for one category",
         with([](auto& p) {
             p.investmentRules = std::vector{
                 investmentRule("A", IncomeTaxCategory::capitalGains, Decimal(-1)),
                 investmentRule("B", IncomeTaxCategory::capitalGains, std::nullopt, Decimal(-1)),
                 investmentRule("C", IncomeTaxCategory::capitalGains, Decimal(5), Decimal(1))};
         }),
         {"Investment rule 'A': floor must be non-negative",
          "Investment rule 'B': cap must be non-negative",
          "Investment rule 'C': cap must be greater than floor",
          "Only one investment rule per income category"}},
        {"negative credit and deduction",
         with([](auto& p) {
             p.credits = std::vector<TaxCredit>{{Uuid::random(), "Kids", Decimal(-1), false}};
             p.deductions = std::vector<Deduction>{{Uuid::random(), "Gift", Decimal(-2)}};
         }),
         {"Credit 'Kids': amount must be non-negative",
          "Deduction 'Gift': amount must be non-negative"}},
        {"regional rows",
         with([](auto& p) {
             p.regionalBrackets = rowsAt({"500.5", "-1", "-1"});
         }),
         {"Regional bracket 1: threshold must be a whole number",
          "Regional bracket 2: threshold must be non-negative",
          "Regional bracket 3: threshold must be non-negative",
          "Regional brackets must be sorted by threshold",
          "Regional brackets must have unique thresholds"}},
        {"empty regional brackets",
         with([](auto& p) { p.regionalBrackets = std::vector<TaxBracketRow>{}; }),
         {}},
        {"phase-out rate 1",
         with([](auto& p) {
             p.allowancePhaseout = PhaseoutRule{0, 1};
         }),
         {}},
        {"phase-out rate above 1",
         with([](auto& p) {
             p.allowancePhaseout = PhaseoutRule{0, dec("1.01")};
         }),
         {kPhaseoutAtMostOne}},
        {"negative phase-out",
         with([](auto& p) {
             p.allowancePhaseout = PhaseoutRule{-1, dec("-0.5")};
         }),
         {"Phaseout threshold must be non-negative",
          "Phaseout reduction rate must be non-negative"}},
        {"one of each, in step order",
         with([](auto& p) {
             p.allowancePhaseout = PhaseoutRule{0, 2};
             p.regionalBrackets = rowsAt({"-3"});
             p.deductions = std::vector<Deduction>{{Uuid::random(), "D", Decimal(-2)}};
             p.credits = std::vector<TaxCredit>{{Uuid::random(), "C", Decimal(-1), true}};
             p.investmentRules =
                 std::vector{investmentRule("I", IncomeTaxCategory::interest, Decimal(-1))};
             p.socialContributions = std::vector{socialRule("S", Decimal(-1), std::nullopt)};
             p.brackets = rowsAt({"10", "5.5"});
             p.personalAllowance = Decimal(-1);
         }),
         {"Personal allowance must be non-negative", "Bracket 2: threshold must be a whole number",
          "Brackets must be sorted by threshold", "Social rule 'S': floor must be non-negative",
          "Investment rule 'I': floor must be non-negative",
          "Credit 'C': amount must be non-negative", "Deduction 'D': amount must be non-negative",
          "Regional bracket 1: threshold must be non-negative", kPhaseoutAtMostOne}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.profile.validate(), c.messages);
        EXPECT_EQ(c.profile.isValid(), c.messages.empty());
    }
}

TEST(CustomTaxProfileTest, NewProfileIsAnEmptyRecord) {
    const Value stored = encodeToValue(CustomTaxProfile{});
    ASSERT_NE(stored.asDictionary(), nullptr);
    EXPECT_TRUE(stored.asDictionary()->empty());
    EXPECT_EQ(decodeFromValue<CustomTaxProfile>(Value::dictionary()), CustomTaxProfile{});
}

TEST(CustomTaxProfileTest, AbsentAndEmptyListsDifferButAreWrittenAlike) {
    const CustomTaxProfile absent;
    const CustomTaxProfile empty =
        with([](auto& p) { p.socialContributions = std::vector<SocialContributionRule>{}; });
    EXPECT_NE(absent, empty);
    EXPECT_NE(std::hash<CustomTaxProfile>{}(absent), std::hash<CustomTaxProfile>{}(empty));
    EXPECT_EQ(encodeToValue(absent), encodeToValue(empty));

    const CustomTaxProfile emptyRegional =
        with([](auto& p) { p.regionalBrackets = std::vector<TaxBracketRow>{}; });
    EXPECT_FALSE(decodeFromValue<CustomTaxProfile>(encodeToValue(emptyRegional))
                     .regionalBrackets.has_value());
}

TEST(CustomTaxProfileTest, StoredKeysAndRoundTrip) {
    const CustomTaxProfile profile = with([](auto& p) {
        p.personalAllowance = Decimal(12570);
        p.brackets = rowsAt({"0", "37700"});
        p.socialContributions = std::vector{socialRule("NI", Decimal(12570), std::nullopt)};
        p.investmentRules = std::vector{investmentRule("CGT", IncomeTaxCategory::capitalGains)};
        p.credits = std::vector<TaxCredit>{{Uuid::random(), "", Decimal(10), true}};
        p.allowancePhaseout = PhaseoutRule{Decimal(100000), dec("0.5")};
        p.regionalBrackets = rowsAt({"0"});
        p.deductions = std::vector<Deduction>{{Uuid::random(), "D", Decimal(1)}};
    });
    const Value stored = encodeToValue(profile);
    std::vector<std::string> keys;
    for (const auto& entry : *stored.asDictionary()) {
        keys.push_back(entry.key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"pa", "br", "soc", "inv", "cr", "apo", "rb", "ded"}));
    EXPECT_EQ(decodeFromValue<CustomTaxProfile>(stored), profile);

    Value withNull = stored;
    withNull.set("apo", Value::null());
    withNull.set("other", Value::string("ignored"));
    EXPECT_FALSE(decodeFromValue<CustomTaxProfile>(withNull).allowancePhaseout.has_value());
}

TEST(CustomTaxProfileTest, AnUnreadableElementFailsTheWholeRead) {
    Value badRule = Value::dictionary();
    badRule.set("s", Value::string("xx"));
    Value list = Value::array();
    list.append(Value::dictionary());
    list.append(badRule);
    Value stored = Value::dictionary();
    stored.set("soc", list);
    EXPECT_THROW((void)decodeFromValue<CustomTaxProfile>(stored), DecodingError);

    Value wrongForm = Value::dictionary();
    wrongForm.set("br", Value::dictionary());
    EXPECT_THROW((void)decodeFromValue<CustomTaxProfile>(wrongForm), DecodingError);

    Value phaseoutWithoutRate = Value::dictionary();
    Value phaseout = Value::dictionary();
    phaseout.set("th", Value::string("1"));
    phaseoutWithoutRate.set("apo", phaseout);
    EXPECT_THROW((void)decodeFromValue<CustomTaxProfile>(phaseoutWithoutRate), DecodingError);
}

TEST(CustomTaxProfileTest, TotalDeductions) {
    EXPECT_EQ(CustomTaxProfile{}.totalDeductions(), Decimal(0));
    const CustomTaxProfile profile = with([](auto& p) {
        p.deductions = std::vector<Deduction>{{Uuid::random(), "a", Decimal(700)},
                                              {Uuid::random(), "b", dec("0.5")}};
    });
    EXPECT_EQ(profile.totalDeductions(), dec("700.5"));
}

} // namespace
} // namespace tallyfern
