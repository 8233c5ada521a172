#include "Model/Taxes/USTaxYear.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "TaxTestSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace tallyfern {
namespace {

using tax_test::dec;

// The tax at each bracket's start, which the published rate schedules print as base amounts.
std::vector<Decimal> baseAmounts(int year, FilingStatus status) {
    const ProgressiveTaxBrackets brackets(USTaxYear::forYear(year, status).ordinaryBrackets);
    std::vector<Decimal> bases;
    for (std::size_t index = 1; index < brackets.brackets().size(); ++index) {
        bases.push_back(brackets.brackets()[index].cumulative);
    }
    return bases;
}

TEST(USTaxYearTest, RunningTotalsMatchThePublishedSchedules) {
    struct Case {
        const char* name;
        int year;
        FilingStatus status;
        std::vector<const char*> bases;
    };
    const Case cases[] = {
        {"2025 single",
         2025,
         FilingStatus::single,
         {"1192.50", "5578.50", "17651", "40199", "57231", "188769.75"}},
        {"2025 head of household",
         2025,
         FilingStatus::headOfHousehold,
         {"1700", "7442", "15912", "38460", "55484", "187031.50"}},
        {"2025 jointly",
         2025,
         FilingStatus::marriedJoint,
         {"2385", "11157", "35302", "80398", "114462", "202154.50"}},
        {"2025 separately",
         2025,
         FilingStatus::marriedSeparate,
         {"1192.50", "5578.50", "17651", "40199", "57231", "101077.25"}},
        {"2026 single",
         2026,
         FilingStatus::single,
         {"1240", "5800", "17966", "41024", "58448", "192979.25"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Decimal> expected;
        for (const char* base : c.bases) {
            expected.push_back(dec(base));
        }
        EXPECT_EQ(baseAmounts(c.year, c.status), expected);
    }
}

TEST(USTaxYearTest, RowsOfTheTable) {
    const USTaxYear single2025 = USTaxYear::forYear(2025, FilingStatus::single);
    EXPECT_EQ(single2025.ordinaryBrackets[3].threshold, 103350);
    EXPECT_EQ(single2025.ordinaryBrackets[3].rate, Percent(24));
    EXPECT_EQ(single2025.ssWageCap, Decimal(176100));
    EXPECT_EQ(single2025.seFactor, Percent(dec("92.35")));
    EXPECT_EQ(single2025.childTaxCredit, Decimal(2200));

    const USTaxYear separate2026 = USTaxYear::forYear(2026, FilingStatus::marriedSeparate);
    EXPECT_EQ(separate2026.standardDeduction, Decimal(16100));
    EXPECT_EQ(separate2026.ordinaryBrackets.back().threshold, 384350);
    EXPECT_EQ(separate2026.ordinaryBrackets.back().rate, Percent(37));
    EXPECT_EQ(separate2026.additionalMedicareThreshold, Decimal(125000));
    EXPECT_EQ(separate2026.niiThreshold, Decimal(125000));
    EXPECT_EQ(separate2026.ssWageCap, Decimal(184500));
}

// The 2025 deductions follow the law of July 2025.
TEST(USTaxYearTest, StandardDeductions) {
    struct Case {
        int year;
        FilingStatus status;
        int deduction;
    };
    const Case cases[] = {
        {2025, FilingStatus::single, 15750},           {2025, FilingStatus::marriedSeparate, 15750},
        {2025, FilingStatus::headOfHousehold, 23625},  {2025, FilingStatus::marriedJoint, 31500},
        {2025, FilingStatus::widowerWithChild, 31500}, {2026, FilingStatus::single, 16100},
        {2026, FilingStatus::headOfHousehold, 24150},  {2026, FilingStatus::marriedJoint, 32200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + " " + std::string(code(c.status)));
        EXPECT_EQ(USTaxYear::forYear(c.year, c.status).standardDeduction, Decimal(c.deduction));
    }
}

TEST(USTaxYearTest, YearsOutsideTheTableUseTheNearestYear) {
    struct Case {
        int year;
        int used;
    };
    for (const auto& c : {Case{2024, 2025}, Case{0, 2025}, Case{-40000, 2025}, Case{2030, 2026},
                          Case{1'000'000, 2026}}) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(USTaxYear::forYear(c.year, FilingStatus::single).standardDeduction,
                  USTaxYear::forYear(c.used, FilingStatus::single).standardDeduction);
        EXPECT_EQ(USTaxYear::forYear(c.year, FilingStatus::single).ssWageCap,
                  USTaxYear::forYear(c.used, FilingStatus::single).ssWageCap);
    }
    EXPECT_EQ(USTaxYear::supportedYears(), (std::vector<int>{2025, 2026}));
}

// A surviving spouse keeps the joint brackets, deduction and NII threshold; the Additional
// Medicare threshold and the credit's phase-out start are 200,000 by law.
TEST(USTaxYearTest, SurvivingSpouseKeepsTheJointBracketsWithItsOwnThresholds) {
    for (const int year : USTaxYear::supportedYears()) {
        SCOPED_TRACE(year);
        const auto widower = USTaxYear::forYear(year, FilingStatus::widowerWithChild);
        const auto joint = USTaxYear::forYear(year, FilingStatus::marriedJoint);
        EXPECT_EQ(widower.standardDeduction, joint.standardDeduction);
        EXPECT_EQ(widower.ordinaryBrackets, joint.ordinaryBrackets);
        EXPECT_EQ(widower.qualifiedBrackets, joint.qualifiedBrackets);
        EXPECT_EQ(widower.niiThreshold, Decimal(250000));
        EXPECT_EQ(widower.additionalMedicareThreshold, Decimal(200000));
        EXPECT_EQ(widower.childTaxCreditPhaseOutStart, Decimal(200000));
        EXPECT_EQ(joint.additionalMedicareThreshold, Decimal(250000));
        EXPECT_EQ(joint.childTaxCreditPhaseOutStart, Decimal(400000));
    }
    const auto separate2025 = USTaxYear::forYear(2025, FilingStatus::marriedSeparate);
    EXPECT_EQ(separate2025.qualifiedBrackets.back().threshold, 300000);
    EXPECT_EQ(separate2025.qualifiedBrackets.back().rate, Percent(20));
}

TEST(USTaxYearTest, FirstLookupsFromSeveralThreads) {
    std::vector<std::future<Decimal>> lookups;
    for (int index = 0; index < 8; ++index) {
        lookups.push_back(std::async(std::launch::async, [index] {
            return USTaxYear::forYear(2025 + index % 2, FilingStatus::single).standardDeduction;
        }));
    }
    for (std::size_t index = 0; index < lookups.size(); ++index) {
        EXPECT_EQ(lookups[index].get(), Decimal(index % 2 == 0 ? 15750 : 16100));
    }
}

TEST(FilingStatusTest, CodesAndNames) {
    const std::vector<std::pair<FilingStatus, const char*>> codes = {
        {FilingStatus::single, "us/single"},
        {FilingStatus::headOfHousehold, "us/head"},
        {FilingStatus::widowerWithChild, "us/widower"},
        {FilingStatus::marriedJoint, "us/joint"},
        {FilingStatus::marriedSeparate, "us/separate"},
    };
    for (const auto& [status, text] : codes) {
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeFromValue<FilingStatus>(Value::string(text)), status);
        EXPECT_EQ(*encodeToValue(status).asString(), text);
    }
    EXPECT_EQ(displayName(FilingStatus::widowerWithChild), "Qualifying Surviving Spouse");
    EXPECT_EQ(kAllFilingStatuses.front(), FilingStatus::single);
    EXPECT_EQ(kAllFilingStatuses.back(), FilingStatus::marriedSeparate);
    try {
        (void)decodeFromValue<FilingStatus>(Value::string("single"));
        ADD_FAILURE() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.description(), "Unknown FilingStatus raw value: single");
    }
}

} // namespace
} // namespace tallyfern
