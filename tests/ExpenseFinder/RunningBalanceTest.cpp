// A statement's running balance decides how a row reads where its pieces fill the columns more
// than one way: which are its description, its amount and its balance.

#include "ExpenseFinder/RunningBalance.h"
#include "ExpenseFinder/CSVImporter.h"

#include "ExpenseFinderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tallyfern {
namespace {

using Row = RunningBalance::Row;

// The columns of a file without a header: date, description, amount, balance.
StatementColumns descriptionFirst() {
    StatementColumns columns;
    columns.width = 4;
    columns.required = 3;
    columns.values = 3;
    columns.date = 0;
    columns.description = 1;
    columns.amount = 2;
    columns.balance = 3;
    return columns;
}

TEST(RunningBalance, ARowReadsEveryWayItsPiecesFillTheColumns) {
    StatementColumns debitCredit = descriptionFirst();
    debitCredit.credit = 3;
    debitCredit.balance = 4;
    debitCredit.width = 5;
    debitCredit.values = 5;
    struct Case {
        const char* name;
        Row pieces;
        std::vector<std::size_t> quoted;
        StatementColumns columns;
        std::vector<Row> readings;
    };
    const Case kCases[] = {
        {"a whole-dollar amount before a balance in the millions",
         {"03/02/2024", "WATER CO", "-$85", "362", "956", "210.00", ""},
         {},
         descriptionFirst(),
         {{"03/02/2024", "WATER CO", "-$85", "362,956,210.00"},
          {"03/02/2024", "WATER CO", "-$85,362", "956,210.00"},
          {"03/02/2024", "WATER CO", "-$85,362,956", "210.00"},
          {"03/02/2024", "WATER CO", "-$85,362,956,210.00", ""}}},
        {"quoted fields are whole",
         {"03/06/2024", "Gym", "$-320", "653.54", ""},
         {0, 1, 2, 3},
         descriptionFirst(),
         {{"03/06/2024", "Gym", "$-320", "653.54"}}},
        // A description goes on over words and bare digits, where the row holds more values
        // than the columns; never over a figure written as amounts are.
        {"a description with a comma",
         {"03/01/2024", "ACME", " INC", "($943.95)", "51962.67"},
         {},
         descriptionFirst(),
         {{"03/01/2024", "ACME, INC", "($943.95)", "51962.67"}}},
        {"a description that may end in an amount's first group",
         {"03/15/2024", "PAYROLL", "2", "500.00", "2", "901.47"},
         {},
         descriptionFirst(),
         {{"03/15/2024", "PAYROLL", "2,500.00", "2,901.47"},
          {"03/15/2024", "PAYROLL,2", "500.00", "2,901.47"}}},
        {"no description is a figure",
         {"03/01/2024", "-1", "241.08", "TV", "$2", "121.99"},
         {},
         [] {
             StatementColumns columns = descriptionFirst();
             columns.amount = 1;
             columns.description = 2;
             return columns;
         }(),
         {{"03/01/2024", "-1,241.08", "TV", "$2,121.99"}}},
        // A group led by zero is the piece of a figure, no value of its own.
        {"a balance led by zero",
         {"03/09/2024", "FUEL STOP", "-402", "089.99"},
         {},
         descriptionFirst(),
         {{"03/09/2024", "FUEL STOP", "-402,089.99"}}},
        {"a debit and a credit, never both",
         {"05/11/2024", "TAQUERIA", "48", "270.68", "", ""},
         {},
         debitCredit,
         {{"05/11/2024", "TAQUERIA", "48,270.68", "", ""}}},
        {"too few columns", {"03/01/2024", "TV"}, {}, descriptionFirst(), {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto found = RunningBalance::readings(c.pieces, c.quoted, c.columns);
        ASSERT_TRUE(found.has_value());
        std::vector<Row> fields;
        for (const RunningBalance::Reading& reading : *found) {
            fields.push_back(reading.fields);
        }
        EXPECT_EQ(fields, c.readings);
    }
}

// Outside input: a row of many pieces that could each go on a figure or a text reads no way its
// columns allow, and one wider than any statement is not weighed at all; its cost stays bounded.
TEST(RunningBalance, ARowOfTooManyWaysIsNotWeighed) {
    Row pieces{"03/01/2024", "A"};
    for (int piece = 0; piece < 40; ++piece) {
        pieces.push_back(piece % 2 == 0 ? "1" : "234");
    }
    const auto found = RunningBalance::readings(pieces, {}, descriptionFirst());
    EXPECT_TRUE(!found || found->empty());
    Row wide = pieces;
    wide.resize(100, "1");
    EXPECT_FALSE(RunningBalance::readings(wide, {}, descriptionFirst()).has_value());
    const std::vector<Row> rows(200, pieces);
    const auto verdicts = RunningBalance::judge(rows, {}, {}, descriptionFirst());
    EXPECT_TRUE(std::all_of(verdicts.begin(), verdicts.end(), [](const auto& verdict) {
        return verdict.kind == RunningBalance::Verdict::Kind::keep;
    }));
}

using test::linesOf;
using test::readLines;

TEST(CSVImporterBalance, TheReadingWhoseBalanceStepsIsTaken) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> read;
    };
    const Case kCases[] = {
        // A comma in line 1's description moved its columns only; the balances, grouped on some
        // rows, step by each amount.
        {"a description with a comma, bracketed debits, balances grouped on some rows",
         {"03/01/2024,ACME, INC,($943.95),51962.67", "03/02/2024,BAKERY,($520.26),51,442.41",
          "03/03/2024,WATER CO,($37,191.72),14,250.69", "03/04/2024,BOOK NOOK,$223.40,14,474.09",
          "03/05/2024,FUEL STOP,($258.32),14,215.77"},
         {"ACME, INC -943.95", "BAKERY -520.26", "WATER CO -37191.72", "BOOK NOOK +223.4",
          "FUEL STOP -258.32"}},
        {"a description with a comma, no balance",
         {"03/01/2024,ACME, INC,($90,604.72)", "03/02/2024,FUEL STOP,($474.74)",
          "03/03/2024,COFFEE SHOP,($263.03)", "03/04/2024,BOOK NOOK,$623.00"},
         {"ACME, INC -90604.72", "FUEL STOP -474.74", "COFFEE SHOP -263.03", "BOOK NOOK +623"}},
        // A line with a date and an amount is a transaction, however its amount is split.
        {"bracketed amounts before the description, line 1 split",
         {"03/01/2024,($88,676.36),BOOKS,($31,732.87)",
          "03/02/2024,($512.40),FUEL STOP,($32,245.27)",
          "03/03/2024,$2,000.00,PAYROLL,($30,245.27)",
          "03/04/2024,($45.10),COFFEE SHOP,($30,290.37)"},
         {"BOOKS -88676.36", "FUEL STOP -512.4", "PAYROLL +2000", "COFFEE SHOP -45.1"}},
        {"whole dollars before balances in the millions",
         {"03/01/2024,\"ACME, INC\",-$635,1,041,572.00,",
          "03/02/2024,WATER CO,-$85,362,956,210.00,", "03/03/2024,WATER CO,-$756,955,454.00,",
          "03/04/2024,ELECTRIC CO,$931,956,385.00,", "03/05/2024,AIRLINE,-$842,955,543.00,"},
         {"ACME, INC -635", "WATER CO -85362", "WATER CO -756", "ELECTRIC CO +931",
          "AIRLINE -842"}},
        {"whole dollars written \"$-\" before balances in the hundreds",
         {"03/01/2024,TV,$-20,933.78", "03/02/2024,GROCERY MART,$-9,924.78",
          "03/03/2024,BOOKS,$-360,564.78"},
         {"TV -20", "GROCERY MART -9", "BOOKS -360"}},
        {"whole dollars, every line ending in a comma",
         {"03/01/2024,GROCERY MART,-$1,584.76,", "03/02/2024,WATER CO,-246,338.76,",
          "03/03/2024,BOOK NOOK,-$12,326.76,", "03/04/2024,PAYROLL,$500,826.76,"},
         {"GROCERY MART -1", "WATER CO -246", "BOOK NOOK -12", "PAYROLL +500"}},
        // The balance's first group is no description.
        {"amounts before the descriptions, the balance going below zero",
         {"03/01/2024,(306.84),FUEL STOP,19,768.30", "03/02/2024,(288.17),CINEMA,19,480.13",
          "03/03/2024,(41,500.00),RENT,-22,019.87", "03/04/2024,(25.00),GYM,-22,044.87",
          "03/05/2024,1,000.00,PAYROLL,-21,044.87"},
         {"FUEL STOP -306.84", "CINEMA -288.17", "RENT -41500", "GYM -25", "PAYROLL +1000"}},
        // Quoted fields are whole: "$-320" is no first group of a figure.
        {"every field quoted, whole dollars",
         {"\"03/03/2024\",\"Coffee\",\"$-4.50\",\"978.04\",",
          "\"03/04/2024\",\"Tea\",\"$-4.50\",\"973.54\",",
          "\"03/06/2024\",\"Gym\",\"$-320\",\"653.54\",",
          "\"03/07/2024\",\"Gym\",\"$-25\",\"628.54\","},
         {"Coffee -4.5", "Tea -4.5", "Gym -320", "Gym -25"}},
        // Read as written, RENT's balance of 234.50 steps from neither neighbour; without one,
        // the balance steps over it (an export may leave a pending row out of it).
        {"a header naming the balance, a row whose balance steps from nothing",
         {"Date,Description,Amount,Balance", "03/04/2024,COFFEE,-4.50,100.00,",
          "03/05/2024,RENT,-1,234.50,", "03/06/2024,TEA,-3.50,96.50,"},
         {"COFFEE -4.5", "RENT -1234.5", "TEA -3.5"}},
        {"a debit, a credit and grouped balances: never both a debit and a credit",
         {"Date,Description,Debit,Credit,Balance", "05/10/2024,GROCERY,54.20,,51,204.10",
          "05/11/2024,TAQUERIA,48,270.68,,", "05/12/2024,PAYROLL,,2,000.00,4,933.42",
          "05/13/2024,COFFEE,4.50,,4,928.92"},
         {"GROCERY -54.2", "TAQUERIA -48270.68", "PAYROLL +2000", "COFFEE -4.5"}},
        {"a debit, a credit and quoted balances: never both a debit and a credit",
         {"Date,Description,Debit,Credit,Balance", "05/10/2024,GROCERY,54.20,,\"51,204.10\"",
          "05/11/2024,TAQUERIA,48,270.68,,", "05/12/2024,PAYROLL,,\"2,000.00\",\"4,933.42\""},
         {"GROCERY -54.2", "TAQUERIA -48270.68", "PAYROLL +2000"}},
        {"a debit and a credit without a balance to decide",
         {"Date,Description,Debit,Credit", "05/10/2024,GROCERY,54.20,",
          "05/11/2024,TAQUERIA,48,270.68,", "05/12/2024,PAYROLL,,2000.00"},
         {"GROCERY -54.2", "named: two readings", "PAYROLL +2000"}},
        // The balance steps over rows that show none, by their amounts.
        {"balances left off, one on a row that reads two ways",
         {"03/01/2024,RENT,-$9", "03/02/2024,Hardware Store,-$173",
          "03/03/2024,RENT PAYMENT,-$163,992.97", "03/04/2024,PAYROLL,$3,797",
          "03/05/2024,PAYROLL,$5,4,794.97"},
         {"RENT -9", "Hardware Store -173", "RENT PAYMENT -163", "PAYROLL +3797", "PAYROLL +5"}},
        // Where the balance steps alike with bare digits in the description and as the group of
        // the figure after it, they are the figure's where another line groups a figure: line 2
        // reads only so, or, in the second file, its balance steps by its amount whole. Where no
        // other line does, nothing asks for the join: the row is named.
        {"amounts first, balances of one thousands group",
         {"03/01/2024,(193.46),Smith", "03/02/2024,2,377.74,PAYROLL,2,942.13",
          "03/03/2024,(6.53),ACME, INC,2,935.60", "03/04/2024,(116.22),Hardware Store",
          "03/05/2024,(36.80),BOOKS, ETC,2,782.58", "03/06/2024,(8.40),TV,2,774.18"},
         {"Smith -193.46", "PAYROLL +2377.74", "ACME, INC -6.53", "Hardware Store -116.22",
          "BOOKS, ETC -36.8", "TV -8.4"}},
        // Readings that give one amount tell the balance's group from a description's digits
        // only by the file's lines: every one would end its description in "4".
        {"amounts first, the first line without its balance, every balance of one group",
         {"03/01/2024,-15.14,Hardware Store", "03/02/2024,-23.65,GROCERY MART,4,724.38",
          "03/03/2024,156.95,PAYROLL,4,881.33", "03/04/2024,-47.12,Smith,4,834.21",
          "03/05/2024,-186.80,RENT,4,647.41"},
         {"Hardware Store -15.14", "GROCERY MART -23.65", "PAYROLL +156.95", "Smith -47.12",
          "RENT -186.8"}},
        {"a first line whose description may end in its amount's first group, another grouping",
         {"03/01/2024,Order 1,500,547.00,877.42", "03/02/2024,ACME,1,256.10,2133.52",
          "03/03/2024,GROCERY MART,-959.00,1174.52", "03/04/2024,BOOK NOOK,-305.60,868.92"},
         {"Order 1 +500547", "ACME +1256.1", "GROCERY MART -959", "BOOK NOOK -305.6"}},
        {"the newest row first, the last line's description may end in its amount's first group",
         {"03/04/2024,BOOK NOOK,-305.60,20868.92", "03/03/2024,GROCERY MART,-959.00,21174.52",
          "03/02/2024,PAYROLL,256.10,22133.52", "03/01/2024,Order 1,500,547.00,21877.42"},
         {"BOOK NOOK -305.6", "GROCERY MART -959", "PAYROLL +256.1", "named: two readings"}},
        {"descriptions with a comma where the balance is left off",
         {"03/01/2024,-$61.19,BOOK NOOK,\"$4,713,799.21\"",
          "03/02/2024,-$182.98,ACME, INC,\"$4,713,616.23\"", "03/03/2024,-$23.11,BOOK NOOK",
          "03/04/2024,\"-$998,287.10\",Smith,\"$3,715,306.02\"", "03/05/2024,-$122.92,JONES, ANN"},
         {"BOOK NOOK -61.19", "ACME, INC -182.98", "BOOK NOOK -23.11", "Smith -998287.1",
          "JONES, ANN -122.92"}},
        {"the newest row first",
         {"03/03/2024,BOOKS,$-360,564.78", "03/02/2024,GROCERY MART,$-9,924.78",
          "03/01/2024,TV,$-20,933.78"},
         {"BOOKS -360", "GROCERY MART -9", "TV -20"}},
        // Line 2 reads ten ways (its description may take bare digits too); weighed all, the
        // balance steps from it to line 1.
        {"the newest row first, whole dollars before balances in the hundreds of thousands",
         {"03/10/2024,RENT,-28,553,466.60", "03/09/2024,PAYROLL,325,452,553,494.60",
          "03/08/2024,Hardware Store,-62,228,042.60", "03/07/2024,GROCERY MART,-143,228,104.60",
          "03/06/2024,COFFEE SHOP,-510,863,228,247.60"},
         {"RENT -28", "PAYROLL +325452", "Hardware Store -62", "GROCERY MART -143",
          "COFFEE SHOP -510863"}},
        // Where the balance does not tell the readings apart, the file's own decision holds:
        // "Smith,4" and "601.16" step as "Smith" and "4,601.16" do.
        {"two readings that step alike",
         {"03/01/2024,(122.01),Smith,4,601.16", "03/02/2024,(109.09),RENT PAYMENT,4,492.07",
          "03/03/2024,(68.43),BOOK NOOK,4,423.64"},
         {"Smith -122.01", "RENT PAYMENT -109.09", "BOOK NOOK -68.43"}},
        // Read as written, the last row's balance does not step; joined, it has none.
        {"a last row that reads two ways, neither stepping",
         {"03/01/2024,COFFEE SHOP,-4.50,2,345.67", "03/02/2024,GROCERY MART,-54.20,2,291.47",
          "03/03/2024,RENT PAYMENT,-1,850.00"},
         {"COFFEE SHOP -4.5", "GROCERY MART -54.2", "named: two readings"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readLines(linesOf(c.lines)), c.read);
    }
}

// Without a header, a column of debit/credit markers after the amount holds words: the balance is
// the figure after it, and steps by each amount in the direction its marker gives. A marker is no
// piece of a description nor a figure's, whole amounts are no description's digits, and a row whose
// amount may be split still shows where the markers stand; the row is read so, or named.
TEST(CSVImporterBalance, AColumnOfDebitCreditMarkersComesBeforeTheBalance) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> read;
    };
    const std::string twoWays = "named: two readings";
    using enum StatementRowProblem;
    const auto named = [](StatementRowProblem problem) {
        return "named: " + std::to_string(static_cast<int>(problem));
    };
    const Case kCases[] = {
        // A first line that holds a figure names no column, whatever its words.
        {"an opening balance's line above rows with their markers",
         {"12/31/23,OPENING BALANCE,6074.16", "01/01/2024,269.05,R0 HARDWARE,D,5805.11",
          "01/02/2024,1500.00,PAYROLL,C,7305.11", "01/03/2024,45.10,COFFEE,D,7260.01"},
         {"R0 HARDWARE -269.05", "PAYROLL +1500", "COFFEE -45.1"}},
        {"amounts first, whole amounts",
         {"03/01/2024,694.57,CINEMA,DR,1598.83", "03/02/2024,532,INTEREST,CR,2130.83",
          "03/03/2024,12,TV,DR,2118.83", "03/04/2024,40,GROCERY MART,DR,2078.83"},
         {"CINEMA -694.57", "INTEREST +532", "TV -12", "GROCERY MART -40"}},
        {"the newest row first, D and C, a balance left off",
         {"03/04/2024,PENDING HOLD,15,D,", "03/04/2024,GROCERY MART,40,D,2078.83",
          "03/03/2024,ACME, INC,12,D,2118.83", "03/02/2024,INTEREST,532,C,2130.83",
          "03/01/2024,CINEMA,694.57,D,1598.83"},
         {"PENDING HOLD -15", "GROCERY MART -40", "ACME, INC -12", "INTEREST +532",
          "CINEMA -694.57"}},
        // Most rows are debits: the balance steps by the credit's amount whole only in the
        // direction its marker gives.
        {"a credit split by its comma among debits",
         {"03/01/2024,CINEMA,694.57,DR,1598.83", "03/02/2024,TV,12.00,DR,1586.83",
          "03/03/2024,INTEREST,1,532,CR,3118.83", "03/04/2024,GROCERY MART,40.00,DR,3078.83",
          "03/05/2024,BOOK NOOK,8.25,DR,3070.58"},
         {"CINEMA -694.57", "TV -12", "INTEREST +1532", "GROCERY MART -40", "BOOK NOOK -8.25"}},
        {"amounts first, every one split by its comma",
         {"03/01/2024,585,448.63,BOOK NOOK,D,-10,394,078.39",
          "03/02/2024,601,537.57,RENT,D,-10,995,615.96",
          "03/03/2024,998,298.27,RENT PAYMENT,D,-11,993,914.23"},
         {"BOOK NOOK -585448.63", "RENT -601537.57", "RENT PAYMENT -998298.27"}},
        // "1,615.01 DR": the marker stands with the amount, before the description.
        {"amounts first, each marked right after it, the newest row first",
         {"03/06/2024,1,615.01,DR,RENT,-7,098.83", "03/05/2024,105.92,DR,GROCERY MART,-5,483.82",
          "03/04/2024,3,801.17,DR,Hardware Store,-5,377.90",
          "03/03/2024,139.00,DR,COFFEE SHOP,-1,576.73", "03/02/2024,2,299.21,CR,PAYROLL,-1,437.73",
          "03/01/2024,139.19,DR,GROCERY MART,-3,736.94"},
         {"RENT -1615.01", "GROCERY MART -105.92", "Hardware Store -3801.17", "COFFEE SHOP -139",
          "PAYROLL +2299.21", "GROCERY MART -139.19"}},
        {"amounts first, each marked right after it, each day's closing balance",
         {"03/05/2024,61.68,Credit,PAYROLL", "03/04/2024,64.87,Credit,PAYROLL",
          "03/03/2024,103.14,Debit,COFFEE SHOP,$1,035,659.18",
          "03/02/2024,173.44,Credit,PAYROLL,$2,469,869.77",
          "03/01/2024,399,597.85,Debit,TV,$6,350,837.30"},
         {"PAYROLL +61.68", "PAYROLL +64.87", "COFFEE SHOP -103.14", "PAYROLL +173.44",
          "TV -399597.85"}},
        {"amounts first, grouped, descriptions quoted for their commas",
         {"03/01/2024,$36.65,RENT PAYMENT,DR,(1,844.70)",
          "03/02/2024,$1,393.30,\"TACO, 007\",DR,(3,238.00)",
          "03/03/2024,$3,638.78,RENT,DR,(6,876.78)",
          "03/04/2024,$3,804.98,\"ACME, INC\",DR,(10,681.76)",
          "03/05/2024,$31.16,Smith,DR,(10,712.92)"},
         {"RENT PAYMENT -36.65", "TACO, 007 -1393.3", "RENT -3638.78", "ACME, INC -3804.98",
          "Smith -31.16"}},
        // Line 1, the newest, shows no balance: "1,848" or "PAYROLL,1" beside 848.
        {"the newest row first, its amount split, its balance left off",
         {"03/08/2024,PAYROLL,1,848,CR", "03/07/2024,TV,151,DR,480.70",
          "03/06/2024,GROCERY MART,52,DR,631.70", "03/05/2024,COFFEE SHOP,148,DR,683.70",
          "03/04/2024,Smith,62,DR,831.70", "03/03/2024,BOOK NOOK,893,DR,893.70",
          "03/02/2024,PAYROLL,177,CR,1,786.70", "03/01/2024,FUEL STOP,2,971,DR,1,609.70"},
         {twoWays, "TV -151", "GROCERY MART -52", "COFFEE SHOP -148", "Smith -62", "BOOK NOOK -893",
          "PAYROLL +177", "FUEL STOP -2971"}},
        // No balance steps to tell "3" beside 147.75 from "3,147.75": the markers' column takes
        // no figure.
        {"a first line whose amount may be split, the balances left off",
         {"03/01/2024,RENT PAYMENT,3,147.75,DR", "03/02/2024,TV,7.87,DR",
          "03/03/2024,BOOK NOOK,125.44,DR", "03/04/2024,Hardware Store,79.77,DR,$5256.86"},
         {twoWays, "TV -7.87", "BOOK NOOK -125.44", "Hardware Store -79.77"}},
        // Lines 1, 4, 5 and 7 split their balances: line 4's Credit counts all the same.
        {"the newest row first, whole dollars grouped, balances here and there",
         {"03/07/2024,BOOK NOOK,$2,980,Debit,$8,748.10", "03/06/2024,BOOK NOOK,$2,157,Debit",
          "03/05/2024,COFFEE SHOP,$3,Debit", "03/04/2024,PAYMENT THANK YOU,$48,Credit,$3,608.10",
          "03/03/2024,GROCERY MART,$1,080,Debit,$3,656.10", "03/02/2024,BOOK NOOK,$58,Debit",
          "03/01/2024,RENT PAYMENT,$57,Debit,$2,518.10"},
         {"BOOK NOOK -2980", "BOOK NOOK -2157", "COFFEE SHOP -3", "PAYMENT THANK YOU +48",
          "GROCERY MART -1080", "BOOK NOOK -58", "RENT PAYMENT -57"}},
        // "AIRFARE,DR,891.66": the marker stands between the description and the amount.
        {"the marker before the amount",
         {"04/06/2024,AIRFARE,DR,891.66,1369.72", "04/07/2024,PHARMACY,DR,685.44,684.28",
          "04/08/2024,ZELLE FROM R LEE,CR,55.00,739.28", "04/09/2024,DIVIDEND,CR,1649.71,2388.99",
          "04/12/2024,GROCER,DR,33.20,2355.79"},
         {"AIRFARE -891.66", "PHARMACY -685.44", "ZELLE FROM R LEE +55", "DIVIDEND +1649.71",
          "GROCER -33.2"}},
        {"the marker first",
         {"04/06/2024,DR,891.66,AIRFARE,1369.72", "04/07/2024,DR,685.44,PHARMACY,684.28",
          "04/08/2024,CR,55.00,ZELLE FROM R LEE,739.28", "04/09/2024,CR,1649.71,DIVIDEND,2388.99"},
         {"AIRFARE -891.66", "PHARMACY -685.44", "ZELLE FROM R LEE +55", "DIVIDEND +1649.71"}},
        // A line that is no transaction (a closing or an opening balance, a short line) has no say
        // in the columns: it is named, in every order of the marker, the description and the
        // amount, and the others read as without it.
        {"the marker before the amount, then a closing balance's line",
         {"04/06/2024,AIRFARE,DR,891.66,1369.72", "04/07/2024,PHARMACY,DR,685.44,684.28",
          "04/08/2024,ZELLE FROM R LEE,CR,55.00,739.28", "04/09/2024,DIVIDEND,CR,1649.71,2388.99",
          "04/12/2024,GROCER,DR,33.20,2355.79", "04/13/2024,CLOSING BALANCE,2355.79"},
         {"AIRFARE -891.66", "PHARMACY -685.44", "ZELLE FROM R LEE +55", "DIVIDEND +1649.71",
          "GROCER -33.2", named(tooFewFields)}},
        {"the marker before the amount, then the closing balance alone",
         {"04/06/2024,AIRFARE,DR,891.66,1369.72", "04/07/2024,PHARMACY,DR,685.44,684.28",
          "04/08/2024,ZELLE FROM R LEE,CR,55.00,739.28", "04/09/2024,DIVIDEND,CR,1649.71,2388.99",
          "04/13/2024,2388.99"},
         {"AIRFARE -891.66", "PHARMACY -685.44", "ZELLE FROM R LEE +55", "DIVIDEND +1649.71",
          named(tooFewFields)}},
        {"the marker first, then a closing line with no marker and no amount",
         {"04/06/2024,DR,891.66,AIRFARE,1369.72", "04/07/2024,DR,685.44,PHARMACY,684.28",
          "04/08/2024,CR,55.00,ZELLE FROM R LEE,739.28", "04/09/2024,CR,1649.71,DIVIDEND,2388.99",
          "04/13/2024,,,CLOSING BALANCE,2388.99"},
         {"AIRFARE -891.66", "PHARMACY -685.44", "ZELLE FROM R LEE +55", "DIVIDEND +1649.71",
          named(noAmount)}},
        {"the marker first, the description next, a short line among them",
         {"04/06/2024,DR,AIRFARE,891.66,1369.72", "04/07/2024,DR,PHARMACY,685.44,684.28",
          "04/08/2024,PENDING", "04/08/2024,CR,ZELLE FROM R LEE,55.00,739.28",
          "04/09/2024,CR,DIVIDEND,1649.71,2388.99"},
         {"AIRFARE -891.66", "PHARMACY -685.44", named(tooFewFields), "ZELLE FROM R LEE +55",
          "DIVIDEND +1649.71"}},
        // A line with an amount and no marker, where the markers give both directions, has none.
        {"the marker after the amount, then a closing balance's line",
         {"04/06/2024,AIRFARE,891.66,DR,1369.72", "04/07/2024,PHARMACY,685.44,DR,684.28",
          "04/08/2024,ZELLE FROM R LEE,55.00,CR,739.28", "04/09/2024,DIVIDEND,1649.71,CR,2388.99",
          "04/13/2024,CLOSING BALANCE,2388.99"},
         {"AIRFARE -891.66", "PHARMACY -685.44", "ZELLE FROM R LEE +55", "DIVIDEND +1649.71",
          named(unclearDirection)}},
        {"the amount first, the marker last, an opening balance's line first",
         {"04/05/2024,OPENING BALANCE,2261.38", "04/06/2024,891.66,AIRFARE,DR,1369.72",
          "04/07/2024,685.44,PHARMACY,DR,684.28", "04/08/2024,55.00,ZELLE FROM R LEE,CR,739.28",
          "04/09/2024,1649.71,DIVIDEND,CR,2388.99"},
         {named(unreadableAmount), "AIRFARE -891.66", "PHARMACY -685.44", "ZELLE FROM R LEE +55",
          "DIVIDEND +1649.71"}},
        {"the amount first, the marker next, a pending line among them",
         {"04/06/2024,891.66,DR,AIRFARE,1369.72", "04/07/2024,685.44,DR,PHARMACY,684.28",
          "04/08/2024,PENDING,12.00", "04/08/2024,55.00,CR,ZELLE FROM R LEE,739.28",
          "04/09/2024,1649.71,CR,DIVIDEND,2388.99"},
         {"AIRFARE -891.66", "PHARMACY -685.44", named(tooFewFields), "ZELLE FROM R LEE +55",
          "DIVIDEND +1649.71"}},
        // "Debit" on most rows looks like a category: it is the markers' column all the same,
        // and a value after it the balance.
        {"Debit and Credit after the amount, balances here and there",
         {"03/10/2024,COFFEE,2140,Debit,12", "03/11/2024,GROCERY MART,17.50,Credit,",
          "03/12/2024,FUEL STOP,362.43,Debit,397.03", "03/13/2024,ORDER 5,329.43,Credit,",
          "03/14/2024,CORNER CAFE,3,Debit,5.70", "03/15/2024,FUEL STOP,2,Debit,",
          "03/16/2024,BOOK NOOK,59,Credit,84.75,"},
         {"COFFEE -2140", "GROCERY MART +17.5", "FUEL STOP -362.43", "ORDER 5 +329.43",
          "CORNER CAFE -3", "FUEL STOP -2", "BOOK NOOK +59"}},
        {"Debit alone after the amount, a grouped amount",
         {"03/10/2024,COFFEE,22,082.73,Debit,,", "03/11/2024,BOOK NOOK,90,Debit,5,",
          "03/12/2024,BOOK NOOK,46.09,Debit,,", "03/13/2024,RENT,4,Debit,3.36,",
          "03/14/2024,BOOK NOOK,8,Debit,,", "03/15/2024,TRAIN 12B,20.48,Debit,3,"},
         {"COFFEE -22082.73", "BOOK NOOK -90", "BOOK NOOK -46.09", "RENT -4", "BOOK NOOK -8",
          "TRAIN 12B -20.48"}},
        {"each day's closing balance after whole amounts",
         {"03/01/2024,Hardware Store,4,D", "03/02/2024,PAYROLL,193,C,$7855565.69",
          "03/03/2024,RENT,492610,D,$1,712,314.37,", "03/04/2024,COFFEE SHOP,195,D,$5980684.97",
          "03/05/2024,TV,147,D,$5,714,556.27,"},
         {"Hardware Store -4", "PAYROLL +193", "RENT -492610", "COFFEE SHOP -195", "TV -147"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readLines(linesOf(c.lines)), c.read);
    }
}

// A comma in a description moves the columns of its own line only, wherever it stands and whatever
// follows it (a code led by zero is text): the line reads as the balance steps, or is named; never
// a piece of the description as an amount, nor a row that fills both a debit and a credit.
TEST(CSVImporterBalance, ADescriptionsCommaMovesItsOwnLineOnly) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> read;
    };
    const Case kCases[] = {
        {"a debit and a credit without a balance, a code after the comma",
         {"Date,Description,Debit,Credit,", "03/01/2024,RENT,136.52,,",
          "03/02/2024,INTEREST,,450.47,", "03/03/2024,TACO, 007,2.71,,",
          "03/04/2024,CINEMA,54.97,,"},
         {"RENT -136.52", "INTEREST +450.47", "named: two readings", "CINEMA -54.97"}},
        {"a debit, a credit and a balance, the memo left empty",
         {"Date,Description,Debit,Credit,Balance,Memo,", "03/04/2024,Books,5361068,,62472.84,flat,",
          "03/05/2024,TACO, 007,30978,,31494.84,,",
          "03/06/2024,ELECTRIC CO,789,,30705.84,card 4411,"},
         {"Books -5361068", "TACO, 007 -30978", "ELECTRIC CO -789"}},
        {"a bracketed amount and a balance, the memo left empty",
         {"Date,Description,Amount,Balance,Memo,",
          "03/02/2024,REFUND STORE,9093387,$15373847.84,flat,",
          "03/03/2024,TACO, 007,(920),$15372927.84,,",
          "03/04/2024,TRAIN 12B,(266.05),$15372661.79,autopay,"},
         {"REFUND STORE +9093387", "TACO, 007 -920", "TRAIN 12B -266.05"}},
        // The named rows still show how the file signs its debits.
        {"no balance, most rows named for their commas",
         {"Date,Description,Amount,Memo", "03/01/2024,CORNER CAFE,-$79,729.04,split, 2 ways",
          "03/02/2024,ACME, INC,-$597.29,flat", "03/03/2024,PAYROLL,$285,480.37,flat",
          "03/04/2024,ORDER 5, 2 ITEMS,-$6,451,463.62,ref A7",
          "03/06/2024,TRANSFER IN,$831.47,ref 12, 500"},
         {"named: 2", "named: 2", "PAYROLL +285480.37", "named: 2", "named: 2"}},
        {"no header, amounts first, every line ending in a comma",
         {"03/01/2024,$-1,714,901,ACME, INC,", "03/02/2024,$689,PAYROLL,",
          "03/03/2024,$-77,681,CINEMA,", "03/05/2024,$-934,TACO, 007,",
          "03/06/2024,$-51,659,ORDER 5, 2 ITEMS,"},
         {"ACME, INC -1714901", "PAYROLL +689", "CINEMA -77681", "TACO, 007 -934",
          "ORDER 5, 2 ITEMS -51659"}},
        {"no header, bare grouped amounts first",
         {"03/01/2024,5,553,733,TACO, 007,", "03/02/2024,701,144,ACME, INC,",
          "03/03/2024,945,SMITH, J,", "03/05/2024,940,GROCERY MART,"},
         {"TACO, 007 -5553733", "ACME, INC -701144", "SMITH, J -945", "GROCERY MART -940"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readLines(linesOf(c.lines)), c.read);
    }
}

// A balance never says which way is spending: a card's balance is what is owed, which its
// purchases raise, an account's is what is held, which its income raises, and the file does not
// say which it is. The file's signs decide once: a payment in its Type column, else their count
// (the negatives are debits where they are at least as many). The balance still tells the pieces
// apart, stepping by every amount in the one way the file keeps, whichever that is.
TEST(CSVImporterBalance, TheSignsNotTheBalanceSayWhichWayIsSpending) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> read;
    };
    const Case kCases[] = {
        {"a card, its purchases written bare, the balance owed rising with them",
         {"Date,Description,Amount,Balance", "03/01/2024,GROCERY MART,54.20,554.20",
          "03/02/2024,FUEL STOP,40.00,594.20", "03/03/2024,PAYMENT THANK YOU,-500.00,94.20",
          "03/04/2024,COFFEE SHOP,4.50,98.70", "03/05/2024,BOOK NOOK,23.40,122.10"},
         {"GROCERY MART -54.2", "FUEL STOP -40", "PAYMENT THANK YOU +500", "COFFEE SHOP -4.5",
          "BOOK NOOK -23.4"}},
        {"a card, its purchases written with a minus, the balance owed rising with them",
         {"Date,Description,Amount,Balance", "03/01/2024,GROCERY MART,-54.20,554.20",
          "03/02/2024,FUEL STOP,-40.00,594.20", "03/03/2024,PAYMENT THANK YOU,500.00,94.20",
          "03/04/2024,COFFEE SHOP,-4.50,98.70", "03/05/2024,BOOK NOOK,-23.40,122.10"},
         {"GROCERY MART -54.2", "FUEL STOP -40", "PAYMENT THANK YOU +500", "COFFEE SHOP -4.5",
          "BOOK NOOK -23.4"}},
        // The payment is written bare: the sales with a minus are debits, though the returns
        // make the bare amounts more. The payment itself is no spending.
        {"a card with a Type column and a balance",
         {"Date,Description,Type,Amount,Balance", "03/01/2024,GROCERY MART,Sale,-54.20,554.20",
          "03/02/2024,FUEL STOP,Sale,-40.00,594.20",
          "03/03/2024,PAYMENT THANK YOU,Payment,500.00,94.20",
          "03/04/2024,SHOE STORE,Return,20.00,74.20", "03/05/2024,BOOK NOOK,Return,15.00,59.20",
          "03/06/2024,TOY STORE,Return,5.00,54.20"},
         {"GROCERY MART -54.2", "FUEL STOP -40", "not spending", "SHOE STORE +20", "BOOK NOOK +15",
          "TOY STORE +5"}},
        {"a card without a header, the newest row first",
         {"03/04/2024,COFFEE SHOP,4.50,98.70", "03/03/2024,PAYMENT THANK YOU,-300.00,94.20",
          "03/02/2024,FUEL STOP,40.00,394.20", "03/01/2024,GROCERY MART,54.20,354.20"},
         {"COFFEE SHOP -4.5", "PAYMENT THANK YOU +300", "FUEL STOP -40", "GROCERY MART -54.2"}},
        // The rows whose descriptions hold a comma read the one way their pieces fill the
        // columns, and count by that amount: a code led by zero is no amount.
        {"a card's closing balances, descriptions with a comma and a code",
         {"Date,Description,Amount,Balance", "03/06/2024,TACO, 007,-194.34,$5,181.05,",
          "03/05/2024,TACO, 007,-44.99,$7,387.11", "03/04/2024,PAYMENT THANK YOU,24.31,$6,613.23",
          "03/03/2024,COFFEE SHOP,-180.84,$2,218.91,", "03/02/2024,RENT,108.02,$4,131.92,",
          "03/01/2024,BOOKS, ETC,-42.76,$2,837.65,"},
         {"TACO, 007 -194.34", "TACO, 007 -44.99", "PAYMENT THANK YOU +24.31",
          "COFFEE SHOP -180.84", "RENT +108.02", "BOOKS, ETC -42.76"}},
        // An account whose deposits outnumber its spending reads as the count says: its deposits
        // are debits. The balance, which steps by every amount, does not overrule the count.
        {"no header, more credits than debits",
         {"03/01/2024,$2980.74,PAYROLL,$3866.72", "03/02/2024,$-1094.21,TV,$2772.51",
          "03/03/2024,$-0.52,Hardware Store,$2,771.99", "03/04/2024,$-1,940.89,Smith,$831.10",
          "03/05/2024,$2,344.37,PAYROLL,$3175.47", "03/06/2024,$46.41,PAYROLL,$3221.88",
          "03/07/2024,$3,878.90,PAYROLL,$7100.78"},
         {"PAYROLL -2980.74", "TV +1094.21", "Hardware Store +0.52", "Smith +1940.89",
          "PAYROLL -2344.37", "PAYROLL -46.41", "PAYROLL -3878.9"}},
        {"debits written bare, the balance falling by them",
         {"Date,Description,Amount,Balance", "01/02/2024,COFFEE,4.50,95.50",
          "01/03/2024,SALARY,-100.00,195.50", "01/04/2024,REFUND,-2.00,197.50",
          "01/05/2024,RETURN,-1.00,198.50"},
         {"COFFEE +4.5", "SALARY -100", "REFUND -2", "RETURN -1"}},
        {"the newest row first, more credits than debits",
         {"Date,Description,Amount,Balance", "01/05/2024,SALARY,100.00,197.50",
          "01/04/2024,REFUND,2.00,97.50", "01/03/2024,COFFEE,-4.50,95.50",
          "01/02/2024,RETURN,1.00,100.00"},
         {"SALARY -100", "REFUND -2", "COFFEE +4.5", "RETURN -1"}},
        // Between the rows named for their split amounts, no two neighbours show a balance: the
        // signs are counted, those of the split amounts' first pieces too.
        {"amounts first, bracketed debits split by their commas",
         {"Date,Amount,Description,Balance,Memo,",
          "03/01/2024,(3,399),COFFEE SHOP,$10,966,737.12,,",
          "03/02/2024,194,TRANSFER IN,$10,966,931.12,shared,",
          "03/03/2024,(4,472,084),TAQUERIA,$6,494,847.12,,",
          "03/04/2024,(93),FUEL STOP,$6,494,754.12,,", "03/05/2024,(42,920),RENT,,flat,",
          "03/06/2024,(5,253,739),RENT,$1,198,095.12,card 4411,",
          "03/07/2024,831,TRANSFER IN,$1,198,926.12,,", "03/08/2024,3,646,096,TRANSFER IN,,flat,",
          "03/09/2024,(4,841,826),AIRLINE,$3,196.12,,", "03/10/2024,(466),RENT,$2,730.12,shared,"},
         {"named: two readings", "TRANSFER IN +194", "named: two readings", "named: two readings",
          "RENT -42920", "RENT -5253739", "named: two readings", "TRANSFER IN +3646096",
          "named: two readings", "RENT -466"}},
        {"a balance that steps on no row",
         {"Date,Description,Amount,Balance", "01/02/2024,COFFEE,4.50,500.00",
          "01/03/2024,SALARY,-100.00,500.00", "01/04/2024,REFUND,-2.00,320.00",
          "01/05/2024,RETURN,-1.00,320.00"},
         {"COFFEE +4.5", "SALARY -100", "REFUND -2", "RETURN -1"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readLines(linesOf(c.lines)), c.read);
    }
}

// Over amounts written without a sign, a running balance that steps by them says which rows go the
// same way: the rows whose type phrases name a direction say which way spending steps, or, without
// them, the larger group does, as the count of signs reads every bare amount as spending. A row
// then reads by its own step, whatever its phrase or the count says; where nothing tells the two
// groups apart, a row only the count would read is named. With signed amounts, the phrases show
// the file's convention by their weight, and a phrase that names the other way than its sign is
// named.
TEST(CSVImporterBalance, ARunningBalanceSaysWhichRowsGoTheSameWay) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> read;
    };
    const std::string sides =
        "named: " + std::to_string(static_cast<int>(StatementRowProblem::unclearSides));
    const std::string against =
        "named: " + std::to_string(static_cast<int>(StatementRowProblem::typeAgainstSign));
    const Case kCases[] = {
        // The rows that step the balance down are as many as those that step it up; the first
        // row shows no step, and the descriptions' words settle it.
        {"an account, no type column, the payroll and a refund among purchases",
         {"Date,Description,Amount,Balance", "06/03/2024,GROCERY MART,54.20,945.80",
          "06/05/2024,PAYROLL ACME,2500.00,3445.80", "06/06/2024,COFFEE SHOP,4.50,3441.30",
          "06/07/2024,FUEL STOP,40.00,3401.30", "06/09/2024,REFUND SHOE STORE,12.00,3413.30"},
         {"GROCERY MART -54.2", "PAYROLL ACME +2500", "COFFEE SHOP -4.5", "FUEL STOP -40",
          "REFUND SHOE STORE +12"}},
        {"an account, no type column, more purchases than deposits, newest first",
         {"Date,Description,Amount,Balance", "06/10/2024,BOOK NOOK,10.00,3403.30",
          "06/09/2024,TRANSFER,12.00,3413.30", "06/07/2024,FUEL STOP,40.00,3401.30",
          "06/06/2024,COFFEE SHOP,4.50,3441.30", "06/05/2024,ACME,2500.00,3445.80",
          "06/03/2024,GROCERY MART,54.20,945.80"},
         {"BOOK NOOK -10", "TRANSFER +12", "FUEL STOP -40", "COFFEE SHOP -4.5", "ACME +2500",
          "GROCERY MART -54.2"}},
        // What a card owes rises with its purchases.
        {"a card's balance owed, its payment written bare",
         {"Date,Description,Amount,Running Balance", "03/01/2024,GROCERY MART,54.20,554.20",
          "03/02/2024,FUEL STOP,40.00,594.20", "03/03/2024,PAYMENT THANK YOU,500.00,94.20",
          "03/04/2024,COFFEE SHOP,4.50,98.70", "03/05/2024,BOOK NOOK,23.40,122.10"},
         {"GROCERY MART -54.2", "FUEL STOP -40", "PAYMENT THANK YOU +500", "COFFEE SHOP -4.5",
          "BOOK NOOK -23.4"}},
        {"a balance under a name on no list",
         {"Date,Description,Amount,Total", "03/01/2024,GROCERY MART,54.20,945.80",
          "03/02/2024,FUEL STOP,40.00,905.80", "03/03/2024,SALARY,2000.00,2905.80",
          "03/04/2024,COFFEE SHOP,4.50,2901.30"},
         {"GROCERY MART -54.2", "FUEL STOP -40", "SALARY +2000", "COFFEE SHOP -4.5"}},
        {"the groups even, nothing in the file tells them apart",
         {"Date,Description,Amount,Balance", "06/03/2024,ACME,54.20,945.80",
          "06/05/2024,ACME,2500.00,3445.80", "06/06/2024,ACME,4.50,3441.30",
          "06/07/2024,ACME,40.00,3401.30", "06/09/2024,ACME,12.00,3413.30"},
         {sides, sides, sides, sides, sides}},
        {"interest paid in, beside a point of sale and an ATM",
         {"Posted Date,Type,Check Number,Description,Amount,Balance",
          "6/03/2024,POS Purchase,,GROCERY MART,54.20,945.80",
          "6/04/2024,Interest Payment,,INTEREST PAYMENT,1.25,947.05",
          "6/05/2024,ATM Withdrawal,,ATM MAIN ST,40.00,907.05"},
         {"GROCERY MART -54.2", "INTEREST PAYMENT +1.25", "ATM MAIN ST -40"}},
        // A payment's direction the phrase cannot give, a returned item's the balance confirms.
        {"a British account's faster payments and a returned item",
         {"Date,Type,Description,Amount,Balance", "02/05/2024,DEB,TESCO STORES,54.20,1945.80",
          "03/05/2024,Faster Payment,SALARY ACME LTD,2100.00,4045.80",
          "04/05/2024,Faster Payment,RENT,900.00,3145.80",
          "05/05/2024,Returned Item,CHEQUE 104,75.00,3070.80",
          "06/05/2024,DD,COUNCIL TAX,145.00,2925.80"},
         {"TESCO STORES -54.2", "SALARY ACME LTD +2100", "RENT -900", "CHEQUE 104 -75",
          "COUNCIL TAX -145"}},
        // The phrases say which way spending steps, though money in outnumbers it.
        {"more deposits than purchases, a type column",
         {"Date,Transaction Type,Description,Amount,Balance",
          "06/01/2024,Direct Deposit,PAYROLL,1200.00,2200.00",
          "06/02/2024,Mobile Deposit,CHECK 2041,300.00,2500.00",
          "06/03/2024,Transfer,FROM SAVINGS,100.00,2600.00",
          "06/04/2024,Debit Card Purchase,GROCERY MART,54.20,2545.80",
          "06/05/2024,Deposit,CASH,20.00,2565.80"},
         {"PAYROLL +1200", "CHECK 2041 +300", "FROM SAVINGS +100", "GROCERY MART -54.2",
          "CASH +20"}},
        // Signed amounts: the phrases' weight shows the convention; one that names the other
        // way than its sign is named.
        {"interest paid among signed phrases",
         {"Date,Description,Amount,Transaction Type,Balance",
          "06/01/2024,GROCERY MART,-54.20,Debit Card Purchase,945.80",
          "06/02/2024,INTEREST,1.25,Interest Payment,947.05",
          "06/03/2024,PAYROLL,2500.00,Direct Deposit,3447.05",
          "06/04/2024,FROM SAVINGS,40.00,ACH Credit,3487.05",
          "06/05/2024,FUEL STOP,-30.00,POS Purchase,3457.05"},
         {"GROCERY MART -54.2", "INTEREST +1.25", "PAYROLL +2500", "FROM SAVINGS +40",
          "FUEL STOP -30"}},
        {"a sale written with the sign of money in",
         {"Date,Description,Type,Amount", "01/02/2024,A SHOP,Sale,-1.00",
          "01/03/2024,B SHOP,Sale,2.00", "01/04/2024,C SHOP,Sale,-4.00",
          "01/05/2024,REFUND,Return,5.00"},
         {"A SHOP -1", against, "C SHOP -4", "REFUND +5"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readLines(linesOf(c.lines)), c.read);
    }
}

// A balance that steps on no row, or on too few of the file's settled rows, says nothing (an
// export may write each day's closing balance): a row reads as the file's decision reads it, or
// the one way its pieces fill the columns, or is named; never by the first group of a grouped
// amount. Without a header, a column of balances that no row keeps is no column of the file: a
// value there is one past its columns, and the row reads the one way that leaves it empty (a
// comma in its description), or is named.
TEST(CSVImporterBalance, ABalanceThatStepsOnNoRowTellsNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> read;
    };
    const std::string tooMany = "named: 2";
    const std::string twoWays = "named: two readings";
    const Case kCases[] = {
        {"a header naming the balance, each day's closing balance",
         {"Date,Description,Amount,Balance", "01/05/2024,ATM WITHDRAWAL,-40.00,500.00",
          "01/05/2024,CORNER CAFE,-12.00,500.00", "01/06/2024,RENT,-1,234.50",
          "01/06/2024,BOOKS,-8.00,320.00", "01/06/2024,TEA,-3.00,320.00"},
         {"ATM WITHDRAWAL -40", "CORNER CAFE -12", "RENT -1", "BOOKS -8", "TEA -3"}},
        // The columns are those in which every row reads, balances beside. A row that reads one
        // way is read so; one whose description may take the first group of its balance as well
        // is named.
        {"no header, amounts before the descriptions, closing balances",
         {"03/01/2024,-$2,169.11,BAKERY,88,000.00", "03/02/2024,-$3,910.69,Unit 7,96,119.71",
          "03/03/2024,$1,277.97,FUEL STOP,84,289.47", "03/04/2024,-$2,989.35,Insurance,62,250.43"},
         {"BAKERY -2169.11", tooMany, tooMany, tooMany}},
        {"no header, closing balances, an amount of two whole groups first",
         {"03/01/2024,-$33,910.69,BAKERY,88,000.00", "03/02/2024,-$3,910.69,Unit 7,96,119.71",
          "03/03/2024,$1,277.97,FUEL STOP,84,289.47", "03/04/2024,-$2,989.35,Insurance,62,250.43"},
         {"BAKERY -33910.69", tooMany, tooMany, tooMany}},
        {"no header, closing balances, an amount of three whole groups first",
         {"03/01/2024,$33,182,922.61,BAKERY,88,000.00", "03/02/2024,-$3,910.69,Unit 7,96,119.71",
          "03/03/2024,$1,277.97,FUEL STOP,84,289.47", "03/04/2024,-$2,989.35,Insurance,62,250.43"},
         {"BAKERY +33182922.61", tooMany, tooMany, tooMany}},
        // Whole dollars beside closing balances: "$3,491,729.19" may be $3,491 beside 729.19,
        // and nothing tells.
        {"no header, closing balances after whole dollars",
         {"03/01/2024,Hardware Store,$2,375,8,366.23,", "03/02/2024,TV,$192,5,118.73,",
          "03/03/2024,TV,$78,7,871.33", "03/04/2024,FUEL STOP,$3,491,729.19,",
          "03/05/2024,BOOK NOOK,$17,7,556.94", "03/06/2024,BOOK NOOK,$103,540.56"},
         {"Hardware Store -2375", "TV -192", "TV -78", "named: two readings", "BOOK NOOK -17",
          "named: two readings"}},
        {"no header and no balance, a description with a comma",
         {"03/01/2024,RENT,-1850.00", "03/02/2024,Order 1,500,-78.00", "03/03/2024,TEA,-3.50"},
         {"RENT -1850", "Order 1,500 -78", "TEA -3.5"}},
        {"no header and no balance, two descriptions with a comma next to each other",
         {"03/01/2024,RENT,-1850.00", "03/02/2024,Order 1,500,-78.00",
          "03/03/2024,Ref 2,300,-12.00", "03/04/2024,TEA,-3.50"},
         {"RENT -1850", "Order 1,500 -78", "Ref 2,300 -12", "TEA -3.5"}},
        // Lines whose descriptions hold a comma before a text keep no balance either: a value
        // past the amount is one a comma moved; bare grouped figures that may end in a balance
        // ("1,785,491.41": 1,785 beside 491.41) are named.
        {"no header and no balance, grouped amounts quoted, other descriptions with a comma",
         {"03/01/2024,Suite 4, 100 Main St,\"-61,709.95\"",
          "03/02/2024,HARDWARE STORE,\"-27,754.35\"", "03/03/2024,Order 1,500,\"-42,251.97\"",
          "03/04/2024,GYM CLUB,-851.05", "03/05/2024,TAQUERIA,-676.58"},
         {"Suite 4, 100 Main St -61709.95", "HARDWARE STORE -27754.35", "Order 1,500 -42251.97",
          "GYM CLUB -851.05", "TAQUERIA -676.58"}},
        {"no header and no balance, bracketed grouped amounts, other descriptions with a comma",
         {"03/01/2024,PAYROLL ACME,1,785,491.41", "03/02/2024,Order 1,500,(65,615.87)",
          "03/03/2024,SMITH, J,(9,786,436.70)", "03/04/2024,MOBILE DEPOSIT,6,586,468.19",
          "03/05/2024,MOBILE DEPOSIT,1,327,245.45", "03/06/2024,ELECTRIC CO,(1,844,164.00)",
          "03/07/2024,Suite 4, 100 Main St,(137,014.00)", "03/08/2024,WATER CO,(143,627.90)"},
         {twoWays, "Order 1,500 -65615.87", "SMITH, J -9786436.7", twoWays, twoWays,
          "ELECTRIC CO -1844164", "Suite 4, 100 Main St -137014", "WATER CO -143627.9"}},
        // Where no other line writes a value after the amount, the piece after its first group
        // is no balance: the amount is read whole or named, never by its first group.
        {"no header and no balance, amounts first, every one split",
         {"03/01/2024,-90,800.22,FUEL STOP", "03/02/2024,75,172.00,MOBILE DEPOSIT",
          "03/03/2024,-42,462.55,PAID 2, IN 3"},
         {twoWays, twoWays, twoWays}},
        {"no header and no balance, thousands written both ways",
         {"03/01/2024,PAID 2, IN 3,-33,166.58", "03/02/2024,Order 1,500,-4158.74",
          "03/03/2024,STREAMING SVC,-23,623.62", "03/04/2024,PAYMENT THANK YOU,63222.98",
          "03/05/2024,BAKERY,-63271.00"},
         {twoWays, "Order 1,500 -4158.74", twoWays, "PAYMENT THANK YOU +63222.98",
          "BAKERY -63271"}},
        // A value after the amount written as no amount of the file is ("$3,337.86" beside
        // whole dollars) is no figure a description's comma moved: the amount stands as written.
        {"no header, whole dollars, closing balances written otherwise on some rows",
         {"03/07/2024,PAYROLL,2066,$3,337.86", "03/06/2024,PAYROLL,181", "03/05/2024,PAYROLL,2924",
          "03/04/2024,PAYROLL,6,$2600.82", "03/03/2024,PAYROLL,173,$8,025.27",
          "03/02/2024,PAYROLL,1181", "03/01/2024,PAYROLL,1,$2,139.64"},
         {"PAYROLL -2066", "PAYROLL -181", "PAYROLL -2924", "PAYROLL -6", twoWays, "PAYROLL -1181",
          twoWays}},
        // "$1,127.23" may be $1 beside 127.23 or one sum, and no balance steps to tell.
        {"no header, closing balances, a first line that leaves its balance off",
         {"03/05/2024,PAYROLL,$1,127.23", "03/04/2024,RENT,($66.16),2997.85",
          "03/03/2024,FUEL STOP,($179.26),699.59", "03/02/2024,Smith,($108.64),7469.39",
          "03/01/2024,RENT PAYMENT,($135.81),7241.90"},
         {twoWays, "RENT -66.16", "FUEL STOP -179.26", "Smith -108.64", "RENT PAYMENT -135.81"}},
        // A line holding one value more than the others holds one its description's comma moved.
        {"no header, closing balances, a description with a comma",
         {"03/01/2024,Insurance,$474.77,$458738.52", "03/02/2024,GROCERY MART,$480.64,$828153.31",
          "03/03/2024,Order 1,500,$506.03,$954207.00",
          "03/04/2024,PAYMENT RECEIVED,-$714.20,$795565.29"},
         {"Insurance -474.77", "GROCERY MART -480.64", "Order 1,500 -506.03",
          "PAYMENT RECEIVED +714.2"}},
        {"no header, closing balances, debits written with a minus, a description with a comma",
         {"03/01/2024,PAID 2, IN 3,-653.00,$200124.79", "03/02/2024,JONES, ANN,-536.85,$252855.86",
          "03/03/2024,Order 1,500,-309.55,$64137.30", "03/04/2024,TAQUERIA,-170.30,$450215.79",
          "03/05/2024,ONLINE PAYMENT,82.78,$748451.52"},
         {"PAID 2, IN 3 -653", "JONES, ANN -536.85", "Order 1,500 -309.55", "TAQUERIA -170.3",
          "ONLINE PAYMENT +82.78"}},
        // Whole dollars before balances left off on some rows: "$700,230,151,720.03" may be any
        // of four amounts, and no balance steps to tell. A Type column holds a word, never a
        // figure.
        {"a card's closing balances after whole dollars, some left off",
         {"Date,Description,Type,Amount,Balance", "03/01/2024,RENT PAYMENT,Sale,$109,1,944,943.54",
          "03/02/2024,RENT,Sale,$84", "03/04/2024,RENT,Sale,$10,2,377,680.76",
          "03/05/2024,COFFEE SHOP,Sale,$126,1,229,712.81",
          "03/07/2024,GROCERY MART,Sale,$700,230,151,720.03", "03/08/2024,COFFEE SHOP,Sale,$67"},
         {"RENT PAYMENT -109", "RENT -84", "RENT -10", "COFFEE SHOP -126", twoWays,
          "COFFEE SHOP -67"}},
        // Every way a row reads gives its transaction the same values: it reads so, whatever
        // the balance and the memo.
        {"a card's closing balances and a memo, balances grouped",
         {"Trans. Date,Merchant,Category,Type,Amount,Balance,Memo",
          "3/1/2024,Unit 7,Bills & Utilities,Sale,$492.39,$51,088.57,flat,",
          "3/3/2024,PHARMACY 12,Groceries,Sale,$30,971.00,$466,458.10,155,",
          "3/4/2024,BOOK NOOK,Groceries,Sale,$812.73,$475,813.71,gift,",
          "3/6/2024,HARDWARE STORE 0042,Bills & Utilities,Sale,$51.12,$292,409.84,7582,"},
         {"Unit 7 -492.39", "PHARMACY 12 -30971", "BOOK NOOK -812.73",
          "HARDWARE STORE 0042 -51.12"}},
        {"a card's closing balances, whole dollars in brackets",
         {"Date,Description,Type,Amount,Balance", "03/01/2024,FUEL STOP,Sale,($3,082),$8,815.50",
          "03/02/2024,FUEL STOP,Sale,($129),$6,490.81", "03/03/2024,Smith,Sale,($188),$727.81",
          "03/04/2024,BOOK NOOK,Return,$46,$127.54", "03/06/2024,RENT,Sale,($144),$1,982.91"},
         {"FUEL STOP -3082", "FUEL STOP -129", "Smith -188", "BOOK NOOK +46", "RENT -144"}},
        // A file that writes its thousands without a comma decides against grouping: a line that
        // leaves off its memo reads as written.
        {"debit and credit columns, thousands written without a comma",
         {"Date,Description,Debit,Credit,Balance,Memo", "03/10/2024,CORNER CAFE,,$6172058,27,52",
          "03/11/2024,ORDER 5,,$8,910.22", "03/12/2024,BOOK NOOK,,$33.76,13.74,"},
         {"CORNER CAFE +6172058", "ORDER 5 +8", "BOOK NOOK +33.76"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readLines(linesOf(c.lines)), c.read);
    }
}

} // namespace
} // namespace tallyfern
