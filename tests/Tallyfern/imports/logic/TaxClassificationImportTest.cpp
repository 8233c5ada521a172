#include "Tallyfern/imports/logic/TaxClassificationCsvReader.h"
#include "Tallyfern/imports/logic/TaxClassificationImportModel.h"

#include "Model/Records/Folder.h"
#include "Model/Records/Item.h"
#include "Model/Store/Scenario.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern::csv {
namespace {

const char* const kHeader = "Symbol,Qualified,Capital Gains,Return of Capital\n";

TEST(TaxClassificationCsvReaderTest, HeaderCellsGoToTheFirstColumnTheyName) {
    struct Case {
        const char* name;
        const char* header;
        std::optional<std::size_t> symbol, qualified, capitalGains, returnOfCapital;
        const char* message;
    };
    const Case cases[] = {
        {"common names", "Ticker,Qualified %,LT Capital Gains,ROC", 0, 1, 2, 3, ""},
        {"a later qualified cell is ignored", "Symbol,Non-Qualified,Qualified", 0, 1, {}, {}, ""},
        {"roc inside a word", "Symbol,Process Date,CG", 0, {}, 2, 1, ""},
        {"a cell naming two columns goes to the first", "Stock Qualified,ROC", 0, {}, {}, 1, ""},
        {"taken column drops the cell", "Symbol,Ticker ROC,Qual", 0, 2, {}, {}, ""},
        {"underscores match nothing",
         "Symbol,Capital_Gains,Return_of_Capital",
         {},
         {},
         {},
         {},
         "Could not find any tax classification columns (Qualified, Capital Gains, or Return of "
         "Capital)."},
        {"no symbol",
         "Name,Qualified",
         {},
         {},
         {},
         {},
         "Could not find a Symbol column. Check that your header row uses recognized column "
         "names."},
        {"blank first line", "  \t", {}, {}, {}, {}, "File is empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string_view> lines{c.header, "VTI,1,2,3"};
        const TaxClassificationHeader header = detectTaxClassificationColumns(lines);
        if (*c.message) {
            EXPECT_FALSE(header.columns);
            EXPECT_EQ(header.message, c.message);
            continue;
        }
        ASSERT_TRUE(header.columns);
        EXPECT_EQ(header.columns->symbol, *c.symbol);
        EXPECT_EQ(header.columns->qualified, c.qualified);
        EXPECT_EQ(header.columns->capitalGains, c.capitalGains);
        EXPECT_EQ(header.columns->returnOfCapital, c.returnOfCapital);
    }
}

TEST(TaxClassificationCsvReaderTest, PercentCellsReadWholeOrWarn) {
    struct Case {
        const char* cell;
        const char* value;
        const char* warning; // empty: none
    };
    const Case cases[] = {
        {" 12.5 % ", "12.5", ""},
        {"12.5%%", "12.5", ""},
        {"", "0", ""},
        {"%", "0", ""},
        {"1e1", "10", ""},
        {"+7", "7", ""},
        {".5", "0.5", ""},
        {"-0", "0", ""},
        {"150", "150", ""},
        {"1,5", "0", "Could not parse qualified: \"1,5\""},
        {"$5", "0", "Could not parse qualified: \"$5\""},
        {"5 5", "0", "Could not parse qualified: \"5 5\""},
        {"12abc", "0", "Could not parse qualified: \"12abc\""},
        {"1e", "0", "Could not parse qualified: \"1e\""},
        {"1e19", "0", "Could not parse qualified: \"1e19\""},
        {"9223372036854775808", "0", "Could not parse qualified: \"9223372036854775808\""},
        {"9223372036854775807", "9223372036854775807", ""},
        {"-5 %", "0", "qualified is negative (-5 %), treating as 0"},
        {"-5%", "0", "qualified is negative (-5%), treating as 0"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        EXPECT_EQ(parsePercentValue(c.cell, "qualified", warnings), Decimal::precise(c.value))
            << c.cell;
        EXPECT_EQ(warnings,
                  *c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{})
            << c.cell;
    }
}

TEST(TaxClassificationCsvReaderTest, LinesBecomeRowsOrSkippedLines) {
    const auto result = parseTaxClassificationRows(
        std::string(kHeader) + "VTI,80\n"              // 2: too short
                               "VTI,80,,\n"            // 3
                               ",,,\n"                 // 4: no symbol
                               "   \n"                 // 5: blank, no trace
                               "  vti  ,1,2,3\n"       // 6
                               "\"schd\",60,30.5,10\n" // 7: 100.5
                               "ABC,60,30,10\n"        // 8: exactly 100
                               "DEF,0.2,85.4,14.4\n"   // 9: exactly 100 as decimals
                               "GHI,x,-1,5\n");        // 10
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.skippedLines,
              (std::vector<SkippedLine>{{2, "Not enough fields"}, {4, "Missing symbol"}}));
    ASSERT_EQ(result.rows.size(), 6U);
    struct Expected {
        std::size_t line;
        const char* symbol;
        const char* qualified;
        const char* capitalGains;
        const char* returnOfCapital;
        std::optional<std::string> error;
        std::size_t warnings;
    };
    const Expected expected[] = {
        {3, "VTI", "80", "0", "0", std::nullopt, 0},
        {6, "VTI", "1", "2", "3", std::nullopt, 0},
        {7, "SCHD", "60", "30.5", "10", "Total allocation is 100% (exceeds 100%)", 0},
        {8, "ABC", "60", "30", "10", std::nullopt, 0},
        {9, "DEF", "0.2", "85.4", "14.4", std::nullopt, 0},
        {10, "GHI", "0", "0", "5", std::nullopt, 2},
    };
    for (std::size_t i = 0; i < result.rows.size(); ++i) {
        const ParsedTaxClassification& row = result.rows[i];
        SCOPED_TRACE(row.symbol);
        EXPECT_EQ(row.lineNumber, expected[i].line);
        EXPECT_EQ(row.symbol, expected[i].symbol);
        EXPECT_EQ(row.qualified, Decimal::precise(expected[i].qualified));
        EXPECT_EQ(row.capitalGains, Decimal::precise(expected[i].capitalGains));
        EXPECT_EQ(row.returnOfCapital, Decimal::precise(expected[i].returnOfCapital));
        EXPECT_EQ(row.error, expected[i].error);
        EXPECT_EQ(row.warnings.size(), expected[i].warnings);
        EXPECT_FALSE(row.id.empty());
    }
    EXPECT_EQ(result.rows[5].warnings,
              (std::vector<std::string>{"Could not parse qualified: \"x\"",
                                        "capitalGains is negative (-1), treating as 0"}));
}

TEST(TaxClassificationCsvReaderTest, WholeFileOutcomes) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> error;
        std::size_t rows;
        std::size_t firstLine;
    };
    const Case cases[] = {
        {"empty text", "", "File is empty.", 0, 0},
        {"blank first line hides the header", "\nSymbol,Qualified\nVTI,5", "File is empty.", 0, 0},
        {"header only", "Symbol,Qualified", std::nullopt, 0, 0},
        {"carriage returns and line feeds", "Symbol,Qualified\r\nVTI,5\r\n", std::nullopt, 1, 3},
        {"huge total stays whole", "Symbol,Q,CG,RoC\nX,9e18,9e18,9e18", std::nullopt, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = parseTaxClassificationRows(c.text);
        EXPECT_EQ(result.error, c.error);
        ASSERT_EQ(result.rows.size(), c.rows);
        if (c.rows) {
            EXPECT_EQ(result.rows[0].lineNumber, c.firstLine);
        }
    }
    const auto huge = parseTaxClassificationRows("Symbol,Qual,CG,RoC\nX,9e18,9e18,9e18");
    EXPECT_EQ(huge.rows[0].error, "Total allocation is 27000000000000000000% (exceeds 100%)");
}

TEST(TaxClassificationCsvReaderTest, AllocationTakesWholePercentsAboveZero) {
    struct Case {
        const char* qualified;
        const char* capitalGains;
        const char* returnOfCapital;
        std::optional<std::vector<std::pair<IncomeTaxCategory, int>>> entries;
    };
    const Case cases[] = {
        {"33.9", "0.5", "0",
         std::vector<std::pair<IncomeTaxCategory, int>>{{IncomeTaxCategory::qualifiedDividend, 33},
                                                        {IncomeTaxCategory::capitalGains, 0}}},
        {"0", "0", "0", std::nullopt},
        {"0", "0", "250",
         std::vector<std::pair<IncomeTaxCategory, int>>{{IncomeTaxCategory::returnOfCapital, 100}}},
    };
    for (const Case& c : cases) {
        ParsedTaxClassification row;
        row.qualified = Decimal::precise(c.qualified);
        row.capitalGains = Decimal::precise(c.capitalGains);
        row.returnOfCapital = Decimal::precise(c.returnOfCapital);
        const auto rule = row.taxAllocation();
        ASSERT_EQ(rule.has_value(), c.entries.has_value()) << c.qualified;
        if (!rule) {
            continue;
        }
        IncomeTaxRule::Allocation expected;
        for (const auto& [category, percent] : *c.entries) {
            expected.set(category, Percent(percent));
        }
        EXPECT_EQ(rule->allocation(), expected) << c.qualified;
    }
}

TEST(TaxClassificationTextsTest, CountedTexts) {
    struct Case {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {rowsParsedText(1), "1 rows parsed"},
        {itemCountText(1), "1 item"},
        {itemCountText(2), "2 items"},
        {applyButtonText(1), "Apply to 1 Items"},
        {applyButtonText(5), "Apply to 5 Items"},
        {appliedSummaryText(1, 0), "1 symbol applied, 0 skipped."},
        {appliedSummaryText(3, 2), "3 symbols applied, 2 skipped."},
        {symbolProgressText(2, 5), "2 of 5 symbols"},
        {applyWithWarningsText(1), "Apply 1 symbol with warnings"},
        {wholePercentText(Decimal::precise("33.9")), "33%"},
        {wholePercentText(Decimal(100)), "100%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, c.expected);
    }
}

class TaxClassificationImportModelTest : public ::testing::Test {
protected:
    TaxClassificationImportModelTest() {
        Folder folder =
            Folder::make("Brokerage", SymbolSetting::folder, std::nullopt, std::nullopt);
        const auto holding = [&](const char* name, const char* symbol) {
            return Item::make(folder.folderId, name, ItemSubtype::stock, std::nullopt,
                              std::string(symbol));
        };
        std::vector<Item> items{holding("Total Market", "VTI"),
                                holding("Total Market IRA", "  vti "), holding("Dividend", "SCHD"),
                                holding("Bonds", "BND"), holding("Growth", "QQQ")};
        IncomeTaxRule::Allocation old;
        old.set(IncomeTaxCategory::ordinaryDividend, Percent(40));
        items[3].taxRule = IncomeTaxRule(old);
        Scenario scenario(ScenarioInfo("s", "Finances", Currency::USD), {folder}, items, {}, {});
        m_store = ScenarioStore::create(scenario, std::make_shared<FakeClock>());
    }

    const Item& itemNamed(const std::string& name) const {
        for (const Item& item : m_store->items()) {
            if (item.name == name) {
                return item;
            }
        }
        throw std::runtime_error("no item " + name);
    }

    std::shared_ptr<ScenarioStore> m_store;
};

TEST_F(TaxClassificationImportModelTest, ParsingEndsConfirmingOrWithTheMessage) {
    struct Case {
        std::string text;
        ImportPhase phase;
        std::size_t skipped;
    };
    const Case cases[] = {
        {std::string(kHeader) + "VTI,1,2,3", ImportPhase::confirming(), 0},
        {kHeader, ImportPhase::error("No valid rows found in the CSV file."), 0},
        {std::string(kHeader) + "VTI\n,,,",
         ImportPhase::error("No valid rows found in the CSV file."), 2},
        {"Name,Qualified\nVTI,1",
         ImportPhase::error("Could not find a Symbol column. Check that your header row uses "
                            "recognized column names."),
         0},
    };
    for (const Case& c : cases) {
        TaxClassificationImportModel model(*m_store);
        model.parse(c.text);
        EXPECT_EQ(model.phase(), c.phase) << c.text;
        EXPECT_EQ(model.skippedLines().size(), c.skipped) << c.text;
    }
}

TEST_F(TaxClassificationImportModelTest, MatchesSymbolsAndCountsWhatApplies) {
    TaxClassificationImportModel model(*m_store);
    model.parse(std::string(kHeader) + "vti,50,40,10\n"
                                       "SCHD,90,20,0\n" // error
                                       "ZZZ,10,0,0\n"
                                       "ZZZ,20,0,0\n"
                                       "BND,0,0,0\n"
                                       "AAA,1,1,1\n");
    ASSERT_EQ(model.phase(), ImportPhase::confirming());
    EXPECT_EQ(model.matchedRows().size(), 2U);
    EXPECT_EQ(model.errorRows().size(), 1U);
    EXPECT_EQ(model.unmatchedSymbols(), (std::vector<std::string>{"AAA", "ZZZ"}));
    EXPECT_EQ(model.itemCount("VTI"), 2U);
    EXPECT_EQ(model.itemsToApply(), 3U);
    EXPECT_TRUE(model.canApply());

    model.apply();
    EXPECT_EQ(model.phase(), ImportPhase::done(2, 3));
    IncomeTaxRule::Allocation vti;
    vti.set(IncomeTaxCategory::qualifiedDividend, Percent(50));
    vti.set(IncomeTaxCategory::capitalGains, Percent(40));
    vti.set(IncomeTaxCategory::returnOfCapital, Percent(10));
    EXPECT_EQ(itemNamed("Total Market").taxRule, IncomeTaxRule(vti));
    EXPECT_EQ(itemNamed("Total Market IRA").taxRule, IncomeTaxRule(vti));
    EXPECT_FALSE(itemNamed("Bonds").taxRule) << "a row of zeros clears the rule";
    EXPECT_FALSE(itemNamed("Dividend").taxRule) << "a row with an error is never applied";
}

TEST_F(TaxClassificationImportModelTest, NothingMatchedLeavesTheModelConfirming) {
    TaxClassificationImportModel model(*m_store);
    model.parse(std::string(kHeader) + "ZZZ,10,0,0");
    EXPECT_TRUE(model.matchedRows().empty());
    EXPECT_FALSE(model.canApply());
    const auto before = m_store->items();
    model.apply();
    EXPECT_EQ(model.phase(), ImportPhase::confirming());
    EXPECT_EQ(m_store->items(), before);
}

TEST_F(TaxClassificationImportModelTest, RowsWithWarningsWaitForTheAcknowledgement) {
    TaxClassificationImportModel model(*m_store);
    model.parse(std::string(kHeader) + "VTI,abc,40,10\nQQQ,10,0,0");
    EXPECT_EQ(model.matchedRowsWithWarnings(), 1U);
    EXPECT_FALSE(model.canApply());
    model.apply();
    EXPECT_EQ(model.phase(), ImportPhase::confirming());
    EXPECT_FALSE(itemNamed("Growth").taxRule);

    model.setWarningsAcknowledged(true);
    EXPECT_TRUE(model.canApply());
    model.apply();
    EXPECT_EQ(model.phase(), ImportPhase::done(2, 0));
    ASSERT_TRUE(itemNamed("Total Market").taxRule);
    EXPECT_FALSE(itemNamed("Total Market")
                     .taxRule->allocation()
                     .contains(IncomeTaxCategory::qualifiedDividend));
}

// The items are read again when the rules are written: an edit made after the file was read
// survives, and an item deleted meanwhile is not brought back.
TEST_F(TaxClassificationImportModelTest, ApplyingChangesOnlyTheTaxRuleOfTheCurrentItems) {
    TaxClassificationImportModel model(*m_store);
    model.parse(std::string(kHeader) + "VTI,50,0,0\nSCHD,60,0,0");
    Item renamed = itemNamed("Total Market");
    renamed.name = "Everything";
    renamed.notes = "rebalanced";
    m_store->updateItem(renamed);
    m_store->deleteItem(itemNamed("Dividend").itemId);
    const std::size_t count = m_store->items().size();

    model.apply();
    EXPECT_EQ(model.phase(), ImportPhase::done(2, 0));
    const Item& everything = itemNamed("Everything");
    EXPECT_EQ(everything.notes, std::optional<std::string>("rebalanced"));
    ASSERT_TRUE(everything.taxRule);
    EXPECT_EQ(m_store->items().size(), count);
}

TEST_F(TaxClassificationImportModelTest, TheImportIsOneUndoStep) {
    std::vector<StoreEdit> edits;
    m_store->startRecordingEdits([&](StoreEdit edit) { edits.push_back(std::move(edit)); }, [] {});
    TaxClassificationImportModel model(*m_store);
    model.parse(std::string(kHeader) + "VTI,50,0,0\nSCHD,60,0,0\nBND,0,0,0");
    model.apply();
    ASSERT_EQ(edits.size(), 1U);
    EXPECT_EQ(edits[0].name, "Import Tax Classifications");
}

} // namespace
} // namespace tallyfern::csv
