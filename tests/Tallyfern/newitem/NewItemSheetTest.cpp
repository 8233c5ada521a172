// A new user's paths through the new item sheet on the sample household: a ticker typed, looked
// up after the pause in typing and then changed; a lookup while offline; amounts whose text does
// not read as a number; and a new expense given a yearly payment on a date of its own.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/components/logic/AmountEntry.h"
#include "Tallyfern/item/DetailWindowDriver.h"

#include "Quotes/ScriptedQuoteProvider.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/OccursField.h"
#include "Tallyfern/components/PaymentUnitsSentenceField.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/components/SheetTitle.h"
#include "Tallyfern/components/TickerSearchField.h"
#include "Tallyfern/item/PaymentEditorSheet.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

using namespace tallyfern;

// QTest calls init() and cleanup() around each test slot and each of its data rows, so every run
// has its own app, provider, service and window, and items created in one run are not there in the
// next.
class NewItemSheetTest : public QObject {
    Q_OBJECT

private:
    // Owned by this class through a plain pointer, because cleanup() has to delete it at a set
    // point between the other members.
    testing::AppFixture* m_app = nullptr;
    // Shared with the quote service and kept here too, so that tests can change its mode and read
    // the calls made to it.
    std::shared_ptr<test::ScriptedQuoteProvider> m_provider;
    std::unique_ptr<QuoteService> m_quotes;
    // Not deleted here; cleanup() just clears the pointer. The driver below holds on to the same
    // window.
    ui::DocumentWindow* m_window = nullptr;
    std::unique_ptr<testing::DetailWindowDriver> m_driver;

    // A few rounds of background work and its answers: the sample's holdings keep the quote
    // service's poll going, so the queues are never empty for good.
    void settle() { m_app->runQueuedWork(3); }
    // Gives null when the menu path cannot be run, so callers check the sheet before they use it.
    ui::NewItemSheet* openSheet(const QString& path) {
        if (!m_driver->runMenu(path))
            return nullptr;
        return m_driver->newItemSheet();
    }
    // Types over whatever the ticker field holds, as a user who selected it would.
    static void typeTicker(ui::NewItemSheet* sheet, const QString& text) {
        QLineEdit* edit = sheet->tickerField()->symbolEdit();
        edit->setFocus();
        // With the old text selected the first key replaces it; without this "bolt" typed after
        // "acme" would make "acmebolt".
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void pauseTyping() {
        // Just long enough for the lookup: the first test below sees no request after 0.5 and one
        // after 0.6. The timer only starts the work, so settle() has to follow before a result can
        // be seen.
        m_app->timers().advance(0.6);
        settle();
    }
    // The sample's own holdings are refreshed through the same service: count the sheet's asks.
    std::size_t asksFor(const std::string& symbol) const {
        const auto calls = m_provider->calls();
        // Counts calls that name the symbol, not symbols: a call that asks for ACME among others
        // counts once.
        return static_cast<std::size_t>(
            std::count_if(calls.begin(), calls.end(), [&](const auto& c) {
                return std::find(c.symbols.begin(), c.symbols.end(), symbol) != c.symbols.end();
            }));
    }
    static QPushButton* createButton(ui::NewItemSheet* sheet) {
        return sheet->findChild<QPushButton*>(QStringLiteral("createButton"));
    }
    // isVisibleTo() asks about the panel relative to the sheet, so the answer does not depend on
    // the sheet being on screen. A panel that was not built and one that is hidden both give
    // false.
    static bool showsPanel(ui::NewItemSheet* sheet, const char* name) {
        auto* panel = sheet->tickerField()->stateArea()->findChild<QWidget*>(name);
        return panel && panel->isVisibleTo(sheet);
    }

private slots:
    void init() {
        m_app = new testing::AppFixture();
        // The clock belongs to the app. The empty deleter lets a shared_ptr point to it without
        // deleting it when the last copy goes; the service's clock and executor below are passed
        // in the same way.
        m_provider = std::make_shared<test::ScriptedQuoteProvider>(
            std::shared_ptr<const Clock>(&m_app->clock(), [](const Clock*) {}));
        // The last argument reaches the created item as the amount of its payment: the first test
        // expects 0.5 for BOLT.
        m_provider->setPrice("ACME", "180", "0.96");
        m_provider->setPrice("BOLT", "40", "0.5");
        // Gives the two symbols different currencies, so that an item created from the wrong quote
        // shows it, and so that one ticker is found in a currency other than the document's.
        m_provider->setCurrency("BOLT", "EUR");
        m_quotes = std::make_unique<QuoteService>(
            m_provider, m_app->path(QStringLiteral("quotes")).toStdString(),
            std::shared_ptr<const Clock>(&m_app->clock(), [](const Clock*) {}),
            std::shared_ptr<Executor>(&m_app->executor(), [](Executor*) {}));
        // Set before the window opens, so that what the window and its sheets ask for goes to the
        // scripted provider from the start.
        m_app->services().quotes = m_quotes.get();
        m_window = testing::openTestWindow(*m_app, testing::TestDocument::sample);
        QVERIFY(m_window);
        settle();
        m_driver = std::make_unique<testing::DetailWindowDriver>(*m_app, *m_window);
    }
    // The order matters. The driver refers to both the app and the window, so it goes first. The
    // app's services hold a plain pointer to the quote service, so the app is deleted before
    // m_quotes.
    void cleanup() {
        m_driver.reset();
        m_window = nullptr;
        delete m_app;
        m_app = nullptr;
        m_quotes.reset();
        m_provider.reset();
    }

    // The lookup waits for a pause in typing; a ticker changed after a lookup is looked up
    // afresh, and until then Create cannot pair it with the first symbol's quote.
    void aChangedTickerIsCreatedWithItsOwnQuote() {
        ui::NewItemSheet* sheet = openSheet(QStringLiteral("Folder/New Investment/Stock"));
        QVERIFY(sheet && sheet->tickerField());
        // Typed in lower case but counted as "ACME" below, so the symbol must be put into upper
        // case before it is asked for.
        typeTicker(sheet, QStringLiteral("acme"));
        settle();
        QVERIFY2(asksFor("ACME") == 0, "no lookup while the user is still typing");
        // The two steps put the pause between bounds: 0.5 must not be enough, and 0.1 more must
        // be. A changed delay outside that range fails here.
        m_app->timers().advance(0.5);
        settle();
        QCOMPARE(asksFor("ACME"), std::size_t{0});
        m_app->timers().advance(0.1);
        settle();
        QCOMPARE(asksFor("ACME"), std::size_t{1});
        QVERIFY(sheet->state().lookupState.is<StockLookupState::Found>());
        QVERIFY(showsPanel(sheet, "resultCard"));

        typeTicker(sheet, QStringLiteral("bolt"));
        // Checked without settle(): the key presses themselves must drop the old result, as a user
        // could click Create before any queued work runs.
        QVERIFY(sheet->state().lookupState.is<StockLookupState::Idle>());
        QVERIFY(!showsPanel(sheet, "resultCard"));
        const auto itemsBefore = m_driver->store().items().size();
        // The timers have not been advanced since "bolt" was typed, so its lookup has not begun.
        // The click must create nothing, neither with ACME's quote nor without one, and show why.
        createButton(sheet)->click();
        settle();
        QCOMPARE(m_driver->store().items().size(), itemsBefore);
        QVERIFY(sheet->findChild<QLabel*>(QStringLiteral("symbolRequired"))->isVisibleTo(sheet));

        pauseTyping();
        QCOMPARE(asksFor("BOLT"), std::size_t{1});
        createButton(sheet)->click();
        settle();
        // No name was typed, so the item takes the one that came with the quote. Finding it under
        // this name already shows that BOLT's result was used.
        const std::string id = m_driver->itemNamed(QStringLiteral("Name of BOLT"));
        QVERIFY(!id.empty());
        // Copied out of the store; the checks that follow on currency and payment would differ had
        // the first symbol's quote been kept.
        const Item item = *m_driver->store().item(id);
        QCOMPARE(item.symbol, std::optional<std::string>("BOLT"));
        QCOMPARE(item.currency, Currency::EUR);
        QCOMPARE(item.payments.size(), std::size_t{1});
        QCOMPARE(item.payments.front().amount(), Decimal::precise("0.5"));
    }

    // The form's header is the sheet's title row, with the folder menu, and the kind's name shows
    // once. A found ticker brings its fields, and the sheet grows to show them without scrolling.
    // Without a Cancel on the form, Escape still closes the sheet.
    void aFoundTickerShowsItsFieldsInTheSheetWithoutScrolling() {
        ui::NewItemSheet* sheet = openSheet(QStringLiteral("Folder/New Investment/Stock"));
        QVERIFY(sheet && sheet->tickerField());
        // Heights and positions are compared further down, and they mean little before the window
        // has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QVERIFY(sheet->titleRow()->accessory());
        QCOMPARE(sheet->titleRow()->accessory()->objectName(), QStringLiteral("folderMenu"));
        // Adds up true values as ones, counting just the labels a user would see. A second one
        // would mean that the header and the form both name the kind.
        int named = 0;
        for (const QLabel* label : sheet->findChildren<QLabel*>()) {
            named += label->isVisibleTo(sheet) && label->text() == QStringLiteral("Stock");
        }
        QCOMPARE(named, 1);

        // Taken before the lookup, since the found ticker's fields are what must make the sheet
        // taller.
        const int before = sheet->height();
        typeTicker(sheet, QStringLiteral("acme"));
        pauseTyping();
        QVERIFY(sheet->state().lookupState.is<StockLookupState::Found>());
        auto* totals = sheet->findChild<QPushButton*>(QStringLiteral("justTotals"));
        QVERIFY(totals && totals->isVisibleTo(sheet));
        QVERIFY(sheet->height() > before);
        auto* tracking =
            sheet->findChild<ui::SegmentedControl*>(QStringLiteral("trackSharesPicker"));
        QVERIFY(tracking);
        QCOMPARE(tracking->caption(0), QStringLiteral("Just the totals"));
        QCOMPARE(tracking->caption(1), QStringLiteral("Individual trades"));
        QCOMPARE(tracking->currentIndex(), 0);
        // Right and then Left also puts the choice back to the totals, so the position check below
        // is made on the form it is meant for.
        tracking->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tracking, Qt::Key_Right);
        QVERIFY(sheet->state().trackIndividualTrades);
        QTest::keyClick(tracking, Qt::Key_Left);
        QVERIFY(!sheet->state().trackIndividualTrades);
        auto* scroll = sheet->findChild<QScrollArea*>();
        QVERIFY(scroll);
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        // Maps the button's lower edge into the viewport's coordinates. A hidden scroll bar alone
        // would not prove that the last control is inside the visible area.
        const QPoint bottom = totals->mapTo(scroll->viewport(), QPoint(0, totals->height()));
        QVERIFY(bottom.y() <= scroll->viewport()->height());

        // Closing may delete the sheet or merely hide it. The QPointer turns null on deletion, so
        // both outcomes can be tested without touching a deleted object.
        QPointer<ui::NewItemSheet> open(sheet);
        QTest::keyClick(sheet, Qt::Key_Escape);
        settle();
        QVERIFY(!open || !open->isVisible());
    }

    void offlineLookupSaysThereIsNoConnection() {
        // Set before anything is typed, so the first lookup for the ticker already fails to get
        // through.
        m_provider->setMode(test::ScriptedQuoteProvider::Mode::unreachable);
        ui::NewItemSheet* sheet = openSheet(QStringLiteral("Folder/New Investment/Stock"));
        QVERIFY(sheet && sheet->tickerField());
        typeTicker(sheet, QStringLiteral("acme"));
        pauseTyping();
        QVERIFY(showsPanel(sheet, "errorPanel"));
        // A failed connection must not read as an unknown ticker: it says nothing about whether
        // the symbol exists. The way on without a quote has to be there as well.
        QVERIFY(!showsPanel(sheet, "notFoundPanel"));
        QVERIFY(sheet->tickerField()->stateArea()->findChild<QPushButton*>(
            QStringLiteral("continueAnyway")));
    }

    // "bolt" was given euros in init(), and "nope" has no scripted price, so the rows cover a
    // match, a match in another currency and no match.
    void anotherExchangeOnlyWhereItHelps_data() {
        QTest::addColumn<QString>("ticker");
        QTest::addColumn<bool>("offered");
        QTest::newRow("found in the document currency") << "acme" << false;
        QTest::newRow("found in another currency") << "bolt" << true;
        QTest::newRow("not found") << "nope" << true;
    }
    void anotherExchangeOnlyWhereItHelps() {
        QFETCH(QString, ticker);
        QFETCH(bool, offered);
        ui::NewItemSheet* sheet = openSheet(QStringLiteral("Folder/New Investment/Stock"));
        QVERIFY(sheet && sheet->tickerField());
        typeTicker(sheet, ticker);
        pauseTyping();
        auto* menu = sheet->tickerField()->stateArea()->findChild<QToolButton*>(
            QStringLiteral("exchangeMenu"));
        // The menu may be missing or merely hidden when it is not offered, so a null pointer
        // counts as false, not as a failure.
        QCOMPARE(menu != nullptr && menu->isVisibleTo(sheet), offered);
    }

    // Text that does not read as a number, or an amount too large for the figures to show,
    // never stands for the last number that did; the field says which.
    void unreadableAmountsBlockCreate_data() {
        QTest::addColumn<QString>("menuPath");
        // Doubles as the object name of the amount field, and with " message" added as that of the
        // label under it.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        const QString salary = QStringLiteral("Folder/New Income/Salary");
        const QString checking = QStringLiteral("Folder/New Account/Checking");
        // Written out in full here, while the other reason comes from the constant in the entry
        // code, so a change to this wording has to be made in both places.
        const QString unreadable =
            QStringLiteral("Not a number: type digits like 1250.50");
        const QString tooLarge = QString::fromUtf8(kAmountTooLargeText);
        QTest::newRow("exponent after a digit") << salary << "Amount Each Time"
                                                << "1e400" << unreadable;
        QTest::newRow("two decimal points") << salary << "Amount Each Time"
                                            << "1.5.5" << unreadable;
        QTest::newRow("letters after digits") << salary << "Amount Each Time"
                                              << "12abc" << unreadable;
        QTest::newRow("letters as opening balance") << checking << "Amount"
                                                    << "abc" << unreadable;
        // Typing the sign is refused, although a field that has lost the focus shows its amount
        // with one.
        QTest::newRow("currency sign") << checking << "Amount"
                                       << "$5" << unreadable;
        // These two rows read well as numbers and are refused for their size, so they expect the
        // other reason.
        QTest::newRow("a 23-digit salary") << salary << "Amount Each Time"
                                           << "12345678901234567890123" << tooLarge;
        QTest::newRow("a balance of 10^15") << checking << "Amount"
                                            << "1,000,000,000,000,000" << tooLarge;
    }
    void unreadableAmountsBlockCreate() {
        QFETCH(QString, menuPath);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        ui::NewItemSheet* sheet = openSheet(menuPath);
        QVERIFY(sheet);
        // The name is filled in first, so that the amount is the one thing left that can hold
        // Create back.
        QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("nameField")),
                         QStringLiteral("Typo"));
        auto* amount = sheet->findChild<ui::AmountField*>(field);
        QVERIFY(amount);
        amount->setFocus();
        QTest::keyClicks(amount, typed);
        auto* message = sheet->findChild<QLabel*>(field + QStringLiteral(" message"));
        QVERIFY(message && message->isVisibleTo(sheet));
        QCOMPARE(message->text(), reason);
        auto* preview = sheet->findChild<QLabel*>(QStringLiteral("amountDescription"));
        // A preview beside refused text would be worked out from the last number that did read,
        // such as 1 for "1.5.5". Not every form has this label, hence the null check.
        QVERIFY(!preview || !preview->isVisibleTo(sheet));

        // click() does nothing on a disabled button, so this holds whether Create is disabled or
        // refuses when pressed. What counts is that nothing is stored and the sheet stays open.
        createButton(sheet)->click();
        settle();
        QVERIFY(m_driver->itemNamed(QStringLiteral("Typo")).empty());
        QVERIFY(sheet->isVisible());

        // The same field with good text must clear the message and let the item through, which
        // proves that the amount alone was in the way.
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("12"));
        QVERIFY(!message->isVisibleTo(sheet));
        createButton(sheet)->click();
        settle();
        QVERIFY(!m_driver->itemNamed(QStringLiteral("Typo")).empty());
    }

    // Another basis or another folder builds the form anew: the field built for the same amount
    // shows the text the old one refused, refused, with its reason, and Create waits for good
    // text, which is then stored as the field reads it.
    void aRebuiltFormKeepsTheTextItsFieldsRefuse_data() {
        // An index into the picker's segments: 0 is each time, 1 per year and 2 quantity × price.
        QTest::addColumn<int>("firstBasis");
        QTest::addColumn<QString>("refusedIn");
        QTest::addColumn<QString>("rebuild"); // a basis index, or "folder"
        // The field that takes over the amount after the rebuild. In the folder row it has the
        // same title as before but is looked up again all the same.
        QTest::addColumn<QString>("typedIn");
        QTest::newRow("each time, then per year") << 0 << "Amount Each Time"
                                                  << "1"
                                                  << "Yearly Amount";
        QTest::newRow("price of one unit, then each time") << 2 << "Price of one unit"
                                                           << "0"
                                                           << "Amount Each Time";
        QTest::newRow("each time, then a folder") << 0 << "Amount Each Time"
                                                  << "folder"
                                                  << "Amount Each Time";
    }
    void aRebuiltFormKeepsTheTextItsFieldsRefuse() {
        QFETCH(int, firstBasis);
        QFETCH(QString, refusedIn);
        QFETCH(QString, rebuild);
        QFETCH(QString, typedIn);
        ui::NewItemSheet* sheet = openSheet(QStringLiteral("Folder/New Expense/Expense"));
        QVERIFY(sheet);
        // Both lambdas search the sheet on each call, because a rebuild replaces the widgets; a
        // pointer kept from before would belong to the old form.
        const auto picker = [sheet] {
            return sheet->findChild<ui::SegmentedControl*>(QStringLiteral("basisPicker"));
        };
        const auto field = [sheet](const QString& title) -> ui::AmountField* {
            // The price of one unit sits inside the sentence field and is reached through it. That
            // field exists only while quantity × price is chosen, so this title may be asked for
            // only then.
            if (title == QStringLiteral("Price of one unit"))
                return sheet->findChild<ui::PaymentUnitsSentenceField*>()->priceField();
            return sheet->findChild<ui::AmountField*>(title);
        };
        QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("nameField")),
                         QStringLiteral("Parking"));
        QTest::mouseClick(picker()->segment(firstBasis), Qt::LeftButton);
        settle();
        ui::AmountField* refused = field(refusedIn);
        QVERIFY(refused);
        refused->setFocus();
        // "12" reads and "12x" does not, so the last good number, 12, stays behind. The end of the
        // test makes sure that it is not what gets stored.
        QTest::keyClicks(refused, QStringLiteral("12x"));
        QVERIFY(!createButton(sheet)->isEnabled());

        if (rebuild == QStringLiteral("folder")) {
            auto* folders = sheet->findChild<QToolButton*>(QStringLiteral("folderMenu"));
            // The second entry is triggered below, so the menu must have at least two.
            QVERIFY(folders && folders->menu()->actions().size() >= 2);
            folders->menu()->actions().at(1)->trigger();
        } else {
            QTest::mouseClick(picker()->segment(rebuild.toInt()), Qt::LeftButton);
        }
        // From here on "refused" must not be used: its form has been replaced, and the field is
        // fetched anew by title.
        settle();
        // The field built anew for the same amount shows the text, still refused.
        QVERIFY(!createButton(sheet)->isEnabled());
        ui::AmountField* good = field(typedIn);
        QVERIFY(good && !good->isValid());
        // The text has to survive as typed, not as the 12 it began with, since a field showing 12
        // would look accepted.
        QCOMPARE(good->text(), QStringLiteral("12x"));
        auto* message = sheet->findChild<QLabel*>(typedIn + QStringLiteral(" message"));
        QVERIFY(message && message->isVisibleTo(sheet));
        good->setFocus();
        good->selectAll();
        // Good text in the new field must release Create at once, so no refusal left over from the
        // old field may still count.
        QTest::keyClicks(good, QStringLiteral("40"));
        QVERIFY(createButton(sheet)->isEnabled());
        QTest::mouseClick(createButton(sheet), Qt::LeftButton);
        settle();
        const auto created = m_driver->itemNamed(QStringLiteral("Parking"));
        QVERIFY(!created.empty());
        const auto item = m_driver->store().item(created);
        QVERIFY(item && !item->payments.empty());
        QCOMPARE(item->payments.front().amount(), Decimal(40));
    }

    // "I know the amount" is a segmented choice; each basis brings its own fields, and the arrow
    // keys go on choosing while the form is built anew.
    void theAmountBasisIsASegmentedChoiceThatShapesTheForm() {
        ui::NewItemSheet* sheet = openSheet(QStringLiteral("Folder/New Expense/Expense"));
        QVERIFY(sheet);
        // A widget has the focus only while its window is active, so the hasFocus() checks below
        // need this wait.
        sheet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        // Looked up on every use: choosing a basis builds the form anew, and the picker found
        // before may be gone.
        const auto picker = [sheet] {
            return sheet->findChild<ui::SegmentedControl*>(QStringLiteral("basisPicker"));
        };
        const auto shows = [sheet](const QString& name) {
            auto* field = sheet->findChild<QWidget*>(name);
            return field && field->isVisibleTo(sheet);
        };
        QVERIFY(picker());
        QCOMPARE(picker()->count(), 3);
        QCOMPARE(picker()->caption(0), QStringLiteral("Each time"));
        QCOMPARE(picker()->caption(1), QStringLiteral("Per year"));
        QCOMPARE(picker()->caption(2), QString::fromUtf8("Quantity \u00d7 Price"));
        QCOMPARE(picker()->currentIndex(), 0);
        QVERIFY(shows(QStringLiteral("Amount Each Time")));

        // A click keeps the focus on the picker, without the keyboard's ring.
        QTest::mouseClick(picker()->segment(1), Qt::LeftButton);
        settle();
        QCOMPARE(sheet->state().paymentBasis, PaymentBasis::yearlyFixed);
        QCOMPARE(picker()->currentIndex(), 1);
        QVERIFY(shows(QStringLiteral("Yearly Amount")));
        QVERIFY(!shows(QStringLiteral("Amount Each Time")));
        QVERIFY(picker()->hasFocus());
        QVERIFY(!picker()->showsFocusRing());

        // The focus is moved away first because setFocus() on a widget that already has it does
        // nothing, and the picker would not learn that it was reached by Tab, which is what brings
        // the ring.
        sheet->findChild<QWidget*>(QStringLiteral("nameField"))->setFocus();
        picker()->setFocus(Qt::TabFocusReason);
        // Moves from per year, index 1, to quantity × price, index 2. The ring must still be there
        // after the rebuild, or a keyboard user would lose their place.
        QTest::keyClick(picker(), Qt::Key_Right);
        settle();
        QCOMPARE(sheet->state().paymentBasis, PaymentBasis::units);
        QVERIFY(picker()->showsFocusRing());
        QVERIFY(sheet->findChild<ui::PaymentUnitsSentenceField*>(QStringLiteral("unitsSentence")));
        // Two steps back, 2 to 1 to 0, with a rebuild after each. The second key works only if the
        // focus has been handed to the picker that is there by then.
        QTest::keyClick(picker(), Qt::Key_Left);
        settle();
        QTest::keyClick(picker(), Qt::Key_Left);
        settle();
        QCOMPARE(sheet->state().paymentBasis, PaymentBasis::fixed);
        QCOMPARE(picker()->currentIndex(), 0);
        QVERIFY(picker()->showsFocusRing());
        QVERIFY(shows(QStringLiteral("Amount Each Time")));
    }

    void aNewExpenseIsPaidYearlyOnMarch15() {
        ui::NewItemSheet* sheet = openSheet(QStringLiteral("Folder/New Expense/Expense"));
        QVERIFY(sheet);
        QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("nameField")),
                         QStringLiteral("Car Registration"));
        // Only a name was given, so the item is created without an amount, and its payment is then
        // set up from the inspector.
        createButton(sheet)->click();
        settle();
        const std::string id = m_driver->itemNamed(QStringLiteral("Car Registration"));
        QVERIFY(!id.empty());
        QVERIFY(m_driver->showInInspector(id));

        auto* setUp = m_driver->inInspector<QPushButton>("setUpButton");
        QVERIFY(setUp);
        setUp->click();
        settle();
        // Searched from the window, since the editor is opened from the inspector and is not part
        // of the new item sheet.
        auto* editor = m_window->findChild<ui::PaymentEditorSheet*>();
        QVERIFY(editor);
        auto* amount = editor->findChild<ui::AmountField*>(QStringLiteral("amountField"));
        amount->setFocus();
        QTest::keyClicks(amount, QStringLiteral("125000"));
        auto* occurs = editor->findChild<ui::OccursField*>(QStringLiteral("occursField"));
        QVERIFY(occurs && occurs->menu());
        // The entry is found by its text, so it does not matter where in the menu it stands, and
        // the check below catches an entry that is missing or disabled.
        QAction* specific = nullptr;
        for (QAction* action : occurs->menu()->actions())
            if (action->text() == QStringLiteral("On a Specific Date"))
                specific = action;
        QVERIFY(specific && specific->isEnabled());
        specific->trigger();
        QVERIFY(occurs->monthPicker()->isVisibleTo(editor));
        // QComboBox sends activated() when a user picks an entry, not when code sets the index, so
        // the test sends it by hand. Indexes start at 0: 2 is March and 14 is the 15th.
        emit occurs->monthPicker()->activated(2);
        emit occurs->dayPicker()->activated(14);
        QCOMPARE(occurs->menuButton()->text(), QStringLiteral("Yearly, Mar 15"));

        // Away from the field the amount reads as money.
        occurs->setFocus();
        QCOMPARE(amount->text(), QStringLiteral("$125,000.00"));
        auto* add = editor->findChild<QPushButton*>(QStringLiteral("confirmButton"));
        QVERIFY(add->isEnabled());
        add->click();
        settle();
        // Read from the store, not from the editor, so the check covers the whole way from the
        // sheet to the saved item.
        const Item stored = *m_driver->store().item(id);
        QCOMPARE(stored.payments.size(), std::size_t{1});
        QCOMPARE(stored.payments.front().occurs(), PaymentOccurs::yearlyOnDate(3, 15));
        QCOMPARE(stored.payments.front().amount(), Decimal(125000));
    }
};

TALLYFERN_WIDGET_TEST(NewItemSheetTest)
#include "NewItemSheetTest.moc"
