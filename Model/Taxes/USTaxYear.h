#pragma once

// The federal parameters of one United States tax year for one filing status, from a table built
// into the program (2025 and 2026). Any year has a row: years before the table use 2025, years
// after it 2026. The table is built once per process, on first use, safely from any thread, and
// is read-only afterwards.
//
// Amounts are US dollars; rates are percentages (22 means 22 %). Bracket lists ascend by threshold
// from 0; each rate applies from its threshold up to the next.

#include "Model/Records/Percent.h"
#include "Model/Taxes/FilingStatus.h"
#include "Model/Taxes/ProgressiveTaxBrackets.h"
#include "Platform/Decimal.h"

#include <vector>

namespace tallyfern {

struct USTaxYear {
    Decimal standardDeduction;
    std::vector<ProgressiveTaxBrackets::Row> ordinaryBrackets;
    std::vector<ProgressiveTaxBrackets::Row> qualifiedBrackets;
    Decimal ssWageCap;
    Percent ssRate;
    Percent medicareRate;
    Percent additionalMedicareRate;
    Decimal additionalMedicareThreshold;
    Decimal niiThreshold;
    Percent niiRate;
    Percent seFactor;
    Decimal childTaxCredit;
    Decimal childTaxCreditPhaseOutStart;
    // Reduction of the credit for each 1000 of income above the start.
    Decimal childTaxCreditPhaseOutRate;

    // A copy of the table's row for the year (or the nearest table year) and the status.
    [[nodiscard]] static USTaxYear forYear(int year, FilingStatus status);
    // The table's years, ascending.
    [[nodiscard]] static const std::vector<int>& supportedYears();
};

} // namespace tallyfern
