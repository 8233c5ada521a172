#include "Tallyfern/app/screens/ReviewScreens.h"

#include "Model/Records/Merchant.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/Screenshots.h"
#include "Tallyfern/app/SheetFactory.h"
#include "Tallyfern/app/screens/ScreenshotQuotes.h"
#include "Tallyfern/document/logic/DocumentSession.h"
#include "Tallyfern/review/AddToExpenseSheet.h"
#include "Tallyfern/review/ColumnMappingView.h"
#include "Tallyfern/review/ReviewResultsView.h"
#include "Tallyfern/review/StatementReviewSheet.h"
#include "Tallyfern/review/logic/StatementReviewModel.h"
#include "Tallyfern/review/logic/StatementStagingMapping.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

namespace tallyfern::ui {
namespace {

void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

// Three months of a card and a bank account: groceries under two descriptions, a streaming
// service, coffee, fuel and a gym.
constexpr const char* kCardStatement =
    "Transaction Date,Post Date,Description,Category,Type,Amount\n"
    "01/06/2026,01/07/2026,GREEN GROCER 5521,Groceries,Sale,-182.40\n"
    "01/09/2026,01/10/2026,COFFEE CORNER 12,Food & Drink,Sale,-6.50\n"
    "01/12/2026,01/13/2026,STREAMFLIX.COM,Entertainment,Sale,-15.49\n"
    "01/20/2026,01/21/2026,GREEN GROCER #12 PORTLAND,Groceries,Sale,-210.15\n"
    "02/03/2026,02/04/2026,GREEN GROCER 5521,Groceries,Sale,-240.80\n"
    "02/10/2026,02/11/2026,COFFEE CORNER 12,Food & Drink,Sale,-7.25\n"
    "02/12/2026,02/13/2026,STREAMFLIX.COM,Entertainment,Sale,-15.49\n"
    "02/18/2026,02/19/2026,FUEL STOP 0042,Gas,Sale,-48.00\n"
    "03/02/2026,03/03/2026,GREEN GROCER #12 PORTLAND,Groceries,Sale,-199.95\n"
    "03/12/2026,03/13/2026,STREAMFLIX.COM,Entertainment,Sale,-15.49\n"
    "03/16/2026,03/17/2026,FUEL STOP 0042,Gas,Sale,-52.30\n"
    "03/20/2026,03/21/2026,Payment Thank You-Mobile,,Payment,900.00\n";
constexpr const char* kBankStatement =
    "Date,Description,Debit,Credit,Balance\n"
    "2026-01-05,IRONWORKS GYM MEMBERSHIP,45.00,,4210.10\n"
    "2026-02-05,IRONWORKS GYM MEMBERSHIP,45.00,,4165.10\n"
    "2026-03-05,IRONWORKS GYM MEMBERSHIP,45.00,,4120.10\n"
    "2026-03-15,SALARY ACME CORP,,4200.00,8320.10\n";
// Column names the finder does not know and shop names too short to read as descriptions.
constexpr const char* kOddStatement = "Wann,Was,Betrag\n2026-03-01,CAFE,4.50\n2026-03-02,CAFE,3.80\n";
// A checking account's download with the bank's balances and totals above its header.
constexpr const char* kSummaryStatement =
    "Description,,Summary Amt.\n"
    "Beginning balance as of 03/01/2026,,\"4,120.10\"\n"
    "Total credits,,\"4,200.00\"\n"
    "Total debits,,\"-330.44\"\n"
    "Ending balance as of 03/31/2026,,\"7,989.66\"\n"
    "\n"
    "Date,Description,Amount,Running Bal.\n"
    "03/01/2026,Beginning balance as of 03/01/2026,,\"4,120.10\"\n"
    "03/02/2026,\"GREEN GROCER 5521\",\"-182.40\",\"3,937.70\"\n"
    "03/05/2026,\"IRONWORKS GYM MEMBERSHIP\",\"-45.00\",\"3,892.70\"\n"
    "03/09/2026,\"COFFEE CORNER 12\",\"-6.50\",\"3,886.20\"\n"
    "03/15/2026,\"SALARY ACME CORP\",\"4,200.00\",\"8,086.20\"\n"
    "03/16/2026,\"FUEL STOP 0042\",\"-52.30\",\"8,033.90\"\n"
    "03/20/2026,\"STREAMFLIX.COM\",\"-15.49\",\"8,018.41\"\n"
    "03/27/2026,\"COFFEE CORNER 12\",\"-28.75\",\"7,989.66\"\n";

std::filesystem::path writeStatement(const QString& folder, const char* name, const char* text) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(text);
    }
    return path.toStdString();
}

// The sample's Groceries expense with the merchant the user made for it in an earlier review.
void addKnownMerchant(ScenarioStore& store) {
    for (const Item& item : store.items()) {
        if (item.name == "Groceries") {
            store.insertMerchant(Merchant::make("Green Grocer", {"green grocer 5521"}, item.itemId));
            return;
        }
    }
}

// Lets the background reading and analysis finish.
void waitFor(ScreenshotEnvironment& environment, const StatementReviewSheet& sheet,
             StatementReviewSheet::Screen screen) {
    settleScreenUntil(environment, [&sheet, screen] { return sheet.screen() == screen; });
}

std::optional<Uuid> merchantLike(const StatementReviewModel& review, const std::string& text) {
    for (const auto& merchant : review.unassignedMerchants()) {
        if (merchant.name.find(text) != std::string::npos) {
            return merchant.id;
        }
    }
    for (const auto& item : review.items()) {
        for (const auto& merchant : item.merchants) {
            if (merchant.name.find(text) != std::string::npos) {
                return merchant.id;
            }
        }
    }
    return std::nullopt;
}

QWidget* renderReview(ScreenshotEnvironment& environment, const std::string& which) {
    DocumentWindow* window = openPricedSample(environment);
    if (!window) {
        return nullptr;
    }
    window->resize(1200, 800);
    addKnownMerchant(window->session().store());
    window->show();
    settle();
    openStatementReview(window->context());
    settle();
    auto* sheet = window->findChild<StatementReviewSheet*>(QStringLiteral("statementReviewSheet"));
    if (!sheet) {
        return nullptr;
    }
    sheet->resize(980, 660);
    if (which == "staging") {
        return sheet;
    }
    // The statements go beside the pictures, in a folder of their own.
    const QString folder = QDir(environment.folder).filePath(QStringLiteral("statements"));
    QDir().mkpath(folder);
    std::vector<std::filesystem::path> files{
        writeStatement(folder, "Card Activity Jan-Mar 2026.csv", kCardStatement),
        writeStatement(folder, "Checking Statement Q1 2026.csv", kBankStatement)};
    if (which == "mapping" || which == "mapped" || which == "error") {
        files = {writeStatement(folder, "export (3).csv", kOddStatement)};
    }
    if (which == "mapping-summary") {
        files = {writeStatement(folder, "stmt.csv", kSummaryStatement)};
    }
    if (which == "left-out") {
        // Beside the two statements, one saved in Latin-1 and one empty: both are named.
        files.push_back(
            writeStatement(folder, "Savings Q1 2026.csv",
                           "Date,Description,Amount\n2026-01-05,Caf\xE9 du Parc,-4.50\n"));
        files.push_back(writeStatement(folder, "untitled.csv", ""));
        // A card export with the odd rows real ones have: an inch mark is read as written, the
        // rows that cannot be read are named by their lines.
        files.push_back(writeStatement(folder, "Card Activity Apr 2026.csv",
                                       "Date,Description,Amount\n"
                                       "04/02/2026,MONITOR 27\" TECHWORLD,-199.00\n"
                                       "04/03/2026,ACME PROPERTIES,-$1,234.50\n"
                                       "04/31/2026,COFFEE CORNER 12,-6.50\n"
                                       "04/08/2026,PARIS BAKERY,-\xE2\x82\xAC"
                                       "12.50\n"
                                       "04/09/2026,FUEL STOP 0042,n/a\n"));
    }
    sheet->addFiles(files);
    settle();
    if (which == "staged") {
        return sheet;
    }
    sheet->analyze();
    if (which == "mapping" || which == "mapping-summary") {
        waitFor(environment, *sheet, StatementReviewSheet::Screen::mapping);
        sheet->mappingView()->choose(StatementStagingMapping::Field::date, 0);
        return sheet;
    }
    if (which == "mapped") {
        // Its columns chosen by hand: the results say its first line was taken as their names.
        waitFor(environment, *sheet, StatementReviewSheet::Screen::mapping);
        ColumnMappingView* mapping = sheet->mappingView();
        mapping->choose(StatementStagingMapping::Field::date, 0);
        mapping->choose(StatementStagingMapping::Field::description, 1);
        mapping->choose(StatementStagingMapping::Field::amount, 2);
        mapping->useButton()->click();
        waitFor(environment, *sheet, StatementReviewSheet::Screen::results);
        return sheet;
    }
    if (which == "error") {
        waitFor(environment, *sheet, StatementReviewSheet::Screen::mapping);
        emit sheet->mappingView()->skipped();
        waitFor(environment, *sheet, StatementReviewSheet::Screen::error);
        return sheet;
    }
    waitFor(environment, *sheet, StatementReviewSheet::Screen::results);
    StatementReviewModel* review = sheet->review();
    ReviewResultsView* results = sheet->resultsView();
    if (!review) {
        return sheet;
    }
    // A new expense with a tag, the recognised one opened with its merchant's descriptions.
    if (const auto streaming = merchantLike(*review, "Streamflix")) {
        (void)review->createItem({*streaming}, "Streaming", Decimal::precise("15.49"),
                                 SimpleFrequency::monthly, std::nullopt, std::string());
    }
    results->tree()->expandAll();
    settle();
    const auto coffee = merchantLike(*review, "Coffee");
    const auto fuel = merchantLike(*review, "Fuel");
    if (which == "results" && coffee && fuel) {
        results->select({*coffee, *fuel});
    } else if (which == "rename" && coffee) {
        results->select({*coffee});
        review->beginRename(*coffee);
    } else if ((which == "add-new" || which == "add-existing") && coffee) {
        results->select({*coffee});
        results->runAction(CandidateRowAction::addToExpense);
        settle();
        if (which == "add-existing" && sheet->addToExpenseSheet()) {
            sheet->addToExpenseSheet()->selectTab(AddToExpenseSheet::Tab::existingExpense);
        }
    }
    settle();
    return sheet;
}

} // namespace

std::function<QWidget*(ScreenshotEnvironment&)> statementReviewScreen(const char* which) {
    return [which = std::string(which)](ScreenshotEnvironment& environment) {
        return renderReview(environment, which);
    };
}

} // namespace tallyfern::ui
