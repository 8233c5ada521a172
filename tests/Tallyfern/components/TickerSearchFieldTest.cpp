/*
 * Drives the symbol search field through typing, lookup answers and button clicks, with neither
 * real time nor a network. Time moves only when a test advances the ManualTimerScheduler, and
 * answers arrive only when a test calls one that FakeQuoteService has stored. The field asks for a
 * lookup by signal and is told the outcome through setLookupState(), after which the tests read
 * the visible labels and buttons of its state area. Some tests put a TickerLookup between the two,
 * others set the states directly.
 */
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/components/TickerSearchField.h"
#include "Tallyfern/components/logic/TickerLookup.h"
#include "Tallyfern/components/logic/TimerScheduler.h"

#include "Tallyfern/app/MenuDriver.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace tallyfern;
using tallyfern::ui::TickerSearchField;

namespace {

// Builds a quote where only the tested parts vary. The fixed 100 is what the percentage is taken
// of: a change of -2 shows as "-2 (-2.00%)" in panelsFollowTheState.
FetchedQuote quote(std::string symbol, const char* change, std::optional<std::string> currency,
                   std::optional<std::string> name = {}) {
    return FetchedQuote{
        std::move(symbol), Decimal::precise("187.25"), Decimal::precise(change), Decimal(100),
        std::nullopt,      std::move(currency),        std::move(name),          std::nullopt,
        Instant{0}};
}

// A quote service that answers when the test says so.
struct FakeQuoteService {
    std::vector<std::pair<std::string, TickerLookup::Answer>> pending;
    // The returned function holds a pointer to this object, so the service has to stay in place
    // and outlive whatever calls the function.
    TickerLookup::LookupFunction function() {
        return [this](const std::string& symbol, TickerLookup::Answer answer) {
            pending.emplace_back(symbol, std::move(answer));
        };
    }
};

// Visibility is judged relative to the area, so labels of hidden panels are left out whether or
// not the window itself is on screen.
QStringList labels(QWidget* area) {
    QStringList texts;
    for (auto* label : area->findChildren<QLabel*>())
        if (label->isVisibleTo(area))
            texts << label->text();
    return texts;
}

} // namespace

class TickerSearchFieldTest : public QObject {
    Q_OBJECT
private slots:
    void typingLooksUpOnceAfterThePause();
    void ownerLookupDropsLateAnswers();
    void panelsFollowTheState();
    void continueAnywayNeedsTheAlert();
    void exchangeMenuOnCurrencyMismatch();
};

void TickerSearchFieldTest::typingLooksUpOnceAfterThePause() {
    ManualTimerScheduler scheduler;
    TickerSearchField field(scheduler, {});
    QSignalSpy lookups(&field, &TickerSearchField::lookupRequested);
    field.show();
    field.symbolEdit()->setFocus();
    // Four keys with 0.3 s after each make 1.2 s in all, yet no lookup starts, because each key
    // begins the wait anew. The further 0.3 s brings the pause after "l" to 0.6 s, which is
    // enough.
    for (const char* key : {"a", "a", "p", "l"}) {
        QTest::keyClicks(field.symbolEdit(), key);
        scheduler.advance(0.3);
    }
    QCOMPARE(lookups.count(), 0);
    scheduler.advance(0.3);
    QCOMPARE(lookups.count(), 1);
    // The keys were typed in lower case; the symbol is put in upper case before it is looked up.
    QCOMPARE(field.debounce().lastLookedUp(), std::string("AAPL"));
    QVERIFY(field.goButton()->isVisible());

    // Return looks up at once, without a pause, even though the same symbol was just looked up.
    QTest::keyClick(field.symbolEdit(), Qt::Key_Return);
    QCOMPARE(lookups.count(), 2);
    // An emptied field starts no lookup however long the wait, and its go button disappears.
    field.symbolEdit()->selectAll();
    QTest::keyClick(field.symbolEdit(), Qt::Key_Backspace);
    scheduler.advance(5);
    QCOMPARE(lookups.count(), 2);
    QVERIFY(!field.goButton()->isVisible());
}

void TickerSearchFieldTest::ownerLookupDropsLateAnswers() {
    ManualTimerScheduler scheduler;
    FakeQuoteService service;
    TickerSearchField field(scheduler, {});
    // The callback captures lookup inside lookup's own initialiser, so it must not run before the
    // constructor has finished.
    TickerLookup lookup(service.function(), [&] { field.setLookupState(lookup.state()); });
    connect(&field, &TickerSearchField::lookupRequested,
            [&] { lookup.lookup(field.symbol().trimmed().toUpper().toStdString()); });
    field.show();
    QTest::keyClicks(field.symbolEdit(), "aap");
    // A full second is longer than the pause, so "AAP" gets a lookup of its own before "l" is
    // typed, and two answers are outstanding.
    scheduler.advance(1);
    QTest::keyClicks(field.symbolEdit(), "l");
    scheduler.advance(1);
    QCOMPARE(service.pending.size(), std::size_t(2));
    QVERIFY(field.progress()->isVisible());
    // The answers come in reverse order: first the one for AAPL, then the outdated "not found" for
    // AAP, which must not replace the panel already shown.
    service.pending[1].second(StockLookupState::found(quote("AAPL", "1.5", "USD", "Apple Inc.")));
    service.pending[0].second(StockLookupState::notFound());
    QVERIFY(labels(field.stateArea()).contains("Apple Inc."));
    QVERIFY(!labels(field.stateArea()).contains("Symbol not found."));
}

void TickerSearchFieldTest::panelsFollowTheState() {
    ManualTimerScheduler scheduler;
    TickerSearchField field(scheduler, {.documentCurrency = Currency::USD});
    field.show();
    field.setSymbol("xyz");
    field.setLookupState(StockLookupState::found(quote("XYZ", "-2", "USD")));
    field.setExistingItemName(QString("Shares"));
    QStringList shown = labels(field.stateArea());
    QVERIFY(shown.contains("XYZ")); // no company name: the typed symbol in upper case
    QVERIFY(shown.contains("-2 (-2.00%)"));
    // XYZ has no exchange suffix and is shown as a US symbol; XYZ.L in the next state is shown as
    // London.
    QVERIFY(shown.contains(QString::fromUtf8("US \u00B7 USD")));
    QVERIFY(shown.contains("An item named \"Shares\" already uses this symbol."));

    field.setLookupState(
        StockLookupState::foundMultiple(quote("XYZ", "0", "USD"), quote("XYZ.L", "0", "GBP")));
    shown = labels(field.stateArea());
    QVERIFY(shown.contains(QString::fromUtf8("Also on London as XYZ.L")));
    // The existing item's name is still set, but the panel for several matches does not show that
    // hint.
    QVERIFY(!shown.contains("An item named \"Shares\" already uses this symbol."));
    QSignalSpy alternative(&field, &TickerSearchField::alternativeSelected);
    auto* button = field.stateArea()->findChild<QPushButton*>("alternativeButton");
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(alternative.count(), 1);

    // Once the choice is confirmed, the error panel still gives its message but no longer offers
    // the button to continue.
    field.setConfirmed(true);
    field.setLookupState(StockLookupState::error());
    QVERIFY(labels(field.stateArea()).contains("Could not reach quote service."));
    QVERIFY(!field.stateArea()->findChild<QPushButton*>("continueAnyway"));

    field.setLookupState(StockLookupState::loading());
    QVERIFY(field.progress()->isVisible());
    QVERIFY(!field.goButton()->isVisible());
}

void TickerSearchFieldTest::continueAnywayNeedsTheAlert() {
    ManualTimerScheduler scheduler;
    TickerSearchField field(
        scheduler, {.isCrypto = false, .documentCurrency = std::nullopt, .hasTryExchange = false});
    QSignalSpy confirms(&field, &TickerSearchField::confirmRequested);
    field.show();
    field.setLookupState(StockLookupState::notFound());
    auto* button = field.stateArea()->findChild<QPushButton*>("continueAnyway");
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // The click only opens the alert; confirmRequested has to wait for the answer given there.
    QCOMPARE(confirms.count(), 0);
    QVERIFY(field.continueAlert());
    QCOMPARE(field.continueAlert()->text(), QString("Continue without lookup?"));
    for (auto* alertButton : field.continueAlert()->buttons())
        if (alertButton->text() == "Cancel")
            alertButton->click();
    QCOMPARE(confirms.count(), 0);

    // Opens the alert again by a direct call instead of a click, since the first one was
    // cancelled.
    field.requestContinueAnyway();
    for (auto* alertButton : field.continueAlert()->buttons())
        if (alertButton->text() == "Continue Anyway")
            alertButton->click();
    QCOMPARE(confirms.count(), 1);

    field.setConfirmed(true);
    // An object passed to deleteLater() stays a child of its parent until its deferred delete
    // event is handled. Without this line findChild() could return the old panel, whose button is
    // still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the replaced panel
    QVERIFY(!field.stateArea()->findChild<QFrame*>("notFoundPanel")->findChild<QPushButton*>());
}

void TickerSearchFieldTest::exchangeMenuOnCurrencyMismatch() {
    ManualTimerScheduler scheduler;
    TickerSearchField field(scheduler, {.documentCurrency = Currency::USD});
    field.show();
    field.setLookupState(StockLookupState::found(quote("VOD.L", "1", "GBP")));
    // The menu is offered because the quote is in GBP while the document is in USD; the USD quote
    // at the end removes it.
    QVERIFY(field.exchangeMenu());
    QCOMPARE(field.exchangeMenu()->actions().size(), 19);
    QSignalSpy tried(&field, &TickerSearchField::exchangeTried);
    // Actions are picked by position, so the expected exchange below depends on the order of the
    // menu: index 1 is Toronto.
    QVERIFY(testing::triggerEnabled(field.exchangeMenu()->actions()[1]));
    QCOMPARE(tried.count(), 1);
    // The pointer leads into the argument stored by the spy, so it is valid only while that record
    // exists, and the cast is right only if the signal carries a StockExchange.
    const auto* exchange = static_cast<const StockExchange*>(tried.first().at(0).constData());
    QCOMPARE(exchange->value(), StockExchange::toronto);

    field.setLookupState(StockLookupState::found(quote("AAPL", "1", "USD")));
    QVERIFY(!field.exchangeMenu());
}

TALLYFERN_WIDGET_TEST(TickerSearchFieldTest)
#include "TickerSearchFieldTest.moc"
