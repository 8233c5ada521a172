// A whole review on real statement files, the real expense finder and a real scenario store:
// analyse two files, edit, save, and analyse again with what was saved.

#include "Model/Store/ScenarioStore.h"
#include "Platform/Executor.h"
#include "Tallyfern/review/logic/ReviewFigures.h"
#include "Tallyfern/review/logic/StatementStagingMapping.h"
#include "TestSupport.h"

#include "StatementReviewTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

std::vector<std::filesystem::path> statementFiles() {
    const auto dir = test::fixturesDir() / "statements";
    // January (a card export) and April (an export with a merchant column).
    return {dir / "card-posted-category-type.csv", dir / "merchant-and-description.csv"};
}

struct FlowFixture {
    FlowFixture() {
        Scenario scenario;
        scenario.scenario = ScenarioInfo("s", "Plan", Currency::USD);
        scenario.folders = {test::storedFolder("income", "Income"),
                            test::storedFolder("spending", "Expenses")};
        scenario.items = {test::storedExpense("groceries", "Groceries", "spending", {"tag-food"})};
        store = ScenarioStore::create(scenario, clock);
        reviewFace = reviewStore(*store);
        analyzer = expenseFinderAnalyzer(*clock, executor);
    }

    // A fresh review of the files, run to its end.
    std::unique_ptr<StatementReviewModel> analyse() {
        auto model = std::make_unique<StatementReviewModel>(*reviewFace, *analyzer);
        model->analyze(statementFiles());
        executor.runAll();
        return model;
    }

    // A fresh review of files of these names and texts, written under `dir`, run to its end.
    std::unique_ptr<StatementReviewModel>
    analyseWritten(const test::TempDir& dir,
                   const std::vector<std::pair<std::string, std::string>>& files) {
        std::vector<std::filesystem::path> paths;
        for (const auto& [name, text] : files) {
            paths.push_back(dir.path() / name);
            test::writeFile(paths.back(), text);
        }
        auto model = std::make_unique<StatementReviewModel>(*reviewFace, *analyzer);
        model->analyze(paths);
        executor.runAll();
        return model;
    }

    // A review of one file whose columns were not found, read under the columns chosen for it as
    // the column chooser hands them over, run to its end.
    std::unique_ptr<StatementReviewModel> analyseChosen(
        const test::TempDir& dir, const std::string& name, const std::string& text,
        const std::vector<std::pair<StatementStagingMapping::Field, std::size_t>>& columns) {
        const auto path = dir.path() / name;
        test::writeFile(path, text);
        std::vector<FileParseResult> parsed;
        analyzer->parseFiles(
            {path}, [&](std::vector<FileParseResult> results) { parsed = std::move(results); });
        executor.runAll();
        EXPECT_EQ(parsed.size(), 1u);
        if (parsed.size() != 1) {
            return nullptr;
        }
        EXPECT_EQ(parsed[0].status.kind, FileParseResult::Status::Kind::needsMapping);
        StatementStagingMapping mapping(parsed[0]);
        for (const auto& [field, column] : columns) {
            mapping.setColumn(field, column);
        }
        analyzer->applyChosenLayout(parsed[0], mapping.layout());
        auto model = std::make_unique<StatementReviewModel>(*reviewFace, *analyzer);
        model->analyze(std::move(parsed));
        executor.runAll();
        return model;
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(test::utcMidnight(2024, 6, 1));
    ManualExecutor executor;
    std::shared_ptr<ScenarioStore> store;
    std::unique_ptr<ReviewStore> reviewFace;
    std::unique_ptr<StatementAnalyzer> analyzer;
};

const Merchant* storedNamed(const ScenarioStore& store, std::string_view name) {
    for (const auto& merchant : store.merchants()) {
        if (merchant.name == name) {
            return &merchant;
        }
    }
    return nullptr;
}

TEST(StatementReviewFlow, TwoStatementsBecomeExpensesAndMerchantRules) {
    FlowFixture flow;
    auto review = flow.analyse();
    ASSERT_EQ(review->phase().kind(), StatementReviewModel::Phase::Kind::ready);
    EXPECT_EQ(review->fileCount(), 2);
    EXPECT_EQ(review->monthCount(), 2); // January and April
    EXPECT_TRUE(review->items().empty());

    std::vector<std::string> found;
    for (const auto& merchant : review->unassignedMerchants()) {
        found.push_back(merchant.name);
    }
    SCOPED_TRACE(::testing::PrintToString(found));
    const auto grocer = test::merchantIdNamed(*review, "Green Grocer");
    const auto grocerStore = test::merchantIdNamed(*review, "Green Grocer 5521");
    const auto coffee = test::merchantIdNamed(*review, "Coffee Shop 1234");
    const auto cafe = test::merchantIdNamed(*review, "Corner Cafe");
    const auto parking = test::merchantIdNamed(*review, "City Parking 77");
    ASSERT_TRUE(grocer && grocerStore && coffee && cafe && parking);

    // The two files name the grocer differently: merged, its lines are broken down by
    // description. Then rename, merge the two coffee places, file the grocer under the existing
    // expense, and make a new expense of the coffee.
    ASSERT_EQ(review->mergeMerchants({*grocerStore, *grocer}), grocer); // 62.30 beats 48.20
    ASSERT_EQ(review->merchant(*grocer)->aliasDetails->size(), 2u);
    EXPECT_EQ(review->merchant(*grocer)->totalSpend, Decimal::precise("110.5"));
    review->beginRename(*parking);
    review->setEditingName("  Parking  ");
    review->commitRename();
    const auto merged = review->mergeMerchants({*cafe, *coffee});
    ASSERT_EQ(merged, coffee); // 12.50 beats 4.75
    review->beginRename(*coffee);
    review->setEditingName("Coffee");
    review->commitRename();
    const auto groceries = review->addMerchants({*grocer}, flow.store->items().front());
    ASSERT_TRUE(groceries);
    const auto eatingOut =
        review->createItem({*coffee}, "Coffee", proposedMonthlyAmount(Decimal::precise("17.25"), 2),
                           SimpleFrequency::monthly, std::nullopt, "spending");
    ASSERT_TRUE(eatingOut);

    std::vector<StoreEdit> edits;
    flow.store->startRecordingEdits([&](StoreEdit edit) { edits.push_back(std::move(edit)); },
                                    nullptr);
    const auto outcome = review->applyItems();
    EXPECT_TRUE(outcome.missingExpenses.empty());
    ASSERT_EQ(edits.size(), 1u) << "saving the review undoes as one step";
    EXPECT_EQ(edits[0].name, StatementReviewModel::kApplyStepName);

    const auto& items = flow.store->items();
    ASSERT_EQ(items.size(), 2u);
    const Item& coffeeItem = items[1];
    EXPECT_EQ(coffeeItem.name, "Coffee");
    EXPECT_EQ(coffeeItem.folderId, "spending");
    ASSERT_EQ(coffeeItem.payments.size(), 1u);
    EXPECT_EQ(coffeeItem.payments[0].amount(), Decimal::precise("8.63")); // 17.25 / 2, half up
    EXPECT_EQ(coffeeItem.payments[0].occurs(), PaymentOccurs::monthlyLastWeekday());

    const Merchant* coffeeRule = storedNamed(*flow.store, "Coffee");
    ASSERT_NE(coffeeRule, nullptr);
    EXPECT_EQ(coffeeRule->itemId, coffeeItem.itemId);
    EXPECT_EQ(coffeeRule->aliases, (std::vector<std::string>{"coffee shop 1234", "corner cafe"}));
    const Merchant* grocerRule = storedNamed(*flow.store, "Green Grocer");
    ASSERT_NE(grocerRule, nullptr);
    EXPECT_EQ(grocerRule->itemId, "groceries");
    EXPECT_EQ(grocerRule->aliases, (std::vector<std::string>{"green grocer", "green grocer 5521"}));
    const Merchant* parkingRule = storedNamed(*flow.store, "Parking");
    ASSERT_NE(parkingRule, nullptr);
    EXPECT_FALSE(parkingRule->itemId.has_value());
    EXPECT_EQ(flow.store->merchants().size(), 3u) << "untouched merchants are not written";

    // The next review of the same statements starts from what was saved.
    auto again = flow.analyse();
    std::vector<std::pair<std::string, std::vector<std::string>>> recognized;
    for (const auto& item : again->existingItems()) {
        std::vector<std::string> names;
        for (const auto& merchant : item.merchants) {
            names.push_back(merchant.name);
        }
        recognized.emplace_back(item.name, names);
    }
    EXPECT_EQ(recognized, (std::vector<std::pair<std::string, std::vector<std::string>>>{
                              {"Groceries", {"Green Grocer"}}, {"Coffee", {"Coffee"}}}));
    EXPECT_TRUE(test::merchantIdNamed(*again, "Parking").has_value());
    EXPECT_FALSE(again->hasChanges());
}

// Statements whose amounts an unquoted comma splits, and ordinary ones that the same split rule
// once refused, read in the review as the statement reader reads them: every row read, or left
// out with its reason, or the file left for its columns to be chosen.
TEST(StatementReviewFlow, EachFileDecidesOnceHowItsRowsRead) {
    const test::TempDir dir;
    const std::vector<std::pair<std::string, std::string>> kFiles = {
        {"whole-dollars.csv", "Date,Description,Amount,Balance\n01/02/2024,GROCERY,-54,946,\n"
                              "01/03/2024,PAYCHECK,1200,2146,\n01/04/2024,COFFEE,-5,141,\n"},
        {"no-header.csv", "03/01/2024,COFFEE SHOP,-4.50,2,345.67\n"
                          "03/02/2024,GROCERY MART,-54.20,2,291.47\n"
                          "03/03/2024,RENT PAYMENT,-1,850.00,441.47\n"
                          "03/04/2024,FUEL STOP,-40.00,401.47\n"
                          "03/15/2024,PAYROLL,2,500.00,2,901.47\n"},
        {"some-commas.csv",
         "Date,Description,Amount\n01/02/2024,COFFEE,-4.50\n01/03/2024,GROCERY,-54.20,\n"},
        {"no-balance.csv", "Date,Description,Amount,Balance\n01/02/2024,GROCERY,-54.20,946.00\n"
                           "01/04/2024,FUEL,-40.00\n"},
        {"no-header-dollars.csv", "03/01/2024,COFFEE SHOP,-$4.50,$2,345.67\n"
                                  "03/02/2024,GROCERY MART,-$54.20,$2,291.47\n"
                                  "03/03/2024,RENT PAYMENT,-$1,850.00,$441.47\n"
                                  "03/04/2024,FUEL STOP,-$40.00,$401.47\n"
                                  "03/15/2024,PAYROLL,$2,500.00,$2,901.47\n"},
        // A spreadsheet quotes the figures that hold a comma: the others stand as written.
        {"spreadsheet.csv", "Date,Description,Amount,Balance\n01/02/2024,PAYCHECK,\"1,200\","
                            "\"2,146\"\n01/03/2024,COFFEE,-5,141\n"},
        // The plain row fills the header: the blank after a split amount ends no line.
        {"empty-balance.csv", "Date,Description,Amount,Balance\n11/01/2026,RENT,-$1,850.00,\n"
                              "11/03/2026,WATER CO,-$42.10,\n11/15/2026,PAYROLL,$3,200.00,\n"},
    };
    FlowFixture flow;
    const auto reviewed = flow.analyseWritten(dir, kFiles);
    const StatementReviewModel& review = *reviewed;
    ASSERT_EQ(review.phase().kind(), StatementReviewModel::Phase::Kind::ready);
    EXPECT_EQ(review.fileCount(), 7);
    // "PAYROLL,2" may be a description as well, but the balance steps by 2,500.00.
    EXPECT_EQ(review.transactionCount(), 22);
    EXPECT_EQ(review.leftOutRowsText(), "");
    EXPECT_EQ(review.unreadFilesText(), "");
}

// A row reads as its fields stand unless its file says otherwise, in the review as in the reader:
// three digits led by zero in a memo are the memo, an amount typed as one sum of money beside
// quoted ones is left out with its reason, never read as the dollar before its comma, and a card
// export whose lines end in an empty memo reads a split amount whole, of whatever width.
TEST(StatementReviewFlow, ARowReadsAsWrittenUnlessItsFileSaysOtherwise) {
    const test::TempDir dir;
    const std::vector<std::pair<std::string, std::string>> kFiles = {
        {"memo-codes.csv", "Date,Description,Amount,Memo\n03/01/2024,COFFEE,-5,007\n"
                           "03/02/2024,RENT,-1850,\n"},
        {"typed-amount.csv", "Date,Description,Amount,Memo\n03/04/2024,TEA HOUSE,4.50,\"1,000\"\n"
                             "03/05/2024,LAPTOP,$1,234.50,\n"},
        // The other line ends in its empty memo: cents where the memo stands are the amount's.
        {"card.csv", "Transaction Date,Post Date,Description,Category,Type,Amount,Memo\n"
                     "11/02/2026,11/03/2026,HARDWARE STORE 0042,Home,Sale,-1,234.50,\n"
                     "11/04/2026,11/05/2026,COFFEE CORNER,Food & Drink,Sale,-4.75,\n"},
        // Each wide row, joined, fills the header as the other lines do, whatever its groups.
        {"card-widths.csv",
         "Transaction Date,Post Date,Description,Category,Type,Amount,Memo\n"
         "01/02/2024,01/03/2024,GROCERY MART,Groceries,Sale,-54.20,\n"
         "01/05/2024,01/06/2024,LAPTOP STORE,Shopping,Sale,-1,234.50,\n"
         "01/06/2024,01/07/2024,YACHT BROKER,Travel,Sale,-$21,234,567.89,\n"},
        // A line that fills its memo: the file no longer says where its lines end.
        {"card-memo.csv",
         "Transaction Date,Post Date,Description,Category,Type,Amount,Memo\n"
         "01/02/2024,01/03/2024,BOOK NOOK,Shopping,Sale,-23.40,GIFT\n"
         "01/05/2024,01/06/2024,DESK DEPOT,Shopping,Sale,-1,234.50,\n"
         "01/06/2024,01/07/2024,BOAT DEALER,Travel,Sale,-$21,234,567.89,\n"},
    };
    FlowFixture flow;
    const auto reviewed = flow.analyseWritten(dir, kFiles);
    const StatementReviewModel& review = *reviewed;
    ASSERT_EQ(review.phase().kind(), StatementReviewModel::Phase::Kind::ready);
    EXPECT_EQ(review.transactionCount(), 10);
    std::vector<std::pair<std::string, std::string>> spends;
    for (const CandidateMerchant& merchant : review.unassignedMerchants()) {
        spends.emplace_back(merchant.name, merchant.totalSpend.toString());
    }
    std::sort(spends.begin(), spends.end());
    EXPECT_EQ(spends,
              (std::vector<std::pair<std::string, std::string>>{{"Boat Dealer", "21234567.89"},
                                                                {"Book Nook", "23.4"},
                                                                {"Coffee", "5"},
                                                                {"Coffee Corner", "4.75"},
                                                                {"Grocery Mart", "54.2"},
                                                                {"Hardware Store 0042", "1234.5"},
                                                                {"Laptop Store", "1234.5"},
                                                                {"Rent", "1850"},
                                                                {"Tea House", "4.5"},
                                                                {"Yacht Broker", "21234567.89"}}));
    EXPECT_EQ(review.leftOutRowsText(),
              "\u201ctyped-amount.csv\u201d: 1 row left out. An unquoted amount with a comma could "
              "be one value or two: line 3.\n\u201ccard-memo.csv\u201d: 1 row left out. An "
              "unquoted amount with a comma could be one value or two: line 3.");
}

// Statements without a header read in the review as the reader reads them: the first line a
// transaction, never a balance for an amount, and the columns those in whose order the balance
// steps.
TEST(StatementReviewFlow, AStatementWithoutAHeaderKeepsItsFirstLineAndNoBalance) {
    const test::TempDir dir;
    const std::vector<std::pair<std::string, std::string>> kFiles = {
        {"amount-first.csv", "03/01/2024,($3.96),GROCERY MART,$6,622,831.23\n"
                             "03/02/2024,($62.38),FUEL STOP,$6,622,768.85\n"
                             "03/03/2024,898,775.63,Smith,$7,521,544.48\n"
                             "03/04/2024,($765,977.95),TV,$6,755,566.53\n"
                             "03/05/2024,($9,436.71),Hardware Store,$6,746,129.82\n"},
        {"first-without-balance.csv", "03/01/2024,Hardware Store,$-97.00,\n"
                                      "03/02/2024,RENT,$-28.59,1,771,312.80,\n"
                                      "03/03/2024,Smith,$-533.00,1,237,324.79,\n"
                                      "03/04/2024,RENT PAYMENT,$-259.67,1,237,065.12,\n"},
        {"marked.csv", "\xEF\xBB\xBF"
                       "03/01/2024,COFFEE SHOP,-$4.50,$2345.67,\n"
                       "03/02/2024,GROCERY MART,-$54.20,$2291.47,\n"
                       "03/03/2024,RENT PAYMENT,-$1850.00,$441.47,\n"
                       "03/04/2024,FUEL STOP,-$40.00,$401.47,\n"
                       "03/15/2024,PAYROLL,$2500.00,$2901.47,\n"},
    };
    FlowFixture flow;
    const auto reviewed = flow.analyseWritten(dir, kFiles);
    const StatementReviewModel& review = *reviewed;
    ASSERT_EQ(review.phase().kind(), StatementReviewModel::Phase::Kind::ready);
    // Line 1 of the second file read; its balances, split, run past the first line's columns and
    // hardly step, but each of its rows fills the columns one way only.
    EXPECT_EQ(review.transactionCount(), 14);
    EXPECT_EQ(review.leftOutRowsText(), "");
    EXPECT_EQ(review.unreadFilesText(), "");
}

// What a review of one month's statements shows: its transactions, the month's spend (its
// debits), the rows left out, and no file left unread.
void expectMonth(const StatementReviewModel& review, int transactions, const char* spend,
                 const std::string& leftOut) {
    EXPECT_EQ(review.transactionCount(), transactions);
    EXPECT_EQ(review.monthCount(), 1);
    EXPECT_EQ(review.monthlyTotal(), Decimal::precise(spend));
    EXPECT_EQ(review.leftOutRowsText(), leftOut);
    EXPECT_EQ(review.unreadFilesText(), "");
}

// The statements whose balance decides how their rows read, in the review: every row read as the
// balance steps, or named with its line; the spend is what the statements spent.
TEST(StatementReviewFlow, ARunningBalanceDecidesHowEachRowReads) {
    struct Case {
        const char* name;
        std::string text;
        int transactions;
        const char* spend; // the month's debits
        std::string leftOut = {};
    };
    const Case kCases[] = {
        {"comma-description.csv",
         "03/01/2024,ACME, INC,($943.95),51962.67\n03/02/2024,BAKERY,($520.26),51,442.41\n"
         "03/03/2024,WATER CO,($37,191.72),14,250.69\n03/04/2024,BOOK NOOK,$223.40,14,474.09\n"
         "03/05/2024,FUEL STOP,($258.32),14,215.77\n",
         5, "38914.25"},
        {"comma-description-no-balance.csv",
         "03/01/2024,ACME, INC,($90,604.72)\n03/02/2024,FUEL STOP,($474.74)\n"
         "03/03/2024,COFFEE SHOP,($263.03)\n03/04/2024,BOOK NOOK,$623.00\n",
         4, "91342.49"},
        {"amount-first.csv",
         "03/01/2024,($88,676.36),BOOKS,($31,732.87)\n03/02/2024,($512.40),FUEL STOP,($32,245.27)\n"
         "03/03/2024,$2,000.00,PAYROLL,($30,245.27)\n"
         "03/04/2024,($45.10),COFFEE SHOP,($30,290.37)\n",
         4, "89233.86"},
        {"whole-dollars.csv",
         "03/01/2024,\"ACME, INC\",-$635,1,041,572.00,\n03/02/2024,WATER CO,-$85,362,956,210.00,\n"
         "03/03/2024,WATER CO,-$756,955,454.00,\n03/04/2024,ELECTRIC CO,$931,956,385.00,\n"
         "03/05/2024,AIRLINE,-$842,955,543.00,\n",
         5, "87595"},
        {"dollar-minus.csv",
         "03/01/2024,TV,$-20,933.78\n03/02/2024,GROCERY MART,$-9,924.78\n"
         "03/03/2024,BOOKS,$-360,564.78\n",
         3, "389"},
        {"below-zero.csv",
         "03/01/2024,(306.84),FUEL STOP,19,768.30\n03/02/2024,(288.17),CINEMA,19,480.13\n"
         "03/03/2024,(41,500.00),RENT,-22,019.87\n03/04/2024,(25.00),GYM,-22,044.87\n"
         "03/05/2024,1,000.00,PAYROLL,-21,044.87\n",
         5, "42120.01"},
        {"all-quoted.csv",
         "\"03/03/2024\",\"Coffee\",\"$-4.50\",\"978.04\",\n"
         "\"03/04/2024\",\"Tea\",\"$-4.50\",\"973.54\",\n"
         "\"03/06/2024\",\"Gym\",\"$-320\",\"653.54\",\n"
         "\"03/07/2024\",\"Gym\",\"$-25\",\"628.54\",\n",
         4, "354"},
        {"balance-named.csv",
         "Date,Description,Amount,Balance\n03/04/2024,COFFEE,-4.50,100.00,\n"
         "03/05/2024,RENT,-1,234.50,\n03/06/2024,TEA,-3.50,96.50,\n",
         3, "1242.5"},
        {"debit-credit.csv",
         "Date,Description,Debit,Credit,Balance\n05/10/2024,GROCERY,54.20,,51,204.10\n"
         "05/11/2024,TAQUERIA,48,270.68,,\n05/12/2024,PAYROLL,,2,000.00,4,933.42\n",
         3, "48324.88"},
        // A comma in a description moves its own line's columns, a code led by zero after it too.
        {"code-after-comma.csv",
         "Date,Description,Debit,Credit,Balance,Memo,\n03/04/2024,Books,5361068,,62472.84,flat,\n"
         "03/05/2024,TACO, 007,30978,,31494.84,,\n03/06/2024,ELECTRIC CO,789,,30705.84,card "
         "4411,\n",
         3, "5392835"},
        {"code-after-comma-no-balance.csv",
         "Date,Description,Debit,Credit,\n03/01/2024,RENT,136.52,,\n03/02/2024,INTEREST,,450.47,\n"
         "03/03/2024,TACO, 007,2.71,,\n03/04/2024,CINEMA,54.97,,\n",
         3, "191.49",
         "\u201ccode-after-comma-no-balance.csv\u201d: 1 row left out. An unquoted amount with a "
         "comma could be one value or two: line 4."},
        {"amount-first-line-commas.csv",
         "03/01/2024,$-1,714,901,ACME, INC,\n03/02/2024,$689,PAYROLL,\n"
         "03/03/2024,$-77,681,CINEMA,\n03/05/2024,$-934,TACO, 007,\n"
         "03/06/2024,$-51,659,ORDER 5, 2 ITEMS,\n",
         5, "1845175"},
        {"debit-credit-no-balance.csv",
         "Date,Description,Debit,Credit\n05/10/2024,GROCERY,54.20,\n"
         "05/11/2024,TAQUERIA,48,270.68,\n05/12/2024,PAYROLL,,2000.00\n",
         2, "54.2",
         "\u201cdebit-credit-no-balance.csv\u201d: 1 row left out. An unquoted amount with a comma "
         "could be one value or two: line 3."},
        // No balance steps into line 1, and no other line groups a figure: "Order 1,500" beside
        // 547.00 or "Order 1" beside 500,547.00, nothing tells.
        {"first-line-comma.csv",
         "03/01/2024,Order 1,500,547.00,21877.42\n03/02/2024,PAYROLL,256.10,22133.52\n"
         "03/03/2024,GROCERY MART,-959.00,21174.52\n03/04/2024,BOOK NOOK,-305.60,20868.92\n",
         3, "1264.6",
         "\u201cfirst-line-comma.csv\u201d: 1 row left out. An unquoted amount with a comma could "
         "be one value or two: line 1."},
    };
    const test::TempDir dir;
    FlowFixture flow;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto reviewed = flow.analyseWritten(dir, {{c.name, c.text}});
        const StatementReviewModel& review = *reviewed;
        ASSERT_EQ(review.phase().kind(), StatementReviewModel::Phase::Kind::ready);
        expectMonth(review, c.transactions, c.spend, c.leftOut);
    }
}

// A balance that steps on no row tells nothing, in the review as in the reader: beside closing
// balances, an amount split by its commas is read whole or its row named, never read by its
// first group, and a value where no row keeps a balance, or one past the columns the other lines
// fill, is one a comma in the description moved there.
TEST(StatementReviewFlow, ABalanceThatStepsOnNoRowTellsNothing) {
    const test::TempDir dir;
    const std::vector<std::pair<std::string, std::string>> kFiles = {
        {"closing-balances.csv", "03/01/2024,-$2,169.11,BAKERY,88,000.00\n"
                                 "03/02/2024,-$33,910.69,Unit 7,96,119.71\n"
                                 "03/03/2024,$33,182,922.61,FUEL STOP,84,289.47\n"
                                 "03/04/2024,-$2,989.35,Insurance,62,250.43\n"},
        {"order-comma.csv",
         "03/01/2024,RENT,-1850.00\n03/02/2024,Order 1,500,-78.00\n03/03/2024,TEA,-3.50\n"},
        {"order-comma-closing.csv", "03/01/2024,Insurance,$474.77,$458738.52\n"
                                    "03/02/2024,GROCERY MART,$480.64,$828153.31\n"
                                    "03/03/2024,Order 2,500,$506.03,$954207.00\n"
                                    "03/04/2024,PAYMENT RECEIVED,-$714.20,$795565.29\n"},
        {"split-no-balance.csv", "03/01/2024,-90,800.22,FUEL STOP\n"
                                 "03/02/2024,75,172.00,MOBILE DEPOSIT\n"
                                 "03/03/2024,-42,462.55,PAID 2, IN 3\n"},
    };
    FlowFixture flow;
    const auto reviewed = flow.analyseWritten(dir, kFiles);
    const StatementReviewModel& review = *reviewed;
    ASSERT_EQ(review.phase().kind(), StatementReviewModel::Phase::Kind::ready);
    expectMonth(
        review, 8, "5562.05",
        "\u201cclosing-balances.csv\u201d: 3 rows left out. More fields than the header (a "
        "comma in an unquoted value): lines 2, 3 and 4.\n"
        "\u201csplit-no-balance.csv\u201d: 3 rows left out. An unquoted amount with a comma "
        "could be one value or two: lines 1, 2 and 3.");
    EXPECT_TRUE(test::merchantIdNamed(review, "Bakery").has_value());
    EXPECT_TRUE(test::merchantIdNamed(review, "Order 1,500").has_value());
    EXPECT_TRUE(test::merchantIdNamed(review, "Order 2,500").has_value());
}

// A card's purchases and a transfer in, marked DR and CR beside a balance of what is owed, under
// a header that holds "credit" and names the markers.
std::string transferMarkedUnder(const std::string& header) {
    return "Date,Description,Amount," + header +
           ",Balance\n03/01/2024,GROCERY MART,54.20,DR,554.20\n"
           "03/02/2024,FUEL STOP,40.00,DR,594.20\n03/03/2024,ONLINE TRANSFER,500.00,CR,94.20\n"
           "03/04/2024,COFFEE SHOP,4.50,DR,98.70\n";
}

// A balance never says which way is spending, in the review as in the reader: a card's balance,
// what is owed, rises with its purchases. The file's signs decide: a payment in its Type column,
// else their count, also where an account's deposits outnumber its spending; or a column of
// debit/credit markers, also under a header that holds "credit", but never a column whose header
// names another thing (a card type, a cleared flag).
TEST(StatementReviewFlow, TheSignsNotTheBalanceSayWhichWayIsSpending) {
    struct Case {
        const char* name;
        std::string text;
        int transactions;
        const char* spend;                                          // the month's debits
        std::vector<std::pair<std::string, std::string>> merchants; // each one's spend, by name
        std::string leftOut = {};
    };
    const Case kCases[] = {
        {"card-purchases-bare.csv",
         "Date,Description,Amount,Balance\n03/01/2024,GROCERY MART,54.20,554.20\n"
         "03/02/2024,FUEL STOP,40.00,594.20\n03/03/2024,PAYMENT THANK YOU,-500.00,94.20\n"
         "03/04/2024,COFFEE SHOP,4.50,98.70\n03/05/2024,BOOK NOOK,23.40,122.10\n",
         5,
         "122.1",
         {{"Book Nook", "23.4"},
          {"Coffee Shop", "4.5"},
          {"Fuel Stop", "40"},
          {"Grocery Mart", "54.2"}}},
        {"card-purchases-minus.csv",
         "Date,Description,Amount,Balance\n03/01/2024,GROCERY MART,-54.20,554.20\n"
         "03/02/2024,FUEL STOP,-40.00,594.20\n03/03/2024,PAYMENT THANK YOU,500.00,94.20\n"
         "03/04/2024,COFFEE SHOP,-4.50,98.70\n03/05/2024,BOOK NOOK,-23.40,122.10\n",
         5,
         "122.1",
         {{"Book Nook", "23.4"},
          {"Coffee Shop", "4.5"},
          {"Fuel Stop", "40"},
          {"Grocery Mart", "54.2"}}},
        // The payment, written bare and left out as no spending, says the sales are the debits.
        {"card-type.csv",
         "Date,Description,Type,Amount,Balance\n03/01/2024,GROCERY MART,Sale,-54.20,554.20\n"
         "03/02/2024,FUEL STOP,Sale,-40.00,594.20\n"
         "03/03/2024,PAYMENT THANK YOU,Payment,500.00,94.20\n"
         "03/04/2024,SHOE STORE,Return,20.00,74.20\n03/05/2024,BOOK NOOK,Return,15.00,59.20\n"
         "03/06/2024,TOY STORE,Return,5.00,54.20\n",
         5,
         "94.2",
         {{"Fuel Stop", "40"}, {"Grocery Mart", "54.2"}}},
        // Amounts without signs, marked as credits under a header that names the markers.
        {"deposits-marked.csv",
         "Transaction Date,Payee,Amount,Dr/Cr,Balance\n"
         "03/02/2024,REFUND GROCERY MART,$265.18,CR,$124188.99\n"
         "03/01/2024,MOBILE DEPOSIT,$76443.00,CR,$123923.81\n",
         2,
         "0",
         {}},
        // Marked as credits under a header that names neither the markers nor another thing:
        // the rows it marks otherwise than the amounts' count are named.
        {"marked-c.csv",
         "Date,Payee,Amount,Indicator\n03/02/2024,MOBILE DEPOSIT,767.04,C\n"
         "03/03/2024,REFUND GROCERY MART,292.00,C\n03/04/2024,CORNER CAFE,8.00,\n",
         1,
         "8",
         {{"Corner Cafe", "8"}},
         "\u201cmarked-c.csv\u201d: 2 rows left out. A debit/credit mark the file\u2019s other "
         "rows don\u2019t explain: lines 2 and 3."},
        // Direction words under a header that holds "credit": the file's markers, no amounts.
        {"debit-credit-words.csv",
         "Date,Description,Amount,Debit/Credit\n03/01/2024,GROCERY MART,54.20,Debit\n"
         "03/02/2024,PAYCHECK,2500.00,Credit\n03/03/2024,COFFEE SHOP,4.50,Debit\n",
         3,
         "58.7",
         {{"Coffee Shop", "4.5"}, {"Grocery Mart", "54.2"}}},
        {"debit-credit-dr-cr.csv",
         transferMarkedUnder("Debit/Credit"),
         4,
         "98.7",
         {{"Coffee Shop", "4.5"}, {"Fuel Stop", "40"}, {"Grocery Mart", "54.2"}}},
        {"credit-debit-dr-cr.csv",
         transferMarkedUnder("Credit/Debit"),
         4,
         "98.7",
         {{"Coffee Shop", "4.5"}, {"Fuel Stop", "40"}, {"Grocery Mart", "54.2"}}},
        {"debit-credit-spaced-dr-cr.csv",
         transferMarkedUnder("Debit Credit"),
         4,
         "98.7",
         {{"Coffee Shop", "4.5"}, {"Fuel Stop", "40"}, {"Grocery Mart", "54.2"}}},
        {"credit-debit-indicator-dr-cr.csv",
         transferMarkedUnder("Credit Debit Indicator"),
         4,
         "98.7",
         {{"Coffee Shop", "4.5"}, {"Fuel Stop", "40"}, {"Grocery Mart", "54.2"}}},
        // A column of one marker under a header that names another thing is that thing: the rows
        // read by the count, none left out.
        {"card-type-column.csv",
         "Date,Description,Amount,Card Type\n03/01/2024,GROCERY MART,54.20,Credit\n"
         "03/02/2024,FUEL STOP,40.00,Credit\n03/03/2024,BOOK NOOK,4.50,Credit\n",
         3,
         "98.7",
         {{"Book Nook", "4.5"}, {"Fuel Stop", "40"}, {"Grocery Mart", "54.2"}}},
        {"cleared.csv",
         "Date,Description,Amount,Cleared\n03/01/2024,GROCERY MART,54.20,C\n"
         "03/02/2024,FUEL STOP,40.00,C\n03/03/2024,BOOK NOOK,4.50,\n03/04/2024,CAFE,7.25,C\n",
         4,
         "105.95",
         {{"Book Nook", "4.5"}, {"Cafe", "7.25"}, {"Fuel Stop", "40"}, {"Grocery Mart", "54.2"}}},
        {"status.csv",
         "Date,Description,Amount,Status\n03/01/2024,GROCERY MART,-54.20,C\n"
         "03/02/2024,FUEL STOP,-40.00,C\n03/03/2024,BOOK NOOK,-4.50,\n"
         "03/04/2024,CAFE,-7.25,C\n",
         4,
         "105.95",
         {{"Book Nook", "4.5"}, {"Cafe", "7.25"}, {"Fuel Stop", "40"}, {"Grocery Mart", "54.2"}}},
        // Without a header: the balance is the figure after the markers, whole amounts the
        // amounts.
        {"marked-whole-amounts.csv",
         "03/01/2024,CINEMA,694.57,DR,1598.83\n03/02/2024,INTEREST,532,CR,2130.83\n"
         "03/03/2024,TV,12,DR,2118.83\n03/04/2024,GROCERY MART,40,DR,2078.83\n",
         4,
         "746.57",
         {{"Cinema", "694.57"}, {"Grocery Mart", "40"}, {"Tv", "12"}}},
        {"loan-marked.csv",
         "03/01/2024,LOAN DISBURSEMENT,15750,DR,15750.00\n"
         "03/02/2024,LOAN PAYMENT,828.95,CR,14921.05\n03/03/2024,LOAN PAYMENT,828.95,CR,14092.10\n"
         "03/04/2024,LOAN PAYMENT,828.95,CR,13263.15\n03/05/2024,LOAN PAYMENT,828.95,CR,12434.20\n"
         "03/06/2024,LOAN PAYMENT,828.95,CR,11605.25\n03/07/2024,LOAN PAYMENT,828.95,CR,10776.30\n"
         "03/08/2024,LOAN PAYMENT,828.95,CR,9947.35\n03/09/2024,LOAN PAYMENT,828.95,CR,9118.40\n"
         "03/10/2024,LOAN PAYMENT,828.95,CR,8289.45\n03/11/2024,LOAN PAYMENT,828.95,CR,7460.50\n"
         "03/12/2024,LOAN PAYMENT,828.95,CR,6631.55\n",
         12,
         "15750",
         {{"Loan Disbursement", "15750"}}},
        // Deposits outnumber the spending: by the count, the deposits are the debits.
        {"more-credits.csv",
         "03/01/2024,$2980.74,PAYROLL,$3866.72\n03/02/2024,$-1094.21,TV,$2772.51\n"
         "03/03/2024,$-0.52,Hardware Store,$2,771.99\n03/04/2024,$-1,940.89,Smith,$831.10\n"
         "03/05/2024,$2,344.37,PAYROLL,$3175.47\n03/06/2024,$46.41,PAYROLL,$3221.88\n"
         "03/07/2024,$3,878.90,PAYROLL,$7100.78\n",
         7,
         "9250.42",
         {{"Payroll", "9250.42"}}},
    };
    const test::TempDir dir;
    FlowFixture flow;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto reviewed = flow.analyseWritten(dir, {{c.name, c.text}});
        const StatementReviewModel& review = *reviewed;
        ASSERT_EQ(review.phase().kind(), StatementReviewModel::Phase::Kind::ready);
        expectMonth(review, c.transactions, c.spend, c.leftOut);
        std::vector<std::pair<std::string, std::string>> merchants;
        for (const CandidateMerchant& merchant : review.unassignedMerchants()) {
            merchants.emplace_back(merchant.name, merchant.totalSpend.toString());
        }
        std::sort(merchants.begin(), merchants.end());
        EXPECT_EQ(merchants, c.merchants);
    }
}

// Columns chosen wider than some of a file's lines: each line reads what it has, its figure in the
// debit column a debit however far the line reaches, or is named; the review never reads a field a
// line does not have.
TEST(StatementReviewFlow, ChosenColumnsPastALinesEndReadWhatItHas) {
    using Field = StatementStagingMapping::Field;
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<Field, std::size_t>> columns;
        int transactions;
        const char* spend;             // the month's debits
        const char* leftOut = nullptr; // after the file's name
    };
    const std::vector<std::pair<Field, std::size_t>> split = {
        {Field::date, 0}, {Field::description, 1}, {Field::amount, 2}, {Field::credit, 3}};
    std::vector<std::pair<Field, std::size_t>> categorized = split;
    categorized.emplace_back(Field::category, 4);
    const std::string codeLast = "3/03/24,COFFEE,4.50,,D\n3/04/24,TEA,3.50,,D\n3/05/24,,0042\n";
    const char* const codeNamed = "1 row left out. The amount isn\u2019t a number: line 3.";
    const Case kCases[] = {
        {"code-last.csv", codeLast, categorized, 2, "8", codeNamed},
        {"code-last-no-category.csv", codeLast, split, 2, "8", codeNamed},
        {"debit-last.csv", "3/03/24,COFFEE,4.50,,D\n3/04/24,TEA,3.50,,D\n3/05/24,CAFE,2.00\n",
         categorized, 3, "10"},
        // A value past the chosen columns is no reason to read a blank description as ",95".
        {"blank-description.csv",
         "03/01/2024,RENT,18.50,\n03/02/2024,PAY,,57\n03/03/2024,,95,,$31\n03/04/2024,CAFE,4.00,\n",
         split, 4, "117.5"},
    };
    const test::TempDir dir;
    FlowFixture flow;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto reviewed = flow.analyseChosen(dir, c.name, c.text, c.columns);
        ASSERT_TRUE(reviewed);
        const StatementReviewModel& review = *reviewed;
        ASSERT_EQ(review.phase().kind(), StatementReviewModel::Phase::Kind::ready);
        const std::string leftOut =
            c.leftOut ? "\u201c" + std::string(c.name) + "\u201d: " + c.leftOut : "";
        expectMonth(review, c.transactions, c.spend, leftOut);
        EXPECT_EQ(review.keptHeaderLinesText(), "");
    }
}

} // namespace
} // namespace tallyfern
