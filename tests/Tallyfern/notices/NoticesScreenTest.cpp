/*
 * Drives the notices screen in a document window with simulated clicks, and checks the rows,
 * popups, store and undo stack that result. A test opens the sample document, brings a notice
 * about by moving the clock or adding a rule to the store, opens the screen through the sidebar
 * and answers the popup a button brings up. After a change made directly in the store, settle()
 * runs before the screen is read. The helpers keep nothing between calls: they look up popups,
 * rows and items afresh each time.
 */
#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/components/EditGuardHashing.h"
#include "Tallyfern/components/EditGuardPrompt.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/logic/NoticeOrchestrator.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/item/DetailWindowDriver.h"
#include "Tallyfern/notices/DividendNoticesTable.h"
#include "Tallyfern/notices/NoticePopover.h"
#include "Tallyfern/notices/NoticeRows.h"
#include "Tallyfern/notices/NoticesView.h"
#include "Tallyfern/sidebar/SidebarView.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <cstdlib>

using namespace tallyfern;

namespace {

// The popup the last click opened.
ui::NoticePopover* openPopover() {
    // A popup is a window of its own, so it is looked for among the application's top-level
    // widgets and not below the document window. One that still exists but is hidden is passed
    // over, so an earlier popup is not taken for the current one.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* popover = qobject_cast<ui::NoticePopover*>(top);
            popover && popover->isVisible()) {
            return popover;
        }
    }
    return nullptr;
}

// Presses the popup's button with this title; false when there is none.
bool choose(const QString& title) {
    ui::NoticePopover* popover = openPopover();
    if (!popover) {
        return false;
    }
    for (QPushButton* button : popover->buttons()) {
        if (button->text() == title) {
            QTest::mouseClick(button, Qt::LeftButton);
            testing::AppFixture::settle();
            // Return at once: the click may close the popup and take its buttons with it, so the
            // loop must not go on over them.
            return true;
        }
    }
    return false;
}

// Finds an item by its exact name; the first match wins and null means there is none. The result
// points into the store, so tests that need the item again after a change keep its id or look it
// up anew.
const Item* itemNamed(const ScenarioStore& store, std::string_view name) {
    for (const Item& item : store.items()) {
        if (item.name == name) {
            return &item;
        }
    }
    return nullptr;
}

// Gives the text a row really shows: empty when the label is missing as well as when it is hidden.
// isHidden() asks about the label itself, so a label on a page that is not on screen still counts
// as shown.
QString labelText(QWidget* row, const char* name) {
    auto* label = row->findChild<QLabel*>(QString::fromLatin1(name));
    return label && !label->isHidden() ? label->text() : QString();
}

// A click on the sidebar's notices row, as the user opens the screen.
ui::NoticesView* openNotices(ui::DocumentWindow& window) {
    ui::SidebarView* sidebar = window.sidebar();
    const auto row = sidebar->rowTitles().indexOf(QStringLiteral("Notices"));
    // The row is missing when there are no notices; null then lets the caller's QVERIFY fail in
    // place of a click on a wrong row.
    if (row < 0) {
        return nullptr;
    }
    QListWidget* list = sidebar->list();
    // The list paints its items on the viewport, and visualItemRect() gives viewport coordinates,
    // so the click has to go there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(static_cast<int>(row))).center());
    testing::AppFixture::settle();
    return window.findChild<ui::NoticesView*>();
}

// The sample a month on, its vacation fund due for a new balance: the balance tab's first row.
ui::NoticeRow* staleVacationFund(testing::AppFixture& app, testing::OpenDocumentFixture& document,
                                 bool locked = false) {
    ui::DocumentWindow& window = document.window();
    window.show();
    ScenarioStore& store = document.store();
    // A bucket is due for an update a month after its last balance.
    app.clock().advance(31 * 86400);
    // The rule is added after the clock has moved. Thirty-one days is the longest a month can be,
    // so the balance is a month old whatever month the sample starts in.
    store.ensureBalanceUpdateRule(itemNamed(store, "Vacation Fund")->itemId, std::nullopt);
    if (locked) {
        ScenarioInfo info = store.scenario();
        // The PIN and the read-only default are stored first and the guard is locked after that,
        // so that a balance typed later brings up the PIN prompt.
        info.pinHash = ui::hashPin("1357");
        info.defaultEditRule = EditRule::readOnly;
        store.updateScenario(info);
        window.editGuard().lock();
    }
    testing::AppFixture::settle();
    ui::NoticesView* page = openNotices(window);
    return page ? page->list(NoticeType::balanceUpdate)->rows().at(0) : nullptr;
}

} // namespace

// Qt Test runs each private slot as a test of its own. Every slot builds its own AppFixture and
// document, so nothing carries over between them. The fixture is declared before the document,
// which makes the document go first at the end of the slot.
class NoticesScreenTest : public QObject {
    Q_OBJECT

private slots:
    // A week before the end of December the sample's three loans are due on the 31st.
    void listsTheSamplesBillsAndMarksThemPaid() {
        testing::AppFixture app;
        // The clock is set before the document is opened, so the window starts out on this date
        // and no later evaluation is needed for the first badge.
        app.clock().set(Instant::fromUnixSeconds(testing::AppFixture::kNowUnixSeconds + 7 * 86400));
        auto document = app.openSampleDocument();
        ui::DocumentWindow& window = document->window();
        window.show();
        testing::AppFixture::settle();
        // The index is kept for the badge checks further down. It is last used while a bill is
        // still open, as the row disappears with the last notice.
        const int noticesRow =
            static_cast<int>(window.sidebar()->rowTitles().indexOf(QStringLiteral("Notices")));
        QVERIFY(noticesRow >= 0);
        QCOMPARE(window.sidebar()->rowBadges().at(noticesRow), QStringLiteral("3"));

        ui::NoticesView* page = openNotices(window);
        QVERIFY(page);
        QCOMPARE(page->selectedTab(), NoticeType::billDue);
        // Kinds without notices get no tab, so bills stand alone here. The batch bar belongs to
        // dividend changes and stays hidden.
        QCOMPARE(page->visibleTabs().size(), 1);
        QVERIFY(page->batchBar()->isHidden());
        ui::NoticeRowList* bills = page->list(NoticeType::billDue);
        QCOMPARE(page->currentContent(), bills);
        QStringList shown;
        for (ui::NoticeRow* row : bills->rows()) {
            shown << QString::fromStdString(row->entry().itemName) + " " +
                         labelText(row, "amountLabel") + " " + labelText(row, "dueLabel");
            // Due in a week, so no row may carry the overdue badge; an empty text covers both a
            // missing and a hidden one.
            QVERIFY(labelText(row, "overdueBadge").isEmpty());
        }
        QCOMPARE(shown, QStringList({"Home Mortgage $2,200.00 Due: 12/31/2026",
                                     "Auto Loan $485.00 Due: 12/31/2026",
                                     "Student Loans $350.00 Due: 12/31/2026"}));

        // Marking the first paid keeps the other rows (the same widgets) and is one undo step.
        ui::NoticeRow* kept = bills->rows().at(1);
        QTest::mouseClick(bills->rows().front()->actionButton(), Qt::LeftButton);
        QVERIFY(choose(QStringLiteral("Paid")));
        QCOMPARE(bills->rows().size(), std::size_t{2});
        // Comparing pointers shows that the widget itself was kept and moved up, not rebuilt with
        // the same text. The snooze click below uses the same pointer.
        QCOMPARE(bills->rows().front(), kept);
        QCOMPARE(window.undoStack().undoText(), QStringLiteral("Mark Paid"));
        QCOMPARE(window.sidebar()->rowBadges().at(noticesRow), QStringLiteral("2"));

        // Snoozed for a week: back on the 27th.
        QTest::mouseClick(kept->snoozeButton(), Qt::LeftButton);
        QVERIFY(choose(QStringLiteral("7 days")));
        // A snoozed bill leaves the list as a paid one does: three rows, less one paid and one
        // snoozed, leave one.
        QCOMPARE(bills->rows().size(), std::size_t{1});

        // The last one paid: the notices row goes and the window shows the dashboard.
        QTest::mouseClick(bills->rows().front()->actionButton(), Qt::LeftButton);
        QVERIFY(choose(QStringLiteral("Paid")));
        QVERIFY(!window.sidebar()->rowTitles().contains(QStringLiteral("Notices")));
        // The selected sidebar row no longer exists, so the selection has to move somewhere valid.
        QVERIFY(window.windowState().sidebarSelection()->isDashboard());
    }

    void approvesADividendChangeOfTheSample() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        ui::DocumentWindow& window = document->window();
        window.show();
        ScenarioStore& store = document->store();
        const Item* chase = itemNamed(store, "JPMorgan Chase");
        QVERIFY(chase);
        // The id is copied because the item is fetched again after the approval and after the
        // undo; the pointer is not used past this line.
        const std::string chaseId = chase->itemId;
        // A fetched rate of 4.60 a year against the 4.20 the holding pays (1.05 a quarter).
        store.ensureDividendChangeRule(chaseId, Decimal::precise("4.6"));
        testing::AppFixture::settle();

        ui::NoticesView* page = openNotices(window);
        QVERIFY(page);
        QCOMPARE(page->selectedTab(), NoticeType::dividendChange);
        // The batch bar shows for a single dividend change too.
        QVERIFY(!page->batchBar()->isHidden());
        ui::DividendNoticesTable* table = page->dividendTable();
        QAbstractItemModel* rows = table->view()->model();
        QCOMPARE(rows->rowCount(), 1);
        QStringList cells;
        // Stops before the actions column, which holds buttons and no text to compare.
        for (int column = 0; column < ui::DividendNoticesModel::actions; ++column) {
            cells << rows->index(0, column).data().toString();
        }
        // The last cell is the change relative to the current rate: 4.60 less 4.20 is 0.40, and
        // 0.40 / 4.20 is 9.52 percent, shown as +9.5%.
        QCOMPARE(cells,
                 QStringList({"JPM", "JPMorgan Chase", "Investments", "$4.20", "$4.60", "+9.5%"}));

        QWidget* actions = table->actionsOfRow(0);
        QVERIFY(actions);
        QTest::mouseClick(actions->findChild<QToolButton*>(QStringLiteral("Approve")),
                          Qt::LeftButton);
        ui::NoticePopover* popover = openPopover();
        QVERIFY(popover);
        QCOMPARE(popover->findChild<QLabel*>(QStringLiteral("question"))->text(),
                 QStringLiteral("Update dividend to $4.60/yr/share?"));
        QVERIFY(choose(QStringLiteral("Approve")));

        const Item* approved = store.itemById(chaseId);
        // The notice speaks of a yearly rate, but the payment is quarterly: 4.60 / 4 = 1.15 is
        // what gets stored.
        QCOMPARE(approved->payments.front().amount(), Decimal::precise("1.15"));
        QCOMPARE(window.undoStack().undoText(), QStringLiteral("Update Dividend"));
        // Approving settles the notice as well, and as it was the only one the window falls back
        // to the dashboard.
        QVERIFY(window.context().notices().entries().empty());
        QVERIFY(window.windowState().sidebarSelection()->isDashboard());

        // Undone, the old rate and its notice come back.
        window.undoStack().undo();
        testing::AppFixture::settle();
        QCOMPARE(store.itemById(chaseId)->payments.front().amount(), Decimal::precise("1.05"));
        // A single undo restores the payment and the notice, so both belong to the same step.
        QCOMPARE(window.context().notices().entries().size(), std::size_t{1});
    }

    // Symbol, item and folder sort; a click on a figure's header keeps the order shown. Rows
    // that stay keep their buttons when another row is approved.
    void sortsDividendChangesAndKeepsRowsInPlace() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        ui::DocumentWindow& window = document->window();
        window.show();
        ScenarioStore& store = document->store();
        for (const auto& [name, rate] :
             {std::pair{"JPMorgan Chase", "4.6"}, std::pair{"Johnson & Johnson", "4.8"},
              std::pair{"Amazon.com Inc.", "0.4"}}) {
            store.ensureDividendChangeRule(itemNamed(store, name)->itemId, Decimal::precise(rate));
        }
        testing::AppFixture::settle();
        ui::NoticesView* page = openNotices(window);
        QVERIFY(page);
        QTableView* view = page->dividendTable()->view();
        // Reads the view's own model, so the symbols come in the order shown on screen.
        const auto symbols = [view] {
            QStringList shown;
            for (int row = 0; row < view->model()->rowCount(); ++row) {
                shown << view->model()
                             ->index(row, ui::DividendNoticesModel::symbol)
                             .data()
                             .toString();
            }
            return shown;
        };
        const auto clickHeader = [view](int column) {
            QHeaderView* header = view->horizontalHeader();
            // The position is in the header's viewport coordinates. Ten pixels in from the
            // section's left edge keep the click off the handle that resizes columns.
            QTest::mouseClick(
                header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
            testing::AppFixture::settle();
        };
        // Johnson before JPMorgan needs a comparison that ignores case: o comes before p, but a
        // capital P comes before a small o when plain character codes are compared.
        QCOMPARE(symbols(), QStringList({"AMZN", "JNJ", "JPM"})); // by item name
        // The first click sorts by symbol ascending, which looks the same as the order by name:
        // AMZN, JNJ, JPM. Only the second click, which turns it round, proves that the header
        // works.
        clickHeader(ui::DividendNoticesModel::symbol);
        clickHeader(ui::DividendNoticesModel::symbol);
        QCOMPARE(symbols(), QStringList({"JPM", "JNJ", "AMZN"}));
        clickHeader(ui::DividendNoticesModel::change);
        QCOMPARE(symbols(), QStringList({"JPM", "JNJ", "AMZN"}));
        // The arrow has to stay on the symbol column too, or the header would claim an order the
        // rows do not have.
        QCOMPARE(view->horizontalHeader()->sortIndicatorSection(),
                 int(ui::DividendNoticesModel::symbol));

        // The order is now JPM, JNJ, AMZN. Row 2 is AMZN; once JNJ in row 1 is approved, AMZN
        // moves up to row 1 and must bring the same button widget along.
        QWidget* kept = page->dividendTable()->actionsOfRow(2);
        QTest::mouseClick(page->dividendTable()->actionsOfRow(1)->findChild<QToolButton*>(
                              QStringLiteral("Approve")),
                          Qt::LeftButton);
        QVERIFY(choose(QStringLiteral("Approve")));
        QCOMPARE(symbols(), QStringList({"JPM", "AMZN"}));
        QCOMPARE(page->dividendTable()->actionsOfRow(1), kept);
        QCOMPARE(window.sidebar()->rowBadges().front(), QStringLiteral("2"));
    }

    // The batch bar asks once for every dividend change and makes one undo step of them.
    void approvesAllDividendChangesInOneStep() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        ui::DocumentWindow& window = document->window();
        window.show();
        ScenarioStore& store = document->store();
        // Only the ids are kept, since both items are read again after the approval has changed
        // their payments.
        const std::string chase = itemNamed(store, "JPMorgan Chase")->itemId;
        const std::string johnson = itemNamed(store, "Johnson & Johnson")->itemId;
        store.ensureDividendChangeRule(chase, Decimal::precise("4.6"));
        store.ensureDividendChangeRule(johnson, Decimal::precise("5.2"));
        testing::AppFixture::settle();
        ui::NoticesView* page = openNotices(window);
        QVERIFY(page);

        QTest::mouseClick(page->approveAllButton(), Qt::LeftButton);
        ui::NoticePopover* popover = openPopover();
        QVERIFY(popover);
        QCOMPARE(popover->findChild<QLabel*>(QStringLiteral("question"))->text(),
                 QStringLiteral("Approve 2 dividend changes? This will update payment rates for 2 "
                                "items."));
        QVERIFY(choose(QStringLiteral("Approve")));
        // Each yearly rate is split over four quarters: 4.6 / 4 = 1.15 and 5.2 / 4 = 1.3.
        QCOMPARE(store.itemById(chase)->payments.front().amount(), Decimal::precise("1.15"));
        QCOMPARE(store.itemById(johnson)->payments.front().amount(), Decimal::precise("1.3"));
        // The batch has an undo text of its own, different from the "Update Dividend" of a single
        // approval.
        QCOMPARE(window.undoStack().undoText(), QStringLiteral("Approve Dividend Changes"));
        QVERIFY(window.context().notices().entries().empty());
    }

    // With a PIN and every item guarded, approving waits for the PIN; Cancel drops it.
    void approvalWaitsForThePinOfALockedDocument() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        ui::DocumentWindow& window = document->window();
        window.show();
        ScenarioStore& store = document->store();
        const std::string chaseId = itemNamed(store, "JPMorgan Chase")->itemId;
        store.ensureDividendChangeRule(chaseId, Decimal::precise("4.6"));
        // The record is read, changed and written back whole, so the document's other settings
        // stay as they were.
        ScenarioInfo info = store.scenario();
        info.pinHash = ui::hashPin("1234");
        info.defaultEditRule = EditRule::readOnly;
        store.updateScenario(info);
        testing::AppFixture::settle();

        ui::NoticesView* page = openNotices(window);
        QVERIFY(page);
        QTest::mouseClick(page->dividendTable()->actionsOfRow(0)->findChild<QToolButton*>(
                              QStringLiteral("Approve")),
                          Qt::LeftButton);
        QVERIFY(choose(QStringLiteral("Approve")));
        // Answering the popup is not enough: the approval is parked in the edit guard, and the
        // payment still holds the old quarterly 1.05.
        QVERIFY(window.editGuard().hasPendingAction());
        QCOMPARE(store.itemById(chaseId)->payments.front().amount(), Decimal::precise("1.05"));

        std::string typed = "1234";
        // Unlocking runs the parked approval by itself; no second click on Approve is needed for
        // the payment to become 1.15.
        QCOMPARE(window.editGuard().handlePinResponse(EditGuard::Response::unlock, typed),
                 EditGuard::Outcome::unlocked);
        testing::AppFixture::settle();
        QCOMPARE(store.itemById(chaseId)->payments.front().amount(), Decimal::precise("1.15"));
    }

    // The window runs one hourly re-evaluation and takes it along when it closes.
    void closingTheWindowEndsTheHourlyEvaluation() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        QVERIFY(document->window().context().notices().isRunning());
        const std::size_t pending = app.timers().pendingCount();
        // Starting an orchestrator that is already running must not add a second timer, so the
        // count of pending timers stays the same.
        document->window().context().notices().start(document->store());
        QCOMPARE(app.timers().pendingCount(), pending);
        // Destroys the document and its window while the fixture and its timers live on; settle()
        // then lets work put off by the closing finish before the timers are counted.
        document.reset();
        testing::AppFixture::settle();
        QVERIFY(app.timers().pendingCount() < pending);
        // Goes two intervals past the closing. A timer left behind would fire here into an
        // orchestrator that is gone, so the check is simply that the test gets through this line.
        app.timers().advance(2 * NoticeOrchestrator::kEvaluationIntervalSeconds);
    }

    // A balance typed into a stale balance's row is stored for today and settles the notice.
    void entersAStaleBalance() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        ui::NoticeRow* row = staleVacationFund(app, *document);
        QVERIFY(row);
        auto* field = row->findChild<ui::EditableAmountField*>(QStringLiteral("balanceField"));
        QVERIFY(field);
        QCOMPARE(field->displayText(), QStringLiteral("$6,500.00"));
        // The field sits on the row's middle at its own height, its underline under the figure.
        QCOMPARE(field->height(), field->sizeHint().height());
        // QRect::center() rounds to whole pixels, so two centres that agree may still differ by
        // one.
        QVERIFY(std::abs(field->geometry().center().y() - row->rect().center().y()) <= 1);
        testing::editAmount(field, QStringLiteral("7000"));
        testing::AppFixture::settle();
        const Item* fund = itemNamed(document->store(), "Vacation Fund");
        // The fund's balance is stored negative and shown without its sign: typing 7000 stores
        // -7000, just as the $6,500.00 shown before stood for -6500.
        QCOMPARE(fund->summary->count, Decimal(-7000));
        ui::DocumentWindow& window = document->window();
        QCOMPARE(window.undoStack().undoText(), QStringLiteral("Update Balance"));
        QVERIFY(window.context().notices().entries().empty());
    }

    // A balance the PIN prompt was cancelled for is not stored, and the field says so.
    void aCancelledPinShowsTheStoredBalanceAgain() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        ui::NoticeRow* row = staleVacationFund(app, *document, true);
        QVERIFY(row);
        auto* field = row->findChild<ui::EditableAmountField*>(QStringLiteral("balanceField"));
        testing::editAmount(field, QStringLiteral("7000"));
        ui::DocumentWindow& window = document->window();
        // The prompt may open only after further events, so this keeps the event loop running and
        // tries again until it is visible or the time limit is reached.
        QTRY_VERIFY(window.pinPrompt()->isVisible());
        window.pinPrompt()->answerCancel();
        testing::AppFixture::settle();
        // The store still has the old balance, and the field has to drop the typed 7000 and show
        // that balance again.
        QCOMPARE(itemNamed(document->store(), "Vacation Fund")->summary->count, Decimal(-6500));
        QCOMPARE(field->displayText(), QStringLiteral("$6,500.00"));
    }

    // The day-bound texts change at midnight, though the notices stay the same; the dividend
    // rates follow the document's currency.
    void theRowsFollowTheDayAndTheCurrency() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        ui::NoticeRow* row = staleVacationFund(app, *document);
        QVERIFY(row);
        auto* updated = row->findChild<QLabel*>(QStringLiteral("updatedLabel"));
        QVERIFY(updated);
        const QString before = updated->text();
        // Clock and timers are moved separately. Moving the clock alone changes the date but fires
        // nothing, so the label keeps its text; moving the timers by the same forty days lets the
        // midnight refresh run and read the new date.
        app.clock().advance(40 * 86400);
        QCOMPARE(updated->text(), before); // nothing redraws between midnights
        app.timers().advance(40 * 86400);
        testing::AppFixture::settle();
        // This reads the label found before the change, so the row must have been refreshed in
        // place and not replaced.
        QVERIFY(updated->text() != before);

        ScenarioStore& store = document->store();
        ScenarioInfo info = store.scenario();
        info.currency = Currency::EUR;
        store.updateScenario(info);
        testing::AppFixture::settle();
        // The screen is already open, so the page is looked up directly, without another click on
        // the sidebar.
        auto* page = document->window().findChild<ui::NoticesView*>();
        // The currency must reach the dividend table even though the notice at hand is a stale
        // balance on another tab.
        QCOMPARE(page->dividendTable()->model().currency(), Currency::EUR);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the code moc generates for it has to be
// included below, after the class is complete.
TALLYFERN_WIDGET_TEST(NoticesScreenTest)
#include "NoticesScreenTest.moc"
