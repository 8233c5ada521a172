// The tax tab, the holdings figures and the totals-only share count, driven as a user would.

#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Records/Percent.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Platform/Executor.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/DayPicker.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/document/logic/ItemEditGate.h"
#include "Tallyfern/investments/HoldingsSummarySection.h"
#include "Tallyfern/investments/ShareTransactionSection.h"
#include "Tallyfern/investments/SimpleHoldingsSection.h"
#include "Tallyfern/investments/TaxRuleSection.h"
#include "Tallyfern/investments/TradeShareSheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace tallyfern::ui {
namespace {

// Answers both fetches with an empty result, so no market price reaches the widgets. Whatever
// figures the tests below expect must come from the item's own shares, costs and payments.
class NoQuotes final : public QuoteProvider {
public:
    [[nodiscard]] double staleInterval() const override { return 900; }
    [[nodiscard]] double pollInterval() const override { return 300; }
    QuoteFetch fetchStockQuotes(const std::vector<std::string>&) override { return {}; }
    QuoteFetch fetchCryptoQuotes(const std::vector<std::string>&, const std::string&) override {
        return {};
    }
};

// Starts locked and stores a write given to it without running it. A test plays the part of the
// user entering the PIN by calling held() itself. One slot is enough here; a second held write
// would replace the first.
class FakeEditLock final : public ItemEditLock {
public:
    [[nodiscard]] bool isEditorUnlocked() const override { return unlocked; }
    void holdForPin(std::function<void()> write) override { held = std::move(write); }
    // Changing this sends no signal, so a section already on screen has to be told through
    // refreshLock().
    bool unlocked = false;
    // An empty std::function tests as false, so checking it tells whether some write was made to
    // wait for the PIN.
    std::function<void()> held;
};

// Members are built in the order written: clock and caches come before the objects that take them,
// and gate comes last of the services because it refers to store and lock. Keep that order when
// adding members. The tests create their widgets after the Document, so the widgets are destroyed
// first, while the store, gate and quotes they refer to still exist.
struct Document {
    QTemporaryDir caches;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(Instant{756'000'000});
    std::shared_ptr<DocumentPackage> package = std::make_shared<DocumentPackage>();
    std::shared_ptr<ScenarioStore> store = ScenarioStore::create(Scenario{}, clock);
    QuoteService quotes{std::make_shared<NoQuotes>(), caches.path().toStdString(), clock,
                        std::make_shared<ManualExecutor>()};
    FakeEditLock lock;
    ItemEditGate gate{*store, lock};
    // Counts the store's change notices since the last add(), which lets a test prove that
    // something wrote nothing as well as that it wrote once.
    int changes = 0;

    Document() {
        store->setDocumentPackage(package);
        // The handler keeps a pointer to this Document, so the object must stay where it was
        // built.
        store->setDocumentChangeHandler([this] { ++changes; });
    }
    Item add(Item item) {
        store->insertItem(item);
        // Cleared after the insert, so that setting up the item isn't counted as an edit made by
        // the test.
        changes = 0;
        // Hands back the store's own version of the item, not the argument. The dereference relies
        // on the insert having succeeded.
        return *store->item(item.itemId);
    }
};

// Takes the share as text so that a fraction such as 23.45 is kept exactly. The added 5 % of
// interest is there to show that a category whose slider the test leaves alone survives a save.
IncomeTaxRule qualified(const char* share) {
    IncomeTaxRule::Allocation allocation;
    allocation.set(IncomeTaxCategory::qualifiedDividend,
                   Percent::unclamped(Decimal::precise(share)));
    allocation.set(IncomeTaxCategory::interest, Percent(Decimal(5)));
    return IncomeTaxRule(allocation);
}

} // namespace

class InvestmentSectionsTest : public QObject {
    Q_OBJECT

private slots:
    // A QSlider holds whole numbers, so it can't represent 23.45. Filling it in must not be
    // mistaken for a user's move, or merely opening the tab would replace the stored share with
    // 23.
    void openingTheTaxTabWritesNothing() {
        Document doc;
        Item item = Item::make("f", "Fund", ItemSubtype::stock, ShareHistory::simple, "FND");
        item.taxRule = qualified("23.45");
        item = doc.add(item);
        TaxRuleSection section(*doc.store, doc.gate, item);
        section.show();
        QCOMPARE(section.slider(0)->value(), 23);
        QCOMPARE(doc.changes, 0);
        QCOMPARE(doc.store->item(item.itemId)->taxRule, item.taxRule);
        // 100 - 23.45 = 76.55, shown without its fraction. The 5 % of interest in the rule is not
        // taken off, or the text would start with 71.
        QCOMPARE(section.remainderText(), QStringLiteral("76%"));

        section.slider(1)->setValue(40); // the user drags capital gains
        QCOMPARE(doc.changes, 1);
        const auto stored = doc.store->item(item.itemId)->taxRule;
        QVERIFY(stored.has_value());
        // The slider beside it reads 23, yet the save must carry the stored 23.45: a share that
        // wasn't moved keeps its exact value.
        QCOMPARE(stored->allocation().find(IncomeTaxCategory::qualifiedDividend)->decimal(),
                 Decimal::precise("23.45"));
        QCOMPARE(stored->allocation().find(IncomeTaxCategory::capitalGains)->decimal(),
                 Decimal(40));
        // Saving must alter the existing allocation and not rebuild it from the moved sliders,
        // which would lose the interest entry.
        QVERIFY(stored->allocation().contains(IncomeTaxCategory::interest));

        // The sum is 100.45. Adding the slider positions instead, 23 + 40 + 37, would give exactly
        // 100 and let the move through, so this value proves that the limit is checked against the
        // exact shares.
        section.slider(2)->setValue(37); // 23.45 + 40 + 37 > 100
        QCOMPARE(doc.changes, 1);
        QVERIFY(section.showsExceededMessage());
        // The 100.45 loses its fraction in the text, so the total can read 100% while the message
        // says it is exceeded.
        QCOMPARE(section.totalText(), QStringLiteral("100%"));
    }

    // A share refused while the total was over 100 % is still the one shown, so the next move
    // that brings the total back saves it too.
    void aRefusedShareIsSavedWithTheNextMove() {
        Document doc;
        Item item = Item::make("f", "Fund", ItemSubtype::stock, ShareHistory::simple, "FND");
        IncomeTaxRule::Allocation allocation;
        allocation.set(IncomeTaxCategory::qualifiedDividend, Percent(Decimal(30)));
        allocation.set(IncomeTaxCategory::capitalGains, Percent(Decimal(40)));
        item.taxRule = IncomeTaxRule(allocation);
        item = doc.add(item);
        TaxRuleSection section(*doc.store, doc.gate, item);
        section.show();
        // The total would be 110, so the store keeps its old rule, but the slider stays at 40.
        section.slider(2)->setValue(40); // 30 + 40 + 40: refused
        QCOMPARE(doc.changes, 0);
        QVERIFY(section.showsExceededMessage());
        // Lowering capital gains brings the total to 90. One change is expected, holding both the
        // new 20 and the 40 that was refused before.
        section.slider(1)->setValue(20); // 30 + 20 + 40
        QCOMPARE(doc.changes, 1);
        const auto stored = doc.store->item(item.itemId)->taxRule;
        QVERIFY(stored.has_value());
        QCOMPARE(stored->allocation().find(IncomeTaxCategory::returnOfCapital)->decimal(),
                 Decimal(40));
        QCOMPARE(stored->allocation().find(IncomeTaxCategory::capitalGains)->decimal(),
                 Decimal(20));
        QVERIFY(!section.showsExceededMessage());
    }

    // Qt Test pairs this with the slot of the same name without _data and runs that slot once per
    // row. The column names must match the QFETCH names there.
    void tradeRefusesCountsAndPricesNotAboveZero_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        const QString count = QStringLiteral("The number of shares must be above zero.");
        const QString price = QStringLiteral("The price per share must be above zero.");
        const QString unreadable =
            QStringLiteral("Not a number: type digits like 12.5");
        QTest::newRow("negative count") << "-5"
                                        << "10" << count;
        QTest::newRow("zero count") << "0"
                                    << "10" << count;
        QTest::newRow("negative price") << "5"
                                        << "-1" << price;
        // Text that can't be read as a number gets its own message, the same for both fields, in
        // place of the one about being above zero.
        QTest::newRow("count that does not read") << "5x"
                                                  << "10" << unreadable;
        QTest::newRow("price that does not read") << "5"
                                                  << "1.0.0" << unreadable;
    }
    void tradeRefusesCountsAndPricesNotAboveZero() {
        QFETCH(QString, count);
        QFETCH(QString, price);
        QFETCH(QString, message);
        Document doc;
        Item item = Item::make("f", "Acme", ItemSubtype::stock, ShareHistory::cumulative, "ACME");
        item = doc.add(item);
        TradeShareSheet sheet(*doc.store, doc.quotes, *doc.clock, item, false);
        sheet.show();
        QTest::keyClicks(sheet.findChild<QLineEdit*>(QStringLiteral("countField")), count);
        QTest::keyClicks(sheet.findChild<QLineEdit*>(QStringLiteral("priceField")), price);
        // The button is already disabled from typing alone, with the reason visible, before any
        // attempt to confirm.
        QVERIFY(!sheet.confirmButton()->isEnabled());
        QVERIFY(sheet.problemLabel()->isVisibleTo(&sheet));
        QCOMPARE(sheet.problemLabel()->text(), message);
        // Calls confirm() directly, past the disabled button, so the sheet itself has to refuse
        // the trade and leave the store untouched.
        sheet.confirm();
        QVERIFY(doc.store->shares(item.itemId).empty());
        QCOMPARE(doc.changes, 0);
    }

    // Whether the trade has a day or only a year is a segmented choice; each shows its own field
    // and the trade is recorded with it.
    void tradeDateOrYearIsChosenOnTheSegmentedControl() {
        Document doc;
        Item item = Item::make("f", "Acme", ItemSubtype::stock, ShareHistory::cumulative, "ACME");
        item = doc.add(item);
        TradeShareSheet sheet(*doc.store, doc.quotes, *doc.clock, item, false);
        sheet.show();
        SegmentedControl* mode = sheet.dateModePicker();
        QVERIFY(mode);
        QCOMPARE(mode->caption(0), QStringLiteral("Trade Date"));
        QCOMPARE(mode->caption(1), QStringLiteral("Trade Year"));
        QCOMPARE(mode->currentIndex(), 0);
        // Looked up by type with no name, so this relies on the year field being the spin box that
        // findChild meets first in the sheet.
        auto* year = sheet.findChild<QSpinBox*>();
        auto* day = sheet.findChild<DayPicker*>(QStringLiteral("tradeDay"));
        QVERIFY(year && day);
        // isVisibleTo asks whether the field would show when the sheet does, so the check doesn't
        // depend on the window being on screen.
        QVERIFY(day->isVisibleTo(&sheet));
        QVERIFY(!year->isVisibleTo(&sheet));

        QTest::mouseClick(mode->segment(1), Qt::LeftButton);
        QCOMPARE(sheet.entry().dateMode, TradeDateMode::tradeYear);
        QVERIFY(year->isVisibleTo(&sheet));
        QVERIFY(!day->isVisibleTo(&sheet));
        // Key events are tried as well as the mouse: Left goes from the year back to the date, and
        // Right returns to the year. The test has to end on the year segment, because the trade
        // confirmed below is expected to be year-only.
        mode->setFocus(Qt::TabFocusReason);
        QTest::keyClick(mode, Qt::Key_Left);
        QCOMPARE(sheet.entry().dateMode, TradeDateMode::tradeDate);
        QVERIFY(day->isVisibleTo(&sheet));
        QTest::keyClick(mode, Qt::Key_Right);
        year->setValue(2019);

        QTest::keyClicks(sheet.findChild<QLineEdit*>(QStringLiteral("countField")), "4");
        QTest::keyClicks(sheet.findChild<QLineEdit*>(QStringLiteral("priceField")), "25");
        QVERIFY(sheet.confirmButton()->isEnabled());
        sheet.confirm();
        const auto shares = doc.store->shares(item.itemId);
        QCOMPARE(shares.size(), std::size_t{1});
        QCOMPARE(shares.front().yearOnly(), std::optional<bool>(true));
        // A trade with just a year is stored as 1 January of that year, and yearOnly() is what
        // tells it apart from a real trade on that day.
        QCOMPARE(shares.front().day(), Day(2019, 1, 1));
    }

    void lockedItemDisablesTheSliders() {
        Document doc;
        Item item = Item::make("f", "Fund", ItemSubtype::stock, ShareHistory::simple, "FND");
        item.editRule = EditRule::increaseOnly;
        item = doc.add(item);
        TaxRuleSection section(*doc.store, doc.gate, item);
        section.show();
        // The increaseOnly rule together with a locked editor disables the slider from the start.
        QVERIFY(!section.slider(0)->isEnabled());
        doc.lock.unlocked = true;
        section.refreshLock();
        QVERIFY(section.slider(0)->isEnabled());
        // Unlocking and refreshing must not attempt a write, so nothing may be waiting for the
        // PIN.
        QVERIFY(!doc.lock.held);
    }

    void holdingsFiguresGiveWayAsTheRowNarrows() {
        Document doc;
        Item item = Item::make("f", "Acme", ItemSubtype::stock, ShareHistory::cumulative, "ACME");
        // Ten shares costing 1,500 in total give the average of $150.00 expected below.
        item.summary = ShareSummary{Day(2024, 1, 2), Day(2024, 1, 2), Decimal(10), Decimal(1500)};
        // The 0.96 is a yearly amount per share, so the quarterly schedule doesn't multiply it: 10
        // x 0.96 = 9.60 a year, and 9.60 / 1500 = 0.64 % of the cost.
        item.payments = {Payment("p", PaymentPurpose::regularDividend, std::nullopt, std::nullopt,
                                 PaymentOccurs::quarterlyOnLastWeekday(), std::nullopt,
                                 PaymentBasis::yearlyShares, Decimal::precise("0.96"),
                                 std::nullopt)};
        item = doc.add(item);
        HoldingsSummarySection section(*doc.store, doc.quotes, *doc.clock, item);
        section.resize(900, 80);
        section.show();
        // The parentheses around the list keep its commas from being read as further arguments of
        // the macro.
        QCOMPARE(section.shownLabels(),
                 (QStringList{"Shares", "Avg Cost", "Total Cost", "Income/Year"}));
        QCOMPARE(section.valueOf(QStringLiteral("Avg Cost")), QStringLiteral("$150.00"));
        QCOMPARE(section.valueOf(QStringLiteral("Income/Year")), QStringLiteral("$9.60 (0.64%)"));
        // Too narrow for four figures, so the last one, the income, gives way and the others keep
        // their order.
        section.resize(150, 80);
        QCOMPARE(section.shownLabels(), (QStringList{"Shares", "Avg Cost", "Total Cost"}));
    }

    void shareCountWaitsForThePinUnderAReadOnlyRule() {
        Document doc;
        Item item = Item::make("f", "Acme", ItemSubtype::stock, ShareHistory::simple, "ACME");
        item = doc.add(item);
        SimpleHoldingsSection section(*doc.store, doc.gate, doc.quotes, *doc.clock, item);
        section.show();
        // Selecting the text first makes the typed digits replace what the field shows.
        section.countField()->selectAll();
        QTest::keyClicks(section.countField(), QStringLiteral("12.5"));
        // Raises the signal directly, so the commit doesn't depend on Return or on the window
        // system moving the focus.
        QMetaObject::invokeMethod(section.countField(), "editingFinished");
        QCOMPARE(doc.store->item(item.itemId)->summary->count, Decimal::precise("12.5"));

        // Reads the item again because the local copy predates the 12.5; updating from that copy
        // would send the store an outdated summary.
        item = *doc.store->item(item.itemId);
        item.editRule = EditRule::increaseOnly;
        doc.store->updateItem(item);
        item = *doc.store->item(item.itemId);
        section.setItem(item);
        // 3 is below the stored 12.5 and the editor is locked, so the count must stay as it is and
        // the write must wait in the lock.
        section.commit(Decimal(3));
        QCOMPARE(doc.store->item(item.itemId)->summary->count, Decimal::precise("12.5"));
        QVERIFY(doc.lock.held);
        // Runs the waiting write as if the PIN had been entered; the lower count is stored at this
        // point and not before.
        doc.lock.held();
        QCOMPARE(doc.store->item(item.itemId)->summary->count, Decimal(3));
    }
};

TALLYFERN_WIDGET_TEST(InvestmentSectionsTest)

} // namespace tallyfern::ui

#include "InvestmentSectionsTest.moc"
