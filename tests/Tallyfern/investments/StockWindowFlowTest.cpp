// A new user's stock, from the Folder menu to trades, a split and the switch to totals only, in a
// real document window whose quote service knows one company: ACME at 180 USD with a yearly
// dividend of 0.96.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/investments/TradeSheetDriver.h"
#include "Tallyfern/item/DetailWindowDriver.h"

#include "Model/Notices/NoticeType.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/components/TickerSearchField.h"
#include "Tallyfern/components/logic/InterfaceColor.h"
#include "Tallyfern/document/DocumentBridge.h"
#include "Tallyfern/investments/InvestmentSections.h"
#include "Tallyfern/investments/ShareTransactionSection.h"
#include "Tallyfern/investments/StockSplitSheet.h"
#include "Tallyfern/investments/TradeShareSheet.h"
#include "Tallyfern/item/TotalsOnlyHoldingSection.h"

#include <QLabel>

#include <QMessageBox>
#include <QAbstractButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

using namespace tallyfern;

namespace {

// Answers quote requests from a fixed table, so prices and the dividend stay the same throughout a
// test. The match on the symbol is exact and case-sensitive: a request for "acme" would come back
// unanswered, so the text a test types has to be normalised before it reaches this class.
class AcmeQuotes final : public QuoteProvider {
public:
    [[nodiscard]] double staleInterval() const override { return 900; }
    [[nodiscard]] double pollInterval() const override { return 300; }
    QuoteFetch fetchStockQuotes(const std::vector<std::string>& symbols) override {
        QuoteFetch fetch;
        // A symbol ends up either among the quotes or in the unanswered set, so the caller can
        // tell an unknown ticker from one that was not asked for.
        for (const auto& symbol : symbols) {
            if (symbol == "ACME")
                fetch.quotes.push_back(
                    {"ACME", Decimal(180), Decimal(1), Decimal(179), Decimal::precise("0.96"),
                     "USD", "Acme Corp", std::nullopt,
                     Instant::fromUnixSeconds(testing::AppFixture::kNowUnixSeconds)});
            else
                fetch.unanswered.insert(symbol);
        }
        return fetch;
    }
    QuoteFetch fetchCryptoQuotes(const std::vector<std::string>& symbols,
                                 const std::string&) override {
        // No crypto symbol is known here: the quotes are left empty and the whole request is
        // copied into the unanswered set, whatever the second argument says.
        return {{}, {symbols.begin(), symbols.end()}};
    }
};

// Searches all descendants of the parent and takes the first push button whose text matches
// exactly, or gives null. Visibility is judged relative to the parent, so a button on a hidden
// page is passed over even when its caption matches.
QPushButton* visibleButton(QWidget* parent, const QString& text) {
    for (auto* button : parent->findChildren<QPushButton*>())
        if (button->text() == text && button->isVisibleTo(parent))
            return button;
    return nullptr;
}

} // namespace

// Qt Test runs init before each test slot and cleanup after it, so each flow starts with its own
// application, quote service and untitled document. The slots drive the window through m_driver
// and call settle after steps whose effects arrive through queued work, before they look at
// widgets or the store again.
class StockWindowFlowTest : public QObject {
    Q_OBJECT

private:
    // Owned by this class through a plain pointer: init creates it and cleanup deletes it.
    testing::AppFixture* m_app = nullptr;
    // The application's services hold this object by raw pointer, so it has to outlive m_app.
    std::unique_ptr<QuoteService> m_quotes;
    // Not owned here; cleanup just drops the pointer.
    ui::DocumentWindow* m_window = nullptr;
    // Built on references to the application and the window, so it must be gone before either of
    // them.
    std::unique_ptr<testing::DetailWindowDriver> m_driver;

    // Alternates the executor's queued work with the fixture's own settling, so that work queued
    // by one half of a round is picked up later. The three rounds are a fixed number, not a wait
    // until nothing is left.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            m_app->executor().runAll();
            testing::AppFixture::settle();
        }
    }

    // Looks the section up afresh on each call instead of keeping a pointer, since the inspector's
    // content changes with the tab and with the way the holding is kept. Null means the section is
    // not there, which the stock flow relies on after the switch to totals.
    ui::ShareTransactionSection* trades() {
        return m_driver->inInspector<ui::ShareTransactionSection>();
    }

    // Finds the tab by its caption, because the number of tabs depends on how the holding is kept.
    // A failed check in here normally returns from this helper and not from the calling slot,
    // though the test is still recorded as failed.
    void chooseTab(const QString& title) {
        auto* bar = m_driver->inInspector<ui::SegmentedControl>("investmentTabs");
        QVERIFY(bar);
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->caption(i) == title) {
                bar->segment(i)->click();
                settle();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no tab ") + title));
    }

    // Stops right after the confirm click, without settling, so that the caller can inspect a
    // price warning on the sheet that is still open.
    void trade(bool sell, const char* count, const char* price) {
        QVERIFY(trades());
        testing::tradeThroughSheet(*trades(), sell, count, price);
    }

private slots:
    // The order matters: the sections are installed and the quote service is put in place before
    // the window opens, so that the window is built with both. The driver comes last because it
    // needs the settled window.
    void init() {
        ui::installInvestmentSections();
        m_app = new testing::AppFixture();
        // The fixture owns the clock and the executor, so the shared pointers get deleters that do
        // nothing; ordinary ones would destroy objects that the fixture destroys again.
        m_quotes = std::make_unique<QuoteService>(
            std::make_shared<AcmeQuotes>(), m_app->path(QStringLiteral("acme")).toStdString(),
            std::shared_ptr<const Clock>(&m_app->clock(), [](const Clock*) {}),
            std::shared_ptr<Executor>(&m_app->executor(), [](Executor*) {}));
        m_app->services().quotes = m_quotes.get();
        m_window = testing::openTestWindow(*m_app, testing::TestDocument::untitled);
        QVERIFY(m_window);
        settle();
        m_driver = std::make_unique<testing::DetailWindowDriver>(*m_app, *m_window);
    }
    // Tears down in reverse order of dependence: the driver refers to the window and the
    // application, and the application refers to the quote service, so the service goes last.
    void cleanup() {
        m_driver.reset();
        m_window = nullptr;
        delete m_app;
        m_app = nullptr;
        m_quotes.reset();
    }

    void aNewStockIsBoughtSoldSplitAndKeptAsTotals() {
        QVERIFY(m_driver->runMenu(QStringLiteral("Folder/New Investment/Stock")));
        ui::NewItemSheet* sheet = m_driver->newItemSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->tickerField());
        QLineEdit* ticker = sheet->tickerField()->symbolEdit();
        // Lower case and a trailing space are typed on purpose; the field must turn them into
        // "ACME", the one spelling the provider answers.
        QTest::keyClicks(ticker, QStringLiteral("acme "));
        QTest::keyClick(ticker, Qt::Key_Return);
        // The company name comes from the quote, so the queued fetch has to run before the name
        // field can be checked.
        settle();
        QCOMPARE(ticker->text(), QStringLiteral("ACME"));
        QCOMPARE(sheet->findChild<QLineEdit*>(QStringLiteral("nameField"))->text(),
                 QStringLiteral("Acme Corp"));
        sheet->findChild<QPushButton*>(QStringLiteral("individualTrades"))->click();
        sheet->findChild<QPushButton*>(QStringLiteral("createButton"))->click();
        settle();

        const std::string id = m_driver->itemNamed(QStringLiteral("Acme Corp"));
        QVERIFY(!id.empty());
        const auto item = m_driver->store().item(id);
        QCOMPARE(item->symbol, std::optional<std::string>("ACME"));
        // Creating the stock also sets up its dividend from the quote: one quarterly payment, and
        // a notice rule for changes to it.
        QCOMPARE(item->payments.size(), std::size_t(1));
        QCOMPARE(item->payments[0].occurs(), PaymentOccurs::quarterlyOnLastWeekday());
        QVERIFY(m_driver->store().noticeRule(id, NoticeType::dividendChange).has_value());

        QVERIFY(m_driver->showInInspector(id));
        QCOMPARE(m_driver->inInspector<QLabel>("quotePrice")->text(), QStringLiteral("$180.00"));
        // The add-dividend button keeps room for its menu arrow beside the "+", not over it.
        auto* addDividend = m_driver->inInspector<QToolButton>("addDividendMenu");
        QVERIFY(addDividend);
        const int arrow = addDividend->style()->pixelMetric(QStyle::PM_MenuButtonIndicator,
                                                            nullptr, addDividend);
        QVERIFY(addDividend->width() >=
                addDividend->fontMetrics().horizontalAdvance(addDividend->text()) + arrow + 8);
        // The tabs are one segmented control: the arrow keys choose, and the focus stays on it
        // while each tab's content comes.
        m_window->activateWindow();
        // Keyboard focus is reported by hasFocus only in an active window, so the focus checks
        // below wait for activation.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        // Fetched anew for each check, so no check depends on a pointer taken before the tab
        // changed.
        const auto tabs = [this] {
            return m_driver->inInspector<ui::SegmentedControl>("investmentTabs");
        };
        QVERIFY(tabs());
        QCOMPARE(tabs()->caption(1), QStringLiteral("Tax"));
        tabs()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tabs(), Qt::Key_Right);
        settle();
        QCOMPARE(tabs()->currentIndex(), 1);
        QVERIFY(tabs()->showsFocusRing());
        QTest::keyClick(tabs(), Qt::Key_Left);
        settle();
        QCOMPARE(tabs()->currentIndex(), 0);
        QVERIFY(tabs()->hasFocus());
        chooseTab(QStringLiteral("Shares"));
        // Buying at 150 against a quote of 180 is (180 - 150) / 180 = 16.7% below the market, so
        // the sheet stays open with a warning until the price is approved.
        trade(false, "10", "150");
        auto* open = qobject_cast<ui::TradeShareSheet*>(trades()->openSheet());
        QVERIFY(open && open->priceWarning());
        QCOMPARE(open->priceWarning()->windowTitle(), QStringLiteral("Price Differs from Market"));
        QVERIFY(open->priceWarning()->text().contains(QStringLiteral("16.7% below")));
        QVERIFY(open->priceWarning()->text().contains(QStringLiteral("$180.00")));
        // A quote arriving while the sheet is open leaves the sheet where it is.
        emit m_window->context().bridge().quotesChanged();
        settle();
        // Compares pointers, so a sheet that was closed and built again would fail even if it
        // looked the same.
        QVERIFY(trades() && trades()->openSheet() == open);
        visibleButton(open->priceWarning(), QStringLiteral("Approve"))->click();
        settle();
        QCOMPARE(trades()->table()->rowCount(), 1);
        QCOMPARE(trades()->table()->item(0, 1)->text(), QStringLiteral("BUY"));
        QCOMPARE(trades()->table()->item(0, 4)->text(), QStringLiteral("$1,500.00"));

        // The sale is at the quoted price, so this time there is no warning to approve and the
        // confirm click completes the trade.
        trade(true, "4", "180");
        settle();
        QCOMPARE(trades()->table()->rowCount(), 2);
        // A sale's red and a purchase's green read on the table's rows.
        const QTableWidget* table = trades()->table();
        for (int row = 0; row < table->rowCount(); ++row) {
            for (const int column : {1, 4}) {
                const QColor text = table->item(row, column)->foreground().color();
                if (table->item(row, 1)->text() == QStringLiteral("BUY") && column == 4) {
                    continue; // a purchase's total is in the text colour
                }
                // Both row backgrounds are tried for each text colour, so the result does not
                // depend on which row a trade happens to land in.
                for (const auto ground : {QPalette::Base, QPalette::AlternateBase}) {
                    const QColor under = table->palette().color(ground);
                    const double ratio =
                        contrastRatio({text.redF(), text.greenF(), text.blueF()},
                                      {under.redF(), under.greenF(), under.blueF()});
                    QVERIFY2(ratio >= kMinimumTextContrast,
                             qPrintable(QStringLiteral("%1 in column %2: %3:1")
                                            .arg(table->item(row, 1)->text())
                                            .arg(column)
                                            .arg(ratio)));
                }
            }
        }

        trades()->openSplitSheet();
        auto* split = qobject_cast<ui::StockSplitSheet*>(trades()->openSheet());
        QVERIFY(split);
        // 10 bought less 4 sold leaves 6 shares, and the sheet's starting ratio of 2-for-1 makes
        // that 12.
        QVERIFY(split->effectLabel()->text().startsWith(QStringLiteral("Shares: 6 \u2192 12")));
        visibleButton(split, QStringLiteral("Apply"))->click();
        QVERIFY(split->confirmation());
        visibleButton(split->confirmation(), QStringLiteral("Apply Split"))->click();
        settle();
        auto shares = m_driver->store().shares(id);
        QCOMPARE(shares.size(), std::size_t(2));
        // Sorted so that the checks do not depend on the store's order; a sale has a negative
        // count and therefore comes first.
        std::sort(shares.begin(), shares.end(),
                  [](const Share& a, const Share& b) { return a.count() < b.count(); });
        // The split doubles counts and halves prices, leaving each cost as it was: -4 at 180
        // becomes -8 at 90, still -720, and 10 at 150 becomes 20 at 75, still 1500.
        QCOMPARE(shares[0].count(), Decimal(-8));
        QCOMPARE(shares[0].price(), Decimal(90));
        QCOMPARE(shares[0].cost(), Decimal(-720));
        QCOMPARE(shares[1].count(), Decimal(20));
        QCOMPARE(shares[1].price(), Decimal(75));
        QCOMPARE(shares[1].cost(), Decimal(1500));

        visibleButton(trades(), QStringLiteral("Totals Only"))->click();
        QVERIFY(trades()->openConfirmation());
        visibleButton(trades()->openConfirmation(), QStringLiteral("Convert"))->click();
        settle();
        QCOMPARE(m_driver->store().item(id)->shareHistory, ShareHistory::discrete);
        auto* bar = m_driver->inInspector<ui::SegmentedControl>("investmentTabs");
        // The tab for single trades has no place in a holding kept as totals, so two tabs remain
        // and the first is selected, although "Shares" was chosen before.
        QCOMPARE(bar->count(), 2);
        QCOMPARE(bar->currentIndex(), 0);
        QVERIFY(!trades());
        QVERIFY(m_driver->inInspector<ui::TotalsOnlyHoldingSection>());
        // The totals carry over the net of the split trades, 20 - 8 = 12 shares. The provider
        // still quotes 180 after the split, hence 12 x 180 = 2,160.
        QCOMPARE(m_driver->inInspector<QLabel>("totalsShares")->text(), QStringLiteral("12"));
        QCOMPARE(m_driver->inInspector<QLabel>("totalsMarketValue")->text(),
                 QStringLiteral("$2,160.00"));
    }

    // "Just the totals" promises shares and a cost basis: the new holding is kept as totals, and
    // its overview takes both, so that it is worth its cost basis while no quote is at hand.
    void aStockKeptAsJustTheTotalsTakesItsSharesAndCostBasis() {
        QVERIFY(m_driver->runMenu(QStringLiteral("Folder/New Investment/Stock")));
        ui::NewItemSheet* sheet = m_driver->newItemSheet();
        QVERIFY(sheet);
        QLineEdit* ticker = sheet->tickerField()->symbolEdit();
        QTest::keyClicks(ticker, QStringLiteral("acme"));
        QTest::keyClick(ticker, Qt::Key_Return);
        settle();
        auto* totals = sheet->findChild<QPushButton*>(QStringLiteral("justTotals"));
        // Totals are the preselected choice, so the stock is created without touching the option;
        // the trade-by-trade flow has to click its own.
        QVERIFY(totals && totals->isChecked());
        sheet->findChild<QPushButton*>(QStringLiteral("createButton"))->click();
        settle();
        const std::string id = m_driver->itemNamed(QStringLiteral("Acme Corp"));
        QVERIFY(!id.empty());
        QCOMPARE(m_driver->store().item(id)->shareHistory, ShareHistory::discrete);

        QVERIFY(m_driver->showInInspector(id));
        QVERIFY(m_driver->inInspector<ui::TotalsOnlyHoldingSection>());
        auto* edit = m_driver->inInspector<QPushButton>("editTotalsButton");
        QVERIFY(edit);
        edit->click();
        settle();
        // Selects the field's present content first, so that the typed text replaces it instead of
        // being added to it.
        const auto enter = [&](const char* name, const QString& text) {
            auto* field = m_driver->inInspector<ui::AmountField>(name);
            QVERIFY(field);
            field->selectAll();
            QTest::keyClicks(field, text);
        };
        enter("totalsCountField", QStringLiteral("10"));
        enter("totalsCostField", QStringLiteral("1500"));
        m_driver->inInspector<QPushButton>("saveTotalsButton")->click();
        settle();
        // Read back from the store, to show that saving changed the document and not just the
        // labels.
        const auto summary = m_driver->store().item(id)->summary;
        QVERIFY(summary);
        QCOMPARE(summary->count, Decimal(10));
        QCOMPARE(summary->cost, Decimal(1500));
        QCOMPARE(m_driver->inInspector<QLabel>("totalsTotalCost")->text(),
                 QStringLiteral("$1,500.00"));
    }

    // The refusal must leave three things true: the message is shown, the sheet stays open for
    // correction, and the store has gained no item.
    void aBlankNameIsRefusedOnCreate() {
        QVERIFY(m_driver->runMenu(QStringLiteral("Folder/New Account/Checking")));
        ui::NewItemSheet* sheet = m_driver->newItemSheet();
        QVERIFY(sheet);
        sheet->findChild<QPushButton*>(QStringLiteral("createButton"))->click();
        auto* required = sheet->findChild<QLabel*>(QStringLiteral("nameRequired"));
        QVERIFY(required && required->isVisibleTo(sheet));
        QCOMPARE(required->text(), QStringLiteral("A name is required."));
        QVERIFY(sheet->isVisible());
        QVERIFY(m_driver->store().items().empty());
    }
};

TALLYFERN_WIDGET_TEST(StockWindowFlowTest)
#include "StockWindowFlowTest.moc"
