/*
 * Checks the steps that turn raw import bytes into usable CSV pieces: decoding to UTF-8 text,
 * cutting text into lines and lines into fields, and judging the first line as header, data or
 * refusal. Trimming, lower-casing and amount parsing are tested on their own with plain strings.
 * The larger tests loop over a local table of cases and name the running one with SCOPED_TRACE, so
 * a failed expectation tells which input broke. One test touches the disk, in a temporary folder
 * it makes and removes itself.
 */
#include "Tallyfern/imports/logic/CsvText.h"
#include "Tallyfern/imports/logic/CsvHeaderRule.h"
#include "Tallyfern/imports/logic/ImportFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern::csv {
namespace {

using Fields = std::vector<std::string>;

// A quote opens a quoted field only at the field's start, with nothing but spaces before it. Those
// spaces are dropped, but text after the closing quote is kept, which is why "Home, Utilities "
// ends in a space.
TEST(CsvTextTest, LinesSplitIntoFieldsOnCommasOutsideQuotes) {
    struct Case {
        const char* name;
        std::string line;
        Fields fields;
        // Cases that leave this out also assert that no stray quote is reported.
        bool strayQuote = false;
    };
    // Two cases put the combining mark U+0301 right after a comma or a quote. The pair counts as
    // one character, so that comma does not separate: the text with two commas gives two fields,
    // not three. The literals are broken after \x81 because a following "b" would be read as one
    // more hex digit of the escape.
    const Case cases[] = {
        {"empty line is one empty field", "", {""}},
        {"trailing comma gives an empty last field", "a,", {"a", ""}},
        {"only commas", ",,", {"", "", ""}},
        {"quoted comma stays in the field",
         "Rent,\"Home, Utilities\",Monthly",
         {"Rent", "Home, Utilities", "Monthly"}},
        {"spaces before an opening quote",
         "Rent, \"Home, Utilities\" ,x",
         {"Rent", "Home, Utilities ", "x"}},
        {"a doubled quote inside quotes is one quote", "\"a\"\"b\"", {"a\"b"}},
        {"a quoted inch mark", "\"TV 32\"\"\",499", {"TV 32\"", "499"}},
        {"an unbalanced quote keeps the rest and is reported", "x,\"y,z", {"x", "y,z"}, true},
        {"an inch mark in an unquoted value is kept and reported",
         "TV 32\",499",
         {"TV 32\"", "499"},
         true},
        {"a quote in mid-value is kept and reported", "ab\"c,d\"e,f", {"ab\"c", "d\"e", "f"}, true},
        {"text after a closing quote is reported", "\"a\"b,c", {"ab", "c"}, true},
        {"fields are not trimmed", " a , b ", {" a ", " b "}},
        {"semicolons and tabs are ordinary", "a;b\tc", {"a;b\tc"}},
        {"comma with a combining mark is a character",
         "a,\xCC\x81"
         "b,c",
         {"a,\xCC\x81"
          "b",
          "c"}},
        {"quote with a combining mark is a character", "\"\xCC\x81x,y", {"\"\xCC\x81x", "y"}},
        {"non-ASCII text splits", "Café,Größe", {"Café", "Größe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvLine line = splitCSVLine(c.line);
        EXPECT_EQ(line.fields, c.fields);
        EXPECT_EQ(line.strayQuote, c.strayQuote);
        // parseCSVLine returns the same fields without the stray-quote flag, so both entry points
        // must agree on each case.
        EXPECT_EQ(parseCSVLine(c.line), c.fields);
    }
}

// What is wrong with a data line as a whole: its quotes, and values past the header.
TEST(CsvTextTest, LineIssuesNameStrayQuotesAndExtraValues) {
    // An empty list means that nothing is wrong with the line.
    EXPECT_TRUE(lineIssues(splitCSVLine("a,b,c"), 3).empty());
    EXPECT_TRUE(lineIssues(splitCSVLine("a,b,c,,"), 3).empty()); // a trailing comma is harmless
    // Without a header there is no width to exceed, so a fourth value is fine.
    EXPECT_TRUE(lineIssues(splitCSVLine("a,b,c,d"), std::nullopt).empty());
    // The unquoted amount is cut at its comma into "$1" and "234.50", which makes four fields
    // under a header of three.
    EXPECT_EQ(lineIssues(splitCSVLine("Rent,Monthly,$1,234.50"), 3),
              (Fields{"Too many fields (found 4, the header has 3)"}));
    // Both problems are reported, the quote first; the comparison fixes that order.
    EXPECT_EQ(lineIssues(splitCSVLine("TV 32\",Monthly,1,x"), 3),
              (Fields{strayQuoteIssue(), "Too many fields (found 4, the header has 3)"}));
    EXPECT_EQ(headerWidth(" Name,Frequency,Amount "), 3U);
}

TEST(CsvTextTest, SplittingStopsAtTheFieldBound) {
    // At the bound the last field takes the rest of the line, commas included, so no text is lost.
    EXPECT_EQ(parseCSVLine("a,b,c,d", 2), (Fields{"a", "b,c,d"}));
    EXPECT_EQ(parseCSVLine("a,b", 2), (Fields{"a", "b"}));
}

// CR and LF each end a line, so a CR LF file has an empty line after each real one. Line numbers
// told to the user count these too.
TEST(CsvTextTest, TextIsCutAtEveryNewlineCharacter) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    // In the last case the mark at the start of the text goes, while the same three bytes after
    // the final newline stay as that line's content.
    const Case cases[] = {
        {"empty text is one line", "", {""}},
        {"CR LF leaves an empty line", "a\r\nb", {"a", "", "b"}},
        {"trailing newline ends with an empty line", "a\n", {"a", ""}},
        {"vertical tab and form feed", "a\vb\fc", {"a", "b", "c"}},
        {"next line, line and paragraph separators",
         "a\xC2\x85"
         "b\xE2\x80\xA8"
         "c\xE2\x80\xA9"
         "d",
         {"a", "b", "c", "d"}},
        {"other multi-byte characters stay", "\xE2\x80\xA6\xC2\xA0", {"\xE2\x80\xA6\xC2\xA0"}},
        {"a leading byte-order mark is no part of the first line",
         "\xEF\xBB\xBF"
         "2024-01-31,500\r\n\xEF\xBB\xBF",
         {"2024-01-31,500", "", "\xEF\xBB\xBF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = splitLines(c.text);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.lines);
    }
    // Four newlines would make five lines. With a bound of 2 the split stops at three, one more
    // than the bound, which is enough to tell that the text is too long.
    EXPECT_EQ(splitLines("\n\n\n\n", 2).size(), 3U);
}

// ASCII text takes a shorter way than the Unicode rules; both must give the same text.
TEST(CsvTextTest, TrimmingTakesSpacesAndTabsAndLowerCasingIsFull) {
    struct Case {
        const char* name;
        std::string text;
        std::string trimmed;
        std::string lowercased;
    };
    const Case cases[] = {
        {"spaces and tabs at both ends", " \t Rent Due\t ", "Rent Due", " \t rent due\t "},
        {"only spaces", "  \t ", "", "  \t "},
        {"empty", "", "", ""},
        {"other control characters stay", "\v\fA\r\x1F", "\v\fA\r\x1F", "\v\fa\r\x1F"},
        {"ASCII beyond letters is kept", "@[Z]`{~\x7F", "@[Z]`{~\x7F", "@[z]`{~\x7F"},
        {"no-break and ideographic spaces",
         "\xC2\xA0"
         "Caf\xC3\xA9\xE3\x80\x80",
         "Caf\xC3\xA9",
         "\xC2\xA0"
         "caf\xC3\xA9\xE3\x80\x80"},
        {"letters beyond ASCII", "\xC3\x80 LA CARTE", "\xC3\x80 LA CARTE", "\xC3\xA0 la carte"},
        {"a dotted capital I", "\xC4\xB0STANBUL", "\xC4\xB0STANBUL", "i\xCC\x87stanbul"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trimmed(c.text), c.trimmed);
        // A fresh buffer for each case, so the overload that takes one cannot pass on what an
        // earlier case left there.
        std::string storage;
        EXPECT_EQ(trimmed(c.text, storage), c.trimmed);
        EXPECT_EQ(lowercased(c.text), c.lowercased);
    }
}

// A money field is a number as a whole; reading the number at its start would take "1.234,56"
// for 1.23456 and an unquoted "$1,234.50" cut at its comma for 1.
TEST(CsvTextTest, AmountsReadAsANumberAsAWhole) {
    struct Case {
        const char* text;
        std::optional<const char*> amount;
    };
    // Commas are accepted only between groups of exactly three digits: "1,234,567.89" passes,
    // while "12,34" and "1,2345" do not. Parentheses negate, but may not hold a sign or a space. A
    // minus may stand on either side of the "$". Exponents are refused, and a digit far past the
    // precision is dropped, so the long 0.1 equals "0.1".
    const Case cases[] = {
        {"$1,234.50", "1234.5"},
        {"1,234,567.89", "1234567.89"},
        {"  99  ", "99"},
        {"\t99\xC2\xA0", "99"},
        {"(12.50)", "-12.5"},
        {"($12.50)", "-12.5"},
        {"-$40", "-40"},
        {"$-40", "-40"},
        {"+7", "7"},
        {".5", "0.5"},
        {"5.", "5"},
        {"0.1000000000000000000000000000000000000001", "0.1"},
        {"$", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"12 USD", std::nullopt},
        {"1.234,56", std::nullopt},
        {"1 234 567", std::nullopt},
        {"1,5", std::nullopt},
        {"12,34", std::nullopt},
        {"1,2345", std::nullopt},
        {",123", std::nullopt},
        {"1,234,56", std::nullopt},
        {"\u20AC12", std::nullopt},
        {"()", std::nullopt},
        {"(", std::nullopt},
        {"( 5)", std::nullopt},
        {"(-5)", std::nullopt},
        {"--5", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1e1", std::nullopt},
        {"3e", std::nullopt},
        {"1.2.3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto amount = parseAmount(c.text);
        // Must stop the test on a mismatch: the comparison below dereferences c.amount after
        // checking only the parsed value.
        ASSERT_EQ(amount.has_value(), c.amount.has_value());
        if (amount) {
            EXPECT_EQ(*amount, Decimal::precise(*c.amount));
        }
    }
}

// Each column gives the words that claim a cell, whether a header must have it, and its position
// when there is no header. One known word leaves the first line as data, as in "Rent,monthly,12";
// two make it a header or a refusal.
const CsvFormat kFormat{
    {
        {{"name", "item"}, true, 0},
        {{"category", "type"}, false, 1},
        {{"frequency"}, true, 2},
        {{"monthly", "amount"}, false, 3},
    },
    {"name", "category", "frequency", "monthly"},
    2,
};

TEST(CsvHeaderRuleTest, TheFirstLineIsAHeaderDataOrARefusal) {
    using Kind = CsvLayout::Kind;
    using Positions = std::vector<std::optional<std::size_t>>;
    struct Case {
        const char* name;
        std::vector<std::string_view> lines;
        Kind kind;
        // One entry for each column of kFormat, in its order, holding the cell index in the line.
        Positions positions;
        // Indexes into kFormat's columns, not into the line's cells: 2 is the frequency column.
        std::vector<std::size_t> missing;
    };
    // A cell belongs to the first column whose word it contains. "Item Type" contains "item", so
    // it falls to the name column, which cell 0 has already filled; it is then dropped and not
    // tried as a category, although it contains "type".
    const Case cases[] = {
        {"no lines", {}, Kind::noHeader, {0, 1, 2, 3}, {}},
        {"blank first line", {" \t"}, Kind::noHeader, {0, 1, 2, 3}, {}},
        {"header in any order",
         {"Frequency, Monthly Amount ,Name"},
         Kind::header,
         {2, std::nullopt, 0, 1},
         {}},
        {"first claim wins, a taken cell is not offered on",
         {"Name,Item Type,Frequency"},
         Kind::header,
         {0, std::nullopt, 2, std::nullopt},
         {}},
        {"data line with one keyword", {"Rent,monthly,12"}, Kind::noHeader, {0, 1, 2, 3}, {}},
        {"two keywords without a required column",
         {"Name,Monthly"},
         Kind::refused,
         {0, std::nullopt, std::nullopt, 1},
         {2}},
        {"both required missing",
         {"Category,Monthly"},
         Kind::refused,
         {std::nullopt, 0, std::nullopt, 1},
         {0, 2}},
        {"upper case cells match",
         {"NAME,FREQUENCY"},
         Kind::header,
         {0, std::nullopt, 1, std::nullopt},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvLayout layout = detectLayout(c.lines, kFormat);
        EXPECT_EQ(layout.kind, c.kind);
        EXPECT_EQ(layout.positions, c.positions);
        EXPECT_EQ(layout.missingRequired, c.missing);
    }
}

TEST(CsvHeaderRuleTest, DataStartAndFieldCountFollowTheLayout) {
    const std::vector<std::string_view> header{"Frequency,Name"};
    const CsvLayout layout = detectLayout(header, kFormat);
    EXPECT_EQ(layout.dataStartIndex(), 1U);
    // The mapped cells are 0 and 1, so a data line needs two fields; without a header the fixed
    // positions 0 to 3 need four.
    EXPECT_EQ(layout.minimumFieldCount(), 2U);
    const CsvLayout data = detectLayout({"Gym,,yearly,480"}, kFormat);
    EXPECT_EQ(data.dataStartIndex(), 0U);
    EXPECT_EQ(data.minimumFieldCount(), 4U);
}

TEST(ImportFileTest, BytesMustBeUtf8AndLoseOneByteOrderMark) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> text;
    };
    // Malformed UTF-8 refuses the whole input and nothing is replaced or repaired. The last case
    // is plain ASCII one byte over the limit, so its size alone must refuse it.
    const Case cases[] = {
        {"plain text", "a,b\n", "a,b\n"},
        {"one mark dropped",
         "\xEF\xBB\xBF"
         "a",
         "a"},
        {"only the first mark",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "a",
         "\xEF\xBB\xBF"
         "a"},
        {"Latin-1 refused", "Caf\xE9", std::nullopt},
        {"overlong form refused", "\xC0\xAF", std::nullopt},
        {"surrogate refused", "\xED\xA0\x80", std::nullopt},
        {"past U+10FFFF refused", "\xF4\x90\x80\x80", std::nullopt},
        {"truncated sequence refused", "a\xE2\x82", std::nullopt},
        {"four-byte character kept", "\xF0\x9F\x92\xB0", "\xF0\x9F\x92\xB0"},
        {"too large", std::string(ImportLimits::kMaxFileBytes + 1, 'a'), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportText read = decodeImportBytes(c.bytes);
        EXPECT_EQ(read.text, c.text);
        // The failure text is empty exactly when there is text, so a caller may test either one.
        EXPECT_EQ(read.failure.empty(), c.text.has_value());
    }
}

TEST(ImportFileTest, OnlyARegularFileIsRead) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("import-file-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "totals.csv";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read back.
    std::ofstream(file) << "Date,Cash\n2023,5\n";
    const auto fifo = folder / "pipe.csv";
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. The
    // reader has to refuse it without waiting, or the test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    EXPECT_EQ(readImportFile(file.string()).text, "Date,Cash\n2023,5\n");
    EXPECT_EQ(readImportFile(folder.string()).failure, "It is not a regular file.");
    EXPECT_EQ(readImportFile(fifo.string()).failure, "It is not a regular file.");
    EXPECT_EQ(readImportFile((folder / "missing.csv").string()).failure,
              "The file does not exist.");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace tallyfern::csv
