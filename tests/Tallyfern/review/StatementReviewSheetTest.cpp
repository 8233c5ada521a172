// The statement review sheet's screens on the sample household: staging through the file dialog
// and drops (a file without a name refused, a web address left out), a statement whose columns
// are mapped by hand or skipped, the error screen and "Try Again", the back button, the rename
// popup, the tag menu, texts from a file shown as they are, the new item sheet's way in, and
// "Save" when an expense was deleted meanwhile.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/review/ReviewWindowTest.h"

#include "Tallyfern/components/ColorBandRow.h"
#include "Tallyfern/components/EditGuardHashing.h"
#include "Tallyfern/components/EditGuardPrompt.h"
#include "Tallyfern/newitem/NewItemSheet.h"
#include "Tallyfern/newitem/logic/NewItemSheetState.h"
#include "Tallyfern/review/ColumnMappingView.h"
#include "Tallyfern/review/ReviewResultsView.h"
#include "Tallyfern/review/StatementReviewSheet.h"
#include "Tallyfern/review/StatementStagingView.h"
#include "Tallyfern/review/logic/StatementReviewModel.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextDocument>
#include <QTreeView>

#include <functional>

using namespace tallyfern;

namespace {

QStringList actionTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    return texts;
}

} // namespace

class StatementReviewSheetTest : public testing::ReviewWindowTest {
    Q_OBJECT

private:
    QString writeFile(const QString& name, const QByteArray& text) {
        const QString path = m_app->path(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(text);
        }
        return path;
    }
    // A sheet showing the results of one statement of the given text.
    ui::StatementReviewSheet* reviewOf(const QByteArray& statement) {
        ui::StatementReviewSheet* sheet = openReview();
        if (!sheet) {
            return nullptr;
        }
        sheet->addFiles({writeFile(QStringLiteral("statement.csv"), statement).toStdString()});
        sheet->analyze();
        settle();
        return sheet->screen() == ui::StatementReviewSheet::Screen::results ? sheet : nullptr;
    }

    // What the chooser says of a file whose first line may be its column names.
    static constexpr const char* kFirstLineGuidance =
        "The first line is read as a transaction if it holds a date and an amount in them, and "
        "taken as the column names if not.";

    static constexpr const char* kStatement = "Date,Description,Amount\n"
                                              "2024-03-01,CORNER MARKET,-12.50\n"
                                              "2024-03-02,STREAMFLIX.COM,-15.49\n"
                                              "2024-04-02,STREAMFLIX.COM,-15.49\n";

private slots:
    void init() { QVERIFY(openWindow(testing::TestDocument::sample)); }
    void cleanup() { closeWindow(); }

    void filesAreStagedFromTheDialogAndDropsOnceAndRemovedAgain() {
        ui::StatementReviewSheet* sheet = openReview();
        QVERIFY(sheet);
        ui::StatementStagingView* staging = sheet->stagingView();
        QVERIFY(!staging->fileList()->isVisible());
        QTest::mouseClick(staging->fileButton(), Qt::LeftButton);
        QFileDialog* dialog = staging->fileDialog();
        QVERIFY(dialog && dialog->isVisible());
        const QString first = writeFile(QStringLiteral("first.csv"), kStatement);
        emit dialog->filesSelected({first});
        dialog->close();
        QCOMPARE(staging->fileList()->count(), 1);
        QVERIFY(sheet->confirmButton()->isEnabled());

        // A drop: the staged file again, a web address and a folder path without a file name.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(first), QUrl(QStringLiteral("https://bank.example/x.csv")),
                      QUrl::fromLocalFile(m_app->path(QStringLiteral("folder/"))),
                      QUrl::fromLocalFile(writeFile(QStringLiteral("second.txt"), "x"))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(staging, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(staging, &drop);
        QCOMPARE(staging->fileList()->count(), 2);
        QVERIFY(staging->notice()->isVisible());
        QCOMPARE(staging->notice()->text(),
                 QStringLiteral("1 item without a file name was left out."));

        // Removing both brings back "Choose Files…" and a disabled "Analyze".
        for (int i = 0; i < 2; ++i) {
            auto* remove = staging->fileList()
                               ->itemWidget(staging->fileList()->item(0))
                               ->findChild<QToolButton*>(QStringLiteral("removeStagedFile"));
            QTest::mouseClick(remove, Qt::LeftButton);
        }
        QVERIFY(sheet->staging().empty());
        QCOMPARE(staging->fileButton()->text(), QStringLiteral("Choose Files…"));
        QVERIFY(!sheet->confirmButton()->isEnabled());
        QVERIFY(!staging->notice()->isVisible());
    }

    void aStatementWhoseColumnsAreUnknownIsMappedByHand() {
        ui::StatementReviewSheet* sheet = openReview();
        QVERIFY(sheet);
        // Short shop names and unknown column names: the finder cannot tell the columns.
        sheet->addFiles({writeFile(QStringLiteral("odd.csv"),
                                   "Wann,Was,Betrag\n2024-03-01,CAFE,4.50\n2024-04-02,CAFE,3.80\n")
                             .toStdString()});
        sheet->analyze();
        QCOMPARE(sheet->screen(), ui::StatementReviewSheet::Screen::progress);
        settle();
        QCOMPARE(sheet->screen(), ui::StatementReviewSheet::Screen::mapping);
        ui::ColumnMappingView* mapping = sheet->mappingView();
        QVERIFY(!mapping->useButton()->isEnabled());
        using Field = StatementStagingMapping::Field;
        const std::pair<Field, int> choices[] = {
            {Field::date, 0}, {Field::description, 1}, {Field::amount, 2}};
        for (const auto& [field, column] : choices) {
            QComboBox* picker = mapping->picker(field);
            picker->setCurrentIndex(column + 1);
            emit picker->activated(column + 1);
        }
        QVERIFY(mapping->useButton()->isEnabled());
        QTest::mouseClick(mapping->useButton(), Qt::LeftButton);
        settle();
        QCOMPARE(sheet->screen(), ui::StatementReviewSheet::Screen::results);
        QCOMPARE(sheet->review()->fileCount(), 1);
        QCOMPARE(sheet->review()->unassignedMerchants().size(), std::size_t{1});
    }

    void theChoosersFirstLineIsReadOrNamed_data() {
        QTest::addColumn<QByteArray>("statement");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("firstPreviewRow");
        QTest::addColumn<QString>("guidance");
        QTest::addColumn<int>("transactions");
        QTest::addColumn<QString>("note");
        // Every amount written with its currency code: the finder cannot tell the columns.
        QTest::newRow("a statement without a header reads its first line")
            << QByteArray("03/01/2024,CORNER MARKET,-54.06 USD\n03/02/2024,FUEL STOP,-31.20 USD\n"
                          "03/04/2024,BOOK NOOK,-12.99 USD\n03/05/2024,CORNER MARKET,-8.45 USD\n"
                          "03/07/2024,PHARMACY,-23.10 USD\n")
            << QStringList{"Column 1", "Column 2", "Column 3"}
            << QStringList{"03/01/2024", "CORNER MARKET", "-54.06 USD"}
            << QString::fromUtf8(kFirstLineGuidance) << 5 << QString();
        QTest::newRow("names that are not a transaction are said to be the header")
            << QByteArray("Wann,Was,Betrag\n2024-03-01,CAFE,-$4.50\n2024-04-02,CAFE,-$3.80\n")
            << QStringList{"Wann", "Was", "Betrag"} << QStringList{"2024-03-01", "CAFE", "-$4.50"}
            << QString::fromUtf8(kFirstLineGuidance) << 2
            << QStringLiteral("\u201Codd.csv\u201D: line 1 was taken as the column names, not "
                              "read as a transaction.");
        // The bank's balances and totals above the header: the columns are named, and the
        // preview starts, under the header the rows are read by.
        QTest::newRow("a summary block above the header names the columns from that header")
            << QByteArray("Description,,Summary Amt.\n"
                          "Beginning balance as of 07/01/2024,,\"1,000.00\"\n"
                          "Total credits,,\"2,500.00\"\n"
                          "Total debits,,\"-94.20\"\n"
                          "Ending balance as of 07/31/2024,,\"3,405.80\"\n"
                          "\n"
                          "Date,Description,Amount,Running Bal.\n"
                          "07/01/2024,GROCERY MART,\"-54.20\",\"945.80\"\n"
                          "07/02/2024,PAYROLL,\"2,500.00\",\"3,445.80\"\n"
                          "07/03/2024,FUEL STOP,\"-40.00\",\"3,405.80\"\n")
            << QStringList{"Date", "Description", "Amount", "Running Bal."}
            << QStringList{"07/01/2024", "GROCERY MART", "-54.20", "945.80"}
            << QStringLiteral("The columns are named by line 7, under the summary at the top of "
                              "the file.")
            << 3
            << QStringLiteral("\u201Codd.csv\u201D: line 1 was taken as the column names, not "
                              "read as a transaction.\n\u201Codd.csv\u201D: 5 rows left out. The "
                              "date can\u2019t be read: lines 2, 3, 4, 5 and 7.");
    }

    // Columns chosen by hand, by the names the chooser gives them, over a preview of the rows
    // they hold: after "Use Columns" the file's first line is its first transaction, or the
    // results say that it was not read.
    void theChoosersFirstLineIsReadOrNamed() {
        QFETCH(QByteArray, statement);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, firstPreviewRow);
        QFETCH(QString, guidance);
        QFETCH(int, transactions);
        QFETCH(QString, note);
        ui::StatementReviewSheet* sheet = openReview();
        QVERIFY(sheet);
        sheet->addFiles({writeFile(QStringLiteral("odd.csv"), statement).toStdString()});
        sheet->analyze();
        settle();
        QCOMPARE(sheet->screen(), ui::StatementReviewSheet::Screen::mapping);
        ui::ColumnMappingView* mapping = sheet->mappingView();
        QCOMPARE(mapping->message()->text().right(guidance.size()), guidance);
        QTableWidget* preview = mapping->preview();
        QStringList headers;
        for (int column = 0; column < preview->columnCount(); ++column) {
            headers << preview->horizontalHeaderItem(column)->text();
        }
        QCOMPARE(headers, titles);
        QStringList firstRow;
        for (int column = 0; column < preview->columnCount(); ++column) {
            firstRow << (preview->item(0, column) ? preview->item(0, column)->text() : QString());
        }
        QCOMPARE(firstRow, firstPreviewRow);
        using Field = StatementStagingMapping::Field;
        for (const auto& [field, column] :
             {std::pair{Field::date, 0}, {Field::description, 1}, {Field::amount, 2}}) {
            QComboBox* picker = mapping->picker(field);
            const int index = picker->findText(titles[column]);
            QCOMPARE(index, column + 1);
            picker->setCurrentIndex(index);
            emit picker->activated(index);
        }
        QTest::mouseClick(mapping->useButton(), Qt::LeftButton);
        settle();
        QCOMPARE(sheet->screen(), ui::StatementReviewSheet::Screen::results);
        QCOMPARE(sheet->review()->transactionCount(), transactions);
        auto* notes = sheet->resultsView()->findChild<QLabel*>(QStringLiteral("reviewUnreadFiles"));
        QVERIFY(notes);
        QCOMPARE(notes->isVisibleTo(sheet), !note.isEmpty());
        if (!note.isEmpty())
            QCOMPARE(notes->text(), note);
    }

    void skippingTheOnlyFileShowsTheErrorAndTryAgainKeepsTheFiles() {
        ui::StatementReviewSheet* sheet = openReview();
        QVERIFY(sheet);
        sheet->addFiles({writeFile(QStringLiteral("odd.csv"), "Odd,Names\n1,2\n").toStdString()});
        sheet->analyze();
        settle();
        QCOMPARE(sheet->screen(), ui::StatementReviewSheet::Screen::mapping);
        // Two columns cannot be mapped; skipping is the way on.
        QVERIFY(!sheet->mappingView()->picker(StatementStagingMapping::Field::date)->isEnabled());
        QTest::mouseClick(sheet->mappingView()->skipButton(), Qt::LeftButton);
        settle();
        QCOMPARE(sheet->screen(), ui::StatementReviewSheet::Screen::error);
        // The error names the file and why it was left out.
        QCOMPARE(sheet->errorMessage()->text(),
                 QString::fromUtf8(StatementReviewModel::kNothingReadableMessage) +
                     QStringLiteral("\n\n\u201Codd.csv\u201D: ") +
                     QString::fromUtf8(StatementReviewModel::kTooFewColumnsReason));
        QVERIFY(sheet->backButton()->isVisible());
        QVERIFY(!sheet->confirmButton()->isVisible());

        QTest::mouseClick(sheet->tryAgainButton(), Qt::LeftButton);
        QCOMPARE(sheet->screen(), ui::StatementReviewSheet::Screen::staging);
        QCOMPARE(sheet->stagingView()->fileList()->count(), 1);
        QVERIFY(sheet->confirmButton()->isEnabled());
        QVERIFY(!sheet->review());
    }

    void theBackButtonReturnsToTheSameFilesWithNothingSelected() {
        ui::StatementReviewSheet* sheet = reviewOf(kStatement);
        QVERIFY(sheet);
        const auto market = test::merchantIdNamed(*sheet->review(), "Corner Market");
        QVERIFY(market);
        sheet->resultsView()->select({*market});
        QCOMPARE(sheet->resultsView()->chipTexts(), QStringList{QStringLiteral("Merchant Corner Market")});
        QVERIFY(sheet->backButton()->isVisible());
        QCOMPARE(sheet->backButton()->toolTip(), QStringLiteral("Start over with different files"));
        QTest::mouseClick(sheet->backButton(), Qt::LeftButton);
        QCOMPARE(sheet->screen(), ui::StatementReviewSheet::Screen::staging);
        QCOMPARE(sheet->staging().files().size(), std::size_t{1});
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("Analyze"));
        QVERIFY(sheet->confirmButton()->isEnabled());
        QVERIFY(sheet->resultsView()->selection().empty());

        // A new analysis is a new review.
        sheet->analyze();
        settle();
        QCOMPARE(sheet->screen(), ui::StatementReviewSheet::Screen::results);
        QVERIFY(!sheet->review()->hasChanges());
        QVERIFY(sheet->resultsView()->selection().empty());
    }

    void theRenamePopupCommitsOnReturnAndLeavesTheNameWhenClosedOtherwise() {
        ui::StatementReviewSheet* sheet = reviewOf(kStatement);
        QVERIFY(sheet);
        StatementReviewModel* review = sheet->review();
        ui::ReviewResultsView* results = sheet->resultsView();
        const auto market = test::merchantIdNamed(*review, "Corner Market");
        QVERIFY(market);

        // Closed by a click elsewhere: no new name, the field's text dropped.
        review->beginRename(*market);
        QVERIFY(results->renamePopup()->isVisible());
        QCOMPARE(results->renameField()->text(), QStringLiteral("Corner Market"));
        QTest::keyClicks(results->renameField(), QStringLiteral(" Deli"));
        results->renamePopup()->hide();
        QVERIFY(!review->editingId());
        QCOMPARE(review->editingName(), std::string());
        QVERIFY(test::merchantIdNamed(*review, "Corner Market"));
        QVERIFY(!sheet->confirmButton()->isEnabled());

        // Return commits the trimmed name.
        QMenu* menu = results->rowMenu(*market);
        QCOMPARE(actionTexts(menu), QStringList{QStringLiteral("Rename…")});
        QVERIFY(testing::triggerEnabled(
            testing::menuActionAt(menu->actions(), QStringLiteral("Rename…"))));
        menu->close();
        results->renameField()->selectAll();
        QTest::keyClicks(results->renameField(), QStringLiteral("  Market Deli  "));
        QTest::keyClick(results->renameField(), Qt::Key_Return);
        QVERIFY(!results->renamePopup()->isVisible());
        QVERIFY(test::merchantIdNamed(*review, "Market Deli"));
        const QModelIndex row = results->outline()->indexOf(*market);
        QCOMPARE(row.data().toString(), QStringLiteral("Market Deli"));
        QVERIFY(sheet->confirmButton()->isEnabled());
    }

    void aNewExpenseOffersItsTagAndItsMerchantsMoveBack() {
        ui::StatementReviewSheet* sheet = reviewOf(kStatement);
        QVERIFY(sheet);
        StatementReviewModel* review = sheet->review();
        ui::ReviewResultsView* results = sheet->resultsView();
        const auto streaming = test::merchantIdNamed(*review, "Streamflix.com");
        QVERIFY(streaming);
        const auto item = review->createItem({*streaming}, "Streaming", Decimal::precise("15.49"),
                                             SimpleFrequency::monthly, std::nullopt, std::string());
        QVERIFY(item);
        QVERIFY(!results->tagMenu(*streaming));

        QMenu* tags = results->tagMenu(*item);
        QVERIFY(tags);
        const auto expenseTags = NewItemSheetState::expenseCategoryTags(store().tags());
        QVERIFY(!expenseTags.empty());
        QCOMPARE(actionTexts(tags).front(), QStringLiteral("None"));
        QCOMPARE(actionTexts(tags).size(), static_cast<qsizetype>(expenseTags.size() + 1));
        QVERIFY(testing::triggerEnabled(testing::menuActionAt(
            tags->actions(), QString::fromStdString(expenseTags.front().name))));
        tags->close();
        QCOMPARE(review->item(*item)->tagId, std::optional(expenseTags.front().tagId));
        QCOMPARE(results->outline()
                     ->indexOf(*item, ui::ReviewOutlineModel::detailColumn)
                     .data(ui::ReviewOutlineModel::tagNameRole)
                     .toString(),
                 QString::fromStdString(expenseTags.front().name));

        // The nested merchant's menu moves it back; its expense, left empty, goes.
        QMenu* menu = results->rowMenu(*streaming);
        QCOMPARE(actionTexts(menu),
                 (QStringList{QStringLiteral("Rename…"), QStringLiteral("Move to Uncategorized")}));
        QVERIFY(testing::triggerEnabled(
            testing::menuActionAt(menu->actions(), QStringLiteral("Move to Uncategorized"))));
        menu->close();
        QVERIFY(!review->item(*item));
        QVERIFY(!results->outline()->indexOf(*item).isValid());
        QVERIFY(results->outline()->indexOf(*streaming).isValid());
    }

    void editsChangeTheOutlineInPlace() {
        ui::StatementReviewSheet* sheet = reviewOf("Date,Description,Amount\n"
                                                   "2024-03-01,PINE MARKET #552 PORTLAND OR,-12.50\n"
                                                   "2024-03-02,PINE MARKET #17,-30.00\n"
                                                   "2024-03-03,STREAMFLIX.COM,-15.49\n"
                                                   "2024-03-04,PINE MARKET #88,-5.00\n");
        QVERIFY(sheet);
        StatementReviewModel* review = sheet->review();
        ui::ReviewResultsView* results = sheet->resultsView();
        std::optional<CandidateMerchant> market;
        for (const auto& merchant : review->unassignedMerchants()) {
            if (merchant.aliasDetails) {
                market = merchant;
            }
        }
        QVERIFY(market);
        QCOMPARE(market->aliasDetails->size(), std::size_t{3});
        const auto streaming = test::merchantIdNamed(*review, "Streamflix.com");
        QVERIFY(streaming);
        QTreeView* tree = results->tree();
        tree->expand(results->outline()->indexOf(market->id));
        results->select({*streaming});
        QSignalSpy resets(results->outline(), &QAbstractItemModel::modelReset);
        QSignalSpy changed(results->outline(), &QAbstractItemModel::dataChanged);

        review->beginRename(*streaming);
        review->setEditingName("Streaming Service");
        review->commitRename();
        QCOMPARE(changed.count(), 1);
        (void)review->promoteAlias(market->aliasDetails->back().id);

        QCOMPARE(resets.count(), 0);
        // Three descriptions less one: the merchant keeps two rows and stays open.
        QCOMPARE(results->outline()->rowCount(results->outline()->indexOf(market->id)), 2);
        QVERIFY(tree->isExpanded(results->outline()->indexOf(market->id)));
        QCOMPARE(results->selection(), ReviewIdSet{*streaming});
        QVERIFY(tree->selectionModel()->isRowSelected(
            results->outline()->indexOf(*streaming).row(),
            results->outline()->indexOf(*streaming).parent()));
        QCOMPARE(results->outline()->indexOf(*streaming).data().toString(),
                 QStringLiteral("Streaming Service"));
    }

    // The figure column is as wide as its widest figure: an amount just under the largest a
    // statement holds shows whole beside "/mo", not cut at the column's left edge.
    void theLargestFiguresShowWhole() {
        ui::StatementReviewSheet* sheet = reviewOf("Date,Description,Amount\n"
                                                   "2024-03-01,CORNER MARKET,-12.50\n"
                                                   "2024-03-02,YACHT BROKER,-999999999999999.99\n");
        QVERIFY(sheet);
        ui::ReviewResultsView* results = sheet->resultsView();
        QTreeView* tree = results->tree();
        const int room = tree->header()->sectionSize(ui::ReviewOutlineModel::monthlyColumn);
        const int suffix = tree->fontMetrics().horizontalAdvance(QStringLiteral("/mo"));
        int figures = 0;
        const std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
            for (int row = 0; row < results->outline()->rowCount(parent); ++row) {
                const QString figure =
                    results->outline()
                        ->index(row, ui::ReviewOutlineModel::monthlyColumn, parent)
                        .data()
                        .toString();
                if (!figure.isEmpty()) {
                    ++figures;
                    QVERIFY2(tree->fontMetrics().horizontalAdvance(figure) + suffix < room,
                             qPrintable(figure));
                }
                visit(results->outline()->index(row, 0, parent));
            }
        };
        visit({});
        QVERIFY(figures >= 2);
    }

    // Cancel while the files are read, and while a name is being edited: nothing is written and
    // the late results fall.
    void closingMidwayLeavesNoTrace() {
        const std::size_t merchantsBefore = store().merchants().size();
        ui::StatementReviewSheet* reading = openReview();
        QVERIFY(reading);
        reading->addFiles({writeFile(QStringLiteral("statement.csv"), kStatement).toStdString()});
        reading->analyze();
        QTest::mouseClick(reading->cancelButton(), Qt::LeftButton);
        settle();
        QVERIFY(!m_window->findChild<ui::StatementReviewSheet*>());

        ui::StatementReviewSheet* renaming = reviewOf(kStatement);
        QVERIFY(renaming);
        const auto market = test::merchantIdNamed(*renaming->review(), "Corner Market");
        QVERIFY(market);
        renaming->review()->beginRename(*market);
        QVERIFY(renaming->resultsView()->renamePopup()->isVisible());
        renaming->reject();
        settle();
        QVERIFY(!m_window->findChild<ui::StatementReviewSheet*>());
        QCOMPARE(store().merchants().size(), merchantsBefore);
    }

    void textsFromAFileAreShownAsTheyAre() {
        ui::StatementReviewSheet* sheet =
            reviewOf("Date,Description,Amount\n2024-03-01,<b>BOLD</b> &amp; SONS,-9.00\n");
        QVERIFY(sheet);
        StatementReviewModel* review = sheet->review();
        QCOMPARE(review->unassignedMerchants().size(), std::size_t{1});
        const CandidateMerchant merchant = review->unassignedMerchants().front();
        QVERIFY(QString::fromStdString(merchant.name).contains(QLatin1Char('<')));
        sheet->resultsView()->select({merchant.id});
        const QModelIndex row = sheet->resultsView()->outline()->indexOf(merchant.id);
        QCOMPARE(row.data().toString(), QString::fromStdString(merchant.name));
        // A tooltip that looked like markup would be drawn as rich text; it reads as typed.
        QTextDocument tip;
        tip.setHtml(row.data(Qt::ToolTipRole).toString());
        QCOMPARE(tip.toPlainText(), QString::fromStdString(merchant.name));
        for (QLabel* label : sheet->resultsView()->findChildren<QLabel*>()) {
            if (label->text().contains(QLatin1Char('<'))) {
                QCOMPARE(label->textFormat(), Qt::PlainText);
            }
        }
    }

    void theNewItemSheetOpensTheReview() {
        m_window->context().relay().requestNewItem(NewItemCategory::expense, std::nullopt);
        testing::AppFixture::settle();
        ui::NewItemSheet* newItem = m_driver->newItemSheet();
        QVERIFY(newItem);
        ui::ColorBandRow* row = nullptr;
        for (auto* candidate : newItem->findChildren<ui::ColorBandRow*>()) {
            if (candidate->text() == QStringLiteral("Look at my bank transactions")) {
                row = candidate;
            }
        }
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton);
        QTRY_VERIFY(m_window->findChild<ui::StatementReviewSheet*>(
            QStringLiteral("statementReviewSheet")));
        QVERIFY(!store().items().empty());
    }

    // A locked document: "Save" waits for the PIN, and a cancelled prompt keeps the review.
    void savingALockedDocumentWaitsForThePin() {
        ScenarioInfo info = store().scenario();
        info.pinHash = ui::hashPin("1234");
        info.defaultEditRule = EditRule::readOnly;
        store().updateScenario(info);
        testing::AppFixture::settle();
        ui::StatementReviewSheet* sheet = reviewOf(kStatement);
        QVERIFY(sheet);
        const auto market = test::merchantIdNamed(*sheet->review(), "Corner Market");
        QVERIFY(market);
        QVERIFY(sheet->review()->createItem({*market}, "Market", Decimal(12), SimpleFrequency::monthly,
                                            std::nullopt, std::string()));
        const std::size_t itemsBefore = store().items().size();

        ui::EditGuardPrompt* prompt = m_window->pinPrompt();
        QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(prompt->isVisible());
        prompt->answerCancel();
        testing::AppFixture::settle();
        QVERIFY(sheet->isVisible());
        QCOMPARE(store().items().size(), itemsBefore);

        QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(prompt->isVisible());
        prompt->field()->setText(QStringLiteral("1234"));
        prompt->answerUnlock();
        testing::AppFixture::settle();
        QVERIFY(!m_window->findChild<ui::StatementReviewSheet*>());
        QCOMPARE(store().items().size(), itemsBefore + 1);
    }

    void savingReportsAnExpenseDeletedDuringTheReview() {
        ui::StatementReviewSheet* sheet = reviewOf(kStatement);
        QVERIFY(sheet);
        StatementReviewModel* review = sheet->review();
        const auto market = test::merchantIdNamed(*review, "Corner Market");
        QVERIFY(market);
        std::optional<Item> groceries;
        for (const Item& item : store().items()) {
            if (item.name == "Groceries") {
                groceries = item;
            }
        }
        QVERIFY(groceries);
        QVERIFY(review->addMerchants({*market}, *groceries));
        const std::size_t merchantsBefore = store().merchants().size();
        store().deleteItem(groceries->itemId);
        QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
        testing::AppFixture::settle();
        auto* alert = m_window->findChild<QMessageBox*>(QStringLiteral("reviewMissingExpenses"));
        QVERIFY(alert && alert->isVisible());
        QVERIFY(alert->informativeText().contains(QStringLiteral("Groceries")));
        QCOMPARE(store().merchants().size(), merchantsBefore);
        alert->close();
    }
};

TALLYFERN_WIDGET_TEST(StatementReviewSheetTest)
#include "StatementReviewSheetTest.moc"
