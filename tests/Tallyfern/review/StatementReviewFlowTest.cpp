// A new user's statement review on the sample household, from the window's command: two bank
// statements dropped on the sheet, a merchant renamed, two merged, one added to the document's
// Groceries expense and one made a new expense, then "Save"; the expense and the merchants are
// in the document, and still there after it is saved and opened again.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/review/ReviewWindowTest.h"

#include "Tallyfern/components/logic/InterfaceColor.h"
#include "Tallyfern/review/AddToExpenseSheet.h"
#include "Tallyfern/review/ReviewResultsView.h"
#include "Tallyfern/review/StatementReviewSheet.h"
#include "Tallyfern/review/StatementStagingView.h"
#include "Tallyfern/review/logic/StatementReviewModel.h"

#include <QAbstractItemModelTester>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

using namespace tallyfern;

namespace {

// The directory macro must expand to a string literal, since it is joined to the text beside it at
// compile time. File names are read as Latin-1.
QString fixture(const char* name) {
    return QStringLiteral(TALLYFERN_FIXTURES_DIR "/statements/") + QString::fromLatin1(name);
}

// Sends the enter event and then the drop, the order of a real drag, in which the target can
// accept or refuse before anything is released. sendEvent returns only after the event is handled,
// so the mime data can live on the stack, but a target must not keep a pointer to it.
void dropFiles(QWidget* target, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

} // namespace

// The window is opened before and closed after each test function, so tests share no document. As
// the Q_OBJECT class is defined in a .cpp file, the generated .moc file must be included below it.
class StatementReviewFlowTest : public testing::ReviewWindowTest {
    Q_OBJECT

private:
    // The first merchant anywhere in the review whose name holds the text, in any letter case.
    static std::optional<CandidateMerchant> merchantLike(const StatementReviewModel& review,
                                                         const QString& text) {
        // The result is a copy in an optional, empty when nothing matches. It does not follow
        // later changes to the review, so callers keep its id and look the merchant up again.
        return test::firstMerchantWhere(review, [&](const CandidateMerchant& merchant) {
            return QString::fromStdString(merchant.name).contains(text, Qt::CaseInsensitive);
        });
    }
    // Matches the whole name exactly, case included, unlike merchantLike. It returns the first
    // match, or null when there is none, which callers check before use.
    static const Merchant* storedMerchant(const ScenarioStore& store, const std::string& name) {
        for (const Merchant& merchant : store.merchants()) {
            if (merchant.name == name) {
                return &merchant;
            }
        }
        return nullptr;
    }
    static const Item* storedItem(const ScenarioStore& store, const std::string& name) {
        for (const Item& item : store.items()) {
            if (item.name == name) {
                return &item;
            }
        }
        return nullptr;
    }

private slots:
    // A failed check in init makes Qt Test skip the test function, so the test body can rely on an
    // open window.
    void init() { QVERIFY(openWindow(testing::TestDocument::sample)); }
    void cleanup() { closeWindow(); }

    // The steps build on one another: ids found early on are used to follow merchants through the
    // rename, the merge and the save, so moving or removing a step affects those after it.
    void twoStatementsBecomeExpensesAndMerchantsThatSurviveASave() {
        ui::StatementReviewSheet* sheet = openReview();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->screen(), ui::StatementReviewSheet::Screen::staging);
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("Analyze"));
        QVERIFY(!sheet->confirmButton()->isEnabled());
        QVERIFY(!sheet->backButton()->isVisible());
        QCOMPARE(sheet->stagingView()->fileButton()->text(), QStringLiteral("Choose Files…"));

        // Dropping a file a second time stages it once.
        dropFiles(sheet->stagingView(), {fixture("card-posted-category-type.csv"),
                                         fixture("status-first-debit-credit.csv")});
        // The repeated path leaves the count at two, in the staging data as well as in the visible
        // list.
        dropFiles(sheet->stagingView(), {fixture("card-posted-category-type.csv")});
        QCOMPARE(sheet->staging().files().size(), std::size_t{2});
        QCOMPARE(sheet->stagingView()->fileList()->count(), 2);
        QCOMPARE(sheet->stagingView()->fileButton()->text(), QStringLiteral("Add More Files…"));
        QVERIFY(sheet->confirmButton()->isEnabled());

        QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
        // The progress screen must be checked before settle runs the queued work, because the
        // answer arriving there moves the sheet on to the results.
        QCOMPARE(sheet->screen(), ui::StatementReviewSheet::Screen::progress);
        QVERIFY(!sheet->confirmButton()->isVisible());
        settle();
        QCOMPARE(sheet->screen(), ui::StatementReviewSheet::Screen::results);
        StatementReviewModel* review = sheet->review();
        QVERIFY(review);
        ui::ReviewResultsView* results = sheet->resultsView();
        // Stays attached to the outline model for the rest of the function, so the rename, merge
        // and add steps below are also checked for consistent model signals and indexes. Faults
        // are reported as Qt Test failures.
        QAbstractItemModelTester tester(results->outline(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(results->countsLabel()->text(), QStringLiteral("2 files, 8 transactions"));
        QCOMPARE(results->dateRangeLabel()->text(), QStringLiteral("Jan 2024 – Feb 2024"));
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("Save"));
        // Results alone give nothing to save. The button is expected to become enabled with the
        // first edit, the rename below.
        QVERIFY(!sheet->confirmButton()->isEnabled());

        // Rename the fresh-foods merchant through its menu and the rename popup.
        const auto foods = merchantLike(*review, QStringLiteral("fresh foods"));
        QVERIFY(foods);
        QMenu* menu = results->rowMenu(foods->id);
        QVERIFY(menu);
        QVERIFY(testing::triggerEnabled(
            testing::menuActionAt(menu->actions(), QStringLiteral("Rename…"))));
        menu->close();
        QVERIFY(results->renamePopup()->isVisible());
        // Selecting the old name first makes the typed text replace it instead of extending it.
        results->renameField()->selectAll();
        QTest::keyClicks(results->renameField(), QStringLiteral("Grocery Stores"));
        QTest::mouseClick(results->renamePopup()->findChild<QPushButton*>(
                              QStringLiteral("renameCommit")),
                          Qt::LeftButton);
        QVERIFY(!results->renamePopup()->isVisible());
        // The rename keeps the id, so the merchant is fetched again through it; the copy in foods
        // still holds the old name.
        QCOMPARE(review->merchant(foods->id)->name, std::string("Grocery Stores"));
        QVERIFY(sheet->confirmButton()->isEnabled());

        // Merge it with the green grocer: the larger spend remains, with its new name.
        const auto grocer = merchantLike(*review, QStringLiteral("green grocer"));
        QVERIFY(grocer);
        results->select({grocer->id});
        QVERIFY(results->selectionHint()->isVisible());
        // Ctrl-click the second row, as a user adds to a selection.
        const QModelIndex foodsRow = results->outline()->indexOf(foods->id);
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // tree itself. The Control modifier adds the row to the selection; a plain click would
        // replace the grocer.
        QTest::mouseClick(results->tree()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          results->tree()->visualRect(foodsRow).center());
        QCOMPARE(results->selection().size(), std::size_t{2});
        // Each selected row's chip: its kind and its name read on the chip.
        const auto chips = results->findChildren<QFrame*>(QStringLiteral("selectionChip"));
        QCOMPARE(chips.size(), 2);
        for (QFrame* chip : chips) {
            // The chip's contrast is measured against the highlight colour, taken as the fill
            // behind its labels.
            const QColor fill = results->palette().color(QPalette::Highlight);
            for (QLabel* label : chip->findChildren<QLabel*>()) {
                // Style settings can change a label's palette when it is polished, so this comes
                // before the colour is read.
                label->ensurePolished();
                const QColor text = label->palette().color(QPalette::WindowText);
                const double ratio =
                    contrastRatio({text.redF(), text.greenF(), text.blueF(), text.alphaF()},
                                  {fill.redF(), fill.greenF(), fill.blueF()});
                QVERIFY2(ratio >= kMinimumTextContrast,
                         qPrintable(QStringLiteral("%1: %2:1").arg(label->text()).arg(ratio)));
            }
        }
        QPushButton* merge = results->actionButton(CandidateRowAction::merge);
        QVERIFY(merge->isVisible());
        QTest::mouseClick(merge, Qt::LeftButton);
        // The surviving merchant keeps its id and becomes the whole selection, which is why the
        // add step below needs no new select. The grocer's id no longer finds anything.
        QCOMPARE(results->selection(), ReviewIdSet{foods->id});
        const auto merged = review->merchant(foods->id);
        QCOMPARE(merged->name, std::string("Grocery Stores"));
        QCOMPARE(merged->totalSpend, Decimal::precise("102.32"));
        QVERIFY(!review->merchant(grocer->id));

        // Add it to the document's Groceries expense.
        QPushButton* add = results->actionButton(CandidateRowAction::addToExpense);
        QVERIFY(add->isVisible());
        QTest::mouseClick(add, Qt::LeftButton);
        ui::AddToExpenseSheet* addSheet = sheet->addToExpenseSheet();
        QVERIFY(addSheet && addSheet->isVisible());
        QCOMPARE(addSheet->nameField()->text(), QStringLiteral("Grocery Stores"));
        addSheet->selectTab(ui::AddToExpenseSheet::Tab::existingExpense);
        // The lowercase fragment is enough to find "Groceries", and it must narrow the list to
        // that one expense.
        addSheet->searchField()->setText(QStringLiteral("grocer"));
        const Item* groceries = storedItem(store(), "Groceries");
        QVERIFY(groceries);
        // The id is copied out, so the later steps and the check after reopening do not depend on
        // the pointer into the store.
        const std::string groceriesId = groceries->itemId;
        QCOMPARE(addSheet->shownItemIds(), std::vector<std::string>{groceriesId});
        addSheet->selectItem(groceriesId);
        QVERIFY(addSheet->addButton()->isEnabled());
        QTest::mouseClick(addSheet->addButton(), Qt::LeftButton);
        // Lets the add sheet finish closing. The accessor then returns null, so the old addSheet
        // pointer must not be used again; the streaming step fetches a new one.
        testing::AppFixture::settle();
        QVERIFY(!sheet->addToExpenseSheet());
        QCOMPARE(review->existingItems().size(), std::size_t{1});
        // The selection moves from the merchant to the review's new row for the expense, whose id
        // is not the merchant's.
        QCOMPARE(results->selection(), ReviewIdSet{review->existingItems().front().id});

        // Make the streaming merchant a new expense of its own.
        const auto streaming = merchantLike(*review, QStringLiteral("streamflix"));
        QVERIFY(streaming);
        results->select({streaming->id});
        QTest::mouseClick(results->actionButton(CandidateRowAction::addToExpense), Qt::LeftButton);
        addSheet = sheet->addToExpenseSheet();
        QVERIFY(addSheet);
        addSheet->nameField()->selectAll();
        QTest::keyClicks(addSheet->nameField(), QStringLiteral("Streaming"));
        // The amount is prefilled from the merchant and left as it is; the same 7.75 must turn up
        // as the payment of the saved expense.
        QCOMPARE(addSheet->amountField()->amount(), Decimal::precise("7.75"));
        QTest::mouseClick(addSheet->createButton(), Qt::LeftButton);
        testing::AppFixture::settle();
        QCOMPARE(review->newItems().size(), std::size_t{1});

        QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
        testing::AppFixture::settle();
        // A null result means the sheet no longer exists as a child of the window, not just that
        // it is hidden. From here on sheet, review and results must not be used; the checks read
        // the store instead.
        QVERIFY(!m_window->findChild<ui::StatementReviewSheet*>());

        // Runs the same checks on the open document's store and on the one read back from disk. A
        // failing QVERIFY or QCOMPARE returns from this lambda only, not from the test function.
        const auto check = [&](const ScenarioStore& saved) {
            const Item* made = storedItem(saved, "Streaming");
            QVERIFY(made);
            QCOMPARE(made->subtype, ItemSubtype::expense);
            QCOMPARE(made->payments.size(), std::size_t{1});
            QCOMPARE(made->payments.front().amount(), Decimal::precise("7.75"));
            const Merchant* stores = storedMerchant(saved, "Grocery Stores");
            QVERIFY(stores);
            QCOMPARE(stores->itemId, std::optional(groceriesId));
            // The merge of two merchants is expected to leave two aliases on the one that remains.
            QCOMPARE(stores->aliases.size(), std::size_t{2});
            // Looks for a merchant linked to the new expense by item id, since its stored name is
            // not assumed here. A merchant without an item compares unequal and is passed over.
            bool linked = false;
            for (const Merchant& merchant : saved.merchants()) {
                linked = linked || merchant.itemId == made->itemId;
            }
            QVERIFY(linked);
        };
        check(store());
        // Needed because a failure inside the lambda does not end the test; without this stop, a
        // document already known to be wrong would be saved and checked again.
        if (QTest::currentTestFailed()) {
            return;
        }

        const QString path = m_app->path(QStringLiteral("Reviewed.tallyfern"));
        QVERIFY(m_app->controller().saveAs(*m_window, path));
        // A separate read-only session loads the saved file, so the second check sees what was
        // written to disk and not the state still held by the open window.
        auto reopened = DocumentSession::open(path.toStdString(), m_app->documentServices(),
                                              DocumentSession::Access::readOnly);
        QVERIFY(reopened);
        check(reopened->store());
    }
};

TALLYFERN_WIDGET_TEST(StatementReviewFlowTest)
#include "StatementReviewFlowTest.moc"
