#include "Model/Taxes/USTaxYear.h"

#include <array>
#include <map>

namespace tallyfern {

namespace {

using Rows = std::vector<ProgressiveTaxBrackets::Row>;
using StatusRows = std::array<USTaxYear, kFilingStatusCount>;

// The parameters that every filing status of a year shares.
struct YearCommon {
    Decimal ssWageCap;
    Decimal childTaxCredit;
};

// The parameters that differ by filing status.
struct StatusColumn {
    Decimal standardDeduction;
    std::array<std::int64_t, 7> ordinaryFrom;  // 10, 12, 22, 24, 32, 35 and 37 %
    std::array<std::int64_t, 3> qualifiedFrom; // 0, 15 and 20 %
    Decimal medicareAndNiiThreshold;
    Decimal childTaxCreditPhaseOutStart;
};

// The law's own thresholds for a qualifying surviving spouse, which are not the joint ones: the
// Additional Medicare Tax starts at 200,000 and the child tax credit phases out from 200,000,
// while the net investment income threshold stays at the joint 250,000.
constexpr std::int64_t kSurvivingSpouseMedicareThreshold = 200000;
constexpr std::int64_t kSurvivingSpouseCreditPhaseOutStart = 200000;

USTaxYear makeRow(const YearCommon& common, const StatusColumn& column) {
    static constexpr std::array<int, 7> kOrdinaryRates = {10, 12, 22, 24, 32, 35, 37};
    static constexpr std::array<int, 3> kQualifiedRates = {0, 15, 20};
    USTaxYear row;
    row.standardDeduction = column.standardDeduction;
    for (std::size_t index = 0; index < kOrdinaryRates.size(); ++index) {
        row.ordinaryBrackets.push_back(
            {column.ordinaryFrom[index], Percent(kOrdinaryRates[index])});
    }
    for (std::size_t index = 0; index < kQualifiedRates.size(); ++index) {
        row.qualifiedBrackets.push_back(
            {column.qualifiedFrom[index], Percent(kQualifiedRates[index])});
    }
    row.ssWageCap = common.ssWageCap;
    row.ssRate = Percent(Decimal::precise("6.2"));
    row.medicareRate = Percent(Decimal::precise("1.45"));
    row.additionalMedicareRate = Percent(Decimal::precise("0.9"));
    row.additionalMedicareThreshold = column.medicareAndNiiThreshold;
    row.niiThreshold = column.medicareAndNiiThreshold;
    row.niiRate = Percent(Decimal::precise("3.8"));
    row.seFactor = Percent(Decimal::precise("92.35"));
    row.childTaxCredit = common.childTaxCredit;
    row.childTaxCreditPhaseOutStart = column.childTaxCreditPhaseOutStart;
    row.childTaxCreditPhaseOutRate = Decimal(50);
    return row;
}

// Columns: single, head of household, jointly, separately. A surviving spouse files with the
// joint brackets and standard deduction, under the thresholds above.
StatusRows makeYear(const YearCommon& common, const std::array<StatusColumn, 4>& columns) {
    const USTaxYear single = makeRow(common, columns[0]);
    const USTaxYear head = makeRow(common, columns[1]);
    const USTaxYear joint = makeRow(common, columns[2]);
    const USTaxYear separate = makeRow(common, columns[3]);
    USTaxYear survivingSpouse = joint;
    survivingSpouse.additionalMedicareThreshold = Decimal(kSurvivingSpouseMedicareThreshold);
    survivingSpouse.childTaxCreditPhaseOutStart = Decimal(kSurvivingSpouseCreditPhaseOutStart);
    return {single, head, survivingSpouse, joint, separate};
}

// Standard deductions follow the law of July 2025 (15,750, 23,625 and 31,500).
StatusRows year2025() {
    // clang-format off
    // Columns: standard deduction; ordinary brackets from (10, 12, 22, 24, 32, 35, 37 %);
    // qualified brackets from (0, 15, 20 %); Medicare and NII threshold; credit phase-out start.
    const StatusColumn single   {15750, {0, 11925, 48475, 103350, 197300, 250525, 626350}, {0, 48350, 533400}, 200000, 200000};
    const StatusColumn head     {23625, {0, 17000, 64850, 103350, 197300, 250500, 626350}, {0, 64750, 566700}, 200000, 200000};
    const StatusColumn jointly  {31500, {0, 23850, 96950, 206700, 394600, 501050, 751600}, {0, 96700, 600050}, 250000, 400000};
    const StatusColumn separate {15750, {0, 11925, 48475, 103350, 197300, 250525, 375800}, {0, 48350, 300000}, 125000, 200000};
    // clang-format on
    return makeYear({176100, 2200}, {single, head, jointly, separate});
}

StatusRows year2026() {
    // clang-format off
    const StatusColumn single   {16100, {0, 12400, 50400, 105700, 201775, 256225, 640600}, {0, 49450, 545500}, 200000, 200000};
    const StatusColumn head     {24150, {0, 17700, 67450, 105700, 201750, 256200, 640600}, {0, 66200, 579600}, 200000, 200000};
    const StatusColumn jointly  {32200, {0, 24800, 100800, 211400, 403550, 512450, 768700}, {0, 98900, 613700}, 250000, 400000};
    const StatusColumn separate {16100, {0, 12400, 50400, 105700, 201775, 256225, 384350}, {0, 49450, 306850}, 125000, 200000};
    // clang-format on
    return makeYear({184500, 2200}, {single, head, jointly, separate});
}

const std::map<int, StatusRows>& yearTable() {
    static const std::map<int, StatusRows> kTable = {{2025, year2025()}, {2026, year2026()}};
    return kTable;
}

} // namespace

USTaxYear USTaxYear::forYear(int year, FilingStatus status) {
    const auto& table = yearTable();
    auto found = table.find(year);
    if (found == table.end()) {
        found = table.find(year >= 2025 ? 2026 : 2025);
    }
    return found->second[static_cast<std::size_t>(status)];
}

const std::vector<int>& USTaxYear::supportedYears() {
    static const std::vector<int> kYears = [] {
        std::vector<int> years;
        for (const auto& [year, rows] : yearTable()) {
            years.push_back(year);
        }
        return years;
    }();
    return kYears;
}

} // namespace tallyfern
