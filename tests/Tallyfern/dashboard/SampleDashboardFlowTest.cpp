/*
 * Drives a document window with the sample document through its dashboard: clicks, keys and menu
 * choices go in, and the checks read the store, the defaults and the widgets on show. Every test
 * starts with a new app fixture and document, so edits do not carry over. Changes reach the page
 * through the event loop, and delayed work waits on timers moved by hand; a test therefore settles
 * or advances the timers before it reads a result. Cards can be built anew on the way, so tests
 * hold on to widget ids and look the objects up again.
 */
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/AppTestSupport.h"

#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/app/SheetFactory.h"
#include "Tallyfern/calculators/SplitCalculatorView.h"
#include "Tallyfern/calculators/logic/SplitCalculator.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/AmountStepper.h"
#include "Tallyfern/components/BadgeIconWithText.h"
#include "Tallyfern/components/EditGuardHashing.h"
#include "Tallyfern/components/ReadableFade.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/components/logic/InterfaceColor.h"
#include "Tallyfern/components/logic/Toast.h"
#include "Tallyfern/dashboard/AssumptionPopover.h"
#include "Tallyfern/dashboard/DashboardCardView.h"
#include "Tallyfern/dashboard/DashboardGridView.h"
#include "Tallyfern/dashboard/DashboardPage.h"
#include "Tallyfern/dashboard/DashboardSheets.h"
#include "Tallyfern/dashboard/SidebarDashboardCard.h"
#include "Tallyfern/dashboard/WidgetContentView.h"
#include "Tallyfern/dashboard/logic/DashboardEdits.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/newitem/NewItemSheet.h"
#include "Tallyfern/sidebar/SidebarView.h"
#include "Tallyfern/widgets/WidgetConfigEditors.h"
#include "Tallyfern/widgets/WidgetViewKit.h"

#include <QAbstractButton>
#include <QImage>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QUndoStack>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace tallyfern::ui {

using testing::AppFixture;

// A new user's flows through the sample document's dashboard.
class SampleDashboardFlowTest : public QObject {
    Q_OBJECT

private:
    // Declared before the document that it opens; even without cleanup, the document would then be
    // destroyed first.
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<testing::OpenDocumentFixture> m_document;

    // Settles first, so that store writes and selection changes made just before have reached the
    // window. The result is null when the current page is no dashboard. Tests call this again
    // after a change of selection, since the window may then show another page.
    DashboardPage* page() {
        AppFixture::settle();
        return qobject_cast<DashboardPage*>(m_document->window().currentPage());
    }
    // Returns a copy of the store's first dashboard outside a folder, so a value kept from before
    // an edit does not follow it. There must be at least one.
    Dashboard dashboard() { return m_document->store().nonFolderDashboards().front(); }
    // Goes through all dashboards, not just the sample's, so cellOf also finds widgets on a
    // dashboard that a test adds.
    std::vector<DashboardWidget> allWidgets() {
        std::vector<DashboardWidget> widgets;
        for (const Dashboard& each : m_document->store().dashboards()) {
            widgets.insert(widgets.end(), each.widgets.begin(), each.widgets.end());
        }
        return widgets;
    }
    // Gives the first widget of the type, as a copy; for "item", which the sample holds twice,
    // that is the earlier one. With no match the result is a default widget, whose id finds no
    // card.
    DashboardWidget widgetOfType(const char* type) {
        for (const DashboardWidget& widget : dashboard().widgets) {
            if (widget.type == type) {
                return widget;
            }
        }
        return {};
    }
    // Reads the cell from the store at the time of the call. A missing widget gives (-1, -1),
    // which is no cell of the grid, so a comparison with an expected cell fails instead of passing
    // by chance.
    GridPosition cellOf(const std::string& widgetId) {
        for (const DashboardWidget& widget : allWidgets()) {
            if (widget.widgetId == widgetId) {
                return {widget.column, widget.row};
            }
        }
        return {-1, -1};
    }
    // Clicks the middle of a cell of the grid's overlay, as a person does in move mode.
    void clickCell(DashboardPage* shown, const GridPosition& cell) {
        GridOverlayView* overlay = shown->grid()->overlay();
        // A failed QVERIFY returns from this helper alone, not from the test that called it; the
        // test runs on into its own checks.
        QVERIFY(overlay->isVisible());
        QVERIFY(!overlay->model().candidates.empty());
        const GridRect rect = GridOverlayModel::cellRect(overlayInputOf(shown), cell);
        QTest::mouseClick(overlay, Qt::LeftButton, {},
                          QPoint(static_cast<int>(rect.x + rect.width / 2),
                                 static_cast<int>(rect.y + rect.height / 2)));
    }
    GridOverlayInput overlayInputOf(DashboardPage* shown) {
        // The overlay's cells are the grid's cells: read them back from a one-cell card.
        GridOverlayInput input;
        // The other fields keep their defaults. The grid must hold at least one small card, or the
        // sizes stay at their defaults as well and clicks miss their cells.
        const auto cards = shown->grid()->cards();
        for (DashboardCardView* card : cards) {
            if (card->widget().displaySize == "small") {
                input.columnWidth = card->width();
                input.rowHeight = card->height();
                break;
            }
        }
        // The gap is not read back from the cards. It has to equal the gap the grid lays its cells
        // out with, or clicks drift further off with every column.
        input.spacing = 10;
        return input;
    }

    // Adds a widget of a kind through the "+" of the first empty cell, as a person does; the page
    // stays in edit mode.
    bool addAtTheFirstPlus(DashboardPage* shown, const char* type) {
        // The "+" buttons belong to edit mode, so it is switched on first. At least one must be
        // there, since front() on an empty list is undefined.
        shown->setEditing(true);
        QTest::mouseClick(shown->grid()->overlay()->addButtons().front(), Qt::LeftButton);
        auto* sheet = shown->findChild<AddWidgetSheet*>();
        if (!sheet) {
            return false;
        }
        // The definition is dereferenced without a check, so the type has to be a registered one.
        sheet->choose(*WidgetRegistry::definition(type));
        const bool added = sheet->add();
        // Lets the new widget travel from the store to the grid, so that callers can look up its
        // card straight away.
        AppFixture::settle();
        return added;
    }

    // Investments and back: the dashboard's cards are built anew.
    bool showInvestmentsAndBack() {
        WindowState& state = m_document->window().windowState();
        // Remembers the selection as it is, so the way back leads to the same dashboard whichever
        // one was on show.
        const auto dashboardShown = state.sidebarSelection();
        std::string investments;
        for (const Folder& folder : m_document->store().folders()) {
            if (folder.name == "Investments") {
                investments = folder.folderId;
            }
        }
        // Without an Investments folder the selection is left alone and the caller's QVERIFY
        // fails, instead of the test passing without the page ever having changed.
        if (investments.empty()) {
            return false;
        }
        state.setSidebarSelection(SidebarSelection::folder(investments));
        // Settling between the two selections lets the folder's page come up before the way back;
        // two changes in one turn might leave the old cards in place and prove nothing.
        AppFixture::settle();
        state.setSidebarSelection(dashboardShown);
        AppFixture::settle();
        return true;
    }

    // The calculator of the Split card `cardId` as the page shows it now (a card built anew
    // holds a new one); none while the card is not there.
    SplitCalculatorView* splitCalculatorOf(const std::string& cardId) {
        // page() settles before the card is looked up. The pointer is good for the card of this
        // moment, so the tests call this for every use instead of keeping the result.
        DashboardCardView* card = page()->grid()->card(cardId);
        return card ? card->findChild<SplitCalculatorView*>() : nullptr;
    }

    // The window rebuilds today's items a moment after an edit, once the quotes are synced.
    void liveItemsFollow() {
        // The order matters: the edit has to reach the window before the timers move, and the work
        // that the timers queue is run last.
        AppFixture::settle();
        m_app->timers().advance(1);
        m_app->runQueuedWork(3);
    }

private slots:
    // Qt Test calls this before each test function. The window is really shown, because many
    // checks ask isVisible and send clicks, and its size is fixed so that the layout is the same
    // in every run.
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_document = m_app->openSampleDocument();
        m_document->window().resize(1320, 820);
        m_document->window().show();
        AppFixture::settle();
    }
    // Called after each test, also a failed one. The document goes first, because its window still
    // uses what the app fixture owns.
    void cleanup() {
        m_document.reset();
        m_app.reset();
    }

    void sampleOpensOnItsDashboard() {
        DashboardPage* shown = page();
        QVERIFY(shown);
        const auto cards = shown->grid()->cards();
        // Checked before the loop, which uses the number of cards to index the expected list.
        QCOMPARE(cards.size(), std::size_t(11));
        // Listed row by row from the left, the order in which the grid hands out its cards. The
        // spans can be read off the cells: the medium net worth card fills columns 0 and 1, so
        // cash starts at 2, and the full-width chart in row 1 is followed by row 3, so it is two
        // rows high.
        const std::vector<std::tuple<std::string, std::string, GridPosition>> expected = {
            {"netWorth", "medium", {0, 0}},       {"cash", "small", {2, 0}},
            {"investments", "small", {3, 0}},     {"income", "small", {4, 0}},
            {"expenses", "small", {5, 0}},        {"projectionChart", "fullWidth", {0, 1}},
            {"incomeBuffer", "small", {0, 3}},    {"savingsGoal", "small", {1, 3}},
            {"item", "small", {2, 3}},            {"item", "small", {3, 3}},
            {"incomeRemainder", "small", {5, 3}},
        };
        for (std::size_t i = 0; i < cards.size(); ++i) {
            const DashboardWidget& widget = cards[i]->widget();
            QCOMPARE(widget.type, std::get<0>(expected[i]));
            QCOMPARE(widget.displaySize, std::get<1>(expected[i]));
            QCOMPARE(cellOf(widget.widgetId), std::get<2>(expected[i]));
            // Each cell shows its kind's view or its empty state, never a blank.
            QVERIFY(cards[i]->content()->shows() != WidgetContentView::Shows::unknownKind);
            QVERIFY(cards[i]->content()->findChild<QWidget*>());
        }
        // A summary card draws no header; until its view exists its empty state names the item.
        if (cards[8]->content()->shows() == WidgetContentView::Shows::emptyState) {
            QCOMPARE(cards[8]->content()->findChild<QLabel*>(QStringLiteral("noDataHint"))->text(),
                     QStringLiteral("Chase Checking"));
        }
    }

    // The number of "+" buttons follows from the sample's layout. Row 0 holds six cells, the chart
    // twelve in rows 1 and 2, and row 3 five. That is 23 of the 30 cells in five rows, which
    // leaves 7: one in row 3 and the six of the extra row.
    void editModeOffersEveryEmptyCell() {
        DashboardPage* shown = page();
        QVERIFY(shown->editButton()->isVisible());
        QTest::mouseClick(shown->editButton(), Qt::LeftButton);
        QVERIFY(shown->isEditing());
        QCOMPARE(shown->editButton()->toolTip(), QStringLiteral("Done Editing"));
        // Five rows of six: 23 cells hold widgets, (4, 3) and the edit row are free.
        QCOMPARE(shown->grid()->overlay()->addButtons().size(), std::size_t(7));
        // While editing, the settings button stays visible but cannot be pressed.
        QVERIFY(!shown->settingsButton()->isEnabled());

        // Four columns, a 2-by-1 widget at (0, 0), three rows: ten "+" buttons.
        GridOverlayView overlay;
        GridOverlayInput input;
        // This overlay stands alone, without a page or a store, so the button count depends on
        // nothing but this input.
        input.columns = 4;
        input.totalRows = 3;
        input.columnWidth = 100;
        input.rowHeight = 80;
        input.spacing = 10;
        input.isEditing = true;
        // The two cells of the one widget. Four columns by three rows make 12 cells, and less
        // these 2 there are 10 buttons.
        input.occupiedCells = {{0, 0}, {1, 0}};
        overlay.setInput(input);
        QCOMPARE(overlay.addButtons().size(), std::size_t(10));
    }

    // Return presses "Done": the amount typed is taken and the popover closes with it.
    void returnInTheWhatIfPopoverPressesDone() {
        DashboardPage* shown = page();
        AssumptionPopover* popover = shown->openWhatIf(shown->whatIfButton());
        QVERIFY(popover && popover->isVisible());
        // The stepper's line edit is used directly, since Return has to be pressed where a user
        // would type.
        auto* field = popover->stepper(QStringLiteral("Income"))->findChild<QLineEdit*>();
        QVERIFY(field);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("250"));
        // Closing may delete the popover, which sets a QPointer to null while a plain pointer
        // would dangle. Gone and hidden both count as closed below.
        const QPointer<AssumptionPopover> open(popover);
        QTest::keyClick(field, Qt::Key_Return);
        AppFixture::settle();
        QVERIFY(!open || !open->isVisible());
        // Saving waits a short while after the last change; a second is more than enough for the
        // timer to fall due.
        m_app->timers().advance(1);
        // What-if amounts are kept in the app's defaults under the dashboard's id, not in the
        // document, so each dashboard has its own.
        const auto saved =
            m_app->defaults().string("dashboardAssumptions.v2." + dashboard().dashboardId);
        QVERIFY(saved && saved->find("\"income\":250") != std::string::npos);
    }

    // A live-only kind shows the same whatever the day: its card is dog-eared today too.
    void aLiveOnlyCardIsDashedToday() {
        DashboardPage* shown = page();
        QVERIFY(addAtTheFirstPlus(shown, "notes"));
        // The sample has no notes card, so one was added in edit mode; the style is read after
        // leaving that mode, as a user would see the card.
        shown->setEditing(false);
        AppFixture::settle();
        const DashboardWidget notes = widgetOfType("notes");
        // The net worth card is the counterpart: without it, a rule that dashes every card would
        // pass too.
        QCOMPARE(shown->grid()->card(notes.widgetId)->state().style, DashboardCardStyle::dashed);
        QCOMPARE(shown->grid()->card(widgetOfType("netWorth").widgetId)->state().style,
                 DashboardCardStyle::normal);
    }

    // The split calculator's card on the live grid, at the widest and the narrowest cards: its
    // rows scroll in one scroll area, its usual rows fit without a scroll bar, and nothing is cut
    // at the side, also once the user has added more rows than the card holds.
    void aSplitCalculatorCardScrollsOnceAndCutsNothing() {
        DashboardPage* shown = page();
        QVERIFY(addAtTheFirstPlus(shown, "splitCalc"));
        shown->setEditing(false);
        AppFixture::settle();
        DashboardCardView* card = shown->grid()->card(widgetOfType("splitCalc").widgetId);
        QVERIFY(card);
        auto* calculator = card->findChild<SplitCalculatorView*>();
        QVERIFY(calculator);
        // Walks from the calculator up to the card and collects the scroll areas between them. A
        // second one would mean nested scrolling, where the wheel moves now one area and now the
        // other.
        std::vector<QAbstractScrollArea*> scrolls;
        for (QWidget* up = calculator->parentWidget(); up && up != card; up = up->parentWidget()) {
            if (auto* scroll = qobject_cast<QAbstractScrollArea*>(up)) {
                scrolls.push_back(scroll);
            }
        }
        QCOMPARE(scrolls.size(), std::size_t(1));
        auto* scroll = qobject_cast<QScrollArea*>(scrolls.front());
        QVERIFY(scroll);
        const auto describe = [&](const QSize& window) {
            return QStringLiteral("%1×%2: card %3×%4, content %5×%6 (least %7×%8) in %9×%10")
                                  .arg(window.width()).arg(window.height())
                                  .arg(card->width()).arg(card->height())
                                  .arg(scroll->widget()->width()).arg(scroll->widget()->height())
                                  .arg(scroll->widget()->minimumSizeHint().width())
                                  .arg(scroll->widget()->minimumSizeHint().height())
                                  .arg(scroll->viewport()->width()).arg(scroll->viewport()->height());
        };
        const std::vector<QSize> windows = {{1320, 820}, {800, 600}};
        // A real total gives the rows amounts to show, so the width check below measures actual
        // figures.
        calculator->calculator().setTotal(Decimal(2450));
        for (const QSize& window : windows) {
            m_document->window().resize(window);
            AppFixture::settle();
            QVERIFY2(!scroll->verticalScrollBar()->isVisible(), qPrintable(describe(window)));
            QVERIFY2(scroll->widget()->width() <= scroll->viewport()->width(), qPrintable(describe(window)));
            // The size hint is the width that the whole text needs, so a narrower button would cut
            // its amount.
            for (auto* amount : calculator->findChildren<QToolButton*>(QStringLiteral("splitRowAmount"))) {
                QVERIFY2(amount->width() >= amount->sizeHint().width(),
                         qPrintable(amount->text() + QStringLiteral(" is cut: ") +
                                    describe(window)));
            }
        }
        auto* addRow = calculator->findChild<QToolButton*>(QStringLiteral("splitAddRow"));
        QVERIFY(addRow);
        // Four more rows than the usual ones are enough to overflow the card at both window sizes.
        for (int i = 0; i < 4; ++i) {
            addRow->click();
        }
        for (const QSize& window : windows) {
            m_document->window().resize(window);
            AppFixture::settle();
            // The overflow is read from the scroll bar's range, because the bar stays hidden even
            // when there is something to scroll. The content must still be no wider than the
            // viewport, as sideways it would simply be cut.
            QVERIFY2(scroll->verticalScrollBar()->maximum() > 0, qPrintable(describe(window)));
            QVERIFY2(!scroll->verticalScrollBar()->isVisible(), qPrintable(describe(window)));
            QVERIFY2(scroll->widget()->width() <= scroll->viewport()->width(), qPrintable(describe(window)));
        }
    }

    // Simple (50/30/20) in a Split card, "7..5" typed into Needs and refused, then Investments
    // and back: the card, built anew, shows Needs as the template and the last split keep it,
    // with the figures of that split, and the next edit saves the template with it.
    void aSplitCardShownAgainShowsNeedsAsItWasBeforeARefusedEdit() {
        QVERIFY(addAtTheFirstPlus(page(), "splitCalc"));
        page()->setEditing(false);
        AppFixture::settle();
        // The id outlives the card: the widget in the store stays the same while the page builds
        // new objects for it.
        const std::string cardId = widgetOfType("splitCalc").widgetId;
        const auto calculator = [&] { return splitCalculatorOf(cardId); };
        // The percent fields in the order the rows show.
        const auto percent = [&](int index) -> AmountField* {
            // Hidden rows keep their fields, so those are passed over. isVisibleTo asks about
            // visibility within the calculator, whatever the state of the window around it. An
            // index past the last visible field gives null.
            QList<AmountField*> fields;
            for (auto* field :
                 calculator()->findChildren<AmountField*>(QStringLiteral("splitRowPercent")))
                if (field->isVisibleTo(calculator()))
                    fields << field;
            return index < fields.size() ? fields[index] : nullptr;
        };
        const auto type = [](AmountField* field, const char* text) {
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(text));
        };
        QVERIFY(calculator());
        QAction* simple = nullptr;
        // The template is found by its title, so a renamed one ends at the QVERIFY below instead
        // of triggering some other entry.
        for (QAction* action : calculator()->templatesMenu()->actions())
            if (action->text() == QStringLiteral("Simple (50/30/20)"))
                simple = action;
        QVERIFY(simple);
        simple->trigger();
        AppFixture::settle();
        // The keys arrive one by one, so the field holds "7", a good number, before the second
        // point spoils the text. A value taken on the way would show up later as 7 instead of 50.
        type(percent(0), "7..5");
        QVERIFY(!percent(0)->isValid());

        QVERIFY(showInvestmentsAndBack());
        QVERIFY(calculator());
        // 50 is the template's own share, and with 30 and 20 it makes 100, hence "Fully
        // allocated". A leftover 7 would have broken both the text and the status.
        QCOMPARE(percent(0)->text(), QStringLiteral("50"));
        QVERIFY(percent(0)->isValid());
        QCOMPARE(calculator()->statusText(), QStringLiteral("Fully allocated"));
        // The first edit after the return saves the template without Return being pressed. Its
        // first row must be stored as 50, so the refused text has left no trace in the model
        // either.
        type(percent(1), "35");
        const SplitPreset* saved =
            calculator()->calculator().presetStore().savedPreset("builtin-simple");
        QVERIFY(saved);
        QCOMPARE(saved->rows[0].percent, Decimal(50));
        QCOMPARE(saved->rows[1].percent, Decimal(35));
    }

    // A Split card's total typed as 5000 and confirmed with Return, then "1200..5" typed over it
    // and refused, then Investments and back: the card, built anew, shows the total of 5000 the
    // user confirmed, with the figures of that split, never a prefix of the refused text.
    void aSplitCardShownAgainShowsTheTotalAsItWasBeforeARefusedEdit() {
        QVERIFY(addAtTheFirstPlus(page(), "splitCalc"));
        page()->setEditing(false);
        AppFixture::settle();
        const std::string cardId = widgetOfType("splitCalc").widgetId;
        const auto calculator = [&] { return splitCalculatorOf(cardId); };
        // Fetches the field on every call, since it belongs to the card on show at that time.
        // Without confirm the text is left as typed, which is how the refused entry stays
        // unconfirmed.
        const auto typeTotal = [&](const char* text, bool confirm) {
            AmountField* total = calculator()->totalField();
            total->setFocus();
            total->selectAll();
            QTest::keyClicks(total, QString::fromLatin1(text));
            if (confirm) {
                QTest::keyClick(total, Qt::Key_Return);
            }
        };
        QVERIFY(calculator());
        calculator()->templatesMenu()->actions().front()->trigger(); // New Split: 30/50/20
        AppFixture::settle();
        typeTotal("5000", true);
        // On the way to the refused text the field reads 1, 12, 120 and 1200, all of them good
        // numbers. None was confirmed, so none may replace the 5000.
        typeTotal("1200..5", false);
        QVERIFY(!calculator()->totalField()->isValid());

        QVERIFY(showInvestmentsAndBack());
        QVERIFY(calculator());
        AmountField* total = calculator()->totalField();
        QCOMPARE(total->text(), QStringLiteral("5000"));
        QVERIFY(total->isValid());
        // The model is checked as well as the field, because a field could show 5000 over a
        // calculator that had kept another total.
        QCOMPARE(calculator()->calculator().total(), std::optional<Decimal>(Decimal(5000)));
        QCOMPARE(calculator()->statusText(), QStringLiteral("Fully allocated"));
        QStringList amounts;
        for (auto* amount :
             calculator()->findChildren<QToolButton*>(QStringLiteral("splitRowAmount")))
            if (amount->isVisibleTo(calculator()))
                amounts << amount->text();
        // 30, 50 and 20 percent of 5000 are 1500, 2500 and 1000. Sorting as text makes the
        // comparison independent of the order in which findChildren returns the buttons.
        amounts.sort();
        QCOMPARE(amounts, QStringList({QStringLiteral("$1,000.00"), QStringLiteral("$1,500.00"),
                                       QStringLiteral("$2,500.00")}));
    }

    // In edit mode the move, edit and pin controls lie over the card's corners; no title, figure
    // or button of a card lies under them, in a wide window and at the narrowest columns (a note
    // and the item cards draw their own header), and a note longer than the room left shows
    // whole lines.
    void editControlsCoverNoText() {
        DashboardPage* shown = page();
        // Leaves the page in edit mode, which the rest of this test needs for the controls to
        // show.
        QVERIFY(addAtTheFirstPlus(shown, "notes"));
        DashboardWidget note = widgetOfType("notes");
        note.notes = "Call the bank about the **mortgage** rate before the fixed term ends.";
        // Written to the store directly, with the whole widget as it was read plus the new note,
        // so its cell and size stay as they are.
        applyStoreWrites(m_document->store(), {DashboardWrite::UpdateWidget{note}});
        AppFixture::settle();
        auto* reading = shown->grid()->card(note.widgetId)->findChild<QLabel*>(
            QStringLiteral("notesText"));
        QVERIFY(reading);
        // Counts the windows in which the note is taller than its room. The check at the end needs
        // at least one, or the whole-lines check would never have run.
        int overflowing = 0;
        for (const QSize& window : {QSize(1320, 820), QSize(1150, 800), QSize(800, 600)}) {
            m_document->window().resize(window);
            AppFixture::settle();
            // A note taller than its card shows whole lines.
            const QWidget* shownPart = reading->parentWidget();
            if (reading->height() > shownPart->height()) {
                ++overflowing;
                // The visible part has to be a multiple of the line height: with lines of 16
                // pixels, 48 shows three whole ones, while 50 would show a strip of the fourth.
                QCOMPARE(shownPart->height() % QFontMetrics(reading->font()).lineSpacing(), 0);
            }
            for (DashboardCardView* card : shown->grid()->cards()) {
                for (QToolButton* control :
                     {card->moveButton(), card->editButton(), card->pinButton()}) {
                    if (!control->isVisible()) {
                        continue;
                    }
                    for (QLabel* label : card->content()->findChildren<QLabel*>()) {
                        if (!label->isVisible() || label->text().isEmpty()) {
                            continue;
                        }
                        // Brought into the card's coordinates, the ones that the controls'
                        // geometry uses too; otherwise the two rectangles could not be compared.
                        const QRect shownAt(label->mapTo(card, QPoint(0, 0)), label->size());
                        const QFontMetrics metrics(label->font());
                        // A label is often much larger than its text, so its own rectangle would
                        // report overlaps that nobody sees. This places the text's size inside the
                        // label by its alignment: 60 pixels of left-aligned text in a label of 200
                        // count as the left 60.
                        QRect text = QStyle::alignedRect(
                            label->layoutDirection(), label->alignment(),
                            metrics.size(0, label->text()).boundedTo(shownAt.size()), shownAt);
                        // The control is round: its square's edge is empty.
                        const QRect round = control->geometry().adjusted(2, 2, -2, -2);
                        QVERIFY2(!text.intersects(round),
                                 qPrintable(QStringLiteral("%1 under %2 at %3×%4")
                                                .arg(label->text(), control->toolTip())
                                                .arg(window.width())
                                                .arg(window.height())));
                    }
                    for (QAbstractButton* button :
                         card->content()->findChildren<QAbstractButton*>()) {
                        // A button counts with its whole area, not just its text, because a
                        // control over any part of it would take the click.
                        const QRect at(button->mapTo(card, QPoint(0, 0)), button->size());
                        QVERIFY2(!button->isVisible() ||
                                     !at.intersects(control->geometry().adjusted(2, 2, -2, -2)),
                                 qPrintable(QStringLiteral("%1 under %2 at %3×%4")
                                                .arg(button->objectName(), control->toolTip())
                                                .arg(window.width())
                                                .arg(window.height())));
                    }
                }
            }
        }
        QVERIFY(overflowing > 0);
    }

    // In edit mode the cards fade, but every caption and title still reads: its strongest pixel
    // stands out from the faded card by the contrast text needs.
    void fadedCardsKeepTheirTextReadable() {
        DashboardPage* shown = page();
        shown->setEditing(true);
        AppFixture::settle();
        // Counts the labels that were really measured, so that the test cannot pass by skipping
        // them all.
        int measured = 0;
        for (DashboardCardView* card : shown->grid()->cards()) {
            QVERIFY(card->fade()->isEnabled());
            QVERIFY(card->fade()->opacity() < 1);
            // The card as the window draws it, faded over what lies beneath it.
            const QImage picture = card->parentWidget()->grab(card->geometry()).toImage();
            for (QLabel* label : card->findChildren<QLabel*>()) {
                if (!label->isVisible() || label->text().trimmed().isEmpty()) {
                    continue;
                }
                // Clipped to the picture, since a label may reach past its card and pixels outside
                // the image cannot be read.
                const QRect at =
                    QRect(label->mapTo(card, QPoint(0, 0)), label->size()) & picture.rect();
                std::vector<double> luminances;
                for (int y = at.top(); y <= at.bottom(); ++y) {
                    for (int x = at.left(); x <= at.right(); ++x) {
                        const QColor pixel = picture.pixelColor(x, y);
                        luminances.push_back(relativeLuminance(
                            {pixel.redF(), pixel.greenF(), pixel.blueF(), 1}));
                    }
                }
                if (luminances.empty()) {
                    continue;
                }
                // The median luminance stands for the background, as text covers less than half of
                // a label's area. nth_element brings just that middle value into place, which is
                // enough here.
                std::vector<double> sorted = luminances;
                std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
                const double ground = sorted[sorted.size() / 2];
                double strongest = 1;
                for (const double each : luminances) {
                    // The usual contrast ratio, with the lighter value on top, so it is at least 1
                    // for dark text on light and for light text on dark. A ground of 1.0 and a
                    // pixel of 0.18 give 1.05 / 0.23, about 4.57.
                    strongest = std::max(strongest, (std::max(each, ground) + 0.05) /
                                                        (std::min(each, ground) + 0.05));
                }
                QVERIFY2(strongest >= kMinimumTextContrast,
                         qPrintable(QStringLiteral("\"%1\" in %2 at %3:1")
                                        .arg(label->text(), card->headerTitle())
                                        .arg(strongest, 0, 'f', 2)));
                ++measured;
            }
        }
        // A lower bound, not an exact count, so that a card may gain or lose a label without
        // breaking the test.
        QVERIFY(measured > 10);
    }

    void addingAtAPlusButtonOpensTheSheet() {
        DashboardPage* shown = page();
        shown->setEditing(true);
        // The first button belongs to the one free cell in row 3, ahead of the empty row below,
        // which is why the widget is expected at (4, 3).
        QToolButton* plus = shown->grid()->overlay()->addButtons().front();
        QTest::mouseClick(plus, Qt::LeftButton);
        auto* sheet = shown->findChild<AddWidgetSheet*>();
        QVERIFY(sheet);
        sheet->choose(*WidgetRegistry::definition("notes"));
        QVERIFY(sheet->add());
        AppFixture::settle();
        // The sample's 11 widgets and the new one. It is appended to the list, so back() finds it
        // whatever its cell.
        QCOMPARE(dashboard().widgets.size(), std::size_t(12));
        QCOMPARE(cellOf(dashboard().widgets.back().widgetId), (GridPosition{4, 3}));
        QCOMPARE(shown->grid()->cards().size(), std::size_t(12));
    }

    void moveSwapsWithOneWidgetAndPushesAsideTwo() {
        DashboardPage* shown = page();
        shown->setEditing(true);
        // These copies serve for their ids; their own column and row become stale with the first
        // move, so positions are read through cellOf.
        const DashboardWidget cash = widgetOfType("cash");
        const DashboardWidget netWorth = widgetOfType("netWorth");
        QTest::mouseClick(shown->grid()->card(cash.widgetId)->moveButton(), Qt::LeftButton);
        QVERIFY(shown->grid()->movingWidget());
        QVERIFY(shown->grid()->cancelMoveButton()->isVisible());
        // Other cards hide their controls while one moves.
        QVERIFY(!shown->grid()->card(netWorth.widgetId)->moveButton()->isVisible());
        // Drops cash on the cell where net worth begins. One widget is hit, so the two trade
        // places: cash goes to (0, 0) and the wider net worth to cash's old start at (2, 0).
        clickCell(shown, {0, 0});
        AppFixture::settle();
        QVERIFY(!shown->grid()->movingWidget());
        QCOMPARE(cellOf(cash.widgetId), (GridPosition{0, 0}));
        QCOMPARE(cellOf(netWorth.widgetId), (GridPosition{2, 0}));

        // The medium net worth widget dropped across cash and investments pushes both aside.
        const DashboardWidget investments = widgetOfType("investments");
        QTest::mouseClick(shown->grid()->card(netWorth.widgetId)->moveButton(), Qt::LeftButton);
        clickCell(shown, {0, 0});
        AppFixture::settle();
        // Row 0 now reads as it did when the sample opened, which gives the cancelled moves below
        // a known position to compare with.
        QCOMPARE(cellOf(netWorth.widgetId), (GridPosition{0, 0}));
        QCOMPARE(cellOf(cash.widgetId), (GridPosition{2, 0}));
        QCOMPARE(cellOf(investments.widgetId), (GridPosition{3, 0}));

        // Cancelling, or Escape, ends move mode and stores nothing.
        QTest::mouseClick(shown->grid()->card(cash.widgetId)->moveButton(), Qt::LeftButton);
        QTest::mouseClick(shown->grid()->cancelMoveButton(), Qt::LeftButton);
        QVERIFY(!shown->grid()->movingWidget());
        QTest::mouseClick(shown->grid()->card(cash.widgetId)->moveButton(), Qt::LeftButton);
        // The key goes to the grid itself, which has to handle Escape while a move is under way.
        QTest::keyClick(shown->grid(), Qt::Key_Escape);
        QVERIFY(!shown->grid()->movingWidget());
        QCOMPARE(cellOf(cash.widgetId), (GridPosition{2, 0}));
    }

    void pinningFromTheContextMenuShowsInTheSidebar() {
        DashboardPage* shown = page();
        const DashboardWidget netWorth = widgetOfType("netWorth");
        QMenu* menu = shown->contextMenuFor(netWorth);
        QVERIFY(menu);
        QAction* pin = nullptr;
        // The entry is looked up by its text rather than its place, so other entries may come and
        // go around it.
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Pin to Sidebar")) {
                pin = action;
            }
        }
        QVERIFY(pin && pin->isEnabled());
        pin->trigger();
        AppFixture::settle();
        // The sample had its income buffer pinned. The pin is a single id on the dashboard, so the
        // new one replaces it, and the sidebar goes on showing one card.
        QCOMPARE(dashboard().pinnedWidgetId, netWorth.widgetId);
        auto* sidebar = m_document->window().findChild<SidebarView*>();
        QVERIFY(sidebar);
        const auto cards = sidebar->pinnedCards();
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards.front()->widgetId(), netWorth.widgetId);
        QVERIFY(cards.front()->content()->shows() != WidgetContentView::Shows::unknownKind);

        // A second currency in use brings the display currency's code onto the card.
        QVERIFY(cards.front()->currencyLabel()->isHidden());
        // An item in euros makes EUR the second currency in use. The label is asked with isHidden,
        // its own flag, which does not depend on whether the sidebar around it is on screen.
        Item euros = Item::make(m_document->store().folders()[1].folderId, "Girokonto",
                                ItemSubtype::checking);
        euros.currency = Currency::EUR;
        m_document->store().insertItem(euros);
        AppFixture::settle();
        // The card is fetched again after settling, as the sidebar may have built a new one for
        // the changed items.
        QVERIFY(!sidebar->pinnedCards().front()->currencyLabel()->isHidden());
        QCOMPARE(sidebar->pinnedCards().front()->currencyLabel()->text(), QStringLiteral("USD"));

        // A click on the pinned figure opens its breakdown, as it does on the dashboard; the
        // click finds the figure through the sidebar's own hit testing.
        QWidget* viewport = sidebar->list()->viewport();
        SidebarDashboardCard* card = sidebar->pinnedCards().front();
        card->window()->show();
        AppFixture::settle();
        // The middle of the card's content in the viewport's coordinates. childAt then finds the
        // widget that a real click there would reach, and the point is mapped once more because
        // mouseClick counts from that widget's own corner.
        const QPoint onFigure = card->content()->mapTo(viewport, card->content()->rect().center());
        QWidget* hit = viewport->childAt(onFigure);
        QVERIFY(hit);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(viewport, onFigure));
        QWidget* popover = QApplication::activePopupWidget();
        QVERIFY(popover);
        // Closed before going on, as an open popup would take the input meant for the page.
        popover->close();
        AppFixture::settle();

        // In edit mode the menu is empty; an allocation widget would have no pin entry.
        shown->setEditing(true);
        QVERIFY(!shown->contextMenuFor(netWorth));
    }

    // The sample pins its income buffer: once today's rows are in, the sidebar's card shows the
    // same figure as the page, in the selected text's colour while its row is selected.
    void thePinnedCardShowsThePagesFigureAndFollowsTheSelection() {
        DashboardPage* shown = page();
        const DashboardWidget buffer = widgetOfType("incomeBuffer");
        // Both figures carry the same object name, so each is searched for under its own card; a
        // search from the window could return either.
        auto* pageFigure = shown->grid()->card(buffer.widgetId)->findChild<FitText*>(
            QStringLiteral("bufferFigure"));
        QVERIFY(pageFigure);
        // The percent sign shows that a real figure has been worked out; two equal placeholders
        // would satisfy the comparison further down.
        QVERIFY(pageFigure->text().endsWith(QLatin1Char('%')));

        auto* sidebar = m_document->window().findChild<SidebarView*>();
        QVERIFY(sidebar);
        SidebarDashboardCard* card = sidebar->pinnedCards().front();
        auto* cardFigure = card->findChild<FitText*>(QStringLiteral("bufferFigure"));
        QVERIFY(cardFigure);
        QCOMPARE(cardFigure->text(), pageFigure->text());
        // The dashboard on show is the selected row of the sidebar, so its pinned card starts out
        // selected without any click.
        QVERIFY(card->isSelected());
        QCOMPARE(cardFigure->palette().color(QPalette::WindowText),
                 sidebar->list()->palette().color(QPalette::HighlightedText));

        // Selecting a folder takes the selection away from the dashboard's row; the same card
        // object is then asked again, so its colours must follow without a rebuild.
        m_document->window().windowState().setSidebarSelection(
            SidebarSelection::folder(m_document->store().folders().front().folderId));
        AppFixture::settle();
        QVERIFY(!card->isSelected());
        QVERIFY(cardFigure->palette().color(QPalette::WindowText) !=
                sidebar->list()->palette().color(QPalette::HighlightedText));
    }

    void aLockedDocumentHidesTheGearAndTheEditButton() {
        ScenarioStore& store = m_document->store();
        ScenarioInfo info = store.scenario();
        // The PIN and the rule go into the store before lock() is called, so the guard has
        // something to enforce when the page is asked for next.
        info.pinHash = hashPin("1234");
        info.defaultEditRule = EditRule::readOnly;
        store.updateScenario(info);
        m_document->context().editGuard().lock();
        DashboardPage* shown = page();
        QVERIFY(!shown->settingsButton()->isVisible());
        QVERIFY(!shown->editButton()->isVisible());
        // What-if amounts go to the app's defaults and leave the document unchanged, so a locked
        // document still offers them.
        QVERIFY(shown->whatIfButton()->isVisible());

        // Pinning from the context menu now waits for the PIN.
        const DashboardWidget netWorth = widgetOfType("netWorth");
        // The guard holds the change back as a pending action, and the stored pin stays what it
        // was until the PIN is given.
        shown->togglePin(netWorth);
        AppFixture::settle();
        QVERIFY(m_document->context().editGuard().hasPendingAction());
        QVERIFY(dashboard().pinnedWidgetId != netWorth.widgetId);

        // The sidebar's "Settings" obeys the same lock as the page's gear.
        openDashboardEditor(m_document->context(), dashboard().dashboardId);
        AppFixture::settle();
        QVERIFY(!m_document->window().findChild<DashboardEditorSheet*>());

        m_document->context().editGuard().setEditorUnlocked(true);
        // The page is fetched again, which also settles, so the buttons have had time to follow
        // the unlocking.
        shown = page();
        QVERIFY(shown->settingsButton()->isVisible());
        QVERIFY(shown->editButton()->isVisible());
        openDashboardEditor(m_document->context(), dashboard().dashboardId);
        AppFixture::settle();
        auto* sheet = m_document->window().findChild<DashboardEditorSheet*>();
        QVERIFY(sheet);
        sheet->close();
    }

    void currencyMenuCountsItemsAndChecksTheActiveOne() {
        DashboardPage* shown = page();
        // With one currency in use there is nothing to choose, so the button is hidden.
        QVERIFY(!shown->currencyButton()->isVisible());
        ScenarioStore& store = m_document->store();
        Item euros = Item::make(store.folders()[1].folderId, "Girokonto", ItemSubtype::checking);
        euros.currency = Currency::EUR;
        store.insertItem(euros);
        // The menu counts the live items and not the store's, so a plain settle would not be
        // enough after the insertion.
        liveItemsFollow();
        shown = page();
        QVERIFY(shown->currencyButton()->isVisible());
        const auto actions = shown->currencyButton()->menu()->actions();
        QCOMPARE(actions.size(), 2);
        // The entries run by code, EUR before USD, each with its number of items. For USD just the
        // beginning is compared, so the test does not depend on how many items the sample holds.
        QCOMPARE(actions[0]->text(), QStringLiteral("EUR (1)"));
        QVERIFY(actions[1]->text().startsWith(QStringLiteral("USD (")));
        QVERIFY(actions[1]->isChecked());
        QVERIFY(!actions[0]->isChecked());
        QCOMPARE(shown->currencyButton()->text(), QStringLiteral("USD"));

        actions[0]->trigger();
        shown = page();
        QCOMPARE(shown->currencyButton()->text(), QStringLiteral("EUR"));
        const std::string key = "dashboardCurrency." + dashboard().dashboardId;
        // The choice is kept per dashboard, under its id.
        QCOMPARE(m_app->defaults().string(key), std::optional<std::string>("EUR"));
        // The page's scope is narrowed to the chosen currency, which leaves the one euro account.
        QVERIFY(shown->scope().allItems.size() == 1);
        // Going back to USD, the document's display currency, removes the key instead of storing
        // "USD", so an absent key means the display currency.
        shown->currencyButton()->menu()->actions()[1]->trigger();
        QVERIFY(!m_app->defaults().string(key));
    }

    void threeQuickWhatIfStepsSaveOnce() {
        DashboardPage* shown = page();
        QVERIFY(!shown->whatIfBadge()->isVisible());
        AssumptionPopover* popover = shown->openWhatIf(shown->whatIfButton());
        QVERIFY(popover);
        const std::string key = "dashboardAssumptions.v2." + dashboard().dashboardId;
        AmountStepper* income = popover->stepper(QStringLiteral("Income"));
        // The presses fall at 0, 0.1 and 0.2 s, each restarting the wait. After the loop 0.1 s has
        // passed since the last one and nothing is saved; the 0.2 s that follow make it 0.3 s, and
        // the save has come. Three steps from 0 give 1500, so one step is 500.
        for (int press = 0; press < 3; ++press) {
            income->increment();
            m_app->timers().advance(0.1);
        }
        // The badge follows the pending amounts before anything is saved.
        QVERIFY(shown->whatIfBadge()->isVisible());
        QVERIFY(!m_app->defaults().string(key));
        m_app->timers().advance(0.2);
        const auto saved = m_app->defaults().string(key);
        QVERIFY(saved);
        QVERIFY(saved->find("\"income\":1500") != std::string::npos);
        // Taking the saved value away makes a second save visible: if one were still waiting, the
        // key would be back after another second.
        m_app->defaults().remove(key);
        m_app->timers().advance(1);
        QVERIFY(!m_app->defaults().string(key)); // one save only
        popover->close();
        AppFixture::settle();
        // The what-if items join the widgets' scope.
        const auto items = shown->scope().allItems;
        // The amount enters the scope as an item of its own, placed after the real ones, so
        // widgets can reckon with it like any other.
        QCOMPARE(items.back()->itemId(), std::string("assumption-income"));

        // Dismissing the badge clears them.
        shown->clearAssumptions();
        QVERIFY(!shown->whatIfBadge()->isVisible());
    }

    void anEmptyDashboardOffersItsFirstWidgets() {
        ScenarioStore& store = m_document->store();
        // Six columns and an empty widget list, so the page has nothing to lay out and shows its
        // offers instead of a grid.
        Dashboard travel = Dashboard::make(std::nullopt, "Travel", SymbolSetting::chartPie,
                                           ColorSetting::primary, DashboardLayout::standard, 6,
                                           1, std::nullopt, {});
        store.insertDashboard(travel);
        m_document->window().windowState().setSidebarSelection(
            SidebarSelection::dashboard(travel.dashboardId));
        DashboardPage* shown = page();
        QVERIFY(shown->emptyState()->isVisible());
        QVERIFY(!shown->editButton()->isVisible());
        const auto rows =
            shown->emptyState()->findChildren<QPushButton*>(QStringLiteral("quickAddRow"));
        // Checked first, because the rows are indexed below.
        QCOMPARE(rows.size(), 12);
        QCOMPARE(rows[8]->accessibleName(), QStringLiteral("12 Month Outlook"));
        // The minimum height guards against rows squeezed together when all twelve have to share
        // the page.
        QVERIFY(rows[8]->isVisible() && rows[8]->height() >= 30);
        QTest::mouseClick(rows[8], Qt::LeftButton);
        shown = page();
        const auto widgets = store.widgetsFor(travel.dashboardId);
        QCOMPARE(widgets.size(), std::size_t(1));
        // The offer brings its own size with it, and on an empty dashboard the widget lands in the
        // first cell.
        QCOMPARE(widgets[0].displaySize, std::string("large"));
        QCOMPARE(cellOf(widgets[0].widgetId), (GridPosition{0, 0}));
        QVERIFY(!shown->emptyState()->isVisible());
    }

    void editSheetDeletesAfterAskingAndClearsThePin() {
        DashboardPage* shown = page();
        const DashboardWidget buffer = widgetOfType("incomeBuffer"); // the sample pins it
        QCOMPARE(dashboard().pinnedWidgetId, buffer.widgetId);
        shown->setEditing(true);
        // The controls of a card show in edit mode, which is why it is switched on before the
        // click.
        QTest::mouseClick(shown->grid()->card(buffer.widgetId)->editButton(), Qt::LeftButton);
        auto* sheet = shown->findChild<EditWidgetSheet*>();
        QVERIFY(sheet);
        // Returns while the question is still open, so the test can find the box and answer it;
        // nothing has been deleted so far.
        sheet->confirmDelete();
        auto* ask = sheet->findChild<QMessageBox*>(QStringLiteral("deleteWidgetConfirmation"));
        QVERIFY(ask);
        QCOMPARE(ask->text(), QStringLiteral("Delete this widget?"));
        // The button is chosen by its role, so neither its wording nor the platform's button order
        // matters.
        for (QAbstractButton* button : ask->buttons()) {
            if (ask->buttonRole(button) == QMessageBox::DestructiveRole) {
                button->click();
            }
        }
        AppFixture::settle();
        // The pin has to go together with its widget, or the sidebar would be left with the id of
        // one that no longer exists.
        QVERIFY(!dashboard().pinnedWidgetId);
        QCOMPARE(dashboard().widgets.size(), std::size_t(10));
        QCOMPARE(shown->grid()->cards().size(), std::size_t(10));
    }

    // A threshold's reason line makes the Available Cash sheet taller while it shows; once the
    // text reads again the sheet is as high as before, with no empty band above its buttons.
    void theCashSheetGrowsByAReasonLineAndShrinksBackWhenItGoes() {
        DashboardPage* shown = page();
        shown->setEditing(true);
        QTest::mouseClick(shown->grid()->card(widgetOfType("cash").widgetId)->editButton(),
                          Qt::LeftButton);
        AppFixture::settle();
        auto* sheet = shown->findChild<EditWidgetSheet*>();
        QVERIFY(sheet && sheet->isVisible());
        AmountField* minimum = sheet->findChild<AvailableCashConfigEditor*>()->minimumField();
        // Measured after settling, when the layout has its final height, because the comparison at
        // the end is exact.
        const int opened = sheet->height();
        minimum->setFocus();
        minimum->selectAll();
        QTest::keyClicks(minimum, QStringLiteral("7..5"));
        AppFixture::settle();
        QVERIFY(!minimum->isValid());
        QVERIFY(sheet->height() > opened);
        // Three steps back turn "7..5" into "7", which reads as a number again.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(minimum, Qt::Key_Backspace);
        AppFixture::settle();
        QVERIFY(minimum->isValid());
        QCOMPARE(sheet->height(), opened);
        // Leaves the sheet without storing the threshold of 7.
        sheet->reject();
    }

    void dashboardSettingsFromTheSidebarChangeTheLayout() {
        openDashboardEditor(m_document->context(), dashboard().dashboardId);
        auto* sheet = m_document->window().findChild<DashboardEditorSheet*>();
        QVERIFY(sheet);
        // The note warns that widgets will move, so it stays hidden until a layout is chosen that
        // differs from the present one.
        QVERIFY(sheet->repositionNote()->isHidden());
        sheet->chooseLayout(DashboardLayout::comfortable);
        QVERIFY(!sheet->repositionNote()->isHidden());
        // The blanks around the name are dropped when it is stored, so "Home" is expected below.
        sheet->nameField()->setText(QStringLiteral("  Home  "));
        QVERIFY(sheet->doneButton()->isEnabled());
        QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
        AppFixture::settle();
        QCOMPARE(dashboard().name, std::string("Home"));
        QCOMPARE(dashboard().columnCount, std::int64_t(4));
        for (const DashboardWidget& widget : dashboard().widgets) {
            // No widget may stick out on the right after the change to four columns: one that is
            // two columns wide can start at column 2 at the latest.
            QVERIFY(widget.column + spanOfSizeText(widget.displaySize, 4).columns <= 4);
        }
        // All 11 cards are still there; widgets were moved to fit, not dropped.
        QCOMPARE(page()->grid()->cards().size(), std::size_t(11));
    }

    void deletingADashboardAsksFirst() {
        ScenarioStore& store = m_document->store();
        Dashboard second = Dashboard::make(std::nullopt, "Travel", SymbolSetting::chartPie,
                                           ColorSetting::primary, DashboardLayout::standard, 6,
                                           1, std::nullopt, {});
        store.insertDashboard(second);
        auto* sidebar = m_document->window().findChild<SidebarView*>();
        // The box is returned while it is open and nothing has happened to the store yet. Both
        // answers are tried, each on a box of its own: Cancel must leave two dashboards, and the
        // destructive button one.
        QMessageBox* ask = sidebar->confirmDeleteDashboard(second.dashboardId);
        QCOMPARE(ask->text(), QStringLiteral("Delete this dashboard?"));
        ask->button(QMessageBox::Cancel)->click();
        AppFixture::settle();
        QCOMPARE(store.nonFolderDashboards().size(), std::size_t(2));
        ask = sidebar->confirmDeleteDashboard(second.dashboardId);
        for (QAbstractButton* button : ask->buttons()) {
            if (ask->buttonRole(button) == QMessageBox::DestructiveRole) {
                button->click();
            }
        }
        AppFixture::settle();
        QCOMPARE(store.nonFolderDashboards().size(), std::size_t(1));
    }

    void aBalanceWrittenFromAWidgetIsOneUndoStep() {
        ScenarioStore& store = m_document->store();
        std::string checking;
        for (const Item& item : store.items()) {
            if (item.name == "Chase Checking") {
                checking = item.itemId;
            }
        }
        // Copied before the edit, so the value after undo is compared with what the sample held
        // and not with a fixed number.
        const Decimal before = store.item(checking)->summary->cost;
        DashboardPage* shown = page();
        shown->scope().updateBalance(checking, Decimal(9000));
        // The balance is in the store as soon as the call returns, without settling.
        QCOMPARE(store.item(checking)->summary->cost, Decimal(9000));
        // One undo has to restore everything; had the edit been pushed as several steps, the cost
        // would not yet be back.
        m_document->context().undoStack().undo();
        AppFixture::settle();
        QCOMPARE(store.item(checking)->summary->cost, before);
    }

    void notesFromAWidgetWaitForThePinOnALockedDocument() {
        ScenarioStore& store = m_document->store();
        ScenarioInfo info = store.scenario();
        info.pinHash = hashPin("1234");
        // Unlike the read-only rule in the test above, this one lets some edits through, yet a
        // note still has to wait for the PIN.
        info.defaultEditRule = EditRule::increaseOnly;
        store.updateScenario(info);
        m_document->context().editGuard().lock();
        DashboardPage* shown = page();
        const DashboardWidget buffer = widgetOfType("incomeBuffer");
        shown->scope().updateWidgetNotes(buffer.widgetId, std::string("Keep 20%"));
        // Read from the store anew, since the copy taken before could not show a note that slipped
        // through.
        QVERIFY(!widgetOfType("incomeBuffer").notes);
        QVERIFY(m_document->context().editGuard().hasPendingAction());
    }

    void widgetsAskForANewItemOnlyWhileTheUserMayEdit() {
        DashboardPage* shown = page();
        DashboardCardView* card = shown->grid()->cards().front();
        // The page hands its widgets the new-item action; a click opens the new item sheet with
        // the asked type chosen.
        shown->requestNewItem(ItemType::investment);
        AppFixture::settle();
        auto* sheet = m_document->window().findChild<NewItemSheet*>(QStringLiteral("newItemSheet"));
        QVERIFY(sheet);
        // The type asked for travels from the page to the sheet's state, so the user need not
        // choose it again.
        QCOMPARE(sheet->state().autoSelectCategory, std::optional<ItemType>(ItemType::investment));
        sheet->close();
        QVERIFY(card->content());

        // The badge opens the what-if popover when clicked.
        Assumptions amounts;
        // One amount other than 0 is enough for the badge. It is set through the page and not
        // through a popover, so the popover found at the end can only come from the click.
        amounts.savings = 100;
        shown->updateAssumptions(amounts);
        QVERIFY(shown->whatIfBadge()->isVisible());
        auto* badge = shown->whatIfBadge()->findChild<BadgeIconWithText*>();
        QVERIFY(badge);
        QTest::mouseClick(badge, Qt::LeftButton);
        QVERIFY(shown->findChild<AssumptionPopover*>());
    }

    void switchingDashboardsDropsAWaitingWhatIf() {
        ScenarioStore& store = m_document->store();
        Dashboard travel = Dashboard::make(std::nullopt, "Travel", SymbolSetting::chartPie,
                                           ColorSetting::primary, DashboardLayout::standard, 6,
                                           1, std::nullopt, {});
        store.insertDashboard(travel);
        DashboardPage* shown = page();
        // Taken before the switch, so that the first dashboard's key can still be checked after
        // the page has moved on.
        const std::string first = dashboard().dashboardId;
        AssumptionPopover* popover = shown->openWhatIf(shown->whatIfButton());
        popover->stepper(QStringLiteral("Debt"))->increment();
        // Short of the save's delay, so the amount is still waiting when the other dashboard is
        // selected.
        m_app->timers().advance(0.1);
        m_document->window().windowState().setSidebarSelection(
            SidebarSelection::dashboard(travel.dashboardId));
        AppFixture::settle();
        m_app->timers().advance(1);
        // Neither key may exist: the waiting amount must not be saved late for the dashboard it
        // was typed on, nor end up on the one shown now.
        QVERIFY(!m_app->defaults().string("dashboardAssumptions.v2." + first));
        QVERIFY(!m_app->defaults().string("dashboardAssumptions.v2." + travel.dashboardId));
    }

    void addToDashboardPlacesTwoItemsAndConfirms() {
        ScenarioStore& store = m_document->store();
        std::vector<std::string> accounts;
        // Takes the first two items of these subtypes and stops adding at two. The sample must
        // hold at least that many, which the check after the loop makes sure of.
        for (const Item& item : store.items()) {
            if ((item.subtype == ItemSubtype::savings || item.subtype == ItemSubtype::loan ||
                 item.subtype == ItemSubtype::mortgage) &&
                accounts.size() < 2) {
                accounts.push_back(item.itemId);
            }
        }
        QCOMPARE(accounts.size(), std::size_t(2));
        for (const std::string& itemId : accounts) {
            openAddItemWidgetSheet(m_document->context(), itemId);
            auto* sheet = m_document->window().findChild<AddItemWidgetSheet*>();
            QVERIFY(sheet);
            // Takes the first option offered, so the test holds whatever kinds of widget the sheet
            // lists for the account.
            auto* option = sheet->findChild<QPushButton*>(QStringLiteral("itemWidgetOption"));
            QVERIFY(option);
            QTest::mouseClick(option, Qt::LeftButton);
            AppFixture::settle();
            // The toast is read before any timer moves, so the message cannot have expired yet.
            QCOMPARE(m_document->context().toast().message(),
                     std::optional<std::string>("Added to Dashboard"));
        }
        const auto widgets = dashboard().widgets;
        QCOMPARE(widgets.size(), std::size_t(13));
        QCOMPARE(widgets[11].itemId, accounts[0]);
        // The first widget fills the last gap in the sample's rows, at (4, 3). With that taken,
        // the second one opens a new row at (0, 4). Both are appended after the sample's 11, hence
        // the indexes 11 and 12.
        QCOMPARE(cellOf(widgets[11].widgetId), (GridPosition{4, 3}));
        QCOMPARE(cellOf(widgets[12].widgetId), (GridPosition{0, 4}));
    }
};

} // namespace tallyfern::ui

using tallyfern::ui::SampleDashboardFlowTest;
// The macro is given the unqualified name, which the using declaration above brings out of its
// namespace. The moc file included below is needed because the class with Q_OBJECT is declared in
// a .cpp file.
TALLYFERN_WIDGET_TEST(SampleDashboardFlowTest)
#include "SampleDashboardFlowTest.moc"
