/*
 * Checks the rows and texts that show United States tax rates for a year and filing status. The
 * texts name the year asked for, while the figures come from the nearest year that has a table.
 * Expected figures are either read from USTaxYear and formatted the same way, or written out for
 * 2025.
 */
#include "Tallyfern/taxsettings/logic/USTaxDetails.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Taxes/USTaxYear.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyfern {
namespace {

// Finds a row by its exact label and returns the first match. A missing label gives a text no real
// row should have, so the failure message shows what went wrong.
std::string valueOf(const std::vector<USRateDetailRow>& rows, const std::string& label) {
    for (const USRateDetailRow& row : rows) {
        if (row.label == label) {
            return row.value;
        }
    }
    return "(none)";
}

TEST(USTaxDetailsTest, TextsNameTheCurrentYearWhileFiguresComeFromTheNearestTableYear) {
    const CurrencyFormatter formatter("en_US");
    struct Case {
        int year;
        int tableYear;
    };
    // 2027 lies past the last table and uses 2026, 2024 lies before the first and uses 2025, and
    // 2026 has its own.
    for (const Case c : {Case{2027, 2026}, Case{2024, 2025}, Case{2026, 2026}}) {
        SCOPED_TRACE(c.year);
        const USTaxDetails details(c.year, FilingStatus::single, formatter);
        // Asks for the table year directly, so the expected figures do not depend on the fallback
        // being tested.
        const USTaxYear table = USTaxYear::forYear(c.tableYear, FilingStatus::single);
        const std::string year = std::to_string(c.year);
        EXPECT_EQ(details.buttonTitle(), "Tax Rate Details (" + year + ")\u2026");
        EXPECT_EQ(details.popoverTitle(), "Tax Rate Details (" + year + ")");
        EXPECT_EQ(valueOf(details.rows(), "Standard deduction"),
                  formatter.format(Currency::USD, table.standardDeduction, false));
        EXPECT_EQ(details.childCreditInfo(),
                  "Used for the Child Tax Credit (" + year + " credit is " +
                      formatter.format(Currency::USD, table.childTaxCredit, false) +
                      " per child).");
    }
    EXPECT_EQ(USTaxDetails(2027, FilingStatus::single, formatter).footnote(),
              "Rates shown for 2027. Data available for 2025\u20132026; other years use the "
              "nearest available.");
}

TEST(USTaxDetailsTest, BracketRowsReadOverADollarThresholdWithThePercentRate) {
    const CurrencyFormatter formatter("en_US");
    const auto rows = USTaxDetails(2025, FilingStatus::single, formatter).rows();
    EXPECT_EQ(valueOf(rows, "Over $0"), "10%");
    EXPECT_EQ(valueOf(rows, "Over $11,925"), "12%");
    EXPECT_EQ(valueOf(rows, "Social Security rate"), "6.2%");
    // Another filing status shows its own figures.
    const auto joint = USTaxDetails(2025, FilingStatus::marriedJoint, formatter).rows();
    // If the row were missing from both lists, both values would be the same and this would fail,
    // so it also proves the row is there.
    EXPECT_NE(valueOf(joint, "Standard deduction"), valueOf(rows, "Standard deduction"));
}

// The popover shows the thresholds the law sets apart from the joint ones.
TEST(USTaxDetailsTest, ThresholdsOfTheSurvivingSpouseAndTheSeparateFiler) {
    const CurrencyFormatter formatter("en_US");
    struct Case {
        FilingStatus status;
        const char* label;
        const char* value;
    };
    // The surviving spouse has 200,000 for Additional Medicare where the joint filer has 250,000,
    // yet 250,000 for the NII surtax. Each row therefore checks one status and one label.
    const Case cases[] = {
        {FilingStatus::widowerWithChild, "Additional Medicare", "0.9% over $200,000"},
        {FilingStatus::widowerWithChild, "NII surtax", "3.8% over $250,000"},
        {FilingStatus::marriedJoint, "Additional Medicare", "0.9% over $250,000"},
        {FilingStatus::marriedSeparate, "Over $300,000", "20%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(valueOf(USTaxDetails(2025, c.status, formatter).rows(), c.label), c.value);
    }
}

} // namespace
} // namespace tallyfern
