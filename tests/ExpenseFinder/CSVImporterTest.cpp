#include "ExpenseFinder/CSVImporter.h"
#include "ExpenseFinder/FileColumns.h"

#include "ExpenseFinderTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;
using test::utcMidnight;

const FakeClock& testClock() {
    static const FakeClock clock(Instant::fromUnixSeconds(1'718'000'000)); // June 2024, UTC
    return clock;
}

TEST(CSVImporterTokenize, SplitsFieldsAndRows) {
    struct Case {
        const char* name;
        std::string text;
        Rows rows;
    };
    const Case kCases[] = {
        {"empty text", "", {}},
        {"blank lines only", "\n\r\n\r", {}},
        {"quoted comma, line feed and CR LF stay in the field",
         "a,\"b,c\nd\r\ne\",f\n",
         {{"a", "b,c\nd\r\ne", "f"}}},
        {"two double quotes inside quotes give one", "\"say \"\"hi\"\"\",x", {{"say \"hi\"", "x"}}},
        {"a quote inside an unquoted field is kept as written",
         "ab\"c,d\"e,f",
         {{"ab\"c", "d\"e", "f"}}},
        {"an inch mark quotes nothing",
         "TV 55\",1\nMONITOR 27\",2",
         {{"TV 55\"", "1"}, {"MONITOR 27\"", "2"}}},
        {"CR LF, LF and CR alone all end rows; the last needs no break",
         "a\r\nb\nc\rd",
         {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"a line of commas is dropped, a line of a space kept", "a\n,,,\n \n", {{"a"}, {" "}}},
        {"an unclosed quote keeps the rest of its line only",
         "a,\"b\nc,d\ne",
         {{"a", "b"}, {"c", "d"}, {"e"}}},
        {"a quoted field across lines that closes badly is a stray quote on its line",
         "a,\"b\nc\" x,d\ne",
         {{"a", "b"}, {"c\" x", "d"}, {"e"}}},
        {"an unclosed quote on the last line keeps the rest of it",
         "a\nb,\"c,d",
         {{"a"}, {"b", "c,d"}}},
        {"a quote as the last character ends quoting", "\"a\"", {{"a"}}},
        {"fields are not trimmed", " a , b ", {{" a ", " b "}}},
        {"NUL bytes are data", std::string("a\0b,c", 5), {{std::string("a\0b", 3), "c"}}},
        {"a byte-order mark belongs to no field", "\xEF\xBB\xBFType,x", {{"Type", "x"}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto rows = CSVImporter::tokenize(c.text);
        ASSERT_TRUE(rows.has_value());
        EXPECT_EQ(*rows, c.rows);
    }
}

// Each row knows the line it starts on, past blank lines and quoted line breaks, and whether its
// quotes were out of place.
TEST(CSVImporterTokenize, RowsKnowTheirLinesAndQuoteFaults) {
    const auto tokenized = CSVImporter::tokenizeWithOrigins("Date,Text\r\n\r\n"
                                                            "1,\"two\r\nlines\"\r\n"
                                                            "2,27\" wide\n"
                                                            ",,\n"
                                                            "3,\"open\n"
                                                            "4,x");
    ASSERT_TRUE(tokenized.has_value());
    EXPECT_EQ(tokenized->rows, (Rows{{"Date", "Text"},
                                     {"1", "two\r\nlines"},
                                     {"2", "27\" wide"},
                                     {"3", "open"},
                                     {"4", "x"}}));
    // A quoted field is known as one: it is a value whole, never a piece of a split amount.
    const std::vector<CSVRowOrigin> origins = {{1, false, false, {}},
                                               {3, false, false, {1}},
                                               {5, true, false, {}},
                                               {7, true, true, {1}},
                                               {8, false, false, {}}};
    EXPECT_EQ(tokenized->origins, origins);

    // Parsing keeps the data rows' origins beside them.
    const CSVImporter importer(testClock());
    const auto parsed = importer.parse("Date,Description,Amount\n\n2024-01-02,SHOP,1.00\n");
    EXPECT_EQ(parsed.dataOrigins, (std::vector<CSVRowOrigin>{{3, false, false, {}}}));
}

TEST(CSVImporterTokenize, RefusesTextsPastTheLimits) {
    const CSVImporter::Limits limits{4, 4, 10};
    EXPECT_TRUE(CSVImporter::tokenize("a\nb\nc\nd\n\n", limits).has_value());
    EXPECT_FALSE(CSVImporter::tokenize("a\nb\nc\nd\ne", limits).has_value());
    EXPECT_TRUE(CSVImporter::tokenize("a,b,c,d", limits).has_value());
    EXPECT_FALSE(CSVImporter::tokenize("a,b,c,d,e", limits).has_value());
    EXPECT_TRUE(CSVImporter::tokenize("a,b,c\nd,e,f\ng,h,i,j", limits).has_value());
    EXPECT_FALSE(CSVImporter::tokenize("a,b,c\nd,e,f\ng,h,i\nj,k", limits).has_value());

    const CSVImporter importer(testClock());
    EXPECT_EQ(importer.parse("Date\n" + std::string(1'000, ',') + "y"), CSVParseResult{});
}

TEST(CSVImporterParse, SplitsOffTheHeaderAndFindsTheLayout) {
    const CSVImporter importer(testClock());
    for (const char* text : {"", "\n\n", "Date,Description,Amount\n"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(importer.parse(text), CSVParseResult{});
    }

    const auto result = importer.parse("Date,Description,Amount\n"
                                       "2024-01-02,CORNER MARKET,-3.00\n"
                                       "2024-01-03,\"BOOKS, ETC\",-9.50,extra\n");
    EXPECT_EQ(result.header, (Row{"Date", "Description", "Amount"}));
    EXPECT_EQ(result.dataRows.size(), 2u);
    EXPECT_EQ(result.dataRows[1], (Row{"2024-01-03", "BOOKS, ETC", "-9.50", "extra"}));
    ASSERT_TRUE(result.detectedLayout.has_value());
    EXPECT_EQ(*result.detectedLayout, (ColumnDetector::ColumnLayout{0, 1, 2, {}, {}}));

    const auto noAmount = importer.parse("Date,Description\n2024-01-02,CORNER MARKET\n");
    EXPECT_FALSE(noAmount.detectedLayout.has_value());
    EXPECT_EQ(noAmount.dataRows.size(), 1u);
}

struct ExtractCase {
    const char* name;
    std::string text;
    // (amount, sign) of every transaction, in order
    std::vector<std::pair<const char*, TransactionSign>> expected;
};

void expectAmounts(const std::vector<CSVTransaction>& transactions, const ExtractCase& c) {
    ASSERT_EQ(transactions.size(), c.expected.size());
    for (std::size_t i = 0; i < transactions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(transactions[i].parsed.amount, Decimal::precise(c.expected[i].first));
        EXPECT_EQ(transactions[i].parsed.sign, c.expected[i].second);
    }
}

TEST(CSVImporterTransactions, DecidesTheSignConventionPerFile) {
    constexpr auto debit = TransactionSign::debit;
    constexpr auto credit = TransactionSign::credit;
    const ExtractCase kCases[] = {
        {"negatives are debits when they are as many",
         "Date,Description,Amount\n2024-01-02,A SHOP,-12.50\n2024-01-03,B SHOP,-3.00\n"
         "2024-01-04,C SHOP,100.00\n",
         {{"12.5", debit}, {"3", debit}, {"100", credit}}},
        {"positives are debits when they are more",
         "Date,Description,Amount\n2024-01-02,A SHOP,12.50\n2024-01-03,B SHOP,3.00\n"
         "2024-01-04,C SHOP,-100.00\n",
         {{"12.5", debit}, {"3", debit}, {"100", credit}}},
        {"a tie makes the negatives debits",
         "Date,Description,Amount\n2024-01-02,A,-1\n2024-01-02,B,-2\n2024-01-02,C,3\n"
         "2024-01-02,D,4\n",
         {{"1", debit}, {"2", debit}, {"3", credit}, {"4", credit}}},
        {"a positive payment row means negatives are debits, whatever the counts",
         "Date,Description,Type,Amount\n2024-01-02,A SHOP,,1.00\n2024-01-03,B SHOP,,2.00\n"
         "2024-01-04,THANK YOU,Payment,500.00\n2024-01-05,C SHOP,,-4.00\n",
         {{"1", credit}, {"2", credit}, {"4", debit}}},
        {"a negative return row means positives are debits",
         "Date,Description,Type,Amount\n2024-01-02,A SHOP,,-1.00\n2024-01-03,B SHOP,,-2.00\n"
         "2024-01-04,REFUND,Return,-500.00\n2024-01-05,C SHOP,,4.00\n",
         {{"1", credit}, {"2", credit}, {"500", credit}, {"4", debit}}},
        {"zero is a credit of zero",
         "Date,Description,Amount\n2024-01-02,A SHOP,0.00\n2024-01-03,B SHOP,-1.00\n",
         {{"0", credit}, {"1", debit}}},
        {"separate columns",
         "Date,Description,Debit,Credit\n2024-01-02,A,12.50,\n2024-01-02,B,-12.50,\n"
         "2024-01-02,C,,20.00\n2024-01-02,D,,\n2024-01-02,E,0,0\n",
         {{"12.5", debit}, {"12.5", debit}, {"20", credit}}},
        // A figure in the debit column is a debit however far its row reaches.
        {"separate columns, a row that leaves off its empty credit",
         "Date,Description,Debit,Credit\n03/01/2024,COFFEE,4.50,\n03/02/2024,PAY,,100.00\n"
         "03/03/2024,TEA,12.00\n",
         {{"4.5", debit}, {"100", credit}, {"12", debit}}},
        {"amount cells: dollars, groups and parentheses read, other currencies drop the row",
         "Date,Description,Amount\n2024-01-02,A,\"-$1,234.56\"\n2024-01-02,B,(12.50)\n"
         "2024-01-02,C,\xE2\x82\xAC"
         "12.50\n2024-01-02,D,-7\n",
         {{"1234.56", debit}, {"12.5", debit}, {"7", debit}}},
        {"parentheses are the negatives of an export",
         "Date,Description,Amount\n2024-01-02,A SHOP,(12.50)\n2024-01-03,B SHOP,\"($1,000.00)\"\n"
         "2024-01-04,SALARY,2450.00\n2024-01-05,ODD,(-3.00)\n",
         {{"12.5", debit}, {"1000", debit}, {"2450", credit}}},
    };
    const CSVImporter importer(testClock());
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        expectAmounts(importer.parseTransactions(c.text), c);
    }
}

// A decimal comma must never be read as a digit-group separator (-12,50 as -1250).
TEST(CSVImporterTransactions, ReadsDecimalCommasOrRefusesThem) {
    constexpr auto debit = TransactionSign::debit;
    constexpr auto credit = TransactionSign::credit;
    const ExtractCase kCases[] = {
        {"a file written with decimal commas",
         "Date,Description,Amount\n2024-01-02,A SHOP,\"-12,50\"\n2024-01-03,B SHOP,\"-1.234,56\"\n"
         "2024-01-04,SALARY,\"2.450,00\"\n",
         {{"12.5", debit}, {"1234.56", debit}, {"2450", credit}}},
        {"one decimal-comma cell among decimal points is refused",
         "Date,Description,Amount\n2024-01-02,A SHOP,-12.50\n2024-01-03,B SHOP,\"-3,25\"\n"
         "2024-01-04,C SHOP,\"-1,000.00\"\n",
         {{"12.5", debit}, {"1000", debit}}},
        {"digit groups of the Indian system read",
         "Date,Description,Amount\n2024-01-02,A SHOP,\"-1,00,000.50\"\n",
         {{"100000.5", debit}}},
        {"misplaced separators are refused",
         "Date,Description,Amount\n2024-01-02,A,\"-1,2,3\"\n2024-01-02,B,\"-12,5.00\"\n"
         "2024-01-02,C,-4.00\n",
         {{"4", debit}}},
        {"separate columns with decimal commas",
         "Date,Description,Debit,Credit\n2024-01-02,A,\"12,50\",\n2024-01-03,B,,\"7,05\"\n",
         {{"12.5", debit}, {"7.05", credit}}},
    };
    const CSVImporter importer(testClock());
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        expectAmounts(importer.parseTransactions(c.text), c);
    }
}

TEST(CSVImporterTransactions, ReadsYearFirstDatesWithSlashes) {
    const CSVImporter importer(testClock());
    const auto transactions = importer.parseTransactions("Date,Description,Amount\n"
                                                         "2024/01/02,A SHOP,-12.50\n"
                                                         "2024/01/15,B SHOP,(3.00)\n"
                                                         "2024/02/01,SALARY,100.00\n");
    ASSERT_EQ(transactions.size(), 3u);
    EXPECT_EQ(transactions[0].parsed.date, utcMidnight(2024, 1, 2));
    EXPECT_EQ(transactions[1].parsed.date, utcMidnight(2024, 1, 15));
    EXPECT_EQ(transactions[1].parsed.amount, Decimal(3));
    EXPECT_EQ(transactions[2].parsed.date, utcMidnight(2024, 2, 1));
}

TEST(CSVImporterTransactions, LeavesOutRowsThatAreNotSpending) {
    const CSVImporter importer(testClock());
    const auto transactions =
        importer.parseTransactions("Date,Description,Type,Amount\n"
                                   "2024-01-02,CARD PAYMENT,PAYMENT,100.00\n"
                                   "2024-01-02,ACH DEPOSIT PAYROLL,Sale,-1.00\n"
                                   "2024-01-02,Automatic Payment - Thank You,Sale,-1.00\n"
                                   "2024-01-02,Daily Cash Adjustment,Sale,-1.00\n"
                                   "2024-01-02,Daily Cash Adjustment Reversal,Sale,-2.00\n"
                                   "2024-01-02,,Sale,-3.00\n");
    ASSERT_EQ(transactions.size(), 2u);
    EXPECT_EQ(transactions[0].parsed.description, "Daily Cash Adjustment Reversal");
    EXPECT_EQ(transactions[1].parsed.description, ""); // an empty description keeps the row
}

TEST(CSVImporterTransactions, ReadsTheExtraColumns) {
    const CSVImporter importer(testClock());
    const auto transactions =
        importer.parseTransactions("Date, Purchased By ,Description,Category,  TYPE ,Amount\n"
                                   "2024-01-02,Sam,A SHOP,Groceries,Sale,-1.00\n"
                                   "2024-01-03,,B SHOP,,,-2.00\n"
                                   "2024-01-04,Kim,C SHOP,Dining\n");
    ASSERT_EQ(transactions.size(), 2u);
    EXPECT_EQ(transactions[0].bankCategory, "Groceries");
    EXPECT_EQ(transactions[0].bankType, "Sale");
    EXPECT_EQ(transactions[0].purchasedBy, "Sam");
    EXPECT_EQ(transactions[0].parsed.date, utcMidnight(2024, 1, 2));
    EXPECT_EQ(transactions[1].bankCategory, std::nullopt);
    EXPECT_EQ(transactions[1].bankType, std::nullopt);
    EXPECT_EQ(transactions[1].purchasedBy, std::nullopt);

    // "Transaction Type" is no type column; a first "Type" after a byte-order mark is one, so its
    // payment is no spending.
    const auto typed = importer.parseTransactions(
        "Date,Description,Transaction Type,Amount\n2024-01-02,A SHOP,Payment,-1.00\n");
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0].bankType, std::nullopt);
    EXPECT_TRUE(importer
                    .parseTransactions("\xEF\xBB\xBFType,Date,Description,Amount\n"
                                       "Payment,2024-01-02,A SHOP,-1.00\n")
                    .empty());

    const auto withoutCategory =
        importer.parseTransactions("Date,Description,Amount\n2024-01-02,A SHOP,-1.00\n");
    ASSERT_EQ(withoutCategory.size(), 1u);
    EXPECT_EQ(withoutCategory[0].bankCategory, std::nullopt);
}

TEST(CSVImporterTransactions, IncompleteLayoutsReadNothing) {
    const CSVImporter importer(testClock());
    const auto parsed = importer.parse("Date,Description,Amount\n2024-01-02,A SHOP,-1.00\n");
    EXPECT_EQ(importer.transactions(parsed).size(), 1u);
    EXPECT_TRUE(importer.transactions(parsed, {0, 1, {}, {}, {}}).empty());
    EXPECT_TRUE(importer.transactions(parsed.dataRows, {0, {}, 2, {}, {}}, parsed.header).empty());
    EXPECT_TRUE(importer.transactions(CSVParseResult{}).empty());
    // Columns past a short row drop only that row.
    EXPECT_TRUE(importer.transactions({{"2024-01-02", "A"}}, {0, 1, 2, {}, {}}, {}).empty());
}

// A row reads as its fields stand unless its file says otherwise: three digits led by zero in a
// memo are the memo, all the more where the file writes its thousands without a comma; an amount
// typed as one sum of money beside quoted ones reads two ways and is named.
TEST(CSVImporterTransactions, ReadsARowAsWrittenUnlessItsFileSaysOtherwise) {
    using enum StatementRowProblem;
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> read; // each transaction's direction and amount
        std::vector<LeftOutRow> leftOut = {};
    };
    const Case kCases[] = {
        {"a memo led by zero, thousands written without a comma",
         "Date,Description,Amount,Memo\n03/01/2024,COFFEE,-5,007\n03/02/2024,RENT,-1850,\n",
         {"D 5", "D 1850"}},
        {"a memo led by zero alone",
         "Date,Description,Amount,Memo\n03/01/2024,COFFEE,-5,007\n",
         {"D 5"}},
        {"an amount typed bare beside a quoted one",
         "Date,Description,Amount,Memo\n03/04/2024,COFFEE,4.50,\"1,000\"\n"
         "03/05/2024,LAPTOP,$1,234.50,\n",
         {"D 4.5"},
         {{3, ambiguousAmount}}},
        // Its own columns reach past its last line, which is read as far as it goes.
        {"columns found past a short row",
         ",,2-1,,,Credit\n,,2-1,8,H\n1O7024,,,S,3\n",
         {},
         {{2, unreadableDate}, {3, unreadableDate}}},
    };
    const CSVImporter importer(testClock());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const CSVParseResult parsed = importer.parse(c.text);
        ASSERT_TRUE(parsed.detectedLayout.has_value());
        const CSVReading reading = importer.read(parsed, *parsed.detectedLayout);
        std::vector<std::string> read;
        for (const CSVTransaction& transaction : reading.transactions) {
            read.push_back(
                std::string(transaction.parsed.sign == TransactionSign::debit ? "D " : "C ") +
                transaction.parsed.amount.toString());
        }
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(reading.leftOut, c.leftOut);
    }
}

} // namespace
} // namespace tallyfern

namespace tallyfern {
namespace {

// A card's purchases and a transfer in, marked DR and CR beside a balance of what is owed, under
// a header that names the markers.
std::string transferMarkedUnder(const std::string& header) {
    return "Date,Description,Amount," + header +
           ",Balance\n03/01/2024,GROCERY MART,54.20,DR,554.20\n"
           "03/02/2024,FUEL STOP,40.00,DR,594.20\n03/03/2024,ONLINE TRANSFER,500.00,CR,94.20\n"
           "03/04/2024,COFFEE SHOP,4.50,DR,98.70\n";
}

// The direction of each row when a column of debit/credit markers stands beside the amounts.
TEST(CSVImporterSignColumn, MarkersGiveEachRowItsDirection) {
    using Layout = CSVImporter::Layout;
    struct Case {
        const char* name;
        std::string text;
        std::vector<TransactionSign> signs;
        std::vector<LeftOutRow> leftOut = {};
        std::optional<Layout> chosen = std::nullopt; // else the detected columns
    };
    using enum TransactionSign;
    using StatementRowProblem::unclearDirection;
    const std::string debitCreditWords =
        "Date,Description,Amount,Debit/Credit\n03/01/2024,GROCERY MART,54.20,Debit\n"
        "03/02/2024,PAYCHECK,2500.00,Credit\n03/03/2024,COFFEE SHOP,4.50,Debit\n";
    const Case kCases[] = {
        {"DR and CR in any case",
         "Date,Narrative,Amount,DR/CR\n2024-01-02,SHOP ONE,5.00,dr\n"
         "2024-01-03,REFUND,25.00,CR\n2024-01-04,SHOP TWO,-3.00,Dr\n",
         {debit, credit, debit}},
        {"Debit and Credit words",
         "Date,Description,Amount,Type\n2024-01-02,SHOP ONE,5.00,Debit\n"
         "2024-01-03,SALARY ACME,900.00,CREDIT\n",
         {debit, credit}},
        {"one-letter markers with both letters",
         "Date,Description,Amount,D/C\n"
         "2024-01-02,SHOP ONE,5.00,D\n2024-01-03,SALARY ACME,900.00,c\n",
         {debit, credit}},
        // A column of "C" alone is how some exports mark cleared rows: the amounts' signs count.
        {"a cleared column is no marker column",
         "Date,Description,Amount,Cleared\n"
         "2024-01-02,SHOP ONE,-5.00,C\n2024-01-03,SALARY ACME,900.00,C\n"
         "2024-01-04,SHOP TWO,-3.00,C\n",
         {debit, credit, debit}},
        {"a column with other words is no marker column",
         "Date,Description,Amount,Note\n"
         "2024-01-02,SHOP ONE,-5.00,CR\n2024-01-03,SALARY ACME,900.00,bonus\n"
         "2024-01-04,SHOP TWO,-3.00,\n",
         {debit, credit, debit}},
        {"a row without a marker keeps the file's convention",
         "Date,Description,Amount,DR/CR\n"
         "2024-01-02,SHOP ONE,-5.00,\n2024-01-03,REFUND,25.00,CR\n2024-01-04,SHOP TWO,-3.00,\n",
         {debit, credit, debit}},
        // A header that holds "credit" over direction words names the markers: the column gives
        // each row its direction, and holds no amounts.
        {"Debit and Credit words under Debit/Credit, magnitudes only",
         debitCreditWords,
         {debit, credit, debit}},
        {"DR and CR under Debit/Credit beside a balance",
         transferMarkedUnder("Debit/Credit"),
         {debit, debit, credit, debit}},
        {"DR and CR under Credit/Debit",
         transferMarkedUnder("Credit/Debit"),
         {debit, debit, credit, debit}},
        {"DR and CR under Debit Credit",
         transferMarkedUnder("Debit Credit"),
         {debit, debit, credit, debit}},
        {"DR and CR under Credit Debit Indicator",
         transferMarkedUnder("Credit Debit Indicator"),
         {debit, debit, credit, debit}},
        {"direction words under Debit/Credit, a row a comma moved",
         "Date,Description,Amount,Debit/Credit\n03/01/2024,TACO, 007,54.20,Debit\n"
         "03/02/2024,PAYCHECK,2500.00,Credit\n03/03/2024,COFFEE SHOP,4.50,Debit\n",
         {credit, debit},
         {{2, StatementRowProblem::tooManyFields}}},
        {"direction words under Debit/Credit, a grouped amount's piece where they stand",
         "Date,Description,Amount,Debit/Credit,Memo,\n03/10/2024,BOOK NOOK,$2,052.78,DR,\n"
         "03/11/2024,RENT,$554.77,CR,rebalanced\n",
         {debit, credit}},
        // Every row has a piece of a grouped figure or a description's comma: the pieces around
        // the words say nothing of their column.
        {"direction words under Debit Credit, every row split by its commas",
         "Date,Description,Type,Amount,Debit Credit,Balance\n"
         "03/01/2024,COFFEE SHOP,Sale,3,622,Debit,$4,537.69\n"
         "03/02/2024,ACME, INC,Sale,2,692,Debit,$7,229.69\n"
         "03/03/2024,RENT,Sale,138,Debit,$7,367.69\n"
         "03/04/2024,COFFEE SHOP,Return,146,Credit,$7,221.69\n"
         "03/05/2024,FUEL STOP,Sale,2,053,Debit,$9,274.69\n",
         {debit, debit, debit, credit, debit}},
        {"direction words under Debit Credit beside a running balance, grouped figures bare",
         "Date,Description,Amount,Debit Credit,Balance\n"
         "03/01/2024,Hardware Store,1,230.00,DR,$8,379.95\n"
         "03/02/2024,PAYROLL,2,856.00,CR,$5,523.95\n"
         "03/03/2024,RENT PAYMENT,2,354.00,DR,$7,877.95\n"
         "03/04/2024,BOOK NOOK,50.00,DR,$7,927.95\n03/05/2024,PAYROLL,191.00,CR,$7,736.95\n",
         {debit, credit, debit, debit, credit}},
        // Without a header, a column of direction words is no description, however long its
        // words; a first line whose amount may start in its description ("COFFEE,6") is named.
        {"Debit and Credit words without a header",
         "03/10/2024,COFFEE,6,592,082.20,Debit\n03/11/2024,RENT,67,Debit\n"
         "03/12/2024,RENT,6.32,Credit\n03/13/2024,ORDER 5,8.23,Credit\n03/14/2024,RENT,4,Debit\n",
         {debit, credit, credit, debit},
         {{1, StatementRowProblem::ambiguousAmount}}},
        // Chosen by the user as the credit column, the column reads as what its cells are.
        {"direction words chosen as the credit column",
         debitCreditWords,
         {debit, credit, debit},
         {},
         Layout{0, 1, 2, 3, std::nullopt}},
        {"direction words chosen as the credit column, a row a comma moved",
         "Date,Description,Amount,Debit/Credit\n03/01/2024,TACO, 007,54.20,Debit\n"
         "03/02/2024,PAYCHECK,2500.00,Credit\n03/03/2024,COFFEE SHOP,4.50,Debit\n",
         {credit, debit},
         {{2, StatementRowProblem::tooManyFields}},
         Layout{0, 1, 2, 3, std::nullopt}},
        // Under a header that names another thing, a column is that thing, whatever its cells:
        // its rows read by the count of signs.
        {"Credit on every purchase under Card Type, magnitudes only",
         "Date,Description,Amount,Card Type\n03/01/2024,GROCERY MART,54.20,Credit\n"
         "03/02/2024,FUEL STOP,40.00,Credit\n03/03/2024,BOOK NOOK,4.50,Credit\n",
         {debit, debit, debit}},
        {"debit and credit cards under Card Type",
         "Date,Description,Amount,Card Type\n03/01/2024,GROCERY MART,-54.20,Credit\n"
         "03/02/2024,PAYCHECK,2500.00,Debit\n03/03/2024,BOOK NOOK,-4.50,Debit\n",
         {debit, credit, debit}},
        {"C on three of four purchases under Cleared, magnitudes only",
         "Date,Description,Amount,Cleared\n03/01/2024,GROCERY MART,54.20,C\n"
         "03/02/2024,FUEL STOP,40.00,C\n03/03/2024,BOOK NOOK,4.50,\n03/04/2024,CAFE,7.25,C\n",
         {debit, debit, debit, debit}},
        {"C on three of four purchases under Status, written negative",
         "Date,Description,Amount,Status\n03/01/2024,GROCERY MART,-54.20,C\n"
         "03/02/2024,FUEL STOP,-40.00,C\n03/03/2024,BOOK NOOK,-4.50,\n03/04/2024,CAFE,-7.25,C\n",
         {debit, debit, debit, debit}},
        // Amounts without signs of their own: a column of one marker under a header that names
        // the markers gives them their direction; under a header that names neither them nor
        // another thing, a row it marks otherwise than the amounts' count is named.
        {"CR alone under a header naming the markers, magnitudes only",
         "Transaction Date,Payee,Amount,Dr/Cr,Balance\n"
         "03/02/2024,REFUND GROCERY MART,$265.18,CR,$124188.99\n"
         "03/01/2024,MOBILE DEPOSIT,$76443.00,CR,$123923.81\n",
         {credit, credit}},
        {"C alone under another header, magnitudes only",
         "Date,Payee,Amount,Indicator\n"
         "2024-03-02,MOBILE DEPOSIT,767.04,C\n2024-03-03,REFUND GROCERY MART,292.00,C\n",
         {},
         {{2, unclearDirection}, {3, unclearDirection}}},
        {"Debit alone under another header, magnitudes only",
         "Date,Payee,Amount,Card Type\n"
         "2024-03-02,GREEN GROCER,45.00,Debit\n2024-03-03,CORNER CAFE,8.00,Debit\n",
         {debit, debit}},
        // The marker column is found on the rows whose values stand in their columns.
        {"a row a comma in its description moved",
         "Date,Description,Amount,Indicator\n"
         "2024-03-02,TACO, 007,348.60,DEBIT\n2024-03-06,MOBILE DEPOSIT,933.00,CREDIT\n"
         "2024-03-07,CORNER CAFE,805.91,DEBIT\n",
         {credit, debit},
         {{2, StatementRowProblem::tooManyFields}}},
    };
    const CSVImporter importer(testClock());
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const CSVParseResult parsed = importer.parse(c.text);
        ASSERT_TRUE(parsed.detectedLayout.has_value());
        const CSVReading reading = importer.read(parsed, c.chosen.value_or(*parsed.detectedLayout));
        std::vector<TransactionSign> signs;
        for (const auto& transaction : reading.transactions) {
            signs.push_back(transaction.parsed.sign);
            EXPECT_FALSE(transaction.parsed.amount.isNegative());
        }
        EXPECT_EQ(signs, c.signs);
        EXPECT_EQ(reading.leftOut, c.leftOut);
    }
}

// What a header says of a column of DR and CR: that it holds the directions, nothing, or another
// thing a row is marked with (a card type, a cleared flag), which makes it no marker column.
TEST(CSVImporterSignColumn, ItsHeaderSaysWhetherItIsOne) {
    struct Case {
        const char* header;
        std::optional<bool> named; // whether it names the markers; nothing: no marker column
    };
    const Case kCases[] = {
        {"Dr/Cr", true},
        {"Debit/Credit", true},
        {"Credit Debit Indicator", true},
        {"CreditDebitIndicator", true},
        {"D/C", true},
        // Both directions named beside a flag word: the markers all the same.
        {"DR/CR Flag", true},
        {"CR/DR Flag", true},
        {"Debit/Credit Flag", true},
        {"CreditDebitFlag", true},
        {"Debit/Credit Status", true},
        {"Account Dr/Cr", true},
        {"Indicator", false},
        {"Transaction Type", false},
        {"", false},
        {"Card Type", std::nullopt},
        {"CardType", std::nullopt},
        {"Debit/Credit Card", std::nullopt},
        {"Payment Method", std::nullopt},
        {"Cleared", std::nullopt},
        {"Clr", std::nullopt},
        {"Reconciled", std::nullopt},
        {"Status", std::nullopt},
    };
    const Row debitRow{"2024-01-02", "SHOP ONE", "5.00", "DR"};
    const Row creditRow{"2024-01-03", "REFUND", "25.00", "CR"};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.header);
        const Row header{"Date", "Description", "Amount", c.header};
        const auto found = FileColumns::markers({&debitRow, &creditRow}, {}, header, 2, {0, 1, 2});
        EXPECT_EQ(found ? std::optional<bool>(found->named) : std::nullopt, c.named);
    }
}

// A first line that reads as a transaction in the columns found is one; a header never is.
TEST(CSVImporterParse, KeepsAFirstLineThatReadsAsATransaction) {
    const CSVImporter importer(testClock());
    const auto headerless = importer.parse("01/15/2024,COFFEE SHOP 123,-4.50\n"
                                           "01/16/2024,GREEN GROCER 5521,-23.10\n");
    EXPECT_EQ(headerless.header, (Row{"", "", ""}));
    ASSERT_EQ(headerless.dataRows.size(), 2u);
    EXPECT_EQ(headerless.dataRows[0], (Row{"01/15/2024", "COFFEE SHOP 123", "-4.50"}));

    // A byte-order mark before it, as many exports write, changes nothing.
    const auto marked = importer.parse("\xEF\xBB\xBF"
                                       "01/15/2024,COFFEE SHOP 123,-4.50\n"
                                       "01/16/2024,GREEN GROCER 5521,-23.10\n");
    EXPECT_EQ(marked.header, headerless.header);
    EXPECT_EQ(marked.dataRows, headerless.dataRows);

    // A first line whose amount cell holds no number stays the header, however dated.
    const auto dated = importer.parse("2024-01-01,Opening,Balance\n"
                                      "2024-01-02,CORNER MARKET,-3.00\n");
    EXPECT_EQ(dated.header, (Row{"2024-01-01", "Opening", "Balance"}));
    EXPECT_EQ(dated.dataRows.size(), 1u);
}

// Without a header the columns are found again on the values as the file's decision reads them,
// each amount whole: never a balance for the amount, never an amount's first group. Where the
// values leave them in doubt, the file goes to the column chooser.
TEST(CSVImporterParse, FindsAHeaderlessStatementsColumnsOnItsValuesWhole) {
    using Layout = CSVImporter::Layout;
    const Layout amounts{0, 1, 2, std::nullopt, std::nullopt};
    struct Case {
        const char* name;
        const char* text;
        std::optional<Layout> layout;
    };
    const Case kCases[] = {
        {"grouped amounts and running balances",
         "03/01/2024,COFFEE SHOP,-4.50,2,345.67\n03/02/2024,GROCERY MART,-54.20,2,291.47\n"
         "03/03/2024,RENT PAYMENT,-1,850.00,441.47\n03/04/2024,FUEL STOP,-40.00,401.47\n"
         "03/15/2024,PAYROLL,2,500.00,2,901.47\n",
         amounts},
        // "-$4.50" is read as the amount "-4.50" it is, never its balance taken for it.
        {"grouped amounts and running balances with \"$\"",
         "03/01/2024,COFFEE SHOP,-$4.50,$2,345.67\n03/02/2024,GROCERY MART,-$54.20,$2,291.47\n"
         "03/03/2024,RENT PAYMENT,-$1,850.00,$441.47\n03/04/2024,FUEL STOP,-$40.00,$401.47\n"
         "03/15/2024,PAYROLL,$2,500.00,$2,901.47\n",
         amounts},
        // A first row that is no transaction under the pieces' columns is one on its values.
        {"a first row that splits its balance alone",
         "03/01/2024,GROCERY MART,-$105.74,$732.57,\n03/02/2024,PAYROLL,$2,222.73,$2,955.30,\n"
         "03/03/2024,FUEL STOP,-$1,038.15,$1,917.15,\n03/04/2024,PAYROLL,$2,409.27,$4,326.42,\n",
         amounts},
        // "$-4.50" is an amount as "-$4.50" is, and the balance beside it steps by it.
        {"debits written \"$-\" beside balances",
         "03/01/2024,COFFEE SHOP,$-4.50,$2,345.67\n03/02/2024,GROCERY MART,$-54.20,$2,291.47\n"
         "03/03/2024,RENT PAYMENT,$-1,850.00,$441.47\n",
         amounts},
        {"amounts mostly split",
         "2024-01-01,TRAIN TICKETS,-$59,891,586\n2024-01-02,CORNER CAFE,-$717,784\n"
         "2024-01-03,BOOK NOOK,12.00\n2024-01-04,COFFEE CORNER,-$797,915\n",
         amounts},
        // A row that reads two ways is no sample of the columns.
        {"a first row that reads two ways",
         "01/04/2024,BOOKS,-12,500,453.00\n01/02/2024,COFFEE,-4.50,1200.00\n"
         "01/03/2024,RENT,(1,234.50),965.50\n",
         amounts},
        // Where an earlier column holds amounts and pieces of amounts the file left split, either
        // may be the balance: the balance steps by the earlier column's amounts on every row.
        {"bracketed amounts before the description, split balances in the millions",
         "03/01/2024,($3.96),GROCERY MART,$6,622,831.23\n"
         "03/02/2024,($62.38),FUEL STOP,$6,622,768.85\n03/03/2024,898,775.63,Smith,$7,521,544.48\n"
         "03/04/2024,($765,977.95),TV,$6,755,566.53\n"
         "03/05/2024,($9,436.71),Hardware Store,$6,746,129.82\n",
         Layout{0, 2, 1, std::nullopt, std::nullopt}},
        // A first line without its balance is a transaction all the same; the columns are those of
        // the amounts, never of the balances beside them.
        {"a first line without its balance, debits written \"$-\"",
         "03/01/2024,Hardware Store,$-97.00,\n03/02/2024,RENT,$-28.59,1,771,312.80,\n"
         "03/03/2024,Smith,$-533.00,1,237,324.79,\n"
         "03/04/2024,RENT PAYMENT,$-259.67,1,237,065.12,\n",
         amounts},
        {"every field quoted, bracketed debits, a first line without its balance",
         "\"03/01/2024\",\"TV\",\"($114.95)\",\n"
         "\"03/02/2024\",\"FUEL STOP\",\"($93.07)\",\"1,909.42\",\n"
         "\"03/03/2024\",\"TV\",\"($117.95)\",\"1,791.47\",\n"
         "\"03/04/2024\",\"Hardware Store\",\"($101.93)\",\"1,689.54\",\n",
         amounts},
        {"a byte-order mark, \"-$\" debits and \"$\" balances",
         "\xEF\xBB\xBF"
         "03/01/2024,COFFEE SHOP,-$4.50,$2345.67,\n03/02/2024,GROCERY MART,-$54.20,$2291.47,\n"
         "03/03/2024,RENT PAYMENT,-$1850.00,$441.47,\n03/04/2024,FUEL STOP,-$40.00,$401.47,\n"
         "03/15/2024,PAYROLL,$2500.00,$2901.47,\n",
         amounts},
        // The figures before the amounts step by them, as no day's closing balance does: they are
        // the balance, never an amount, and the user chooses the columns.
        {"a running balance before the amounts",
         "03/01/2024,COFFEE,995.50,-4.50\n03/02/2024,GROCERY,941.30,-54.20\n"
         "03/03/2024,PAYROLL,3441.30,2500.00\n03/04/2024,FUEL,3401.30,-40.00\n",
         std::nullopt},
    };
    const CSVImporter importer(testClock());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(importer.parse(c.text).detectedLayout, c.layout);
    }
}

} // namespace
} // namespace tallyfern
