#include "Tallyfern/imports/logic/TaxLotCsvReader.h"
#include "Tallyfern/imports/logic/TaxLotImportModel.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/Folder.h"
#include "Model/Store/Scenario.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Platform/Executor.h"
#include "Quotes/OfflineQuoteProvider.h"
#include "Quotes/QuoteService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern::csv {
namespace {

TEST(TaxLotCsvReaderTest, DatesReadInThreeFormsAndAYearIsItsFirstDay) {
    struct Case {
        const char* text;
        std::optional<TaxLotDate> date;
    };
    const Case cases[] = {
        {"2024", TaxLotDate{Day(2024, 1, 1), true}},
        {" 2021 ", TaxLotDate{Day(2021, 1, 1), true}},
        {"1200", std::nullopt},
        {"10/05/2022", TaxLotDate{Day(2022, 10, 5), false}},
        {"2023-03-15", TaxLotDate{Day(2023, 3, 15), false}},
        {"2022/10/05", std::nullopt},
        {"22-10-05", std::nullopt},
        {"2024-02-30", std::nullopt},
        {"2024-02-29", TaxLotDate{Day(2024, 2, 29), false}},
        {"13/01/2022", std::nullopt},
        {"1/5/24", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseTaxLotDate(c.text), c.date) << c.text;
    }
}

TEST(TaxLotCsvReaderTest, HeaderFindsColumnsOrRefusesTheFile) {
    struct Case {
        const char* name;
        const char* firstLine;
        bool hasHeader;
        std::size_t date, symbol, shares;
        std::optional<std::size_t> price, costBasis, notes;
        std::optional<std::string> error;
    };
    const std::string needPrice = "Could not find a Price or Cost Basis column. Check that your "
                                  "header row uses recognized column names.";
    const Case cases[] = {
        {"plain names", "Date,Symbol,Shares,Price", true, 0, 1, 2, 3, {}, {}, {}},
        {"other names", "Date Acquired,Ticker,Qty,Cost Basis,Memo", true, 0, 1, 2, {}, 3, 4, {}},
        {"price wins over total",
         "Date,Symbol,Shares,Total Cost,Price",
         true,
         0,
         1,
         2,
         4,
         {},
         {},
         {}},
        {"share price is a price", "Date,Symbol,Shares,Share Price", true, 0, 1, 2, 3, {}, {}, {}},
        {"price per share first", "Date,Symbol,Price/Share,Shares", true, 0, 1, 3, 2, {}, {}, {}},
        {"cost per share", "Date,Symbol,Shares,Cost per Share", true, 0, 1, 2, 3, {}, {}, {}},
        {"no price", "Date,Symbol,Qty", true, 0, 1, 2, {}, {}, {}, needPrice},
        {"one column missing",
         "Trade Date,Ticker,Notes",
         false,
         0,
         1,
         2,
         3,
         {},
         4,
         "Could not find required column: Shares. Check that your header row uses recognized "
         "column names."},
        {"keywords in data",
         "2023-01-01,AAPL,10,5,price and cost",
         false,
         0,
         1,
         2,
         3,
         {},
         4,
         "Could not find required columns: Date, Symbol, Shares. Check that your header row uses "
         "recognized column names."},
        {"data line", "2023-01-01,AAPL,10,5,bought", false, 0, 1, 2, 3, {}, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TaxLotColumnMap map = detectTaxLotColumns({c.firstLine});
        EXPECT_EQ(map.error, c.error);
        if (c.error) {
            continue;
        }
        EXPECT_EQ(map.hasHeader, c.hasHeader);
        EXPECT_EQ(map.dateIndex, c.date);
        EXPECT_EQ(map.symbolIndex, c.symbol);
        EXPECT_EQ(map.sharesIndex, c.shares);
        EXPECT_EQ(map.priceIndex, c.price);
        EXPECT_EQ(map.costBasisIndex, c.costBasis);
        EXPECT_EQ(map.notesIndex, c.notes);
    }
}

struct LotCase {
    const char* name;
    std::string text;
    std::optional<Day> day;
    bool yearOnly;
    const char* count;
    const char* price;
    std::optional<std::string> notes;
    std::vector<std::string> issues;
    std::size_t line;
};

// A number written out in plain digits: a one and `zeros` zeros.
std::string powerOfTen(std::size_t zeros) {
    return "1" + std::string(zeros, '0');
}

TEST(TaxLotCsvReaderTest, LinesBecomeLotsWithTheirIssues) {
    const std::string e9000 = powerOfTen(9000);
    const LotCase cases[] = {
        {"clean lot",
         "Date,Symbol,Shares,Price\n2023-03-15,aapl,10,150.25",
         Day(2023, 3, 15),
         false,
         "10",
         "150.25",
         {},
         {},
         2},
        {"without a header",
         "2023-03-15,aapl,10,150.25",
         Day(2023, 3, 15),
         false,
         "10",
         "150.25",
         {},
         {},
         1},
        {"year and cost basis",
         "Date Acquired,Ticker,Qty,Cost Basis,Memo\n2021,VTI,4,800",
         Day(2021, 1, 1),
         true,
         "4",
         "200",
         {},
         {},
         2},
        {"notes trimmed",
         "2021-01-04,VTI,4,200,  first buy ",
         Day(2021, 1, 4),
         false,
         "4",
         "200",
         "first buy",
         {},
         1},
        {"sale keeps its sign",
         "2021-01-04,VTI,-5,200",
         Day(2021, 1, 4),
         false,
         "-5",
         "200",
         {},
         {},
         1},
        {"zero shares",
         "2021-01-04,VTI,0,200",
         Day(2021, 1, 4),
         false,
         "0",
         "200",
         {},
         {"Could not parse share count: \"0\""},
         1},
        {"zero shares with a cost",
         "Date,Symbol,Shares,Cost\n2021,VTI,abc,800",
         Day(2021, 1, 1),
         true,
         "0",
         "800",
         {},
         {"Could not parse share count: \"abc\""},
         2},
        {"negative price",
         "2021-01-04,VTI,2,(150.00)",
         Day(2021, 1, 4),
         false,
         "2",
         "150",
         {},
         {"Negative price: \"(150.00)\" \u2014 using absolute value"},
         1},
        {"negative cost",
         "Date,Symbol,Shares,Cost\n2021,VTI,4,-800",
         Day(2021, 1, 1),
         true,
         "4",
         "200",
         {},
         {"Negative cost basis: \"-800\" \u2014 using absolute value"},
         2},
        {"quoted amounts",
         "2021-01-04,VTI,\"1,000\",\"$1,234.50\"",
         Day(2021, 1, 4),
         false,
         "1000",
         "1234.5",
         {},
         {},
         1},
        // A price is read as a number as a whole, never from its start.
        {"price with trailing text",
         "2021-01-04,VTI,1,12abc",
         Day(2021, 1, 4),
         false,
         "1",
         "0",
         {},
         {"Could not parse price: \"12abc\""},
         1},
        {"every issue in order",
         "x,VTI,y,z",
         std::nullopt,
         false,
         "0",
         "0",
         {},
         {"Could not parse share count: \"y\"", "Could not parse date: \"x\"",
          "Could not parse price: \"z\""},
         1},
        {"cost beyond range",
         "2021-01-04,VTI," + powerOfTen(9990) + ",100000000000000",
         Day(2021, 1, 4),
         false,
         "1e9990",
         "0",
         {},
         {"Share count times price is out of range"},
         1},
        {"cost too large to show",
         "2021-01-04,VTI," + e9000 + ",1",
         Day(2021, 1, 4),
         false,
         "1e9000",
         "1",
         {},
         {"Share count times price: Too large. Amounts stay below 1,000,000,000,000,000."},
         1},
        {"carriage returns count their empty lines",
         "a,b\r\n2021,VTI,1,2,3\r\n2021,VTI,1,2",
         Day(2021, 1, 1),
         true,
         "1",
         "2",
         {},
         {},
         5},
    };
    for (const LotCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = parseTaxLotRows(c.text);
        ASSERT_FALSE(result.error);
        ASSERT_FALSE(result.groups.empty());
        const ParsedTaxLot& lot = result.groups.back().lots.back();
        EXPECT_EQ(lot.day, c.day);
        EXPECT_EQ(lot.yearOnly, c.yearOnly);
        EXPECT_EQ(lot.count, Decimal::parseScientific(c.count).value());
        EXPECT_EQ(lot.price, Decimal::precise(c.price));
        EXPECT_EQ(lot.notes, c.notes);
        EXPECT_EQ(lot.issues, c.issues);
        EXPECT_EQ(lot.lineNumber, c.line);
    }
}

TEST(TaxLotCsvReaderTest, LotsGroupBySymbolAndShortLinesAreSkipped) {
    const auto result = parseTaxLotRows("2021-01-04,msft,1,10\n"
                                        "   \n"
                                        "2021-01-04,BRK.B,1,10\n"
                                        ",,,\n"
                                        "2021-01-04,AAPL,2\n"
                                        "2022-01-04,MSFT,2,20\n"
                                        "2023-01-04,AAPL,1,5\n");
    ASSERT_FALSE(result.error);
    std::vector<std::string> symbols;
    for (const auto& group : result.groups) {
        symbols.push_back(group.symbol);
    }
    EXPECT_EQ(symbols, (std::vector<std::string>{"AAPL", "BRK.B", "MSFT"}));
    EXPECT_EQ(result.groups[2].lots.size(), 2U);
    EXPECT_EQ(result.groups[2].lots[0].lineNumber, 1U);
    EXPECT_EQ(result.skippedLines,
              (std::vector<SkippedLine>{{4, "Missing symbol"},
                                        {5, "Not enough fields (found 3, need at least 4)"}}));
    const std::string hugeLine = "2021,X,6" + std::string(9999, '0') + ",0";
    const auto huge = parseTaxLotRows(hugeLine + "\n" + hugeLine + "\n");
    ASSERT_EQ(huge.groups.size(), 1U);
    EXPECT_TRUE(huge.groups[0].lots[0].issues.empty());
    EXPECT_EQ(huge.groups[0].lots[1].issues,
              (std::vector<std::string>{"The lots of this symbol add up to more than can be "
                                        "stored"}));
    for (const char* text : {"", "\n  \n\t\n"}) {
        const auto empty = parseTaxLotRows(text);
        EXPECT_TRUE(empty.groups.empty() && empty.skippedLines.empty() && !empty.error);
    }
}

TEST(TaxLotCsvReaderTest, GroupFiguresFollowTheLots) {
    ParsedSymbolGroup group;
    group.symbol = "VTI";
    EXPECT_EQ(group.displayName(), "VTI");
    group.resolvedName = "Vanguard Total";
    EXPECT_EQ(group.displayName(), "Vanguard Total");
    group.editedName = "";
    EXPECT_EQ(group.displayName(), "Vanguard Total");
    group.editedName = "Total Market";
    EXPECT_EQ(group.displayName(), "Total Market");

    ParsedTaxLot buy;
    buy.count = Decimal(10);
    buy.price = Decimal(5);
    ParsedTaxLot sale;
    sale.count = Decimal(-10);
    sale.price = Decimal(7);
    group.lots = {buy, sale};
    EXPECT_EQ(group.totalShares(), Decimal(0));
    EXPECT_EQ(group.totalCost(), Decimal(120));
    EXPECT_EQ(group.averagePrice(), Decimal(6));
    group.lots[0].issues = {"a", "b"};
    group.lots[0].lineNumber = 3;
    EXPECT_TRUE(group.hasErrors());
    EXPECT_EQ(group.allIssues(),
              (std::vector<std::pair<std::size_t, std::string>>{{3, "a"}, {3, "b"}}));
    group.lots = {ParsedTaxLot{}};
    EXPECT_EQ(group.averagePrice(), std::nullopt);
}

TEST(TaxLotTextsTest, CountedTexts) {
    ParsedSymbolGroup one;
    one.symbol = "VTI";
    ParsedTaxLot lot;
    lot.count = Decimal(10);
    lot.price = Decimal(5);
    one.lots = {lot};
    ParsedSymbolGroup zero = one;
    zero.lots[0].count = Decimal(0);
    ParsedSymbolGroup big = one;
    big.lots = {lot, lot};
    big.lots[1].count = Decimal::precise("1234.56789");
    const CurrencyFormatter& usd = CurrencyFormatter::shared("en_US");
    struct Case {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {taxLotSummaryText({one}), "1 symbols, 1 tax lots"},
        {taxLotSummaryText({one, big}), "2 symbols, 3 tax lots"},
        {resolvingText(50, 120), "Resolving symbols\u2026 50 of 120"},
        {importingSymbolText("VTI"), "Importing VTI\u2026"},
        {shareCountText(Decimal::precise("1234.56789"), "en_US"), "1,234.5679"},
        {shareCountText(Decimal(-5), "en_US"), "-5"},
        {groupSummaryText(one, Currency::USD, usd),
         "1 lot \u00b7 10 sh \u00b7 avg $5.00 \u00b7 $50.00"},
        {groupSummaryText(zero, Currency::USD, usd), "1 lot \u00b7 0 sh"},
        {groupSummaryText(big, Currency::USD, usd),
         "2 lots \u00b7 1,244.5679 sh \u00b7 avg $5.00 \u00b7 $6,222.84"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, c.expected);
    }
}

// Answers every stock request with a named quote, except the symbols it is told to leave out, and
// records what it was asked.
class RecordingProvider final : public QuoteProvider {
public:
    [[nodiscard]] double staleInterval() const override { return 900; }
    [[nodiscard]] double pollInterval() const override { return 300; }
    QuoteFetch fetchStockQuotes(const std::vector<std::string>& symbols) override {
        std::lock_guard lock(m_mutex);
        requests.push_back(symbols);
        QuoteFetch fetch;
        for (const std::string& symbol : symbols) {
            if (symbol.rfind("UNKNOWN", 0) == 0) {
                continue;
            }
            FetchedQuote quote;
            quote.symbol = symbol;
            quote.price = Decimal(10);
            quote.companyName = symbol + " Corp";
            fetch.quotes.push_back(quote);
        }
        return fetch;
    }
    QuoteFetch fetchCryptoQuotes(const std::vector<std::string>& symbols,
                                 const std::string&) override {
        return {{}, {symbols.begin(), symbols.end()}};
    }

    std::vector<std::vector<std::string>> requests;

private:
    std::mutex m_mutex;
};

class TaxLotImportModelTest : public ::testing::Test {
protected:
    TaxLotImportModelTest() {
        Folder folder =
            Folder::make("Brokerage", SymbolSetting::folder, std::nullopt, std::nullopt);
        m_folderId = folder.folderId;
        Scenario scenario(ScenarioInfo("s", "Finances", Currency::USD), {folder}, {}, {}, {});
        m_store = ScenarioStore::create(scenario, m_clock);
        m_cache = std::filesystem::temp_directory_path() /
                  ("tax-lot-import-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    }
    ~TaxLotImportModelTest() override { std::filesystem::remove_all(m_cache); }

    std::unique_ptr<QuoteService> service(std::shared_ptr<QuoteProvider> provider) {
        return std::make_unique<QuoteService>(std::move(provider), m_cache, m_clock, m_executor);
    }

    // Parses and answers every quote request.
    void parse(TaxLotImportModel& model, std::string_view text) {
        model.parse(text);
        m_executor->runAll();
    }

    const Item* itemNamed(const std::string& name) const {
        for (const Item& item : m_store->items()) {
            if (item.name == name) {
                return &item;
            }
        }
        return nullptr;
    }

    std::shared_ptr<FakeClock> m_clock = std::make_shared<FakeClock>();
    std::shared_ptr<ManualExecutor> m_executor = std::make_shared<ManualExecutor>();
    std::shared_ptr<ScenarioStore> m_store;
    std::filesystem::path m_cache;
    std::string m_folderId;
};

TEST_F(TaxLotImportModelTest, NamesAreLookedUpFiftySymbolsAtATime) {
    auto provider = std::make_shared<RecordingProvider>();
    auto quotes = service(provider);
    TaxLotImportModel model(*m_store, *quotes, m_folderId);
    std::vector<ImportPhase> phases;
    model.setChangeHandler([&] {
        if (phases.empty() || !(phases.back() == model.phase())) {
            phases.push_back(model.phase());
        }
    });
    std::string text;
    for (int i = 0; i < 119; ++i) {
        text += "2021-01-04,S" + std::to_string(1000 + i) + ",1,10\n";
    }
    text += "2021-01-04," + std::string(40, 'X') + ",1,10\n";
    parse(model, text);
    ASSERT_EQ(phases.size(), 5U);
    EXPECT_EQ(phases[0], ImportPhase::resolving(0, 120));
    EXPECT_EQ(phases[1], ImportPhase::resolving(50, 120));
    EXPECT_EQ(phases[2], ImportPhase::resolving(100, 120));
    EXPECT_EQ(phases[3], ImportPhase::resolving(120, 120));
    EXPECT_EQ(phases[4], ImportPhase::confirming());
    ASSERT_EQ(provider->requests.size(), 3U);
    EXPECT_EQ(provider->requests[0].size(), 50U);
    EXPECT_EQ(provider->requests[1].size(), 50U);
    EXPECT_EQ(provider->requests[2].size(), 19U) << "the 40-letter symbol is not sent";
    EXPECT_EQ(model.groups().front().resolvedName, std::optional<std::string>("S1000 Corp"));
    EXPECT_EQ(model.groups().back().resolvedName, std::nullopt);
}

TEST(TaxLotQuoteSymbolTest, OnlyTickerLikeSymbolsAreSent) {
    struct Case {
        std::string symbol;
        bool sent;
    };
    const Case cases[] = {
        {"VTI", true},
        {"BRK.B", true},
        {"BRK-B", true},
        {"^GSPC", true},
        {"EURUSD=X", true},
        {std::string(32, 'A'), true},
        {std::string(33, 'A'), false},
        {"A,B", false},
        {"A&B", false},
        {"A B", false},
        {"Ä", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TaxLotImportModel::isQuotableSymbol(c.symbol), c.sent) << c.symbol;
    }
}

TEST_F(TaxLotImportModelTest, ParsingEndsConfirmingOrWithTheMessage) {
    auto quotes = service(std::make_shared<OfflineQuoteProvider>());
    struct Case {
        const char* text;
        ImportPhase phase;
        std::size_t skipped;
    };
    const Case cases[] = {
        {"2021,VTI,4,800", ImportPhase::confirming(), 0},
        {"Date,Symbol,Qty\n2021,VTI,4",
         ImportPhase::error("Could not find a Price or Cost Basis column. Check that your header "
                            "row uses recognized column names."),
         0},
        {"2021,VTI\n,,,", ImportPhase::error("No valid tax lots found in the CSV file."), 2},
        {"", ImportPhase::error("No valid tax lots found in the CSV file."), 0},
    };
    for (const Case& c : cases) {
        TaxLotImportModel model(*m_store, *quotes, m_folderId);
        parse(model, c.text);
        EXPECT_EQ(model.phase(), c.phase) << c.text;
        EXPECT_EQ(model.skippedLines().size(), c.skipped) << c.text;
    }
}

TEST_F(TaxLotImportModelTest, OfflineEveryGroupIsImportedUnderItsTypedNameOrSymbol) {
    auto quotes = service(std::make_shared<OfflineQuoteProvider>());
    TaxLotImportModel model(*m_store, *quotes, m_folderId);
    parse(model, "2021,VTI,4,200\n2022-05-01,VOD.L,10,1.5\n2022-05-01,SAP.DE,1,100\n"
                 "2022-05-01,BRK.B,-2,50\n2022-05-01,BRK.B,3,50\n");
    ASSERT_EQ(model.phase(), ImportPhase::confirming());
    EXPECT_EQ(model.missingNameGroups().size(), 4U);
    EXPECT_TRUE(model.cleanGroups().empty());
    model.setEditedName("VTI", "Total Market");
    model.setEditedName("SAP.DE", "");
    EXPECT_EQ(model.missingNameGroups().size(), 4U) << "a typed name does not move a group";
    ASSERT_TRUE(model.canImport());
    const auto ids = model.importGroups();
    EXPECT_EQ(model.phase(), ImportPhase::done(4, 0));
    ASSERT_EQ(ids.size(), 4U);

    struct Expected {
        const char* name;
        const char* symbol;
        Currency currency;
    };
    const Expected expected[] = {{"BRK.B", "BRK.B", Currency::USD},
                                 {"SAP.DE", "SAP.DE", Currency::EUR},
                                 {"Total Market", "VTI", Currency::USD},
                                 {"VOD.L", "VOD.L", Currency::GBP}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const Item* item = itemNamed(e.name);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->symbol, std::optional<std::string>(e.symbol));
        EXPECT_EQ(item->currency, e.currency);
        EXPECT_EQ(item->subtype, ItemSubtype::stock);
        EXPECT_EQ(item->shareHistory, ShareHistory::cumulative);
        EXPECT_EQ(item->folderId, m_folderId);
        EXPECT_TRUE(m_store->noticeRule(item->itemId, NoticeType::dividendChange));
    }
    const Item* brk = itemNamed("BRK.B");
    ASSERT_TRUE(brk->summary);
    EXPECT_EQ(brk->summary->count, Decimal(1)) << "a sale and a buy";
}

// The sheet offers the lots each file's one decision reads: lot files whose lines end in a comma,
// one without a header whose share counts run to thousands, and prices with "$" beside bare share
// counts.
TEST_F(TaxLotImportModelTest, TheSheetOffersTheLotsTheFileReads) {
    struct Case {
        const char* text;
        std::vector<std::string> costs; // of the groups to import
        std::size_t errorGroups = 0;
    };
    const Case kCases[] = {
        {"Date,Symbol,Shares,Price,Cost Basis\n2024-01-02,VTI,10,250,2500,\n"
         "2024-02-02,VTI,5,200,1000,\n",
         {"3500"}},
        {"2002-12-27,QQA,40,171.38,ref 82615,\n2002-12-28,QQB,51693.02,46,338,\n"
         "2002-01-01,QQB,9.39,61893.70,\n",
         {"6855.2"},
         1},
        // "$1,234.50" fills the price and the notes as written, and the price alone joined.
        {"Date,Symbol,Shares,Price,Notes\n2021-01-04,VTI,10,$95.20\n2021-02-04,VTI,1,$1,234.50\n"
         "2021-03-04,VTI,5,$88.10\n",
         {},
         1},
        // A note of three digits led by zero is the note.
        {"Date,Symbol,Shares,Price,Notes\n2024-02-02,VTI,10,250,007\n", {"2500"}},
        // A lot that reads two ways is an error, and so is its symbol's group.
        {"Date,Symbol,Shares,Price,Notes\n2024-01-06,AAPL,641,960.58,8539\n"
         "2024-02-25,SCHD,722,819.01,9794,\n2024-05-10,VTI,210,40.12,\n",
         {"615731.78", "8425.2"},
         1},
        // Typed bare beside a quoted price, "$1,260.00" reads two ways.
        {"Date,Symbol,Shares,Price,Notes\n2024-01-02,VTI,10,\"1,250.00\",ok\n"
         "2024-02-02,VTI,5,$1,260.00\n2024-02-03,BND,4,70.10,\n",
         {"280.4"},
         1},
        // A file that writes its thousands without a comma groups none: the note is "100.50".
        {"Date,Symbol,Shares,Price,Notes\n2024-01-02,VTI,1500,$12,\n2024-02-02,VTI,10,$25,100.50\n",
         {"18250"}},
        // A blank that ends every line, the header's or not, is the file's line ending.
        {"Date,Symbol,Shares,Price,Cost Basis,\n2024-01-02,MSFT,10,415.20,\"4,152.00\",\n"
         "2024-02-03,AAPL,25,182.40,\"4,560.00\",\n2024-03-04,VTI,3,250.00,750.00,\n",
         {"4560", "4152", "750"}},
        {"Date,Symbol,Shares,Price,Cost Basis\n2024-01-02,MSFT,10,415.20,\"4,152.00\",\n"
         "2024-02-03,AAPL,25,182.40,\"4,560.00\",\n2024-03-04,VTI,3,250.00,750.00,\n",
         {"4560", "4152", "750"}},
    };
    auto quotes = service(std::make_shared<RecordingProvider>());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        TaxLotImportModel model(*m_store, *quotes, m_folderId);
        parse(model, c.text);
        ASSERT_EQ(model.phase(), ImportPhase::confirming());
        EXPECT_EQ(model.errorGroups().size(), c.errorGroups);
        std::vector<std::string> costs;
        for (const ParsedSymbolGroup& group : model.groupsToImport()) {
            costs.push_back(group.totalCost().toString());
        }
        EXPECT_EQ(costs, c.costs);
    }
}

TEST_F(TaxLotImportModelTest, OnlySelectedGroupsWithoutIssuesAreImported) {
    auto quotes = service(std::make_shared<RecordingProvider>());
    TaxLotImportModel model(*m_store, *quotes, m_folderId);
    parse(model, "2021,AAA,1,1\n2021,BBB,x,1\n" // BBB: error
                 "2021,CCC,1,1\n2021,DDD,1,1\n"
                 "2021,EEE,1,1\n2021,EEE,-1,1\n" // no shares: starts deselected
                 "2021,FFF,1,1\n2021,GGG,,1\n"   // GGG: error
                 "2021,UNKNOWN1,1,1\n");
    ASSERT_EQ(model.phase(), ImportPhase::confirming());
    EXPECT_EQ(model.errorGroups().size(), 2U);
    EXPECT_EQ(model.noSharesGroups().size(), 1U);
    EXPECT_FALSE(model.noSharesGroups()[0].isSelected);
    EXPECT_EQ(model.missingNameGroups().size(), 1U);
    EXPECT_EQ(model.cleanGroups().size(), 4U);
    model.toggleGroup("FFF");
    model.toggleGroup("NOPE");
    EXPECT_EQ(model.deselectedGroups().size(), 1U);
    EXPECT_EQ(model.groupsToImport().size(), 4U);
    EXPECT_FALSE(model.canImport()) << "groups with errors need the acknowledgement";
    EXPECT_TRUE(model.importGroups().empty());
    EXPECT_EQ(model.phase(), ImportPhase::confirming());

    model.setErrorsAcknowledged(true);
    model.setWatchDividends(false);
    model.importGroups();
    EXPECT_EQ(model.phase(), ImportPhase::done(4, 4));
    EXPECT_TRUE(itemNamed("AAA Corp"));
    EXPECT_TRUE(itemNamed("UNKNOWN1"));
    EXPECT_FALSE(itemNamed("BBB Corp"));
    EXPECT_FALSE(itemNamed("FFF Corp"));
    EXPECT_FALSE(itemNamed("EEE Corp"));
    EXPECT_TRUE(m_store->noticeRules().empty());
}

TEST_F(TaxLotImportModelTest, NothingToImportChangesNothing) {
    auto quotes = service(std::make_shared<OfflineQuoteProvider>());
    TaxLotImportModel model(*m_store, *quotes, m_folderId);
    parse(model, "2021,AAA,1,1\n2021,BBB,x,1\n");
    model.toggleGroup("AAA");
    model.setErrorsAcknowledged(true);
    EXPECT_TRUE(model.importGroups().empty());
    EXPECT_EQ(model.phase(), ImportPhase::confirming());
    EXPECT_TRUE(m_store->items().empty());
}

TEST_F(TaxLotImportModelTest, TheImportIsOneUndoStep) {
    std::vector<StoreEdit> edits;
    m_store->startRecordingEdits([&](StoreEdit edit) { edits.push_back(std::move(edit)); }, [] {});
    auto quotes = service(std::make_shared<OfflineQuoteProvider>());
    TaxLotImportModel model(*m_store, *quotes, m_folderId);
    parse(model, "2021,AAA,1,1\n2021,BBB,2,1\n");
    model.importGroups();
    ASSERT_EQ(edits.size(), 1U);
    EXPECT_EQ(edits[0].name, "Import Tax Lots");
    EXPECT_EQ(edits[0].noticeRules.records.size(), 2U);
}

TEST_F(TaxLotImportModelTest, AModelGoneBeforeTheAnswerIsNotCalledBack) {
    auto quotes = service(std::make_shared<OfflineQuoteProvider>());
    {
        TaxLotImportModel model(*m_store, *quotes, m_folderId);
        model.parse("2021,AAA,1,1");
        EXPECT_EQ(model.phase(), ImportPhase::resolving(0, 1));
    }
    m_executor->runAll();
    SUCCEED();
}

} // namespace
} // namespace tallyfern::csv
