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

TEST(CsvTextTest, LinesSplitIntoFieldsOnCommasOutsideQuotes) {
    struct Case {
        const char* name;
        std::string line;
        Fields fields;
    };
    const Case cases[] = {
        {"empty line is one empty field", "", {""}},
        {"trailing comma gives an empty last field", "a,", {"a", ""}},
        {"only commas", ",,", {"", "", ""}},
        {"quoted comma stays in the field",
         "Rent,\"Home, Utilities\",Monthly",
         {"Rent", "Home, Utilities", "Monthly"}},
        {"doubled quote is no escape", "\"a\"\"b\"", {"ab"}},
        {"unbalanced quote keeps the rest", "x,\"y,z", {"x", "y,z"}},
        {"quote inside a field joins both sides", "ab\"c,d\"e,f", {"abc,de", "f"}},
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
        EXPECT_EQ(parseCSVLine(c.line), c.fields);
    }
}

TEST(CsvTextTest, SplittingStopsAtTheFieldBound) {
    EXPECT_EQ(parseCSVLine("a,b,c,d", 2), (Fields{"a", "b,c,d"}));
    EXPECT_EQ(parseCSVLine("a,b", 2), (Fields{"a", "b"}));
}

TEST(CsvTextTest, TextIsCutAtEveryNewlineCharacter) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = splitLines(c.text);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.lines);
    }
    EXPECT_EQ(splitLines("\n\n\n\n", 2).size(), 3U);
}

TEST(CsvTextTest, AmountsReadTheNumberAtTheStartOfAMoneyField) {
    struct Case {
        const char* text;
        std::optional<const char*> amount;
    };
    const Case cases[] = {
        {"$1,234.50", "1234.5"},
        {"  99  ", "99"},
        {"\t99\xC2\xA0", "99"},
        {"(12.50)", "-12.5"},
        {"-$40", "-40"},
        {"$-40", "-40"},
        {"$", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"12 USD", "12"},
        {"1.234,56", "1.23456"},
        {"()", std::nullopt},
        {"(", std::nullopt},
        {"( 5)", std::nullopt},
        {".5", "0.5"},
        {"5.", "5"},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"+7", "7"},
        {"1e1", "10"},
        {"2E-2", "0.02"},
        {"3e", "3"},
        {"1e99999999", std::nullopt},
        {"0.1000000000000000000000000000000000000001", "0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto amount = parseAmount(c.text);
        ASSERT_EQ(amount.has_value(), c.amount.has_value());
        if (amount) {
            EXPECT_EQ(*amount, Decimal::precise(*c.amount));
        }
    }
}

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
        Positions positions;
        std::vector<std::size_t> missing;
    };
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
        EXPECT_EQ(read.failure.empty(), c.text.has_value());
    }
}

TEST(ImportFileTest, OnlyARegularFileIsRead) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("import-file-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "totals.csv";
    std::ofstream(file) << "Date,Cash\n2023,5\n";
    const auto fifo = folder / "pipe.csv";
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
