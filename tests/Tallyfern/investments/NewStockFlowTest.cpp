// A new user's path through a share holding: New Item ▸ Stock with a ticker lookup, then buying,
// selling, splitting and switching to totals only on the Shares tab.

#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/investments/TradeSheetDriver.h"

#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Platform/Clock.h"
#include "Platform/Executor.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/TickerSearchField.h"
#include "Tallyfern/components/logic/TimerScheduler.h"
#include "Tallyfern/document/logic/ItemEditGate.h"
#include "Tallyfern/investments/ShareTransactionSection.h"
#include "Tallyfern/investments/StockSplitSheet.h"
#include "Tallyfern/investments/TradeShareSheet.h"
#include "Tallyfern/newitem/NewItemSheet.h"

#include <QCoreApplication>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

namespace tallyfern::ui {
namespace {

// The quote service knows one company: ACME at 180 USD with a yearly dividend of 0.96.
class OpenLock final : public ItemEditLock {
public:
    // Reports the editor as locked, so the trades, the split and the conversion below have to go
    // through for an item with no edit rule set by the test, without help from an unlocked editor.
    [[nodiscard]] bool isEditorUnlocked() const override { return false; }
    // Drops the write. If the gate made a step of the flow wait for a PIN, that step would be lost
    // and the later checks on the rows or the stored item would fail.
    void holdForPin(std::function<void()>) override {}
};

// Matches the symbol exactly, so "acme " finds a quote only if it was normalised before the fetch.
// An unknown symbol is left out of the result and raises no error, which is how the lookup of XYZ
// comes to end as not found.
class AcmeQuoteProvider final : public QuoteProvider {
public:
    [[nodiscard]] double staleInterval() const override { return 900; }
    [[nodiscard]] double pollInterval() const override { return 300; }
    QuoteFetch fetchStockQuotes(const std::vector<std::string>& symbols) override {
        ++calls;
        QuoteFetch fetch;
        for (const auto& symbol : symbols) {
            if (symbol == "ACME") {
                // The quote carries the same instant as the clock in Document, so it has no age
                // when the price check compares a trade with 180.
                fetch.quotes.push_back({"ACME", Decimal(180), Decimal(1), Decimal(179),
                                        Decimal::precise("0.96"), "USD", "Acme Corp", std::nullopt,
                                        Instant{756'000'000}});
            }
        }
        return fetch;
    }
    QuoteFetch fetchCryptoQuotes(const std::vector<std::string>&, const std::string&) override {
        return {};
    }
    // Counts fetches, not symbols, which is what lets the test show that one entry of the ticker
    // led to a single lookup.
    std::atomic<int> calls = 0;
};

// Layouts show newly added widgets on the next turn of the event loop.
QAbstractButton* buttonNamed(QWidget* parent, const QString& text) {
    // Without this turn of the loop, a button on a page that has just been opened could still
    // count as hidden and be missed.
    QCoreApplication::processEvents();
    for (auto* button : parent->findChildren<QAbstractButton*>()) {
        // Accepts the caption or the object name, and requires the button to be visible because a
        // hidden page may hold one with the same text. The first match wins.
        if ((button->text() == text || button->objectName() == text) &&
            button->isVisibleTo(parent)) {
            return button;
        }
    }
    // Null means no such button is visible. The flow uses this to check that Split is absent;
    // callers that click the result directly depend on the button being there.
    return nullptr;
}

} // namespace

class NewStockFlowTest : public QObject {
    Q_OBJECT

private:
    // The store and the quote service are made in the constructor body, after all members exist,
    // so provider may be declared below quotes. The cache folder comes first and is therefore
    // removed last, after the quote service that was given its path.
    struct Document {
        QTemporaryDir caches;
        std::shared_ptr<FakeClock> clock =
            std::make_shared<FakeClock>(Instant{756'000'000}); // Dec 2024
        // Kept as a member so that a test decides when the queued lookup runs, by calling
        // runAll().
        std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
        std::shared_ptr<DocumentPackage> package = std::make_shared<DocumentPackage>();
        std::shared_ptr<ScenarioStore> store;
        std::unique_ptr<QuoteService> quotes;
        std::shared_ptr<AcmeQuoteProvider> provider = std::make_shared<AcmeQuoteProvider>();
        ManualTimerScheduler timers;

        Document() {
            Scenario scenario;
            Folder investments;
            investments.folderId = "f-inv";
            investments.name = "Investments";
            Folder accounts;
            accounts.folderId = "f-acc";
            accounts.name = "Accounts";
            // Investments is placed second on purpose for the check on folderId: a sheet that
            // simply took the first folder would file the stock under "f-acc".
            scenario.folders = {accounts, investments};
            store = ScenarioStore::create(scenario, clock);
            store->setDocumentPackage(package);
            quotes = std::make_unique<QuoteService>(provider, caches.path().toStdString(), clock,
                                                    executor);
        }
    };

private slots:
    // One long scenario in which later steps build on earlier ones: the item created by the sheet
    // is the one traded, split and converted afterwards, so the order of the steps can't be
    // changed freely.
    void newStockThenTradesSplitAndTotals() {
        Document doc;
        QString toast;
        std::string createdId;
        // The callbacks write to toast and createdId by reference, so both are declared before the
        // sheet and outlive it.
        NewItemSheet sheet(*doc.store, *doc.quotes, *doc.clock, doc.timers, {},
                           {[&](const QString& message) { toast = message; },
                            [&](const std::string& id) { createdId = id; },
                            {}});
        sheet.show();
        QCOMPARE(sheet.title(), QStringLiteral("New Item"));
        // The Stock button belongs to the page that the Investment button opens, and buttonNamed
        // lets that page appear before searching it.
        buttonNamed(&sheet, QStringLiteral("Investment"))->click();
        buttonNamed(&sheet, QStringLiteral("Stock"))->click();
        QCOMPARE(sheet.title(), QStringLiteral("Stock"));

        QVERIFY(sheet.tickerField());
        QLineEdit* ticker = sheet.tickerField()->symbolEdit();
        // Lower case and a trailing space, to show that the symbol is normalised to ACME before it
        // is looked up and stored.
        QTest::keyClicks(ticker, QStringLiteral("acme "));
        QTest::keyClick(ticker, Qt::Key_Return);
        // Return merely queues the fetch. runAll() carries it out, and the turn of the event loop
        // after it lets the result reach the sheet before the state is checked.
        doc.executor->runAll();
        QCoreApplication::processEvents();
        QVERIFY(sheet.state().lookupState.is<StockLookupState::Found>());
        // Writing the normalised ticker back into the field starts no second lookup.
        doc.executor->runAll();
        // The second runAll() above would have run a repeated lookup, so a count of 1 proves that
        // none was queued.
        QCOMPARE(doc.provider->calls.load(), 1);
        QCOMPARE(ticker->text(), QStringLiteral("ACME"));
        auto* name = sheet.findChild<QLineEdit*>(QStringLiteral("nameField"));
        QVERIFY(name && name->isVisibleTo(&sheet));
        // The test typed no name; the field was filled from the company name in the quote.
        QCOMPARE(name->text(), QStringLiteral("Acme Corp"));
        // Choosing individual trades is what gives the item the cumulative history checked below,
        // which the Shares tab then works with.
        sheet.findChild<QPushButton*>(QStringLiteral("individualTrades"))->click();
        sheet.findChild<QPushButton*>(QStringLiteral("createButton"))->click();
        QCOMPARE(toast, QStringLiteral("Added 'Acme Corp'"));
        QCOMPARE(sheet.result(), int(QDialog::Accepted));

        const auto item = doc.store->item(createdId);
        QVERIFY(item.has_value());
        QCOMPARE(item->folderId, std::string("f-inv"));
        QCOMPARE(item->symbol, std::optional<std::string>("ACME"));
        QCOMPARE(item->shareHistory, ShareHistory::cumulative);
        // The dividend in the quote became one payment on a quarterly schedule. Its amount stays
        // the yearly 0.96 and isn't divided by four.
        QCOMPARE(item->payments.size(), std::size_t(1));
        QCOMPARE(item->payments[0].occurs(), PaymentOccurs::quarterlyOnLastWeekday());
        QCOMPARE(item->payments[0].amount(), Decimal::precise("0.96"));
        QVERIFY(doc.store->noticeRule(createdId, NoticeType::dividendChange).has_value());

        bool converted = false;
        OpenLock lock;
        ItemEditGate gate(*doc.store, lock);
        ShareTransactionSection section(*doc.store, gate, *doc.quotes, *doc.clock, *item,
                                        item->currency);
        section.setOnConvertedToDiscrete([&] { converted = true; });
        section.show();
        // With no shares yet there is nothing to split, so the button isn't offered.
        QVERIFY(!buttonNamed(&section, QStringLiteral("Split")));

        // The false argument makes this a purchase, as the BUY row below confirms. 150 against the
        // market price of 180 is (180 - 150) / 180 = 16.7 % below, enough to bring up the warning.
        testing::tradeThroughSheet(section, false, "10", "150");
        auto* sheetOpen = qobject_cast<TradeShareSheet*>(section.openSheet());
        QVERIFY(sheetOpen && sheetOpen->priceWarning());
        QCOMPARE(sheetOpen->priceWarning()->windowTitle(),
                 QStringLiteral("Price Differs from Market"));
        QCOMPARE(sheetOpen->priceWarning()->text(),
                 QStringLiteral("The entered price is 16.7% below the current market price of "
                                "$180.00."));
        // The trade waits for the answer to the warning: nothing is recorded until Approve is
        // clicked.
        QVERIFY(section.shares().empty());
        buttonNamed(sheetOpen->priceWarning(), QStringLiteral("Approve"))->click();
        QCOMPARE(section.table()->rowCount(), 1);
        QCOMPARE(section.table()->item(0, 1)->text(), QStringLiteral("BUY"));
        QCOMPARE(section.table()->item(0, 4)->text(), QStringLiteral("$1,500.00"));

        // A sale at exactly the market price, so it is recorded without a warning. It appears in
        // row 0, above the earlier purchase.
        testing::tradeThroughSheet(section, true, "4", "180");
        QCOMPARE(section.table()->rowCount(), 2);
        QCOMPARE(section.table()->item(0, 1)->text(), QStringLiteral("SELL"));

        section.openSplitSheet();
        auto* split = qobject_cast<StockSplitSheet*>(section.openSheet());
        QVERIFY(split);
        // 10 bought less 4 sold leaves 6, and the 2-for-1 ratio, which the test doesn't set
        // itself, makes that 12.
        QVERIFY(split->effectLabel()->text().startsWith(QStringLiteral("Shares: 6 \u2192 12")));
        buttonNamed(split, QStringLiteral("Apply"))->click();
        QVERIFY(split->confirmation());
        QCOMPARE(split->confirmation()->windowTitle(),
                 QStringLiteral("Apply 2-for-1 forward split?"));
        buttonNamed(split->confirmation(), QStringLiteral("Apply Split"))->click();
        // The split rewrites the existing trades and adds none. Counts double, prices halve and
        // costs stay: the sale goes from -4 at 180 to -8 at 90, still -720, and the purchase from
        // 10 at 150 to 20 at 75, still 1,500. Sales are held with negative counts and costs, and
        // the sale comes first.
        const auto shares = section.shares();
        QCOMPARE(shares.size(), std::size_t(2));
        QCOMPARE(shares[0].count(), Decimal(-8));
        QCOMPARE(shares[0].price(), Decimal(90));
        QCOMPARE(shares[0].cost(), Decimal(-720));
        QCOMPARE(shares[1].count(), Decimal(20));
        QCOMPARE(shares[1].price(), Decimal(75));
        QCOMPARE(shares[1].cost(), Decimal(1500));

        buttonNamed(&section, QStringLiteral("Totals Only"))->click();
        QVERIFY(section.openConfirmation());
        QCOMPARE(section.openConfirmation()->text(), QStringLiteral("Switch to totals only?"));
        // The conversion takes effect on this answer, which has to both call the handler set above
        // and change the stored history to discrete.
        buttonNamed(section.openConfirmation(), QStringLiteral("Convert"))->click();
        QVERIFY(converted);
        QCOMPARE(doc.store->item(createdId)->shareHistory, ShareHistory::discrete);
    }

    void blankNameIsRefused() {
        Document doc;
        // Presetting the category and subtype opens the sheet directly on the form, without going
        // through the selection pages.
        NewItemSheetState presets;
        presets.autoSelectCategory = ItemType::balance;
        presets.autoSelectSubtype = ItemSubtype::checking;
        NewItemSheet sheet(*doc.store, *doc.quotes, *doc.clock, doc.timers, presets, {});
        sheet.show();
        QCoreApplication::processEvents();
        auto* required = sheet.findChild<QLabel*>(QStringLiteral("nameRequired"));
        // The label exists from the start but stays hidden, so an untouched form doesn't open with
        // a complaint.
        QVERIFY(required && !required->isVisibleTo(&sheet));
        // Three spaces make the text non-empty, so a plain test for an empty field would let the
        // name through.
        QTest::keyClicks(sheet.findChild<QLineEdit*>(QStringLiteral("nameField")),
                         QStringLiteral("   "));
        sheet.findChild<QPushButton*>(QStringLiteral("createButton"))->click();
        QVERIFY(required->isVisibleTo(&sheet));
        QCOMPARE(required->text(), QStringLiteral("A name is required."));
        QVERIFY(doc.store->items().empty());
        // This is typed after the spaces already in the field. The message must go away while
        // typing, without another click on Create.
        QTest::keyClicks(sheet.findChild<QLineEdit*>(QStringLiteral("nameField")),
                         QStringLiteral("Chase"));
        QVERIFY(!required->isVisibleTo(&sheet));
    }

    void stockCreateWaitsForTheSymbol() {
        Document doc;
        NewItemSheetState presets;
        // The subtype alone is preset here, without a category, and the sheet still has to open on
        // the stock form.
        presets.autoSelectSubtype = ItemSubtype::stock;
        NewItemSheet sheet(*doc.store, *doc.quotes, *doc.clock, doc.timers, presets, {});
        sheet.show();
        QCOMPARE(sheet.findChild<QPushButton*>(QStringLiteral("backButton"))->text(),
                 QStringLiteral("Back"));
        QCoreApplication::processEvents();
        // No symbol has been entered, so Create must show the symbol message in place of adding an
        // item.
        sheet.findChild<QPushButton*>(QStringLiteral("createButton"))->click();
        QVERIFY(sheet.findChild<QLabel*>(QStringLiteral("symbolRequired"))->isVisibleTo(&sheet));
        QLineEdit* ticker = sheet.tickerField()->symbolEdit();
        // The provider knows ACME alone, so this lookup completes with no quote and leads to the
        // not-found panel.
        QTest::keyClicks(ticker, QStringLiteral("xyz"));
        QTest::keyClick(ticker, Qt::Key_Return);
        doc.executor->runAll();
        QCoreApplication::processEvents();
        QVERIFY(
            sheet.tickerField()->stateArea()->findChild<QWidget*>(QStringLiteral("notFoundPanel")));
        // With no company name to use, the normalised symbol becomes the name. Accepting the
        // symbol this way also clears the message left by the earlier click on Create.
        sheet.continueWithoutLookup();
        QCOMPARE(sheet.findChild<QLineEdit*>(QStringLiteral("nameField"))->text(),
                 QStringLiteral("XYZ"));
        QVERIFY(!sheet.findChild<QLabel*>(QStringLiteral("symbolRequired"))->isVisibleTo(&sheet));
    }
};

TALLYFERN_WIDGET_TEST(NewStockFlowTest)

} // namespace tallyfern::ui

#include "NewStockFlowTest.moc"
