#include "ExpenseFinder/CSVImporter.h"
#include "ExpenseFinder/StatementDateFormat.h"

#include "ExpenseFinderTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using test::utcMidnight;

Rows dateColumn(std::initializer_list<const char*> cells) {
    Rows rows;
    for (const char* cell : cells) {
        rows.push_back({cell, "DESCRIPTION"});
    }
    return rows;
}

TEST(StatementDates, ChoosesOnePatternPerFile) {
    struct Case {
        const char* name;
        Rows rows;
        const char* pattern;
    };
    const Case kCases[] = {
        {"year first", dateColumn({"2024-01-31", "2024-02-01"}), "yyyy-MM-dd"},
        {"day above 12 first", dateColumn({"31/01/2024", "01/02/2024"}), "dd/MM/yyyy"},
        {"day above 12 second", dateColumn({"01/02/2024", "01/31/2024"}), "MM/dd/yyyy"},
        {"no evidence: the slash tie-break", dateColumn({"01/02/2024", "03/04/2024"}),
         "MM/dd/yyyy"},
        {"dots", dateColumn({"01.02.2024", "28.02.2024"}), "dd.MM.yyyy"},
        {"day first with hyphens", dateColumn({"31-01-2024", "01-02-2024"}), "dd-MM-yyyy"},
        {"single digits", dateColumn({"1/5/2024", "12/25/2024"}), "M/d/yyyy"},
        {"all cells empty", dateColumn({"", " "}), "MM/dd/yy"},
        {"mixed separators", dateColumn({"2024-01-31", "01/02/2024"}), "MM/dd/yy"},
        {"two-digit years", dateColumn({"01/02/24", "12/31/23"}), "MM/dd/yy"},
        {"both orders evidenced: the tie-break", dateColumn({"31/01/2024", "01/31/2024"}),
         "MM/dd/yy"},
        // A footer or marker in the date column takes no part in the choice.
        {"a footer line", dateColumn({"2024-01-31", "2024-02-01", "Total"}), "yyyy-MM-dd"},
        {"a marker first", dateColumn({"Pending", "31.01.2024"}), "dd.MM.yyyy"},
        {"an impossible date", dateColumn({"31/01/2024", "45/45/2024", "01/02/2024"}),
         "dd/MM/yyyy"},
    };
    const FakeClock clock(Instant::fromUnixSeconds(1'718'000'000));
    const CSVImporter importer(clock);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(importer.chooseDatePattern(c.rows, 0), c.pattern);
    }
    EXPECT_EQ(importer.chooseDatePattern(dateColumn({"2024-01-31"}), std::nullopt), "MM/dd/yy");
    EXPECT_EQ(importer.chooseDatePattern(dateColumn({"2024-01-31"}), 5), "MM/dd/yy");
}

TEST(StatementDates, PreferredFormatFromDayOrMonthEvidence) {
    const std::vector<std::string_view> slash = {"dd/MM/yyyy", "MM/dd/yyyy", "M/d/yyyy"};
    EXPECT_EQ(CSVImporter::preferredDateFormat(slash, {"13/01/2024"}), "dd/MM/yyyy");
    EXPECT_EQ(CSVImporter::preferredDateFormat(slash, {"01/13/2024"}), "MM/dd/yyyy");
    EXPECT_EQ(CSVImporter::preferredDateFormat(slash, {"13/01/2024", "01/13/2024"}), std::nullopt);
    EXPECT_EQ(CSVImporter::preferredDateFormat(slash, {"2024/13/01"}), std::nullopt);
    EXPECT_EQ(CSVImporter::preferredDateFormat({"MM/dd/yyyy"}, {"13/01/2024"}), std::nullopt);
    EXPECT_EQ(CSVImporter::preferredDateFormat(slash, {"13"}), std::nullopt);
    EXPECT_EQ(CSVImporter::preferredDateFormat(slash, {"99999999999999999999/1/2"}), std::nullopt);
}

TEST(StatementDates, ReadsWholeTextsStrictly) {
    struct Case {
        const char* pattern;
        const char* text;
        std::optional<Instant> day;
    };
    const Case kCases[] = {
        {"MM/dd/yyyy", "01/02/2024", utcMidnight(2024, 1, 2)},
        {"MM/dd/yyyy", "01/02/24", std::nullopt}, // never the year 24
        {"M/d/yyyy", "1/2/24", std::nullopt},
        {"M/d/yyyy", "1/5/20245", std::nullopt},
        {"MM/dd/yyyy", "02/30/2024", std::nullopt},
        {"MM/dd/yyyy", "13/01/2024", std::nullopt},
        {"MM/dd/yyyy", " 01/02/2024", std::nullopt},
        {"MM/dd/yyyy", "01/02/2024x", std::nullopt},
        {"MM/dd/yyyy", "001/05/2024", std::nullopt},
        {"MM/dd/yyyy", "+1/05/2024", std::nullopt},
        {"yyyy-MM-dd", "2024-02-29", utcMidnight(2024, 2, 29)},
        {"yyyy-MM-dd", "2023-02-29", std::nullopt},
        {"dd.MM.yyyy", "31.12.1999", utcMidnight(1999, 12, 31)},
        {"MM/dd/yy", "01/02/24", utcMidnight(2024, 1, 2)},
        {"MM/dd/yy", "12/31/99", utcMidnight(1999, 12, 31)},
        {"MM/dd/yy", "01/02/2024", utcMidnight(2024, 1, 2)},
        {"MM/dd/yy", "01/02/024", std::nullopt},
        {"MM/dd/yy", "", std::nullopt},
    };
    const FakeClock clock(Instant::fromUnixSeconds(1'718'000'000));
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.text);
        EXPECT_EQ(StatementDateFormat(c.pattern, clock).read(c.text), c.day);
    }
}

TEST(StatementDates, DayStartsInTheUsersZone) {
    const FakeClock newYork(Instant::fromUnixSeconds(1'718'000'000), -5 * 3600);
    const auto day = StatementDateFormat("yyyy-MM-dd", newYork).read("2024-03-01");
    EXPECT_EQ(day, utcMidnight(2024, 3, 1).adding(5 * 3600));
}

TEST(StatementDates, FileWithTwoDigitYearsReadsThisCentury) {
    const FakeClock clock(Instant::fromUnixSeconds(1'718'000'000));
    const CSVImporter importer(clock);
    const auto transactions = importer.parseTransactions(
        "Date,Description,Amount\n01/02/24,A SHOP,-1.00\n12/30/23,B SHOP,-2.00\n");
    ASSERT_EQ(transactions.size(), 2u);
    EXPECT_EQ(transactions[0].parsed.date, utcMidnight(2024, 1, 2));
    EXPECT_EQ(transactions[1].parsed.date, utcMidnight(2023, 12, 30));
}

TEST(StatementDates, FooterLineDropsOnlyItsOwnRow) {
    const FakeClock clock(Instant::fromUnixSeconds(1'718'000'000));
    const CSVImporter importer(clock);
    const auto transactions = importer.parseTransactions("Date,Description,Amount\n"
                                                         "2024-01-31,A SHOP,-1.00\n"
                                                         "2024-02-01,B SHOP,-2.00\n"
                                                         "Total,,-3.00\n");
    ASSERT_EQ(transactions.size(), 2u);
    EXPECT_EQ(transactions[0].parsed.date, utcMidnight(2024, 1, 31));
    EXPECT_EQ(transactions[1].parsed.date, utcMidnight(2024, 2, 1));
}

} // namespace
} // namespace tallyfern
