// The expense and balance-history imports as a user meets them: from the File menu of the sample
// household, through the confirmation list, to a saved document that has the result when it is
// opened again.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/imports/ImportSheetTest.h"

#include "Model/Records/EditRule.h"
#include "Model/Store/DocumentPackage.h"
#include "Tallyfern/components/EditGuardHashing.h"
#include "Tallyfern/components/EditGuardPrompt.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/imports/ExpenseConfirmationList.h"
#include "Tallyfern/imports/ExpenseImportSheet.h"
#include "Tallyfern/imports/ImportLinesButton.h"
#include "Tallyfern/imports/SnapshotConfirmationList.h"
#include "Tallyfern/imports/SnapshotImportSheet.h"
#include "Tallyfern/imports/logic/ExpenseImportModel.h"
#include "Tallyfern/imports/logic/SnapshotImportModel.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QUndoStack>

#include <memory>

using namespace tallyfern;

// Runs the expense and snapshot imports through their real sheets and checks what reaches the
// document. A test picks a sidebar selection where the import needs one, opens the sheet, chooses
// a CSV file and clicks the confirm button twice: the first click reads the file and shows the
// list, the second writes the accepted rows. Rows with errors hold the second click back until the
// acknowledgement box is ticked. Expenses in an unlocked document are written by the time that
// click returns, while snapshots wait for queued work that the test runs by hand. A reopen
// replaces m_window, so stored data is then read through the new window.
class ImportSheetsTest : public testing::ImportSheetTest {
    Q_OBJECT

private slots:
    // QtTest calls this before each test and before each data row, so no row sees what an earlier
    // one imported. If the sample fails to open, the test itself is not run.
    void init() { openSample(); }
    // Runs after a failed test as well, when a sheet may still be open, and closes the documents
    // before the fixture behind them is destroyed.
    void cleanup() { closeAll(); }

    void expensesNeedASelectedFolder() {
        m_window->windowState().setSidebarSelection(SidebarSelection::dashboard());
        // A null result alone would also fit a missing or disabled menu entry, which openFromMenu
        // reports the same way. The alert checked next proves that the command ran and refused.
        QCOMPARE(openFromMenu<ui::ExpenseImportSheet>(QStringLiteral("Expenses (CSV)")), nullptr);
        auto* alert = m_window->findChild<QMessageBox*>(QStringLiteral("noFolderSelectedAlert"));
        QVERIFY(alert);
        QVERIFY(alert->isVisible());
        QCOMPARE(alert->windowModality(), Qt::ApplicationModal);
        QCOMPARE(alert->text(), QStringLiteral("No Folder Selected"));
        QCOMPARE(alert->informativeText(),
                 QStringLiteral("Please select a folder before importing."));
        // The alert is application modal, so it has to be answered before the next import is
        // opened from the menu.
        alert->button(QMessageBox::Ok)->click();

        // The snapshot import needs no folder.
        auto* sheet = openFromMenu<ui::SnapshotImportSheet>(QStringLiteral("Snapshots (CSV)"));
        QVERIFY(sheet);
        // A dismissed alert may still be a child of the window until it is deleted, so both "gone"
        // and "present but hidden" are accepted.
        QVERIFY(!m_window->findChild<QMessageBox*>(QStringLiteral("noFolderSelectedAlert")) ||
                !m_window->findChild<QMessageBox*>(QStringLiteral("noFolderSelectedAlert"))
                     ->isVisible());
        sheet->reject();
    }

    void expensesAreImportedIntoTheFolderAndSurviveASave() {
        // folderNamed gives an empty string when no folder has the name. Checking it here keeps a
        // renamed sample folder from showing up later as a puzzling import failure.
        const std::string expenses = folderNamed("Expenses");
        QVERIFY(!expenses.empty());
        // The selection has to be made before the sheet opens, because it decides the folder that
        // the expenses go into.
        m_window->windowState().setSidebarSelection(SidebarSelection::folder(expenses));
        auto* sheet = openFromMenu<ui::ExpenseImportSheet>(QStringLiteral("Expenses (CSV)"));
        QVERIFY(sheet);
        QVERIFY(!sheet->confirmButton()->isEnabled());
        // Each line has its own part: two good expenses, one of them with a quoted thousands
        // comma, then Mystery, which becomes a row with an issue, and Bad, which has three fields
        // under four headers and becomes no row at all.
        chooseCsv(*sheet, QStringLiteral("bills.csv"),
                  "Name,Category,Frequency,Amount\n"
                  "Piano lessons,Kids,monthly,$120.00\n"
                  "Boat slip,Leisure,yearly,\"1,800\"\n"
                  "Mystery,,weekly,5\n"
                  "Bad,,monthly\n");
        QVERIFY(sheet->confirmButton()->isEnabled());
        sheet->confirmButton()->click();

        ui::ExpenseConfirmationList* list = sheet->list();
        QVERIFY(list);
        QCOMPARE(sheet->currentScreen(), list);
        // Mystery counts among the three expenses although it cannot be imported, and its empty
        // category is not counted beside Kids and Leisure. The line of Bad is in neither number,
        // only in the skipped lines below.
        QCOMPARE(list->findChild<QLabel*>(QStringLiteral("importSummary"))->text(),
                 QStringLiteral("3 expenses, 2 categories"));
        QCOMPARE(
            list->findChild<ui::ImportLinesButton*>(QStringLiteral("importSkippedLines"))->text(),
            QStringLiteral("1 line skipped"));
        // Two is the three rows less Mystery. The button stays disabled, although two rows are
        // ready, until the skipping of the third is acknowledged.
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("Import 2 Expenses"));
        QVERIFY(!sheet->confirmButton()->isEnabled());

        // Clearing a row's box moves it to the skipped group in place; ticking brings it back.
        ui::ExpenseRowsModel* model = list->rows();
        // Attached before the first change, so that it follows the signals of both moves below and
        // reports a breach of the item model rules as a failure of this test.
        QAbstractItemModelTester tester(model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto& rows = sheet->model()->rows();
        // A persistent index follows its row from one group to the other, where a plain
        // QModelIndex would go stale. The ids in rows keep the order of the file: 0 is Piano
        // lessons, 1 Boat slip, 2 Mystery.
        const QPersistentModelIndex boat = list->rowIndex(rows[1].id);
        const QModelIndex ready = boat.parent();
        QVERIFY(model->setData(boat, Qt::Unchecked, Qt::CheckStateRole));
        // The index stays valid only if the model moves the row. Removing it and inserting a new
        // one would lose the index, and with it a view's selection or current row.
        QVERIFY(boat.isValid());
        QVERIFY(boat.parent() != ready);
        // The group titles carry live counts: of the two ready rows one has moved, so each group
        // now shows 1.
        QCOMPARE(boat.parent().data().toString(), QStringLiteral("Skipped (1)"));
        QCOMPARE(boat.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(ready.data().toString(), QStringLiteral("Ready to Import (1)"));
        // The group that gained its first row has to be shown and open, or the row would seem to
        // vanish when its box is cleared.
        QVERIFY(!list->tree()->isRowHidden(boat.parent().row(), QModelIndex()));
        QVERIFY(list->tree()->isExpanded(boat.parent()));
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("Import 1 Expenses"));
        QVERIFY(model->setData(boat, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(boat.parent(), ready);
        // Row 1 is the old place, behind Piano lessons at row 0.
        QCOMPARE(boat.row(), 1);
        QCOMPARE(boat.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(!ready.parent().isValid());
        // An emptied group keeps its row in the model and is only hidden in the tree, so the
        // top-level positions of the other groups do not shift.
        QVERIFY(list->tree()->isRowHidden(model->groupIndex(csv::ExpenseRowGroup::skipped).row(),
                                          QModelIndex()));

        // The row with issues has no box, and its button lists the issue after its line number.
        const QModelIndex mystery = list->rowIndex(rows[2].id);
        QVERIFY(!(mystery.flags() & Qt::ItemIsUserCheckable));
        QVERIFY(!mystery.data(Qt::CheckStateRole).isValid());
        QCOMPARE(mystery.parent().data().toString(), QStringLiteral("Errors (1)"));
        QTreeView* tree = list->tree();
        // The click point joins two sources: the header gives the left edge of the info column, 10
        // pixels inside which the click lands, and the row's rectangle gives the height.
        // visualRect is empty for a row in a collapsed group, so this also relies on the errors
        // group being open.
        const QPoint infoCell(
            tree->header()->sectionViewportPosition(ui::ExpenseConfirmationList::infoColumn) + 10,
            tree->visualRect(mystery).center().y());
        // Item views take mouse events on their viewport, so the click goes there and not to the
        // tree. The popup is looked up as a child of that viewport too.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, infoCell);
        auto* popup = tree->viewport()->findChild<QFrame*>(QStringLiteral("importLinesPopup"));
        QVERIFY(popup);
        QVERIFY(popup->isVisible());
        const auto texts = popup->findChildren<QLabel*>();
        QVERIFY(std::any_of(texts.begin(), texts.end(),
                            [](QLabel* l) { return l->text() == QStringLiteral("Line 4:"); }));
        QVERIFY(std::any_of(texts.begin(), texts.end(), [](QLabel* l) {
            return l->text() == QStringLiteral("Issues for Mystery");
        }));
        popup->close();

        QCOMPARE(list->acknowledgement()->text(), QStringLiteral("Skip 1 expense with errors"));
        list->acknowledgement()->click();
        QVERIFY(sheet->confirmButton()->isEnabled());
        // A QPointer turns null when its object is deleted, so the test can ask whether the list
        // is gone without touching the raw pointer, which dangles after the next click.
        const QPointer<ui::ExpenseConfirmationList> shownList(list);
        sheet->confirmButton()->click();
        // The one skipped is Mystery. The line of Bad never became a row and is reported apart
        // from this count.
        QCOMPARE(testing::outcomeText(sheet), QStringLiteral("2 expenses imported, 1 skipped."));
        QVERIFY(!sheet->confirmButton()->isVisible());
        QCOMPARE(m_window->context().undoStack().undoText(), QStringLiteral("Import Expenses"));
        // The rows and their list are let go once written; the summary keeps its counts and the
        // line the file dropped.
        QVERIFY(shownList.isNull());
        QCOMPARE(sheet->list(), nullptr);
        QVERIFY(sheet->model()->rows().empty());
        auto* skipped = sheet->currentScreen()->findChild<ui::ImportLinesButton*>(
            QStringLiteral("importSkippedLines"));
        QVERIFY(skipped);
        QCOMPARE(skipped->text(), QStringLiteral("1 line skipped"));
        sheet->doneButton()->click();
        QVERIFY(!sheet->isVisible());

        // The old window, its sheet and any pointer into them end here; what follows is read from
        // the file just saved.
        reopen(m_app->path(QStringLiteral("Imported.tallyfern")));
        const ScenarioStore& store = m_window->session().store();
        const auto piano =
            std::find_if(store.items().begin(), store.items().end(),
                         [](const Item& item) { return item.name == "Piano lessons"; });
        QVERIFY(piano != store.items().end());
        QCOMPARE(piano->folderId, folderNamed("Expenses"));
        QCOMPARE(piano->payments.size(), std::size_t{1});
        QCOMPARE(piano->payments[0].amount(), Decimal(120));
        // The category of the CSV file arrives as a tag of the item.
        QCOMPARE(store.tagsFor(piano->itemId).size(), std::size_t{1});
        QCOMPARE(store.tagsFor(piano->itemId)[0].name, std::string("Kids"));
    }

    // The lists offer each row as its fields stand unless the file says otherwise, and show a
    // row that reads two ways as an error: never a note's digits as part of the amount.
    void expenseRowsReadAsWrittenOrAreErrors_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("amounts"); // row by row; "error" for a row with an issue
        // Each line has as many fields as the header, so a comma always parts two fields: "13,007"
        // is the amount 13 with the note 007, not thirteen thousand and seven, and "$298,500" is
        // 298 with the note 500.
        QTest::newRow("notes of digits after the amount")
            << QByteArray("Name,Frequency,Amount,Notes\nGym,Monthly,13,007\n"
                          "Pool,Monthly,$298,500\nRent,Monthly,$131,\n")
            << QStringList{"$13.00", "$298.00", "$131.00"};
        // Gym has five fields under four headers. It can be 50 with the note 100 and a spare
        // blank, or 50,100 with a blank note, so it is an error. Tea has four fields and stays
        // readable in spite of the row before it.
        QTest::newRow("a blank of its own after a row that reads two ways")
            << QByteArray("Name,Frequency,Amount,Notes\nRent,monthly,900,flat\n"
                          "Gym,monthly,50,100,\nTea,monthly,20,\n")
            << QStringList{"$900.00", "error", "$20.00"};
        QTest::newRow("the same with \"$\" before the amounts")
            << QByteArray("Name,Frequency,Amount,Notes\nRent,monthly,$900,flat\n"
                          "Gym,monthly,$50,100,\nTea,monthly,$20,\n")
            << QStringList{"$900.00", "error", "$20.00"};
        // Gym has six fields under five headers: either 1 with the note 007 and one blank too
        // many, or 1,007 followed by two blanks. Big fits the header exactly and is shown with a
        // comma that the file does not have.
        QTest::newRow("a note led by zero that ends in a blank of its own")
            << QByteArray("Name,Frequency,Amount,Notes,Category\nBig,Monthly,1804,,\n"
                          "Gym,Monthly,1,007,,\n")
            << QStringList{"$1,804.00", "error"};
        // Car fits the four headers as $1 with the note 050.00, but the quoted "1,200" shows that
        // this file writes thousands with a comma, so $1,050.00 is just as likely.
        QTest::newRow("a sum typed bare beside a quoted one")
            << QByteArray("Name,Frequency,Amount,Notes\nRent,monthly,\"1,200\",flat\n"
                          "Car,monthly,$1,050.00\n")
            << QStringList{"$1,200.00", "error"};
        // $1850 shows that this file writes thousands without a comma, which settles the second
        // row: $69 with the note 284.80, and no error.
        QTest::newRow("thousands written without a comma")
            << QByteArray("Name,Frequency,Amount,Notes\nRent,monthly,$1850,flat\n"
                          "Gym,monthly,$69,284.80\n")
            << QStringList{"$1,850.00", "$69.00"};
    }
    // Runs once for each data row and stops at the list; nothing is written to the store.
    void expenseRowsReadAsWrittenOrAreErrors() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, amounts);
        m_window->windowState().setSidebarSelection(
            SidebarSelection::folder(folderNamed("Expenses")));
        auto* sheet = openFromMenu<ui::ExpenseImportSheet>(QStringLiteral("Expenses (CSV)"));
        QVERIFY(sheet);
        chooseCsv(*sheet, QStringLiteral("expenses.csv"), text);
        sheet->confirmButton()->click();
        ui::ExpenseConfirmationList* list = sheet->list();
        QVERIFY(list);
        QStringList shown;
        for (const csv::ParsedExpenseRow& row : sheet->model()->rows()) {
            const QModelIndex index =
                list->rowIndex(row.id, ui::ExpenseConfirmationList::amountColumn);
            // The group title goes on with a count, as in "Errors (1)", so only its start is
            // compared.
            const bool error =
                index.parent().data().toString().startsWith(QStringLiteral("Errors"));
            shown << (error ? QStringLiteral("error") : index.data().toString());
        }
        // Comparing the whole lists also catches a row that was dropped or added, not just a wrong
        // amount.
        QCOMPARE(shown, amounts);
    }

    void snapshotRowsReadAsWrittenOrAreErrors_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("cash"); // row by row; "error" for a row with an issue
        // The second line fits the four headers as cash 2, debt 600 and no income, but the quoted
        // "1,500" above it makes $2,600.00 possible as well. The cash column shows whole dollars,
        // so the good row has no cents.
        QTest::newRow("a sum typed bare beside a quoted one")
            << QByteArray("Date,Cash,Debt,Income\n2024-01-31,\"1,500\",100,5\n"
                          "2024-02-29,$2,600.00,\n")
            << QStringList{"$1,500", "error"};
        // Without a header no column count settles where an amount ends. $500 and $80 leave no
        // doubt, but "$16,769.42" and "$4,731,297" can each be one sum or the pieces of several.
        QTest::newRow("no header, a sum of money beside another amount's pieces")
            << QByteArray("2024-04-30,$500,$80\n2024-05-31,$550,$82.22,,$16,769.42,$66,596\n"
                          "2024-06-30,$4,731,297,$4,804.01\n")
            << QStringList{"$500", "error", "error"};
        // $7602 shows that thousands go without a comma here, so the later "$69,284.80" is two
        // fields and the row has no issue. Only its cash is compared.
        QTest::newRow("no header, thousands written without a comma")
            << QByteArray("2024-01-28,$7602,,$69,284.80,5.00\n") << QStringList{"$7,602"};
    }
    // No sidebar selection is made first, since this import takes no folder.
    void snapshotRowsReadAsWrittenOrAreErrors() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, cash);
        auto* sheet = openFromMenu<ui::SnapshotImportSheet>(QStringLiteral("Snapshots (CSV)"));
        QVERIFY(sheet);
        chooseCsv(*sheet, QStringLiteral("history.csv"), text);
        sheet->confirmButton()->click();
        ui::SnapshotConfirmationList* list = sheet->list();
        QVERIFY(list);
        QStringList shown;
        for (const csv::ParsedSnapshotRow& row : sheet->model()->rows()) {
            // The issues of the parsed row decide here, where the expense test asks the tree for
            // the row's group.
            shown << (row.issues.empty()
                          ? list->rowItem(row.id)->text(ui::SnapshotConfirmationList::cashColumn)
                          : QStringLiteral("error"));
        }
        QCOMPARE(shown, cash);
        const auto errors = static_cast<qsizetype>(cash.count(QStringLiteral("error")));
        // isVisibleTo asks whether the box would show along with the list, whatever the state of
        // the window around it. The box must be there exactly when a row has an error.
        QCOMPARE(list->errorsAcknowledgement()->isVisibleTo(list), errors > 0);
    }

    void snapshotsAreStoredAndSurviveASave() {
        m_window->windowState().setSidebarSelection(SidebarSelection::notices());
        auto* sheet = openFromMenu<ui::SnapshotImportSheet>(QStringLiteral("Snapshots (CSV)"));
        QVERIFY(sheet);
        // The file starts with a UTF-8 byte-order mark, which must not become part of the first
        // header, and its lines end in CRLF. One row has only a year for its date, the next has an
        // income in brackets, and the last line has no date and gives no row.
        chooseCsv(*sheet, QStringLiteral("history.csv"),
                  "\xEF\xBB\xBF"
                  "Date,Cash,Debt,Investment_Value,Income\r\n"
                  "2019,12000,3000,40000,80000\r\n"
                  "12/31/2020,15000,2500,52000,(5)\r\n"
                  "someday,1\r\n");
        sheet->confirmButton()->click();
        ui::SnapshotConfirmationList* list = sheet->list();
        QVERIFY(list);
        // Both rows are counted, but the year in brackets is that of the one row without an error.
        QCOMPARE(list->findChild<QLabel*>(QStringLiteral("importSummary"))->text(),
                 QStringLiteral("2 snapshots (2019)"));
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("Import 1 Snapshots"));
        QVERIFY(!sheet->confirmButton()->isEnabled());
        QCOMPARE(list->errorsAcknowledgement()->text(),
                 QStringLiteral("Skip 1 snapshot with errors"));
        QTreeWidgetItem* first = list->rowItem(sheet->model()->rows()[0].id);
        // Cash 12,000 plus investments 40,000 less debt 3,000 makes 49,000; the income of 80,000
        // is no part of it.
        QCOMPARE(first->text(ui::SnapshotConfirmationList::netWorthColumn),
                 QStringLiteral("$49,000.00"));
        // The file has no asset column, and a dash keeps "not given" apart from a zero.
        QCOMPARE(first->text(ui::SnapshotConfirmationList::assetColumn), QStringLiteral("\u2014"));
        list->errorsAcknowledgement()->click();
        QVERIFY(sheet->confirmButton()->isEnabled());
        sheet->confirmButton()->click();
        // The year is read and written off the main thread; until it is in place the sheet says
        // so, with a bar and a count of the snapshots prepared, and stays, Escape included.
        QCOMPARE(sheet->currentScreen()
                     ->findChild<QLabel*>(QStringLiteral("importProgressTitle"))
                     ->text(),
                 QStringLiteral("Importing snapshots\u2026"));
        QCOMPARE(sheet->currentScreen()
                     ->findChild<QLabel*>(QStringLiteral("importProgressText"))
                     ->text(),
                 QStringLiteral("0 of 1"));
        const auto* bar = sheet->currentScreen()->findChild<QProgressBar*>();
        QVERIFY(bar);
        // The bar's range is the number of snapshots to import, one here, and not the number of
        // rows in the file.
        QCOMPARE(bar->maximum(), 1);
        QCOMPARE(bar->value(), 0);
        QVERIFY(!sheet->cancelButton()->isVisible());
        // While the write is pending the sheet ignores reject(), so it cannot be closed before its
        // outcome is known.
        sheet->reject();
        QVERIFY(sheet->isVisible());
        // The queued work has not run yet, so the package must still be empty for that year.
        QVERIFY(m_window->session().package()->snapshots(2019).empty());
        // Running the queue by hand lets the test look at the progress screen first and at the
        // outcome after it, without depending on thread timing.
        m_app->runQueuedWork(2, true);
        QCOMPARE(testing::outcomeText(sheet), QStringLiteral("1 snapshot imported, 1 skipped."));
        // The line that gave no row is named under the count, with its reason.
        auto* skipped = sheet->currentScreen()->findChild<ui::ImportLinesButton*>(
            QStringLiteral("importSkippedLines"));
        QVERIFY(skipped);
        QVERIFY(skipped->isVisible());
        QCOMPARE(skipped->text(), QStringLiteral("1 line skipped"));
        skipped->click();
        QVERIFY(skipped->popup());
        const auto lines = skipped->popup()->findChildren<QLabel*>();
        QVERIFY(std::any_of(lines.begin(), lines.end(),
                            [](QLabel* l) { return l->text() == QStringLiteral("Line 7:"); }));
        skipped->popup()->close();
        // The snapshots go to the package and not through the store, so the document has to be
        // marked as edited for them too.
        QVERIFY(m_window->session().isEdited());

        reopen(m_app->path(QStringLiteral("History.tallyfern")));
        const auto stored = m_window->session().package()->snapshots(2019);
        QCOMPARE(stored.size(), std::size_t{1});
        QVERIFY(stored[0].imported);
        // A date given as 2019 alone is stored as the last day of that year.
        QCOMPARE(stored[0].day, Day(2019, 12, 31));
        // The row skipped for its error left nothing behind in its own year.
        QVERIFY(m_window->session().package()->snapshots(2020).empty());
    }

    // A stored year whose file reads but cannot be written back takes no import: the sheet ends
    // on its error screen naming the snapshot that could not be saved and how many were, the year
    // stays as it was, and the other year's snapshot is imported.
    void aYearThatCannotBeWrittenEndsOnTheErrorScreenAndKeepsItsSnapshots() {
        DocumentPackage& package = *m_window->session().package();
        // The returned text of the year's file is kept to compare with at the end. An empty one
        // would mean that the setup failed.
        const std::string yearFile = testing::putUnwritableYear(package);
        QVERIFY(!yearFile.empty());
        auto* sheet = openFromMenu<ui::SnapshotImportSheet>(QStringLiteral("Snapshots (CSV)"));
        QVERIFY(sheet);
        // One row for a year that can be written and one for the year that cannot, so the outcome
        // has to tell the two apart.
        chooseCsv(*sheet, QStringLiteral("history.csv"), "Date,Cash\n2019,100\n2024-05-05,200\n");
        sheet->confirmButton()->click();
        // Neither row has an error, so no acknowledgement is needed before the import.
        QVERIFY(sheet->confirmButton()->isEnabled());
        sheet->confirmButton()->click();
        m_app->runQueuedWork(2, true);

        QCOMPARE(testing::outcomeTitle(sheet), QStringLiteral("1 of 2 Snapshots Imported"));
        QCOMPARE(testing::outcomeText(sheet),
                 QStringLiteral("The snapshot of 2024-05-05 could not be saved in the document. "
                                "What is stored for 2024 is kept as it was. 1 snapshot of another "
                                "year was imported."));
        // The file must match its old text exactly: counting snapshots alone would miss a file
        // that was written anew with the same number.
        QCOMPARE(testing::snapshotFile(package, "2024.plist"), yearFile);
        QCOMPARE(package.snapshots(2024).size(), std::size_t{2});
        QCOMPARE(package.snapshots(2019).size(), std::size_t{1});
        // The 2019 snapshot went in, and that is enough to leave the document with changes to
        // save.
        QVERIFY(m_window->session().isEdited());
        sheet->doneButton()->click();
        QVERIFY(!sheet->isVisible());
    }

    // Figures just under the largest amount a file may hold show whole in the preview, each
    // column as wide as its widest figure: rounded to whole dollars they read
    // $1,000,000,000,000,000, never "$1,000,0…" or a figure cut at its edge.
    void snapshotFiguresShowWholeInTheirColumns() {
        auto* sheet = openFromMenu<ui::SnapshotImportSheet>(QStringLiteral("Snapshots (CSV)"));
        QVERIFY(sheet);
        const QByteArray largest = "999999999999999.99";
        // The first row holds the widest figures and the second has narrow ones, so a column sized
        // by the last row or by its title alone would be found too narrow.
        chooseCsv(*sheet, QStringLiteral("large.csv"),
                  "Date,Cash,Debt,Investment_Value,Asset,Income,Expenses\n2019-12-31," + largest +
                      ",1," + largest + "," + largest + "," + largest + "," + largest +
                      "\n2020-12-31,12,1,3,4,5,6\n");
        sheet->confirmButton()->click();
        ui::SnapshotConfirmationList* list = sheet->list();
        QVERIFY(list);
        // Layout and column sizing may still be queued after the click, and widths measured before
        // they are done would mean nothing.
        testing::AppFixture::settle();
        QTreeWidget* tree = list->tree();
        QVERIFY(tree->isVisible());
        for (const csv::ParsedSnapshotRow& row : sheet->model()->rows()) {
            QTreeWidgetItem* item = list->rowItem(row.id);
            QVERIFY(item);
            // The loop relies on the figure columns being numbered without a gap from net worth to
            // expenses.
            for (int column = ui::SnapshotConfirmationList::netWorthColumn;
                 column <= ui::SnapshotConfirmationList::expensesColumn; ++column) {
                const QString text = item->text(column);
                // text() returns the full string even when the view paints it shortened, so the
                // text is measured in the tree's font against the column. The comparison is strict
                // because a cell needs some room around its text.
                QVERIFY2(tree->fontMetrics().horizontalAdvance(text) <
                             tree->header()->sectionSize(column),
                         qPrintable(QStringLiteral("column %1: %2").arg(column).arg(text)));
            }
        }
        QCOMPARE(list->rowItem(sheet->model()->rows()[0].id)
                     ->text(ui::SnapshotConfirmationList::cashColumn),
                 QStringLiteral("$1,000,000,000,000,000"));
    }

    // The lock guards the write and not the sheet: choosing a file and reading it work as usual,
    // and the PIN is asked for at the second click.
    void aLockedDocumentImportsOnlyAfterThePin() {
        ScenarioStore& store = m_window->session().store();
        // The scenario is changed as a copy and takes effect only through updateScenario, which
        // has to come before lock() so that the PIN and the read-only rule are in place.
        ScenarioInfo info = store.scenario();
        info.pinHash = ui::hashPin("1357");
        info.defaultEditRule = EditRule::readOnly;
        store.updateScenario(info);
        m_window->editGuard().lock();
        const std::size_t before = store.items().size();
        m_window->windowState().setSidebarSelection(
            SidebarSelection::folder(folderNamed("Expenses")));
        auto* sheet = openFromMenu<ui::ExpenseImportSheet>(QStringLiteral("Expenses (CSV)"));
        QVERIFY(sheet);
        // There is no header, so the fields are told by their place. The trailing comma makes a
        // seventh, empty field.
        chooseCsv(*sheet, QStringLiteral("one.csv"), "Gym,,yearly,,,480,\n");
        sheet->confirmButton()->click();
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("Import 1 Expenses"));

        // Cancel at the PIN prompt writes nothing and keeps the list.
        sheet->confirmButton()->click();
        // The prompt need not be up when click() returns, so the check is repeated until it shows
        // or the time runs out.
        QTRY_VERIFY(m_window->pinPrompt()->isVisible());
        m_window->pinPrompt()->answerCancel();
        testing::AppFixture::settle();
        QCOMPARE(store.items().size(), before);
        QCOMPARE(sheet->currentScreen(), sheet->list());

        // The cancelled try left no unlock behind, so the PIN is asked for again.
        sheet->confirmButton()->click();
        QTRY_VERIFY(m_window->pinPrompt()->isVisible());
        m_window->pinPrompt()->field()->setText(QStringLiteral("1357"));
        m_window->pinPrompt()->answerUnlock();
        testing::AppFixture::settle();
        QCOMPARE(store.items().size(), before + 1);
        // The new item is last in the store.
        QCOMPARE(store.items().back().payments[0].amount(), Decimal(480));
        // A yearly expense with no day given gets this as its payment day.
        QCOMPARE(store.items().back().payments[0].occurs(), PaymentOccurs::yearlyLastWeekday());
        QCOMPARE(testing::outcomeText(sheet), QStringLiteral("1 expense imported, 0 skipped."));
        QCOMPARE(sheet->list(), nullptr);
        // Closing the sheet from the summary, as Escape does, closes it as "Done" would.
        sheet->reject();
        QVERIFY(!sheet->isVisible());
    }

    void aFileThatIsNotUtf8EndsOnTheErrorScreen() {
        auto* sheet = openFromMenu<ui::SnapshotImportSheet>(QStringLiteral("Snapshots (CSV)"));
        QVERIFY(sheet);
        // In UTF-8 the byte E9 opens a sequence of three bytes, and the line break after it cannot
        // continue one, so the text is invalid.
        chooseCsv(*sheet, QStringLiteral("latin1.csv"), "Date,Cash\n2023,Caf\xE9\n");
        sheet->confirmButton()->click();
        QCOMPARE(testing::outcomeText(sheet),
                 QStringLiteral("Could not read file: The file is not UTF-8 text. Save it as UTF-8 "
                                "CSV and try again."));
        // Nothing is left to cancel or retry here; "Done" is the way out.
        QVERIFY(!sheet->cancelButton()->isVisible());
        sheet->doneButton()->click();
        QVERIFY(!sheet->isVisible());
    }

    // A spreadsheet's "Unicode text" without a byte-order mark: its ASCII would pass as UTF-8
    // with a NUL beside every character.
    void aUtf16FileWithoutAMarkIsNamedForItsEncoding() {
        m_window->windowState().setSidebarSelection(
            SidebarSelection::folder(folderNamed("Expenses")));
        auto* sheet = openFromMenu<ui::ExpenseImportSheet>(QStringLiteral("Expenses (CSV)"));
        QVERIFY(sheet);
        const QString text = QStringLiteral("Name,Frequency,Amount\nGym,Monthly,20\n");
        // utf16() gives the code units in the machine's byte order and without a mark. size()
        // counts units of two bytes each, hence the doubling.
        chooseCsv(*sheet, QStringLiteral("unicode.csv"),
                  QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
        sheet->confirmButton()->click();
        QCOMPARE(testing::outcomeText(sheet),
                 QStringLiteral("Could not read file: The file is not UTF-8 text. Save it as UTF-8 "
                                "CSV and try again."));
    }
};

TALLYFERN_WIDGET_TEST(ImportSheetsTest)
#include "ImportSheetsTest.moc"
