/*
 * Drives the widget views on an opened document through clicks, keys and their own methods, and
 * compares what they show with literals or with totals worked out again from the store. init()
 * opens a fresh sample document before each test and cleanup() drops it. Most tests describe a
 * widget with widgetOf(), take the document's data from scope() and let viewOf() build and show
 * the view. In that scope balances and notes are written to m_balances and m_notes instead of the
 * document, so a test can check the exact value a view hands back.
 */
#include "Tallyfern/WidgetTestHarness.h"

#include <QApplication>

#include "Tallyfern/AppTestSupport.h"

#include "Tallyfern/app/DocumentWindow.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/EditableAmountField.h"
#include "Tallyfern/components/ProgressRing.h"
#include "Tallyfern/components/SparklineView.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/components/logic/InterfaceColor.h"
#include "Tallyfern/dashboard/DashboardCardView.h"
#include "Tallyfern/dashboard/DashboardGridView.h"
#include "Tallyfern/dashboard/DashboardPage.h"
#include "Tallyfern/dashboard/WidgetContentView.h"
#include "Tallyfern/folder/FolderCard.h"
#include "Tallyfern/folder/logic/FolderQuotes.h"
#include "Tallyfern/folder/logic/FolderSections.h"
#include "Tallyfern/widgets/AvailableCashWidgetView.h"
#include "Tallyfern/widgets/DashboardScope.h"
#include "Tallyfern/widgets/ExpenseLogWidgetView.h"
#include "Tallyfern/widgets/InvestmentsWidgetView.h"
#include "Tallyfern/widgets/ItemWidgetView.h"
#include "Tallyfern/widgets/NetWorthWidgetView.h"
#include "Model/Snapshots/NetWorth.h"
#include "Model/Store/SnapshotProvider.h"
#include "Tallyfern/widgets/NoDataView.h"
#include "Tallyfern/widgets/NotesWidgetView.h"
#include "Tallyfern/widgets/ProjectionChartView.h"
#include "Tallyfern/widgets/ProjectionWidgetViews.h"
#include "Tallyfern/widgets/SavingsGoalWidgetView.h"
#include "Tallyfern/widgets/WidgetConfigEditors.h"
#include "Tallyfern/widgets/WidgetPreview.h"
#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <vector>
#include <memory>

namespace tallyfern::ui {

using testing::AppFixture;
using testing::OpenDocumentFixture;

// The widget kinds' views on the sample document and on small documents of their own, driven as
// a user drives them: the figures they show, their popovers, and what they write back.
class WidgetKindViewsTest : public QObject {
    Q_OBJECT

private:
    // Declared before the document, so that it is destroyed after it: the document was opened by
    // this application fixture.
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<OpenDocumentFixture> m_document;
    // The liveness flag handed to the dashboard scopes. The tests leave it true, also across
    // documents.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Item id and signed amount of each balance written through scope(), in the order of writing.
    std::vector<std::pair<std::string, Decimal>> m_balances;
    // Widget id and note of each write through scope(); the note is optional, as in the callback's
    // signature.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_notes;

    // The day comes from the fixture's clock, so dates in the tests agree with the application
    // they drive.
    Day today() const { return Day::today(m_app->clock()); }

    // The document's scope with write-backs that the test records.
    WidgetScopeData scope() {
        WidgetScopeData data = dashboardScope(m_document->context(), std::nullopt, m_alive);
        // Replaces the document's own callback, so the store keeps its old balance after a write.
        // A view that shows the new amount afterwards must have kept it itself.
        data.updateBalance = [this](const std::string& id, const Decimal& amount) {
            m_balances.emplace_back(id, amount);
        };
        data.updateWidgetNotes = [this](const std::string& id,
                                        const std::optional<std::string>& notes) {
            m_notes.emplace_back(id, notes);
        };
        return data;
    }

    // Builds the view of a widget's kind and returns it as the type the test names; the caller
    // owns it. The size argument decides the layout, whatever displaySize the widget itself
    // carries.
    template <class View = WidgetKindView>
    std::unique_ptr<View> viewOf(const DashboardWidget& widget, const WidgetScopeData& data,
                                 WidgetSize size = WidgetSize::small) {
        std::unique_ptr<WidgetKindView> view(makeWidgetKindView(
            widget, size, data, documentServices(m_document->context()), nullptr));
        // Medium gets 320 by 120 pixels; small and large both get 160 by 120 unless the test
        // resizes the view.
        view->resize(size == WidgetSize::medium ? 320 : 160, 120);
        // isVisible() is false for a child of a hidden parent, so the tests that ask it of buttons
        // and fields need the view on screen.
        view->show();
        return std::unique_ptr<View>(dynamic_cast<View*>(view.release()));
    }

    // Returns the id of the first item with this exact name, or an empty string if the document
    // has none.
    std::string itemNamed(const char* name) const {
        for (const Item& item : m_document->store().items()) {
            if (item.name == name)
                return item.itemId;
        }
        return {};
    }

    // The id follows from the type, "w-cash" for "cash", so a second call with the same type
    // describes the same widget and can be passed to updateContent().
    DashboardWidget widgetOf(const char* type, std::optional<std::string> itemId = {}) const {
        DashboardWidget widget;
        widget.widgetId = std::string("w-") + type;
        widget.type = type;
        widget.displaySize = "small";
        widget.itemId = std::move(itemId);
        return widget;
    }

    // Lets the window bring its live rows up to date after an edit.
    void pump() {
        AppFixture::settle();
        // The timers move before the queued work runs, so work that a timer queues is still done
        // in this call.
        m_app->timers().advance(0.5);
        m_app->runQueuedWork(3);
    }

    // Builds the expected text with the interface's formatter rather than a literal. The currency
    // is fixed to USD, so it suits only documents in dollars.
    static QString money(const Decimal& amount) {
        return QString::fromStdString(
            WidgetTexts::whole(interfaceFormatter(), Currency::USD, amount));
    }

private slots:
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_document = m_app->openSampleDocument();
        // Qt Test runs all slots on one object, so records of an earlier test would otherwise be
        // counted in this one.
        m_balances.clear();
        m_notes.clear();
        AppFixture::settle();
    }

    void cleanup() {
        // The document goes first, while the application it was opened in still exists.
        m_document.reset();
        m_app.reset();
    }

    // The sample's dashboard page: each of its eleven cards shows its kind's figures, and the net
    // worth, cash and investment totals are those of the folder pages for the same items.
    void sampleDashboardShowsEveryWidgetWithTheFolderTotals() {
        AppFixture::settle();
        auto* page = qobject_cast<DashboardPage*>(m_document->window().currentPage());
        QVERIFY(page);
        const auto cards = page->grid()->cards();
        // QCOMPARE wants both sides to have the same type, hence the size_t around the literal.
        QCOMPARE(cards.size(), std::size_t(11));
        // Keyed by widget type, so of two cards of one kind the later would replace the earlier.
        std::map<std::string, WidgetKindView*> views;
        for (DashboardCardView* card : cards) {
            QVERIFY2(card->content()->shows() == WidgetContentView::Shows::kindView,
                     card->widget().type.c_str());
            auto* view = dynamic_cast<KindViewBase*>(card->content()->kindView());
            // A view can be on the card and still show a placeholder; the totals below mean
            // something only if real content is showing. The type in the message tells which card
            // failed.
            QVERIFY2(view && view->showing() == KindViewBase::Showing::content,
                     card->widget().type.c_str());
            views[card->widget().type] = view;
        }

        ScenarioStore& store = m_document->store();
        const FolderQuotes quotes = FolderQuotes::from(m_app->quotes());
        Decimal investments, cash;
        // Net worth is the one figure of the rows every screen reads: the allocated Vacation
        // Fund counts as stored, negative.
        const auto rows = m_document->context().snapshots().snapshots();
        const Decimal netWorth = tallyfern::netWorth(*rows, store.currency());
        // One pass works out the two sums that have no ready-made total here. An item can count in
        // both, since the two tests on its subtype are independent.
        for (const Item& item : store.items()) {
            const Decimal value = marketValueForTotals(item, store.currency(), quotes);
            const bool liability = itemType(item.subtype) == ItemType::liability;
            if (itemType(item.subtype) == ItemType::investment)
                investments = investments + value;
            // Cash counts cards and allocated buckets (kept negated) against the balances.
            if (cashDefaultSubtypes().contains(item.subtype)) {
                // Liabilities and allocated buckets are subtracted by adding the negated value:
                // 10,000 in an account and 500 on a card give 10,000 + (−500) = 9,500.
                const bool lowers = liability || item.subtype == ItemSubtype::allocated;
                cash = cash + (lowers ? value.negated() : value);
            }
        }
        // The texts are compared, so both the sum and its formatting have to match what the card
        // shows.
        QCOMPARE(dynamic_cast<NetWorthWidgetView*>(views["netWorth"])->figure()->text(),
                 money(netWorth));
        QCOMPARE(dynamic_cast<AvailableCashWidgetView*>(views["cash"])->figure()->text(),
                 money(cash));
        QCOMPARE(dynamic_cast<InvestmentsWidgetView*>(views["investments"])->figure()->text(),
                 money(investments));
    }

    void netWorthMediumListsGroupsAndOpensTheBreakdown() {
        const auto view =
            viewOf<NetWorthWidgetView>(widgetOf("netWorth"), scope(), WidgetSize::medium);
        QVERIFY(view->list());
        QVERIFY(!view->list()->shownRows().empty());
        QVERIFY(view->sparkline());
        QWidget* popover = view->openPopover();
        QVERIFY(popover && popover->isVisible());
        const auto labels = popover->findChildren<QLabel*>();
        // Looks for a label whose whole text matches, among labels collected once; the popover has
        // to be open before they are gathered.
        const auto hasText = [&](const QString& text) {
            return std::any_of(labels.begin(), labels.end(),
                               [&](QLabel* label) { return label->text() == text; });
        };
        QVERIFY(hasText(QStringLiteral("Total Assets")));
        QVERIFY(hasText(QStringLiteral("Total Liabilities")));
        // The breakdown has to repeat the very figure on the card, so the two cannot drift apart.
        QVERIFY(hasText(view->figure()->text()));
        popover->close();
    }

    // A popover's width is fixed, so its wrapped descriptions are measured at that width: the
    // Income Buffer's explanation keeps every line.
    void aPopoversWrappedTextIsNotCut() {
        const auto view = viewOf<IncomeBufferWidgetView>(widgetOf("incomeBuffer"), scope());
        QWidget* popover = view->openPopover();
        QVERIFY(popover && popover->isVisible());
        int wrapped = 0;
        for (QLabel* label : popover->findChildren<QLabel*>()) {
            // Single-line and hidden labels are passed over: only a wrapped label's height depends
            // on its width.
            if (!label->wordWrap() || !label->isVisible())
                continue;
            ++wrapped;
            // heightForWidth() tells how much height the wrapped text needs at the width the label
            // really got; less than that would cut off a line.
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(label->text()));
        }
        // Without this the test would also pass on a popover with no wrapped label at all.
        QVERIFY(wrapped > 0);
        popover->close();
    }

    // A headline figure in a narrow card shrinks until it fits, down to half its size, before
    // anything is cut ("$184,0…" is no figure); in points and in pixels.
    void aFigureShrinksToFitBeforeItIsCut() {
        const QString text = QStringLiteral("$184,080");
        QFont inPixels = QApplication::font();
        inPixels.setPixelSize(26);
        inPixels.setBold(true);
        QWidget host;
        for (const QFont& font : {widgetFont(host, TextStyle::figure), inPixels}) {
            const double natural = QFontMetricsF(font).horizontalAdvance(text);
            // A font set in pixels reports a point size of −1, so the size is read in whichever
            // unit the font was given; sizeOf below does the same for the fitted font.
            const double full = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
            const auto sizeOf = [](const QFont& shown) {
                return shown.pointSizeF() > 0 ? shown.pointSizeF() : shown.pixelSize();
            };
            // The shares stay above one half, since the font may shrink to half its size and no
            // further: text 100 pixels wide still has to fit 55.
            for (const double share : {1.0, 0.97, 0.9, 0.75, 0.55}) {
                const int width = static_cast<int>(natural * share);
                const QFont shown = fittedFont(font, text, width);
                QVERIFY2(QFontMetricsF(shown).horizontalAdvance(text) <= width,
                         qPrintable(QStringLiteral("%1 of the width").arg(share)));
                QVERIFY(sizeOf(shown) >= full * 0.5);
            }
            // The cast cuts the fraction off, so one pixel is added to be sure the text has room:
            // 100.4 becomes 101. With enough room the font has to come back unchanged.
            QCOMPARE(fittedFont(font, text, static_cast<int>(natural) + 1), font);
            // Far too narrow: half the size, and the caller cuts the rest.
            QCOMPARE(sizeOf(fittedFont(font, text, static_cast<int>(natural * 0.2))), full * 0.5);
        }
    }

    // A figure with a shorter form shows it where the whole one does not fit even at the small
    // font, and elides only what fits in neither; its accessible name stays the whole figure.
    void aFigureTooWideForItsRoomShowsItsShorterForm() {
        FitText figure(TextStyle::caption2);
        figure.setText(QStringLiteral("$1,234,567"), QStringLiteral("$1.23M"));
        // The widths of the cases are measured in the small font, the last size tried before
        // another form is used, so they hold for whatever font the platform has.
        const QFontMetrics small(smallFont(figure));
        const int whole = small.horizontalAdvance(figure.text());
        const int shorter = small.horizontalAdvance(QStringLiteral("$1.23M"));
        // One width for each outcome. If the whole figure takes 60 pixels and the short form 40,
        // the cases are 62, 42 and 20: whole, short, and short with an ellipsis.
        const struct {
            int width;
            QString shown;
        } cases[] = {
            {whole + 2, QStringLiteral("$1,234,567")},
            {shorter + 2, QStringLiteral("$1.23M")},
            {shorter / 2, small.elidedText(QStringLiteral("$1.23M"), Qt::ElideRight, shorter / 2)},
        };
        for (const auto& each : cases) {
            figure.resize(each.width, small.height());
            QCOMPARE(figure.shownText(), each.shown);
            // U+2026 is the ellipsis that elidedText() puts in, so fitsWidth() has to be true
            // exactly for the two cases where nothing is cut.
            QCOMPARE(figure.fitsWidth(each.width), !each.shown.contains(QChar(0x2026)));
        }
        // Checked after the narrowest case, when the figure on screen is cut.
        QCOMPARE(figure.accessibleName(), QStringLiteral("$1,234,567"));
    }

    // On the board of every kind at its sizes, the split calculator shows its usual rows without
    // an inner scroll bar, and the stock card nested in an item card keeps its whole outline.
    void cardsFitTheirContentWithoutScrollingOrCutting() {
        const WidgetScopeData data = scope();
        WidgetPreviewBoard board(everyWidgetKind(data), data,
                                 documentServices(m_document->context()));
        board.show();
        AppFixture::settle();
        bool sawSplit = false, sawStock = false;
        for (PreviewCard* card : board.cards()) {
            if (card->widget().type == "splitCalc") {
                sawSplit = true;
                // The search goes through all descendants, so a scroll area nested deeper in the
                // card is checked as well.
                const auto scrolls = card->findChildren<QScrollArea*>();
                QVERIFY(!scrolls.empty());
                for (QScrollArea* scroll : scrolls)
                    QVERIFY2(!scroll->verticalScrollBar()->isVisible(),
                             qPrintable(QStringLiteral("content %1 in %2")
                                            .arg(scroll->widget()->sizeHint().height())
                                            .arg(scroll->viewport()->height())));
            }
            // investmentCard() is tested for null and visibility because an item card need not
            // hold a stock card.
            if (auto* item = dynamic_cast<ItemWidgetView*>(card->view());
                item && item->investmentCard() && item->investmentCard()->isVisible()) {
                sawStock = true;
                // The nested card's rectangle is mapped into the outer card's coordinates; its own
                // position is relative to its direct parent and could not be compared with
                // contentsRect().
                const QRect inCard(item->investmentCard()->mapTo(card, QPoint(0, 0)),
                                   item->investmentCard()->size());
                QVERIFY2(card->contentsRect().contains(inCard),
                         qPrintable(QStringLiteral("bottom %1 below %2")
                                        .arg(inCard.bottom())
                                        .arg(card->contentsRect().bottom())));
            }
        }
        // The checks above sit behind conditions, so these flags make the test fail if the board
        // held no such card.
        QVERIFY(sawSplit);
        QVERIFY(sawStock);
    }

    // The widget updates its figures in place when the document changes.
    void updatesInPlace() {
        const auto view = viewOf<AvailableCashWidgetView>(widgetOf("cash"), scope());
        // Kept to compare after the update: the same pointer shows that the label was reused and
        // not rebuilt.
        FitText* figure = view->figure();
        const QString before = figure->text();
        const auto checking = *m_document->store().item(itemNamed("Chase Checking"));
        m_document->store().shareStore(checking).updateSimpleAmount(today(), Decimal(18450));
        pump();
        // The scope is taken again after pump(), so that it carries the edited balance; the view
        // is then given it as a refresh would.
        view->updateContent(widgetOf("cash"), scope());
        QCOMPARE(view->figure(), figure);
        QVERIFY(figure->text() != before);
    }

    // An allocated bucket stored as −6,500 shows 6,500; entering 7,000 records −7,000.
    void itemWidgetWritesTheBalanceThroughTheScope() {
        const auto view =
            viewOf<ItemWidgetView>(widgetOf("item", itemNamed("Vacation Fund")), scope());
        QVERIFY(view->balanceField());
        QCOMPARE(view->balanceField()->displayText(), QStringLiteral("$6,500.00"));
        QCOMPARE(view->header()->text(), QStringLiteral("Vacation Fund"));
        view->balanceField()->beginEditing();
        // Without selecting everything first, the typed digits could be added to the old amount
        // instead of replacing it.
        view->balanceField()->editor()->selectAll();
        QTest::keyClicks(view->balanceField()->editor(), QStringLiteral("7000"));
        QTest::keyClick(view->balanceField()->editor(), Qt::Key_Return);
        // Typing writes nothing by itself: after four digits and Return there is exactly one
        // write.
        QCOMPARE(m_balances.size(), std::size_t(1));
        QCOMPARE(m_balances[0].second, Decimal(-7000));

        WidgetScopeData readOnly = scope();
        // A scope without this callback offers no way to save, so the view must show the balance
        // as plain text; the field may be absent or just hidden.
        readOnly.updateBalance = nullptr;
        const auto plain =
            viewOf<ItemWidgetView>(widgetOf("item", itemNamed("Vacation Fund")), readOnly);
        QVERIFY(!plain->balanceField() || !plain->balanceField()->isVisible());
        QCOMPARE(plain->balanceText()->text(), QStringLiteral("$6,500.00"));

        // No item has this id. The card says so and its header falls back to "Summary" in place of
        // an item name.
        const auto missing = viewOf<ItemWidgetView>(widgetOf("item", std::string("gone")), scope());
        QCOMPARE(missing->missingHint(), std::string("Item not found"));
        QCOMPARE(missing->header()->text(), QStringLiteral("Summary"));
    }

    void savingsGoalStepsRecordNewBalances() {
        DashboardWidget widget = widgetOf("savingsGoal", itemNamed("Vacation Fund"));
        // With 6,500 saved, a target of 10,000 fills 6,500 / 10,000 = 0.65 of the ring, and each
        // click moves the amount by 100.
        widget.target = 10000;
        widget.increment = 100;
        const auto view = viewOf<SavingsGoalWidgetView>(widget, scope(), WidgetSize::large);
        QCOMPARE(view->amount()->text(), QStringLiteral("$6,500"));
        QCOMPARE(view->target()->text(), QStringLiteral("of $10,000"));
        QCOMPARE(view->ring()->fraction(), 0.65);
        QCOMPARE(view->plusButton()->text(), QStringLiteral("+$100"));
        QTest::mouseClick(view->plusButton(), Qt::LeftButton);
        QCOMPARE(view->amount()->text(), QStringLiteral("$6,600"));
        // The goal counts up in positive figures, but the bucket is stored negated, so 6,600 is
        // handed back as −6,600.
        QCOMPARE(m_balances.back().second, Decimal(-6600));
        QTest::mouseClick(view->minusButton(), Qt::LeftButton);
        // The store still holds 6,500, as the scope only records writes. Ending at −6,500 shows
        // that the second click started from the 6,600 on screen; from the stored amount it would
        // have given −6,400.
        QCOMPARE(m_balances.back().second, Decimal(-6500));

        WidgetScopeData readOnly = scope();
        readOnly.updateBalance = nullptr;
        const auto plain = viewOf<SavingsGoalWidgetView>(widget, readOnly, WidgetSize::large);
        // With no way to save a balance the step button is hidden, and not just left without
        // effect.
        QVERIFY(!plain->plusButton()->isVisible());
    }

    // The ring card at its least size (the narrowest grid, as a small laptop's first window
    // shows it) shows its amount whole, or in thousands, inside the ring's hole, at no less than
    // the small font: never "$6…". Where the hole is too small for it, it goes under the ring.
    void theRingCardShowsItsAmountWholeAtItsLeastSize() {
        DocumentWindow& window = m_document->window();
        // The size is the one the window would choose for itself at 1024, so the test follows that
        // rule if it changes.
        window.resize(window.firstSize(1024));
        window.show();
        m_app->runQueuedWork(5, true);
        AppFixture::settle();
        auto* dashboard = qobject_cast<DashboardPage*>(window.currentPage());
        QVERIFY(dashboard);
        SavingsGoalWidgetView* ring = nullptr;
        for (DashboardCardView* card : dashboard->grid()->cards()) {
            if (auto* view = dynamic_cast<SavingsGoalWidgetView*>(card->content()->kindView()))
                ring = view;
        }
        QVERIFY(ring);
        FitText* amount = ring->amount();
        QCOMPARE(amount->text(), QStringLiteral("$6,500"));
        // These are the two forms accepted; an elided one such as "$6…" is in neither and fails
        // with the text that was shown.
        const QStringList whole = {amount->text(), QStringLiteral("$6.50K")};
        QVERIFY2(whole.contains(amount->shownText()), qPrintable(amount->shownText()));
        QVERIFY(amount->shownFont().pointSizeF() >= smallFont(*amount).pointSizeF());
        // Measured in the font really used, so a text that is whole but wider than its label also
        // fails.
        QVERIFY(QFontMetrics(amount->shownFont()).horizontalAdvance(amount->shownText()) <=
                amount->width());
        // In the ring's hole or under the ring, the amount stays on the card.
        const QRect onCard(amount->mapTo(ring, QPoint(0, 0)), amount->size());
        QVERIFY(ring->rect().contains(onCard));
    }

    void notesEditCommitAndLinks() {
        DashboardWidget widget = widgetOf("notes");
        const auto view = viewOf<NotesWidgetView>(widget, scope(), WidgetSize::medium);
        QCOMPARE(view->reading()->text(), QStringLiteral("Add a note..."));
        // The invitation is text to read: the secondary colour, which the palette keeps readable.
        QCOMPARE(view->reading()->palette().color(QPalette::WindowText), secondaryTextColor(*view));
        QCOMPARE(view->title()->text(), QStringLiteral("Notes"));
        view->toggleEditing();
        QVERIFY(view->isEditing());
        // The editor holds at most 2,000 characters, so 500 of these are dropped before the note
        // is saved.
        view->editor()->setPlainText(QString(2500, QLatin1Char('a')));
        QCOMPARE(view->editor()->toPlainText().size(), 2000);
        view->toggleEditing();
        QVERIFY(!view->isEditing());
        // Leaving edit mode is what saves: one write for the whole session, with the shortened
        // text.
        QCOMPARE(m_notes.size(), std::size_t(1));
        QCOMPARE(m_notes[0].second->size(), std::size_t(2000));

        // Blank text with no stored note writes nothing.
        view->toggleEditing();
        // The widget passed in still has no note, since the first write was only recorded. Blank
        // text is thus no change, and the count has to stay at 1.
        view->editor()->setPlainText(QStringLiteral("  \n "));
        view->toggleEditing();
        QCOMPARE(m_notes.size(), std::size_t(1));
        widget.notes = "see **example.com**";
        view->updateContent(widget, scope());
        QVERIFY(view->reading()->text().contains(QStringLiteral("href=\"http://example.com\"")));
        // openLink() returns false for a file address, which it does not open.
        QVERIFY(!view->openLink(QStringLiteral("file:///etc/passwd")));
    }

    void notesEditButtonFollowsTheLock() {
        ScenarioInfo info = m_document->store().scenario();
        // The rule is set before the view is built, so the view starts out locked.
        info.defaultEditRule = EditRule::readOnly;
        m_document->store().updateScenario(info);
        const auto view = viewOf<NotesWidgetView>(widgetOf("notes"), scope());
        QVERIFY(!view->editButton()->isVisible());
        // No updateContent() follows: the view has to notice the unlocking itself and bring the
        // button back.
        m_document->context().editGuard().setEditorUnlocked(true);
        QVERIFY(view->editButton()->isVisible());
    }

    void expenseLogLogsAnEntry() {
        ScenarioStore& store = m_document->store();
        Item log = Item::make(store.folders().front().folderId, "Coffee", ItemSubtype::expenseLog);
        log.currency = store.currency();
        // Makes the item keep a log of entries, which is what the widget adds to and sums up.
        log.shareHistory = ShareHistory::log;
        store.insertItem(log);
        AppFixture::settle();
        const auto view = viewOf<ExpenseLogWidgetView>(widgetOf("expenseLog", log.itemId), scope());
        QCOMPARE(view->total()->text(), QStringLiteral("$0"));
        QCOMPARE(view->footnote()->text(), QStringLiteral("Tap to log"));
        QWidget* popover = view->openPopover();
        QVERIFY(popover);
        auto* form = popover->findChild<ExpenseLogPopover*>();
        // An empty form cannot be sent; the button becomes available once the label and the amount
        // have been typed.
        QVERIFY(!form->addButton()->isEnabled());
        QTest::keyClicks(form->labelField(), QStringLiteral("coffee"));
        QTest::keyClicks(form->amountField(), QStringLiteral("4.75"));
        QVERIFY(form->addButton()->isEnabled());
        // Text the field refuses is no amount, whatever it read before, and says why.
        QTest::keyClicks(form->amountField(), QStringLiteral("x"));
        QVERIFY(!form->addButton()->isEnabled());
        // isVisibleTo(form) asks whether the label would show along with its form, so the answer
        // does not depend on the popover being on screen.
        QVERIFY(form->problemLabel()->isVisibleTo(form));
        // Removing the refused letter leaves 4.75 again, which has to bring back the button and
        // clear the message without further input.
        QTest::keyClick(form->amountField(), Qt::Key_Backspace);
        QVERIFY(form->addButton()->isEnabled());
        QVERIFY(!form->problemLabel()->isVisibleTo(form));
        QTest::mouseClick(form->addButton(), Qt::LeftButton);
        // Unlike balances and notes, the entry goes to the document's store and not to the test's
        // records, so it is read back from there.
        QCOMPARE(store.shareStore(*store.item(log.itemId)).read().size(), std::size_t(1));
        // The card shows whole amounts, so 4.75 appears as $5. The view has taken up the new entry
        // without updateContent() being called.
        QCOMPARE(view->total()->text(), QStringLiteral("$5"));
        QCOMPARE(view->footnote()->text(), QStringLiteral("1 this month"));

        // Copied from the store again after the entry was logged, so that writing it back changes
        // nothing but the edit rule.
        Item locked = *store.item(log.itemId);
        locked.editRule = EditRule::readOnly;
        store.updateItem(locked);
        view->updateContent(widgetOf("expenseLog", log.itemId), scope());
        QVERIFY(!view->canLog());
        // A locked item gives no popover at all, so there is no form that could still add an
        // entry.
        QVERIFY(!view->openPopover());
    }

    void emptyStatesOfferANewItemOnlyForToday() {
        // Replaces the sample from init() with a document that has no items. Services and scope
        // are built after this line, since they refer to the document's context.
        m_document = m_app->openNewDocument();
        AppFixture::settle();
        // Filled by the callback below through a reference, so it is declared ahead of the
        // services and views that use it.
        std::vector<std::optional<ItemType>> asked;
        WidgetHostServices services = documentServices(m_document->context());
        services.newItem = [&](std::optional<ItemType> type) { asked.push_back(type); };
        WidgetScopeData data = dashboardScope(m_document->context(), std::nullopt, m_alive);
        // Built without viewOf(), which would pass the document's own services instead of the ones
        // with the recording callback.
        std::unique_ptr<WidgetKindView> view(
            makeWidgetKindView(widgetOf("netWorth"), WidgetSize::small, data, services, nullptr));
        auto* base = dynamic_cast<KindViewBase*>(view.get());
        QCOMPARE(base->placeholder()->hint, std::string("Add accounts"));
        auto* button = view->findChild<QPushButton*>(QStringLiteral("widgetActionButton"));
        QVERIFY(button);
        button->click();
        QCOMPARE(asked.size(), std::size_t(1));
        // The net worth card asks for an item of type balance, so the new item would count in its
        // figure.
        QCOMPARE(asked[0], std::optional(ItemType::balance));

        // Three days back the same empty card offers no button, as an item added now would not
        // fill a past day.
        data.day = today().addingDays(-3);
        view->updateContent(widgetOf("netWorth"), data);
        QCOMPARE(base->placeholder()->hint, std::string("No data"));
        QVERIFY(!base->placeholder()->offersButton);

        const auto chart = std::unique_ptr<WidgetKindView>(makeWidgetKindView(
            widgetOf("projectionChart"), WidgetSize::large,
            dashboardScope(m_document->context(), std::nullopt, m_alive), services, nullptr));
        // The chart gets a new scope for today, because data now points at a past day.
        auto* outlook = dynamic_cast<ProjectionChartWidgetView*>(chart.get());
        QVERIFY(outlook->showsSample());
        // The sample chart fades its bars and lines, never its month names: below the month
        // ticks they draw exactly as on the same chart unfaded.
        QCOMPARE(outlook->chart()->marksOpacity(), 0.15);
        outlook->resize(420, 240);
        outlook->show();
        QVERIFY(QTest::qWaitForWindowExposed(outlook));
        ProjectionChart* faded = outlook->chart();
        // The reference chart gets the same marks, axis setting, palette, font and size, and keeps
        // its default opacity, so any difference in the pixels comes from the fading.
        ProjectionChart unfaded;
        unfaded.setMarks(faded->marks(), Currency::USD, ChartMode::all);
        unfaded.setShowsYAxis(false);
        unfaded.setPalette(faded->palette());
        unfaded.setFont(faded->font());
        unfaded.resize(faded->size());
        const int band = QFontMetrics(faded->font()).height() + 1;
        // The strip at the bottom that holds the month names. With a height of 200 and a font 14
        // high the band is 15, so it covers rows 185 to 199.
        const QRect axis(0, faded->height() - band, faded->width(), band);
        const QImage fadedAxis = faded->grab(axis).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage unfadedAxis = unfaded.grab(axis).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(fadedAxis, unfadedAxis);
        // Stops 8 pixels above the band, so the ticks between bars and names belong to neither
        // comparison: with the same numbers it covers rows 0 to 176.
        const QRect plot(0, 0, faded->width(), faded->height() - band - 8);
        // The counterpart to the equal strips: the bars and lines must differ, or the fading would
        // have had no effect.
        QVERIFY(faded->grab(plot).toImage() != unfaded.grab(plot).toImage());
    }

    void cashSettingsWriteOnlyWhatChanged() {
        DashboardWidget draft = widgetOf("cash");
        AvailableCashConfigEditor editor(draft, Currency::EUR, nullptr);
        // Saving a sheet in which nothing was touched must leave both fields unset, so the widget
        // goes on following the defaults.
        DashboardWidget untouched = draft;
        editor.applyTo(untouched);
        QVERIFY(!untouched.minimum && !untouched.subtypes);
        editor.toggle(ItemSubtype::savings)->click();
        editor.minimumField()->clear();
        QTest::keyClicks(editor.minimumField(), QStringLiteral("-50"));
        DashboardWidget applied = draft;
        editor.applyTo(applied);
        QCOMPARE(applied.subtypes->size(), std::size_t(6));
        // The −50 typed is saved as 0, so a negative minimum does not reach the widget.
        QCOMPARE(*applied.minimum, 0.0);
        // The target was not edited, yet it is written along with the changed minimum.
        QCOMPARE(*applied.target, 5000.0);
        // The preview is in the document's currency and shows the amount as entered.
        QCOMPARE(editor.previewValues()[0]->text(), QStringLiteral("-\u20AC25"));
    }

    // A refused threshold blanks the preview; once corrected, each figure is drawn in the colour
    // of its level from the sheet's palette, as when the sheet opened, whatever it showed between.
    void cashPreviewColoursComeBackAfterARefusedThreshold() {
        DashboardWidget draft = widgetOf("cash");
        AvailableCashConfigEditor editor(draft, Currency::USD, nullptr);
        // Reads the colours from the labels' palettes as names such as "#aabbcc", so that two
        // lists can be compared at once.
        const auto colours = [&] {
            QStringList names;
            for (const QLabel* value : editor.previewValues())
                names << value->palette().color(QPalette::WindowText).name();
            return names;
        };
        const QStringList opened = colours();
        // The three have to differ to begin with; if they were equal, the comparisons further down
        // could not tell a lost colour.
        QCOMPARE(QSet<QString>(opened.begin(), opened.end()).size(), 3); // red, orange, green
        AmountField* minimum = editor.minimumField();
        const QString typed = minimum->text();
        // Refused, then corrected back to the same thresholds; then another level and back.
        minimum->setFocus();
        // Two dots after the amount make it unreadable. The preview shows a dash, and it takes two
        // backspaces to get the old text back.
        QTest::keyClicks(minimum, QStringLiteral(".."));
        QVERIFY(!minimum->isValid());
        QCOMPARE(editor.previewValues()[0]->text(), QString::fromUtf8("\u2014"));
        QTest::keyClick(minimum, Qt::Key_Backspace);
        QTest::keyClick(minimum, Qt::Key_Backspace);
        QCOMPARE(minimum->text(), typed);
        QCOMPARE(colours(), opened);
        minimum->selectAll();
        // Replaces the whole amount with a valid but much higher threshold, so the colours can
        // change without the field being refused; typing the old amount again has to restore them.
        QTest::keyClicks(minimum, QStringLiteral("9000"));
        minimum->selectAll();
        QTest::keyClicks(minimum, typed);
        QCOMPARE(colours(), opened);
    }

    void bufferSettingsSlidersFollowEachOther() {
        DashboardWidget draft = widgetOf("incomeBuffer");
        draft.minimum = 10;
        draft.target = 20;
        IncomeBufferConfigEditor editor(draft, false, nullptr);
        // Each slider stops one short of the other: a target of 20 limits the minimum to 19, and a
        // minimum of 10 keeps the target at 11 or more, so the two cannot meet.
        QCOMPARE(editor.minimumSlider()->maximum(), 19);
        QCOMPARE(editor.targetSlider()->minimum(), 11);
        QCOMPARE(editor.previewValues()[0]->text(), QStringLiteral("+5.0%"));
        editor.targetSlider()->setValue(30);
        // Moving the target to 30 raises the limit of the other slider to 29 at once, with no
        // saving in between.
        QCOMPARE(editor.minimumSlider()->maximum(), 29);
        DashboardWidget applied = draft;
        editor.applyTo(applied);
        QCOMPARE(*applied.target, 30.0);
    }
};

// Stands inside the namespace, where the class can be named without a qualifier. The moc output is
// included outside it, because moc writes class names with their namespaces in full.
TALLYFERN_WIDGET_TEST(WidgetKindViewsTest)

} // namespace tallyfern::ui

#include "WidgetKindViewsTest.moc"
