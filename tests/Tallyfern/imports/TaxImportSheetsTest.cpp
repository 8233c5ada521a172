// The tax classification and tax lot imports as a user meets them: from the File menu of the
// sample household, through the confirmation list, to a saved document that has the result when
// it is opened again.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/imports/ImportSheetTest.h"

#include "Tallyfern/document/logic/NoticeOrchestrator.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/imports/ImportLinesButton.h"
#include "Tallyfern/imports/TaxClassificationConfirmationList.h"
#include "Tallyfern/imports/TaxClassificationImportSheet.h"
#include "Tallyfern/imports/TaxLotConfirmationList.h"
#include "Tallyfern/imports/TaxLotImportSheet.h"
#include "Tallyfern/imports/logic/TaxClassificationImportModel.h"
#include "Tallyfern/imports/logic/TaxLotImportModel.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include <memory>

using namespace tallyfern;

namespace {

// Knows one fund, with its name and yearly dividend, fetched at the given time.
class DividendProvider final : public QuoteProvider {
public:
    // The time comes from the test, so a quote can be exactly as old as the test needs.
    explicit DividendProvider(Instant fetchedAt) : m_fetchedAt(fetchedAt) {}
    [[nodiscard]] double staleInterval() const override { return 900; }
    [[nodiscard]] double pollInterval() const override { return 300; }
    // Puts each symbol either among the quotes or among the unanswered, so a caller can tell "not
    // known" from "not asked". The match is exact, so a symbol in lower case would count as
    // unknown.
    QuoteFetch fetchStockQuotes(const std::vector<std::string>& symbols) override {
        QuoteFetch fetch;
        for (const std::string& symbol : symbols) {
            if (symbol == "SCHD") {
                FetchedQuote quote;
                quote.symbol = symbol;
                quote.price = Decimal(27);
                // Built from text, so that it equals the 0.99 the test compares it with later; a
                // binary double cannot hold that value exactly.
                quote.dividendRate = Decimal::precise("0.99");
                quote.companyName = "Schwab US Dividend Equity ETF";
                quote.fetchedAt = m_fetchedAt;
                fetch.quotes.push_back(quote);
            } else {
                fetch.unanswered.insert(symbol);
            }
        }
        return fetch;
    }
    QuoteFetch fetchCryptoQuotes(const std::vector<std::string>& symbols,
                                 const std::string&) override {
        // No quotes, and each symbol returned as unanswered.
        return {{}, {symbols.begin(), symbols.end()}};
    }

private:
    Instant m_fetchedAt;
};

// Collects the texts of all labels that share an object name, such as the one in each row of a
// list, where findChild would return only the first. The tests compare the result in order, so
// they also check the order of the rows.
QStringList labelTexts(QWidget* widget, const QString& name) {
    QStringList texts;
    for (QLabel* label : widget->findChildren<QLabel*>(name)) {
        texts << label->text();
    }
    return texts;
}

} // namespace

// Takes the tax classification and tax lot sheets from the menu to the stored holdings. Both use
// one confirm button, first to read the file and then to write. The lot import has a step between:
// it looks up the names of the symbols in the background, so the test calls waitForNames before it
// asks for the list.
class TaxImportSheetsTest : public testing::ImportSheetTest {
    Q_OBJECT

private:
    // Returns copies from every folder, so the result stays usable when the store changes. The
    // symbol must match in case, and an unknown one gives an empty vector.
    std::vector<Item> itemsWithSymbol(const std::string& symbol) const {
        std::vector<Item> found;
        for (const Item& item : m_window->session().store().items()) {
            if (item.symbol == symbol) {
                found.push_back(item);
            }
        }
        return found;
    }

    // Runs the background name look-up until the sheet has its answers.
    void waitForNames(ui::TaxLotImportSheet& sheet) {
        // Each turn runs the background work and then the main-thread work that takes up its
        // answers, in that order, because the phase changes only on the main thread. The limit of
        // 20 turns makes a look-up that never ends fail in the caller's checks instead of hanging
        // the test.
        for (int turn = 0;
             turn < 20 && sheet.model()->phase().kind == csv::ImportPhase::Kind::resolving;
             ++turn) {
            m_app->executor().runBackground();
            m_app->executor().runMain();
        }
    }

private slots:
    // A fresh sample for each test and each data row, so holdings made by one lot import cannot be
    // found by the next.
    void init() { openSample(); }
    void cleanup() { closeAll(); }

    void classificationsApplyToEveryHoldingAndSurviveASave() {
        // Opened from one folder, the classifications reach the holdings of every folder.
        m_window->windowState().setSidebarSelection(
            SidebarSelection::folder(folderNamed("Accounts")));
        auto* sheet = openFromMenu<ui::TaxClassificationImportSheet>(
            QStringLiteral("Tax Classifications (CSV)"));
        QVERIFY(sheet);
        QVERIFY(!sheet->confirmButton()->isEnabled());
        // One line for each outcome: vti in lower case with shares that add up to 100, AAPL with
        // blanks, JNJ at 60 + 50 = 110, ZZZZ which nobody holds, AGG with a figure that is no
        // number, and a line of commas that gives no row.
        chooseCsv(*sheet, QStringLiteral("classifications.csv"),
                  "Ticker,Qualified %,LT Capital Gains,ROC\n"
                  "vti,85.4%,0.2,14.4\n"
                  "AAPL,100,,\n"
                  "JNJ,60,50,0\n"
                  "ZZZZ,10,0,0\n"
                  "AGG,n/a,0,0\n"
                  ",,,\n");
        sheet->confirmButton()->click();

        ui::TaxClassificationConfirmationList* list = sheet->list();
        QVERIFY(list);
        QCOMPARE(sheet->currentScreen(), list);
        QCOMPARE(list->findChild<QLabel*>(QStringLiteral("importSummary"))->text(),
                 QStringLiteral("5 rows parsed"));
        QCOMPARE(
            list->findChild<ui::ImportLinesButton*>(QStringLiteral("importSkippedLines"))->text(),
            QStringLiteral("1 line skipped"));
        // AGG is among the three beside VTI and AAPL: a figure that cannot be read is only a
        // warning, while a total above 100% is an error and keeps JNJ out.
        QCOMPARE(list->willApply()->text(0), QStringLiteral("Will Apply (3)"));
        QVERIFY(list->willApply()->isExpanded());
        QCOMPARE(list->errors()->text(0), QStringLiteral("Errors (1)"));
        QVERIFY(list->errors()->isExpanded());
        QCOMPARE(list->notFound()->text(0), QStringLiteral("Not Found (1)"));
        // The groups that need attention or will change something start open; symbols that are not
        // held start closed.
        QVERIFY(!list->notFound()->isExpanded());
        // One label for each symbol that will apply, in the order VTI, AAPL, AGG. Their sum, 2 + 1
        // + 1, is the 4 on the confirm button.
        QCOMPARE(labelTexts(list, QStringLiteral("taxClassificationItemCount")),
                 QStringList({"2 items", "1 item", "1 item"}));
        QCOMPARE(labelTexts(list, QStringLiteral("taxClassificationError")),
                 QStringList({"Total allocation is 110% (exceeds 100%)"}));
        QCOMPARE(labelTexts(list, QStringLiteral("taxClassificationWarning")),
                 QStringList({"Could not parse qualified: \"n/a\""}));

        // VTI is held twice; the row with a warning waits for the box.
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("Apply to 4 Items"));
        QVERIFY(!sheet->confirmButton()->isEnabled());
        QCOMPARE(list->warningsAcknowledgement()->text(),
                 QStringLiteral("Apply 1 symbol with warnings"));
        list->warningsAcknowledgement()->click();
        QVERIFY(sheet->confirmButton()->isEnabled());
        sheet->confirmButton()->click();
        // This counts symbols where the button counted items. The two skipped are JNJ and ZZZZ;
        // the line of commas was never a row.
        QCOMPARE(testing::outcomeText(sheet), QStringLiteral("3 symbols applied, 2 skipped."));
        QVERIFY(!sheet->confirmButton()->isVisible());
        QCOMPARE(m_window->context().undoStack().undoText(),
                 QStringLiteral("Import Tax Classifications"));

        reopen(m_app->path(QStringLiteral("Classified.tallyfern")));
        // The file has "vti", so finding the rule under "VTI" shows that the import matched
        // without regard to case.
        const auto vti = itemsWithSymbol("VTI");
        QCOMPARE(vti.size(), std::size_t{2});
        for (const Item& item : vti) {
            QVERIFY(item.taxRule);
            const auto& allocation = item.taxRule->allocation();
            // The fallback of -1 can be no real share, so a category that is absent fails the
            // comparison instead of passing for zero. Percent::unclamped lets such a value exist.
            // 85.4 is stored as 85, in whole percents.
            QCOMPARE(allocation.valueOr(IncomeTaxCategory::qualifiedDividend,
                                        Percent::unclamped(Decimal(-1))),
                     Percent(85));
            // 0.2 is read as 0.2 percent and not as the fraction for 20, and it rounds to 0. The
            // category is still there, or the fallback would have come back.
            QCOMPARE(allocation.valueOr(IncomeTaxCategory::capitalGains,
                                        Percent::unclamped(Decimal(-1))),
                     Percent(0));
            QCOMPARE(allocation.valueOr(IncomeTaxCategory::returnOfCapital,
                                        Percent::unclamped(Decimal(-1))),
                     Percent(14));
        }
        // at(0) throws if the sample no longer holds the symbol, so a missing holding cannot pass
        // for one without a rule.
        QVERIFY(!itemsWithSymbol("JNJ").at(0).taxRule);
        // AGG counted as applied, but an unreadable figure and two zeros leave no rule on the
        // holding.
        QVERIFY(!itemsWithSymbol("AGG").at(0).taxRule);
    }

    void taxImportsNeedASelectedFolder_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("tax lots") << QStringLiteral("Tax Lots (CSV)");
        QTest::newRow("tax classifications") << QStringLiteral("Tax Classifications (CSV)");
    }

    void taxImportsNeedASelectedFolder() {
        QFETCH(QString, command);
        m_window->windowState().setSidebarSelection(SidebarSelection::dashboard());
        // Asking for the common base class finds a sheet of either kind, so one test body serves
        // both commands, and null means that no import sheet opened at all.
        QCOMPARE(openFromMenu<ui::ImportSheetFrame>(command), nullptr);
        auto* alert = m_window->findChild<QMessageBox*>(QStringLiteral("noFolderSelectedAlert"));
        QVERIFY(alert);
        QVERIFY(alert->isVisible());
        QCOMPARE(alert->windowModality(), Qt::ApplicationModal);
        QCOMPARE(alert->informativeText(),
                 QStringLiteral("Please select a folder before importing."));
        alert->button(QMessageBox::Ok)->click();
    }

    // The list offers each lot as its fields stand unless the file says otherwise, and shows a
    // symbol with a lot that reads two ways among the errors: never a note's digits as part of a
    // price.
    void taxLotsReadAsWrittenOrAreErrors_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("groups"); // "SYMBOL: summary", or "SYMBOL: error"
        // Five fields under five headers: the price is 250 and 007 is the note, so 10 shares make
        // $2,500.00. Joined as 250,007 the total would be $2,500,070.00.
        QTest::newRow("a note led by zero")
            << QByteArray("Date,Symbol,Shares,Price,Notes\n2024-02-02,VTI,10,250,007\n")
            << QStringList{"VTI: 1 lot \u00B7 10 sh \u00B7 avg $250.00 \u00B7 $2,500.00"};
        // SCHD has six fields under five headers. It can be 722 shares at 819.01 with the note
        // 9794 and a spare blank, or 722,819.01 shares at 9794 with a blank note. AAPL and VTI fit
        // the header, and their totals follow: 641 x 960.58 = 615,731.78 and 210 x 40.12 =
        // 8,425.20.
        QTest::newRow("a blank of its own after a lot that reads two ways")
            << QByteArray("Date,Symbol,Shares,Price,Notes\n2024-01-06,AAPL,641,960.58,8539\n"
                          "2024-02-25,SCHD,722,819.01,9794,\n2024-05-10,VTI,210,40.12,\n")
            << QStringList{"AAPL: 1 lot \u00B7 641 sh \u00B7 avg $960.58 \u00B7 $615,731.78",
                           "SCHD: error",
                           "VTI: 1 lot \u00B7 210 sh \u00B7 avg $40.12 \u00B7 $8,425.20"};
        // The quoted "1,250.00" makes the bare $1,260.00 doubtful: it could be $1 with the note
        // 260.00. One doubtful lot puts the whole symbol among the errors, its good lot included.
        // BND comes first because the groups are sorted by symbol and not by their place in the
        // file.
        QTest::newRow("a price typed bare beside a quoted one")
            << QByteArray("Date,Symbol,Shares,Price,Notes\n2024-01-02,VTI,10,\"1,250.00\",ok\n"
                          "2024-02-02,VTI,5,$1,260.00\n2024-02-03,BND,4,70.10,\n")
            << QStringList{"BND: 1 lot \u00B7 4 sh \u00B7 avg $70.10 \u00B7 $280.40", "VTI: error"};
        // 1500 without a comma shows how this file writes thousands, so the second lot costs $25
        // and 100.50 is its note. The total is 1,500 x 12 + 10 x 25 = 18,250, and divided by 1,510
        // shares the average rounds to 12.09.
        QTest::newRow("thousands written without a comma")
            << QByteArray("Date,Symbol,Shares,Price,Notes\n2024-01-02,VTI,1500,$12,\n"
                          "2024-02-02,VTI,10,$25,100.50\n")
            << QStringList{"VTI: 2 lots \u00B7 1,510 sh \u00B7 avg $12.09 \u00B7 $18,250.00"};
        // The header ends in a blank column too, so the blank at the end of each line has a place
        // and makes no line doubtful, even beside quoted thousands.
        QTest::newRow("every line ending in a blank beside quoted figures")
            << QByteArray("Date,Symbol,Shares,Price,Cost Basis,\n"
                          "2024-01-02,MSFT,10,415.20,\"4,152.00\",\n"
                          "2024-02-03,AAPL,25,182.40,\"4,560.00\",\n"
                          "2024-03-04,VTI,3,250.00,750.00,\n")
            << QStringList{"AAPL: 1 lot \u00B7 25 sh \u00B7 avg $182.40 \u00B7 $4,560.00",
                           "MSFT: 1 lot \u00B7 10 sh \u00B7 avg $415.20 \u00B7 $4,152.00",
                           "VTI: 1 lot \u00B7 3 sh \u00B7 avg $250.00 \u00B7 $750.00"};
    }
    void taxLotsReadAsWrittenOrAreErrors() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, groups);
        m_window->windowState().setSidebarSelection(
            SidebarSelection::folder(folderNamed("Investments")));
        auto* sheet = openFromMenu<ui::TaxLotImportSheet>(QStringLiteral("Tax Lots (CSV)"));
        QVERIFY(sheet);
        chooseCsv(*sheet, QStringLiteral("lots.csv"), text);
        sheet->confirmButton()->click();
        // The list is not there until the look-up has ended, found or not, so this has to come
        // before list() is asked for.
        waitForNames(*sheet);
        testing::AppFixture::settle();
        ui::TaxLotConfirmationList* list = sheet->list();
        QVERIFY(list);
        QStringList shown;
        for (const csv::ParsedSymbolGroup& group : sheet->model()->groups()) {
            // Rows are found by symbol, so the test does not depend on how the tree arranges its
            // sections.
            QTreeWidgetItem* item = list->groupItem(group.symbol);
            QVERIFY(item);
            const bool error =
                item->parent() == list->section(ui::TaxLotConfirmationList::Section::errors);
            shown << QString::fromStdString(group.symbol) + QStringLiteral(": ") +
                         (error ? QStringLiteral("error")
                                : item->text(ui::TaxLotConfirmationList::summaryColumn));
        }
        // The order counts as well: the groups come sorted by symbol.
        QCOMPARE(shown, groups);
    }

    void taxLotsBecomeHoldingsOfTheFolderAndSurviveASave() {
        const std::string investments = folderNamed("Investments");
        m_window->windowState().setSidebarSelection(SidebarSelection::folder(investments));
        auto* sheet = openFromMenu<ui::TaxLotImportSheet>(QStringLiteral("Tax Lots (CSV)"));
        QVERIFY(sheet);
        // The lots give a cost and no price, so prices have to be worked out. SCHD comes in two
        // spellings, TSLA is bought and sold again, PLTR has a date that does not exist, and the
        // last line stops after the symbol.
        chooseCsv(*sheet, QStringLiteral("lots.csv"),
                  "Date Acquired,Ticker,Qty,Cost Basis,Memo\n"
                  "2021,SCHD,4,800,first buy\n"
                  "2022-03-10,schd,6,\"1,290.00\",\n"
                  "2023-05-01,TSLA,10,2400,\n"
                  "2023-11-20,TSLA,-10,2600,sold all\n"
                  "2024-02-30,PLTR,5,2500,\n"
                  "2024-07-01,VTI\n");
        sheet->confirmButton()->click();
        // The names are looked up in the background; offline none is found.
        QCOMPARE(sheet->model()->phase().kind, csv::ImportPhase::Kind::resolving);
        // A look-up that is running cannot be cancelled from the sheet.
        QVERIFY(!sheet->cancelButton()->isVisible());
        waitForNames(*sheet);
        testing::AppFixture::settle();

        ui::TaxLotConfirmationList* list = sheet->list();
        QVERIFY(list);
        QCOMPARE(sheet->currentScreen(), list);
        // The five lots are two of SCHD, two of TSLA and one of PLTR. Both spellings of SCHD are
        // one symbol, and the short VTI line counts only as skipped.
        QCOMPARE(list->findChild<QLabel*>(QStringLiteral("importSummary"))->text(),
                 QStringLiteral("3 symbols, 5 tax lots"));
        QCOMPARE(
            list->findChild<ui::ImportLinesButton*>(QStringLiteral("importSkippedLines"))->text(),
            QStringLiteral("1 line skipped"));
        using Section = ui::TaxLotConfirmationList::Section;
        // No name was found, so no symbol can be clean. Each symbol stands in one section only:
        // PLTR under errors and TSLA under no shares, although their names are missing too.
        QVERIFY(list->section(Section::clean)->isHidden());
        QCOMPARE(list->section(Section::missingName)->text(0), QStringLiteral("Missing Name (1)"));
        QCOMPARE(list->section(Section::noShares)->text(0), QStringLiteral("No Shares (1)"));
        QCOMPARE(list->section(Section::errors)->text(0), QStringLiteral("Errors (1)"));
        QVERIFY(list->section(Section::errors)->isExpanded());
        QVERIFY(!list->section(Section::missingName)->isExpanded());
        // Only SCHD can be imported: a missing name does not prevent it, but a balance of zero
        // shares or an error does.
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("Import 1 Symbols"));
        QVERIFY(!sheet->confirmButton()->isEnabled());

        // The issues of the error group, under the note that its name was not found.
        QFrame* issues = list->showIssues("PLTR");
        QVERIFY(issues);
        QCOMPARE(issues->findChild<QLabel*>(QStringLiteral("importLinesNote"))->text(),
                 QStringLiteral("Symbol not found \u2014 name could not be resolved."));
        const auto texts = issues->findChildren<QLabel*>();
        // 2024 is a leap year, but February still ends on the 29th, so this date is refused and
        // not moved into March.
        QVERIFY(std::any_of(texts.begin(), texts.end(), [](QLabel* l) {
            return l->text() == QStringLiteral("Could not parse date: \"2024-02-30\"");
        }));
        issues->close();
        // A symbol without issues whose name was not found has only the note.
        QFrame* note = list->showIssues("SCHD");
        QVERIFY(note);
        QVERIFY(note->findChild<QLabel*>(QStringLiteral("importLinesNote")));
        const auto noteTexts = note->findChildren<QLabel*>();
        // Issues are shown under a "Line" label, so the absence of one means that the popup holds
        // no issue.
        QVERIFY(std::none_of(noteTexts.begin(), noteTexts.end(), [](QLabel* l) {
            return l->text().startsWith(QStringLiteral("Line "));
        }));
        note->close();

        // A typed name stays where it is; unticking moves the row to the skipped section and
        // ticking brings it back.
        QLineEdit* name = nullptr;
        // The name fields share one object name, and the accessible name, which is the symbol,
        // tells them apart.
        for (QLineEdit* field : list->findChildren<QLineEdit*>(QStringLiteral("taxLotNameField"))) {
            if (field->accessibleName() == QStringLiteral("SCHD")) {
                name = field;
            }
        }
        QVERIFY(name);
        // Typed as key events, so the edit takes the same path as a user's; setText would not emit
        // textEdited.
        QTest::keyClicks(name, QStringLiteral("Schwab Dividend"));
        // Index 1 is SCHD, between PLTR and TSLA in the sorted groups.
        QCOMPARE(sheet->model()->groups()[1].editedName,
                 std::optional<std::string>("Schwab Dividend"));
        QTreeWidgetItem* schd = list->groupItem("SCHD");
        // The same item pointer is used after each change of the box, so the item has to be moved
        // between the sections and not made anew.
        schd->setCheckState(ui::TaxLotConfirmationList::markColumn, Qt::Unchecked);
        QCOMPARE(schd->parent()->text(0), QStringLiteral("Skipped (1)"));
        // PLTR and TSLA were never in the count, so unticking SCHD brings it from 1 to 0.
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("Import 0 Symbols"));
        schd->setCheckState(ui::TaxLotConfirmationList::markColumn, Qt::Checked);
        QCOMPARE(schd->parent(), list->section(Section::missingName));

        QCOMPARE(list->errorsAcknowledgement()->text(),
                 QStringLiteral("Skip 1 symbol with errors"));
        list->errorsAcknowledgement()->click();
        QVERIFY(sheet->confirmButton()->isEnabled());
        sheet->confirmButton()->click();
        // PLTR and TSLA are the two skipped.
        QCOMPARE(testing::outcomeText(sheet), QStringLiteral("1 symbol imported, 2 skipped."));
        QCOMPARE(m_window->context().undoStack().undoText(), QStringLiteral("Import Tax Lots"));

        reopen(m_app->path(QStringLiteral("Lots.tallyfern")));
        const ScenarioStore& store = m_window->session().store();
        // A single holding means that "SCHD" and "schd" were merged, here seen in the saved
        // document.
        const auto schdItems = itemsWithSymbol("SCHD");
        QCOMPARE(schdItems.size(), std::size_t{1});
        const Item& holding = schdItems[0];
        QCOMPARE(holding.name, std::string("Schwab Dividend"));
        QCOMPARE(holding.folderId, folderNamed("Investments"));
        // Two lots were imported, so the holding keeps a history that adds up.
        QCOMPARE(holding.shareHistory, ShareHistory::cumulative);
        const auto shares = store.shares(holding.itemId);
        QCOMPARE(shares.size(), std::size_t{2});
        // A bare year becomes 1 January for a lot, and yearOnly records that the day was not
        // given.
        QCOMPARE(shares[0].day(), Day(2021, 1, 1));
        QCOMPARE(shares[0].yearOnly(), std::optional<bool>(true));
        // 800 paid for 4 shares gives 200 each; for the second lot 1,290 / 6 = 215.
        QCOMPARE(shares[0].price(), Decimal(200));
        QCOMPARE(shares[0].notes(), std::optional<std::string>("first buy"));
        QCOMPARE(shares[1].price(), Decimal(215));
        // The box for watching dividends was left as it was, and the holding got its rule, so
        // watching is on unless it is turned off.
        QVERIFY(store.noticeRule(holding.itemId, NoticeType::dividendChange));
        QVERIFY(itemsWithSymbol("TSLA").empty());
        QVERIFY(itemsWithSymbol("PLTR").empty());
    }

    void watchingDividendsChecksTheNewHolding_data() {
        // Both ways run on the same file and quote, so the box alone accounts for the difference.
        QTest::addColumn<bool>("watch");
        QTest::newRow("watched: a rule that has seen the dividend") << true;
        QTest::newRow("not watched: no rule") << false;
    }
    void watchingDividendsChecksTheNewHolding() {
        QFETCH(bool, watch);
        // Fetched at the moment of the import (the test clock stands still): the notices take a
        // quote no older than the rule.
        m_app->quotes().setProvider(std::make_shared<DividendProvider>(m_app->clock().now()));
        m_window->windowState().setSidebarSelection(
            SidebarSelection::folder(folderNamed("Investments")));
        auto* sheet = openFromMenu<ui::TaxLotImportSheet>(QStringLiteral("Tax Lots (CSV)"));
        QVERIFY(sheet);
        // A file without a header and with a single lot, which is enough for the provider to be
        // asked about the symbol.
        chooseCsv(*sheet, QStringLiteral("schd.csv"), "2021,SCHD,4,200\n");
        sheet->confirmButton()->click();
        waitForNames(*sheet);
        ui::TaxLotConfirmationList* list = sheet->list();
        QVERIFY(list);
        // The provider knows the name, so the symbol is clean, and the import needs neither a
        // typed name nor an acknowledgement.
        QCOMPARE(list->section(ui::TaxLotConfirmationList::clean)->text(0),
                 QStringLiteral("Looks Good (1)"));
        // Clicks only when the box differs from what the row wants, so the test holds whichever
        // state the box starts in.
        if (list->watchDividends()->isChecked() != watch) {
            list->watchDividends()->click();
        }
        sheet->confirmButton()->click();
        QCOMPARE(testing::outcomeText(sheet), QStringLiteral("1 symbol imported, 0 skipped."));

        const auto holdings = itemsWithSymbol("SCHD");
        QCOMPARE(holdings.size(), std::size_t{1});
        // With nothing typed, the name found by the look-up becomes the name of the holding.
        QCOMPARE(holdings[0].name, std::string("Schwab US Dividend Equity ETF"));
        const auto rule =
            m_window->session().store().noticeRule(holdings[0].itemId, NoticeType::dividendChange);
        // Without watching there must be no rule at all, not one that is switched off.
        QCOMPARE(rule.has_value(), watch);
        if (rule) {
            // The dividend known at the import is recorded as already seen, so only a later change
            // from 0.99 is news.
            QCOMPARE(rule->lastSeenDividendValue, std::optional<Decimal>(Decimal::precise("0.99")));
        }
    }

    void anUnreadableFileEndsOnTheErrorScreen() {
        m_window->windowState().setSidebarSelection(
            SidebarSelection::folder(folderNamed("Investments")));
        auto* sheet = openFromMenu<ui::TaxClassificationImportSheet>(
            QStringLiteral("Tax Classifications (CSV)"));
        QVERIFY(sheet);
        // The byte E9 needs continuation bytes in UTF-8, and a comma follows it instead, so the
        // whole file is refused and no line of it is offered.
        chooseCsv(*sheet, QStringLiteral("latin1.csv"), "Symbol,Qualified\nCAF\xE9,5\n");
        sheet->confirmButton()->click();
        // Only the start is compared, as the reason after it is checked in the tests of the other
        // imports.
        QVERIFY(testing::outcomeText(sheet).startsWith(QStringLiteral("Could not read file: ")));
        QVERIFY(!sheet->confirmButton()->isVisible());
        QVERIFY(!sheet->cancelButton()->isVisible());
    }
};

TALLYFERN_WIDGET_TEST(TaxImportSheetsTest)
#include "TaxImportSheetsTest.moc"
