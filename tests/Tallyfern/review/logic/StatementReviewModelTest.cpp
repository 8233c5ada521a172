// The review model's analysis, figures and records.

#include "ExpenseFinder/ExpenseFinder.h"
#include "Tallyfern/review/logic/ReviewFigures.h"
#include "Tallyfern/review/logic/ReviewListRow.h"

#include "StatementReviewTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::dec;
using test::ReviewFixture;
using test::spend;
using test::storedExpense;
using test::storedFolder;
using test::storedMerchant;

// Drives a statement review model through a fixture whose store and analyzer are fakes, so each
// test decides what the document holds and what an analysis returns. A test fills the store first,
// then either calls build with transactions or calls analyze and hands back the parse and analysis
// answers itself, in that order. The model turns those answers into items matched to document
// expenses, unassigned merchants, a phase and texts about files and rows left out, which the tests
// then read. The figure helpers and the list row records are checked directly, without a model.
TEST(StatementReviewAnalysis, MonthCountCountsOnlyMonthsWithTransactions) {
    struct Case {
        const char* name;
        // One transaction is made per entry, so a repeated month such as {4, 4} gives two
        // transactions but still one month.
        std::vector<int> months;
        int monthCount;
        // What a spend of 300 comes to per month: 300 / 2 = 150 for January and March. With no
        // transactions the count stays at 1, so the divisor is never zero.
        const char* monthlyOfThreeHundred;
    };
    const Case kCases[] = {
        {"January and March skip February", {1, 3}, 2, "150"},
        {"one month", {4, 4}, 1, "300"},
        {"no transactions", {}, 1, "300"},
        {"three months", {1, 2, 6}, 3, "100"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<NormalizedTransaction> transactions;
        for (const int month : c.months) {
            // The amount of 1 plays no part in the expected figures; the 300 is divided separately
            // below, so only the months matter.
            transactions.push_back(spend("Cafe", "CAFE", "1", month));
        }
        ReviewFixture review;
        review.build(transactions);
        EXPECT_EQ(review.model.monthCount(), c.monthCount);
        EXPECT_EQ(monthlyFigure(dec("300"), review.model.monthCount()),
                  dec(c.monthlyOfThreeHundred));
        EXPECT_EQ(review.model.phase().kind(), StatementReviewModel::Phase::Kind::ready);
    }
}

// The header counts every transaction read, credits included; the rows propose merchants of the
// spending only, so their counts add up to the debits.
TEST(StatementReviewAnalysis, TheHeaderCountsEveryTransactionReadTheRowsTheSpending) {
    // The salary falls in March and is turned into a credit by hand. It counts in the header's
    // four transactions but must not become a proposed merchant.
    NormalizedTransaction salary = spend("Acme Corp", "SALARY ACME CORP", "4200", 3);
    salary.parsed.sign = TransactionSign::credit;
    ReviewFixture review;
    review.store.storedItems = {storedExpense("gym", "Gym", "f")};
    // The alias "gym" matches the description "GYM" regardless of case and links to the stored
    // expense, so that transaction lands under an item while the two Cafe ones stay unassigned.
    review.store.storedMerchants = {storedMerchant("m", "Gym", {"gym"}, "gym")};
    review.build({spend("Cafe", "CAFE", "4.50", 1), spend("Cafe", "CAFE", "3.80", 2),
                  spend("Gym", "GYM", "45", 2), salary});

    EXPECT_EQ(review.model.transactionCount(), 4);
    // Adds up both places a merchant can be: one Gym transaction under the item and two Cafe
    // transactions unassigned make 3, one less than the header's 4.
    int shown = 0;
    for (const CandidateItem& item : review.model.items()) {
        shown += item.transactionCount();
    }
    for (const CandidateMerchant& merchant : review.model.unassignedMerchants()) {
        shown += merchant.transactionCount;
    }
    EXPECT_EQ(review.model.items().size(), 1u);
    EXPECT_EQ(shown, 3);
}

TEST(StatementReviewAnalysis, AliasDetailsBreakAMerchantDownByDescription) {
    struct Case {
        const char* name;
        std::vector<NormalizedTransaction> transactions;
        // Expected breakdown in order; an empty list stands for a merchant that carries no
        // breakdown at all.
        std::vector<std::pair<const char*, const char*>> details; // raw alias, total
    };
    // Descriptions are compared and shown in lower case. In the last case "CAFE A" and "Cafe A"
    // fold into one detail of 4 + 3 = 7, which ranks below "cafe b" with 10 and above "cafe c"
    // with 1.
    const Case kCases[] = {
        {"one description gives no breakdown",
         {spend("Cafe", "CAFE 1", "4"), spend("Cafe", "CAFE 1", "6")},
         {}},
        {"descriptions differing in case only give no breakdown",
         {spend("Cafe", "Cafe 1", "4"), spend("Cafe", "CAFE 1", "6")},
         {}},
        {"three descriptions, largest total first",
         {spend("Cafe", "CAFE A", "4"), spend("Cafe", "CAFE B", "10"), spend("Cafe", "cafe c", "1"),
          spend("Cafe", "Cafe A", "3")},
         {{"cafe b", "10"}, {"cafe a", "7"}, {"cafe c", "1"}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ReviewFixture review;
        review.build(c.transactions);
        // The differing descriptions must still form a single merchant; this also guards the call
        // to front() below.
        ASSERT_EQ(review.model.unassignedMerchants().size(), 1u);
        const auto& merchant = review.model.unassignedMerchants().front();
        if (c.details.empty()) {
            // A missing breakdown is an absent optional, not an empty list, and list rows rely on
            // that difference to decide whether a merchant can be expanded.
            EXPECT_FALSE(merchant.aliasDetails.has_value());
            continue;
        }
        ASSERT_TRUE(merchant.aliasDetails.has_value());
        ASSERT_EQ(merchant.aliasDetails->size(), c.details.size());
        // The details have to account for the whole merchant. For the three descriptions that is
        // 10 + 7 + 1 = 18 over 1 + 2 + 1 = 4 transactions.
        Decimal sum;
        int count = 0;
        for (std::size_t i = 0; i < c.details.size(); ++i) {
            const auto& detail = (*merchant.aliasDetails)[i];
            EXPECT_EQ(detail.rawAlias, c.details[i].first);
            EXPECT_EQ(detail.name, c.details[i].first);
            EXPECT_EQ(detail.totalSpend, dec(c.details[i].second));
            // Each detail has to name one of the merchant's own aliases, so that a detail can be
            // traced back to the merchant it belongs to.
            EXPECT_NE(std::find(merchant.aliases.begin(), merchant.aliases.end(), detail.rawAlias),
                      merchant.aliases.end());
            sum += detail.totalSpend;
            count += detail.transactionCount;
        }
        EXPECT_EQ(sum, merchant.totalSpend);
        EXPECT_EQ(count, merchant.transactionCount);
    }
}

// Two document expenses: Coffee (linked from two merchants) and Gym; a merchant linked to no item;
// one linked to an item that is gone.
ReviewFixture& documentWithMerchants(ReviewFixture& review) {
    // Coffee carries two tags, to show which one a matched item takes. Gym gets no spending in the
    // transactions below.
    review.store.storedItems = {storedExpense("coffee-item", "Coffee", "spend", {"tag-food", "x"}),
                                storedExpense("gym-item", "Gym", "health")};
    // The stored aliases differ in case from the statement descriptions, so the matches depend on
    // comparing without case. No stored expense has the id "deleted-item".
    review.store.storedMerchants = {
        storedMerchant("m-bean", "Bean Bar", {"BEAN BAR"}, "coffee-item"),
        storedMerchant("m-brew", "Brew House", {"brew house 7"}, "coffee-item"),
        storedMerchant("m-free", "Bookshop", {"books r us"}),
        storedMerchant("m-gone", "Old Club", {"old club"}, "deleted-item"),
    };
    // Old Club has the largest total and comes first in the input, so its place at the end of the
    // unassigned list can't come from either order. "Brew" and "Books" differ from the stored
    // merchant names, which shows whose name wins.
    review.build({spend("Old Club", "OLD CLUB", "40"), spend("Bean Bar", "bean bar", "12"),
                  spend("Brew", "Brew House 7", "8"), spend("Books", "BOOKS R US", "30"),
                  spend("Taco Town", "TACO TOWN", "20")});
    return review;
}

TEST(StatementReviewAnalysis, MatchedMerchantsGatherUnderTheirDocumentExpense) {
    ReviewFixture review;
    documentWithMerchants(review);
    const auto& model = review.model;

    // Gym is in the document but has no matching transaction, so it yields no item; only Coffee
    // does.
    ASSERT_EQ(model.items().size(), 1u);
    const auto& coffee = model.items().front();
    EXPECT_EQ(coffee.name, "Coffee");
    EXPECT_EQ(coffee.existingItemId, "coffee-item");
    // Of the expense's two tags the first is taken.
    EXPECT_EQ(coffee.tagId, "tag-food");
    EXPECT_EQ(coffee.folderId, "spend");
    EXPECT_EQ(coffee.status, CandidateStatus::recognized);
    // A recognized item starts with no frequency or amount of its own; both stay absent until
    // something sets them.
    EXPECT_FALSE(coffee.frequency.has_value());
    EXPECT_FALSE(coffee.overrideAmount.has_value());
    ASSERT_EQ(coffee.merchants.size(), 2u);
    // Bean Bar with 12 precedes Brew House with 8, together 20. The second name comes from the
    // stored merchant, although its transaction says "Brew".
    EXPECT_EQ(coffee.merchants[0].name, "Bean Bar");
    EXPECT_EQ(coffee.merchants[0].existingMerchantId, "m-bean");
    EXPECT_EQ(coffee.merchants[1].name, "Brew House");
    EXPECT_EQ(coffee.totalSpend(), dec("20"));

    // Bookshop (30) precedes Taco Town (20) by total, while Old Club follows them in spite of its
    // 40. A match to a stored merchant does not make the status recognized here: without a live
    // item it is still a new proposal.
    std::vector<std::string> unassigned;
    for (const auto& merchant : model.unassignedMerchants()) {
        unassigned.push_back(merchant.name);
        EXPECT_EQ(merchant.status, CandidateStatus::newProposal);
    }
    // The merchant of the deleted item comes last; the unlinked one keeps the document's name.
    EXPECT_EQ(unassigned, (std::vector<std::string>{"Bookshop", "Taco Town", "Old Club"}));
    // Both stored merchants keep their link to the document even though they are unassigned; Taco
    // Town is unknown to the document and has none.
    EXPECT_EQ(model.unassignedMerchants()[0].existingMerchantId, "m-free");
    EXPECT_EQ(model.unassignedMerchants()[2].existingMerchantId, "m-gone");
    EXPECT_FALSE(model.unassignedMerchants()[1].existingMerchantId.has_value());
    // Matching against the document is not an edit, so a freshly built review has nothing to save.
    EXPECT_FALSE(model.hasChanges());
    // The total takes in items and unassigned merchants alike: 40 + 12 + 8 + 30 + 20 = 110, over a
    // single month.
    EXPECT_EQ(model.monthlyTotal(), dec("110"));
}

TEST(StatementReviewAnalysis, FindExistingMerchantComparesWholeAliasesIgnoringCase) {
    ReviewFixture review;
    // Both merchants hold "shop one" in some case, but only Beta holds "shop". No review is built,
    // since the lookup needs just the stored merchants.
    review.store.storedMerchants = {storedMerchant("a", "Alpha", {"Shop One"}),
                                    storedMerchant("b", "Beta", {"shop", "SHOP ONE"})};
    struct Case {
        const char* name;
        std::vector<std::string> aliases;
        std::optional<std::string> merchantId;
    };
    // The order of the aliases asked for outranks the store order. For {"shop", "shop one"} the
    // first alias is found only in "b", so "b" wins even though "a" comes first in the store and
    // holds the second alias.
    const Case kCases[] = {
        {"no aliases", {}, std::nullopt},
        {"store order decides between equal aliases", {"shop one"}, "a"},
        {"aliases are tried in order", {"shop", "shop one"}, "b"},
        {"no partial match", {"shop on"}, std::nullopt},
        {"no trimming", {"shop one "}, std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto found = review.model.findExistingMerchant(c.aliases);
        EXPECT_EQ(found ? std::optional<std::string>(found->merchantId) : std::nullopt,
                  c.merchantId);
    }
}

TEST(StatementReviewAnalysis, AnalyzeRunsThroughItsPhasesWithTheDocumentsRules) {
    ReviewFixture review;
    review.store.storedMerchants = {storedMerchant("m", "Bean Bar", {"BEAN", "bean bar"})};
    std::vector<StatementReviewModel::Phase::Kind> phases;
    // The phase is read from inside the listener, so the model must already hold the new phase
    // when it sends the notice.
    review.model.addListener([&](ReviewChanges changes) {
        if (changes.has(ReviewChange::phase)) {
            phases.push_back(review.model.phase().kind());
        }
    });

    // The explicit vector type selects the overload that takes paths and starts with a parse; the
    // other overload takes finished parse results.
    review.model.analyze(std::vector<std::filesystem::path>{"a.csv", "b.csv"});
    ASSERT_EQ(review.analyzer.parsedFiles.size(), 1u);
    EXPECT_EQ(review.analyzer.parsedFiles[0],
              (std::vector<std::filesystem::path>{"a.csv", "b.csv"}));
    review.analyzer.answerParse({{"a.csv", {}, FileParseResult::Status::ready()},
                                 {"b.csv", {}, FileParseResult::Status::error("unreadable")}});
    // The stored merchant becomes a rule with its name, its aliases in their stored case and
    // order, and no category, so the analysis can group transactions under the document's own
    // names.
    ASSERT_EQ(review.analyzer.rulesGiven.size(), 1u);
    EXPECT_EQ(review.analyzer.rulesGiven[0],
              (std::vector<MerchantRule>{
                  {"Bean Bar", {"BEAN", "bean bar"}, ExpenseCategory::uncategorized}}));
    // Both results are passed on to the analysis, the unreadable one included; the model does not
    // filter them first.
    EXPECT_EQ(review.analyzer.analyzedResults[0].size(), 2u);
    review.analyzer.answerAnalysis(test::reportOf({spend("Bean Bar", "BEAN BAR", "5")}));

    using Kind = StatementReviewModel::Phase::Kind;
    // Parsing and analysis together show as one analyzing phase, so the step between them raises
    // no phase notice of its own.
    EXPECT_EQ(phases, (std::vector<Kind>{Kind::analyzing, Kind::ready}));
    // Two files were given, but the unreadable one is not counted.
    EXPECT_EQ(review.model.fileCount(), 1);
    EXPECT_EQ(review.model.transactionCount(), 1);
    ASSERT_TRUE(review.model.dateRange().has_value());
    EXPECT_EQ(review.model.unassignedMerchants().at(0).existingMerchantId, "m");
}

TEST(StatementReviewAnalysis, NothingAnalysableEndsByFilesGiven) {
    struct Case {
        const char* name;
        std::vector<FileParseResult> results;
        StatementReviewModel::Phase::Kind phase;
    };
    using Kind = StatementReviewModel::Phase::Kind;
    // The outcome turns on whether files were given, not on the empty report, which is the same
    // for both cases.
    const Case kCases[] = {
        {"no files: ready and empty", {}, Kind::ready},
        {"files of which none can be read: an error that says so",
         {{"a.pdf", {}, FileParseResult::Status::error("not text")},
          {"b.csv", {}, FileParseResult::Status::needsMapping()}},
         Kind::error},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ReviewFixture review;
        // Starting from parse results skips the parse step, so the next answer the model waits for
        // is the analysis.
        review.model.analyze(c.results);
        review.analyzer.answerAnalysis(test::reportOf({}, 0));
        EXPECT_EQ(review.model.phase().kind(), c.phase);
        EXPECT_TRUE(review.model.unassignedMerchants().empty());
        EXPECT_TRUE(review.model.items().empty());
        // The message is a headline, a blank line and one line per file in the order given. The
        // second file asks for a mapping but has no rows, so it gets the reason for missing rows.
        if (c.phase == Kind::error) {
            // Each file is named with its own reason.
            EXPECT_EQ(review.model.phase().message(),
                      std::string(StatementReviewModel::kNothingReadableMessage) +
                          "\n\n\u201Ca.pdf\u201D: not text\n\u201Cb.csv\u201D: It has no rows "
                          "under its header, so there are no transactions to read.");
        } else {
            // An empty review is still ready, and its month count stays at 1 so that monthly
            // figures can be worked out.
            EXPECT_EQ(review.model.fileCount(), 0);
            EXPECT_EQ(review.model.monthCount(), 1);
        }
    }
}

// A review of the files that could be read names each file it left out, with its own reason.
TEST(StatementReviewAnalysis, FilesLeftOutAreNamedWithTheirReasons) {
    // Three columns and one data row rule out both the missing rows reason and the too few columns
    // reason, leaving only that no columns were chosen.
    FileParseResult mapped{"columns.csv", {}, FileParseResult::Status::needsMapping()};
    mapped.csvResult.header = {"When", "What", "How much"};
    mapped.csvResult.dataRows = {{"Monday", "Coffee", "four"}};
    // The latin1.csv error already names its file and so appears as it is in the text; the
    // empty.csv error does not, so the name is put in front of it.
    const std::vector<FileParseResult> results = {
        {"bank.csv", {}, FileParseResult::Status::ready()},
        {"latin1.csv",
         {},
         FileParseResult::Status::error("The file \u201Clatin1.csv\u201D couldn\u2019t be opened "
                                        "because it isn\u2019t UTF-8 text.")},
        {"empty.csv", {}, FileParseResult::Status::error("The file is empty.")},
        mapped,
    };
    ReviewFixture review;
    review.model.analyze(results);
    review.analyzer.answerAnalysis(test::reportOf({}, 1));
    EXPECT_EQ(review.model.phase().kind(), StatementReviewModel::Phase::Kind::ready);
    EXPECT_EQ(review.model.unreadFiles().size(), 3U);
    // One line per unread file, in the order the results were given; bank.csv was read and is not
    // listed.
    EXPECT_EQ(review.model.unreadFilesText(),
              "The file \u201Clatin1.csv\u201D couldn\u2019t be opened because it isn\u2019t "
              "UTF-8 text.\n"
              "\u201C"
              "empty.csv\u201D: The file is empty.\n"
              "\u201C"
              "columns.csv\u201D: Its columns were not recognized and none were chosen.");
}

// A file that cannot be mapped says why: a header alone holds no transactions, two columns cannot
// hold a date, a description and an amount.
TEST(StatementReviewAnalysis, UnmappableFilesGiveTheirOwnReason) {
    // A fixed clock keeps the parse from depending on the day the test runs.
    const FakeClock clock(test::utcMidnight(2024, 6, 1));
    const ExpenseFinder finder(clock);
    // Real parser output is used here, so the reasons are checked against what the finder
    // produces. The first text has three columns but no rows; the second has a row but only two
    // columns.
    const std::vector<FileParseResult> results = {
        finder.parseText("header.csv", "Date,Description,Amount\n"),
        finder.parseText("narrow.csv", "Odd,Names\n1,2\n"),
    };
    ReviewFixture review;
    review.model.analyze(results);
    review.analyzer.answerAnalysis(test::reportOf({}, 0));
    // The list holds the bare reason beside the file name; the name is joined to it only in the
    // text form.
    EXPECT_EQ(review.model.unreadFiles(),
              (std::vector<UnreadStatementFile>{
                  {"header.csv", StatementReviewModel::kNoRowsReason},
                  {"narrow.csv", StatementReviewModel::kTooFewColumnsReason}}));
    // The comparison above uses the constant itself and would pass with any wording, so the
    // wording is pinned here.
    EXPECT_EQ(std::string(StatementReviewModel::kNoRowsReason),
              "It has no rows under its header, so there are no transactions to read.");
}

// The rows of an analysed file that could not be read are named under the file, beside the
// files that were not analysed.
TEST(StatementReviewAnalysis, RowsLeftOutAreNamedPerFile) {
    ReviewFixture review;
    review.model.analyze(
        std::vector<FileParseResult>{{"bank.csv", {}, FileParseResult::Status::ready()}});
    ExpenseReport report = test::reportOf({test::spend("Cafe", "CAFE", "4.50")}, 1);
    report.leftOut = {
        {"bank.csv",
         {{3, StatementRowProblem::unreadableDate}, {6, StatementRowProblem::tooManyFields}}}};
    review.analyzer.answerAnalysis(report);
    EXPECT_EQ(review.model.phase().kind(), StatementReviewModel::Phase::Kind::ready);
    // Rows left out don't add to the transaction count.
    EXPECT_EQ(review.model.transactionCount(), 1);
    EXPECT_EQ(review.model.leftOutRows(), report.leftOut);
    // The count of 2 covers the whole file, and the lines are then grouped by problem. The group
    // for too many fields comes first although its line is the later one, so neither line number
    // nor report order decides.
    EXPECT_EQ(review.model.leftOutRowsText(),
              "\u201Cbank.csv\u201D: 2 rows left out. More fields than the header (a comma in an "
              "unquoted value): line 6. The date can\u2019t be read: line 3.");
}

// A first line kept as the header of a file whose columns were chosen by hand is said, per file,
// beside the rows left out.
TEST(StatementReviewAnalysis, AFirstLineKeptAsTheHeaderIsSaid) {
    FileParseResult kept{"odd.csv", {}, FileParseResult::Status::ready()};
    // Only this file sets a kept header line; bank.csv leaves it unset and must not appear in the
    // text.
    kept.keptHeaderLine = 2;
    ReviewFixture review;
    review.model.analyze(
        std::vector<FileParseResult>{{"bank.csv", {}, FileParseResult::Status::ready()}, kept});
    review.analyzer.answerAnalysis(test::reportOf({test::spend("Cafe", "CAFE", "4.50")}, 2));
    EXPECT_EQ(review.model.keptHeaderLinesText(),
              "\u201Codd.csv\u201D: line 2 was taken as the column names, not read as a "
              "transaction.");
    // A file with a kept header line was still read, so it is not listed among the unread ones.
    EXPECT_TRUE(review.model.unreadFilesText().empty());

    // A second analysis on the same model has to replace the notes of the first; otherwise odd.csv
    // would still be named.
    review.model.analyze(
        std::vector<FileParseResult>{{"bank.csv", {}, FileParseResult::Status::ready()}});
    review.analyzer.answerAnalysis(test::reportOf({test::spend("Cafe", "CAFE", "4.50")}, 1));
    EXPECT_TRUE(review.model.keptHeaderLinesText().empty());
}

TEST(StatementReviewAnalysis, AResultArrivingAfterTheModelIsGoneIsDropped) {
    test::FakeReviewStore store;
    test::FakeAnalyzer analyzer;
    {
        // The inner scope destroys the model while its parse is still pending. The store and the
        // analyzer are declared outside because they must outlive it.
        StatementReviewModel model(store, analyzer);
        model.analyze(std::vector<std::filesystem::path>{"a.csv"});
    }
    // Delivers the answer to a model that no longer exists. The callback must notice this before
    // touching the model, and the empty list of pending analyses shows that the next step was not
    // started.
    analyzer.answerParse({{"a.csv", {}, FileParseResult::Status::ready()}});
    EXPECT_TRUE(analyzer.pendingAnalyses.empty());
}

TEST(StatementReviewAnalysis, ItemListsOrderByTotalAndLeaveOutDismissed) {
    ReviewFixture review;
    review.build({spend("A", "A", "10"), spend("B", "B", "30"), spend("C", "C", "10"),
                  spend("D", "D", "5")});
    // The ids are collected while all four merchants are still unassigned, because the calls below
    // move them into items.
    const auto a = review.unassignedId("A");
    const auto b = review.unassignedId("B");
    const auto c = review.unassignedId("C");
    const auto d = review.unassignedId("D");
    // All three new items get the same amount of 1, so their order can only reflect what their
    // merchants spent, not the amount entered.
    const auto first = review.model.createItem({a}, "First", dec("1"), SimpleFrequency::monthly,
                                               std::nullopt, std::nullopt);
    const auto second = review.model.createItem({c}, "Second", dec("1"), SimpleFrequency::monthly,
                                                std::nullopt, std::nullopt);
    const auto third = review.model.createItem({b}, "Third", dec("1"), SimpleFrequency::monthly,
                                               std::nullopt, std::nullopt);
    // Adding to a document expense makes an item that belongs to the existing ones and stays out
    // of the new ones.
    const auto existing = review.model.addMerchants({d}, storedExpense("doc", "Existing", "f"));
    ASSERT_TRUE(first && second && third && existing);

    std::vector<std::string> names;
    for (const auto& item : review.model.newItems()) {
        names.push_back(item.name);
    }
    // Third leads with 30. First and Second tie at 10 and come out in the order they were created.
    EXPECT_EQ(names, (std::vector<std::string>{"Third", "First", "Second"}));
    ASSERT_EQ(review.model.existingItems().size(), 1u);
    EXPECT_EQ(review.model.existingItems()[0].name, "Existing");
}

TEST(StatementReviewFigures, MonthlyFiguresDivideExactlyAndRoundOnlyTheProposal) {
    struct Case {
        const char* name;
        const char* spend;
        int months;
        const char* monthly;
        const char* proposed;
    };
    // The exact figure keeps all the digits of the division, while the proposal is rounded to two
    // places: 0.05 / 2 = 0.025 becomes 0.03. A count of 0 months is not divided by; the whole 300
    // is returned.
    const Case kCases[] = {
        {"100 over 3 months keeps every digit", "100", 3, "33.333333333333333333333333333333333333",
         "33.33"},
        {"0.05 over 2 months rounds the half up", "0.05", 2, "0.025", "0.03"},
        {"no months shows the whole spend", "300", 0, "300", "300"},
        {"three months of 300", "300", 3, "100", "100"},
        {"120 + 300 + 300 over 3", "720", 3, "240", "240"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(monthlyFigure(dec(c.spend), c.months), dec(c.monthly));
        EXPECT_EQ(proposedMonthlyAmount(dec(c.spend), c.months), dec(c.proposed));
    }
}

TEST(StatementReviewFigures, CurrentNoteAppearsBeyondFivePercent) {
    struct Case {
        const char* name;
        const char* monthly;
        std::optional<const char*> existing;
        std::optional<bool> spendsMore; // absent: no note
    };
    // The limit itself gives no note: 105 against 100 is exactly 5 % and stays silent, 105.01 is
    // past it. The same holds below, with 95 silent and 94 noted. An existing amount that is
    // absent, zero or negative gives no base to compare with, so even 500 brings no note.
    const Case kCases[] = {
        {"exactly 5 % above shows none", "105", "100", std::nullopt},
        {"just above 5 % shows more spending", "105.01", "100", true},
        {"6 % below shows less spending", "94", "100", false},
        {"exactly 5 % below shows none", "95", "100", std::nullopt},
        {"no existing amount", "500", std::nullopt, std::nullopt},
        {"existing amount of zero", "500", "0", std::nullopt},
        {"negative existing amount", "500", "-10", std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto existing = c.existing ? std::optional<Decimal>(dec(*c.existing)) : std::nullopt;
        const auto note = comparisonNote(dec(c.monthly), existing);
        // This has to stop the test on a mismatch, since an unexpected note would otherwise lead
        // to reading the empty expectation below.
        ASSERT_EQ(note.has_value(), c.spendsMore.has_value());
        if (note) {
            EXPECT_EQ(note->spendsMore, *c.spendsMore);
            EXPECT_EQ(note->existingMonthlyAmount, dec(*c.existing));
        }
    }
}

TEST(StatementReviewRecords, FrequenciesParseTheirExactLabels) {
    struct Case {
        const char* text;
        std::optional<SimpleFrequency> frequency;
    };
    // Case and surrounding spaces count, so "monthly" and " Yearly" are refused rather than
    // corrected.
    const Case kCases[] = {
        {"Monthly", SimpleFrequency::monthly},
        {"Quarterly", SimpleFrequency::quarterly},
        {"Yearly", SimpleFrequency::yearly},
        {"monthly", std::nullopt},
        {" Yearly", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseSimpleFrequency(c.text), c.frequency);
    }
    // Each listed frequency must survive being written out and parsed again, which also covers
    // values added to the list later.
    for (const auto frequency : kAllSimpleFrequencies) {
        EXPECT_EQ(parseSimpleFrequency(rawValue(frequency)), frequency);
    }
}

TEST(StatementReviewRecords, RowsNestItemsMerchantsAndAliases) {
    // This merchant has no alias details, so its row must be a leaf even though it does have an
    // alias.
    CandidateMerchant plain{.id = Uuid::random(),
                            .name = "Plain",
                            .aliases = {"plain"},
                            .totalSpend = dec("0.1"),
                            .transactionCount = 1};
    CandidateMerchant split{.id = Uuid::random(),
                            .name = "Split",
                            .aliases = {"a", "b"},
                            .totalSpend = dec("0.2"),
                            .transactionCount = 2};
    // The two details of 0.1 add up to the merchant's 0.2, and their two transactions to its
    // count.
    split.aliasDetails = std::vector<AliasDetail>{{Uuid::random(), "a", "a", dec("0.1"), 1},
                                                  {Uuid::random(), "b", "b", dec("0.1"), 1}};
    CandidateItem item{.id = Uuid::random(), .name = "Item", .merchants = {plain, split}};
    CandidateItem empty{.id = Uuid::random(), .name = "Empty"};

    // Decimal arithmetic makes 0.1 + 0.2 exactly 0.3, which binary floating point would miss. An
    // item's totals are summed from its merchants, so one without merchants gives zero.
    EXPECT_EQ(item.totalSpend(), dec("0.3"));
    EXPECT_EQ(item.transactionCount(), 3);
    EXPECT_EQ(empty.totalSpend(), Decimal(0));
    EXPECT_EQ(empty.transactionCount(), 0);

    const auto itemRow = ReviewListRow::item(item);
    // Rows take their id from the record they show instead of making a new one, so a row built
    // again for the same record keeps its identity.
    EXPECT_EQ(itemRow.id(), item.id);
    const auto merchants = itemRow.children();
    ASSERT_TRUE(merchants.has_value());
    ASSERT_EQ(merchants->size(), 2u);
    EXPECT_EQ((*merchants)[0].kind(), ReviewListRow::Kind::merchant);
    // Absent children mark a row that cannot be expanded. The same goes for alias rows and for an
    // item without merchants, which gives no list rather than an empty one.
    EXPECT_FALSE((*merchants)[0].children().has_value());
    const auto aliases = (*merchants)[1].children();
    ASSERT_TRUE(aliases.has_value());
    ASSERT_EQ(aliases->size(), 2u);
    EXPECT_EQ((*aliases)[1].id(), (*split.aliasDetails)[1].id);
    EXPECT_FALSE((*aliases)[0].children().has_value());
    EXPECT_FALSE(ReviewListRow::item(empty).children().has_value());
    // An unassigned merchant stands at the top level but nests its aliases just as one under an
    // item does.
    EXPECT_EQ(ReviewListRow::unassignedMerchant(split).children()->size(), 2u);

    // Equal contents, two records.
    CandidateMerchant twin = plain;
    // The copy took over the id as well, so it needs a new one to be a separate record. Rows are
    // told apart by id, not by contents.
    twin.id = Uuid::random();
    EXPECT_NE(ReviewListRow::merchant(twin).id(), ReviewListRow::merchant(plain).id());
}

TEST(StatementReviewObservation, ListenersHearOncePerChangingCall) {
    ReviewFixture review;
    review.build({spend("A", "A", "10"), spend("B", "B", "30")});
    // The listener is added after the build, so the notices of the analysis are not among those
    // counted here.
    std::vector<ReviewChanges> heard;
    const auto id =
        review.model.addListener([&](ReviewChanges changes) { heard.push_back(changes); });
    const auto before = review.model.version();

    // The merge changes both the proposal and the sets of unsaved changes, yet it must arrive as
    // one notice carrying both flags.
    review.model.mergeMerchants({review.unassignedId("A"), review.unassignedId("B")});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].has(ReviewChange::proposal));
    EXPECT_TRUE(heard[0].has(ReviewChange::dirtySets));
    EXPECT_FALSE(heard[0].has(ReviewChange::phase));

    review.model.setEditingName("");                  // equal to what it holds: no notice
    review.model.moveToUncategorized(Uuid::random()); // names nothing: no notice
    EXPECT_EQ(heard.size(), 1u);
    // The version rises once for the merge and not for the two calls without effect, so it keeps
    // step with the notices.
    EXPECT_EQ(review.model.version(), before + 1);

    review.model.removeListener(id);
    // This name differs from the one held, so the unchanged count comes from the listener's
    // removal and not from a call without effect.
    review.model.setEditingName("x");
    EXPECT_EQ(heard.size(), 1u);
}

} // namespace
} // namespace tallyfern
