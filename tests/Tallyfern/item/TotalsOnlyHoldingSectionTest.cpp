// The totals-only holding of an investment's overview: new totals for today, a refused save, the
// lock, and the switch to individual trades.

#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/item/ItemDetailView.h"
#include "Tallyfern/item/logic/TotalsOnlyHolding.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace tallyfern;
using namespace tallyfern::ui;

namespace {

// This lock reports the editor as locked and drops the write it is handed, so a save that went
// through the lock would never reach the store. The tests that do find their totals stored
// therefore also show that an item without an edit rule does not wait for a PIN.
class ClosedLock final : public ItemEditLock {
public:
    [[nodiscard]] bool isEditorUnlocked() const override { return false; }
    void holdForPin(std::function<void()>) override {}
};

// Each test creates its Document before its pane, so the pane is destroyed first and the store,
// lock and clock are still there while it goes. Within the struct the clock has to stay above the
// store, because the store's initializer uses it.
struct Document {
    // 43,200 seconds are twelve hours, which puts "today" at 7 April 2025, half a day away from
    // the start of the date.
    std::shared_ptr<FakeClock> clock =
        std::make_shared<FakeClock>(Day(2025, 4, 7).date().adding(43200));
    std::shared_ptr<DocumentPackage> package = std::make_shared<DocumentPackage>();
    std::shared_ptr<ScenarioStore> store = ScenarioStore::create(Scenario{}, clock);
    ClosedLock lock;
    std::string id;

    // The rule is set on the item before it is inserted, so the store knows it from the start.
    // Only the id is kept: the tests read the item from the store again after each change instead
    // of trusting this local copy.
    explicit Document(std::optional<EditRule> rule = std::nullopt) {
        store->setDocumentPackage(package);
        // ShareHistory::discrete is what gives the item the totals-only holding; the switch tested
        // at the end turns it into cumulative.
        Item item = Item::make("folder", "Fund", ItemSubtype::stock, ShareHistory::discrete, "FND");
        item.editRule = rule;
        store->insertItem(item);
        id = item.itemId;
    }
    ItemDetailServices services() {
        return ItemDetailServices{*store,  lock,   *clock, CurrencyFormatter::shared("en_US"),
                                  nullptr, nullptr};
    }
};

// Gives null when no descendant has both this type and this name, which the tests use to check
// that a widget is absent. Widgets are looked up again after each change between the holdings and
// the editor, since an earlier pointer may no longer be valid.
template <class T> T* find(QWidget* root, const char* name) {
    return root->findChild<T*>(QString::fromLatin1(name));
}

// Selecting everything first makes the first key replace the old text; without it, typing 60 would
// add to the number already in the field. The field is used without a null check, so callers wait
// until the editor is open.
void enter(QWidget* pane, const char* field, const char* text) {
    auto* entry = find<AmountField>(pane, field);
    entry->selectAll();
    QTest::keyClicks(entry, QString::fromLatin1(text));
}

} // namespace

class TotalsOnlyHoldingSectionTest : public QObject {
    Q_OBJECT

private slots:
    void newTotalsAreRecordedForToday() {
        Document doc;
        ItemDetailView pane(doc.id, false, doc.services(), nullptr);
        pane.show();
        QVERIFY(find<QLabel>(&pane, "noSharesLabel"));
        find<QPushButton>(&pane, "editTotalsButton")->click();
        // The editor need not exist as soon as click() returns, so this keeps processing events
        // until the field turns up or the wait runs out.
        QTRY_VERIFY(find<AmountField>(&pane, "totalsCountField"));
        enter(&pane, "totalsCountField", "10");
        enter(&pane, "totalsCostField", "1500");
        // The average follows the typed values before anything is saved: 1,500 ÷ 10 = 150.
        QCOMPARE(find<QLabel>(&pane, "totalsEditorAverage")->text(), QStringLiteral("$150.00"));
        find<QPushButton>(&pane, "saveTotalsButton")->click();
        // Read directly after the click with no event processing in between, so the save has to
        // reach the store before click() returns.
        const auto summary = doc.store->item(doc.id)->summary;
        QVERIFY(summary);
        QCOMPARE(summary->count, Decimal(10));
        QCOMPARE(summary->cost, Decimal(1500));
        QTRY_VERIFY(find<QLabel>(&pane, "totalsShares"));
        QCOMPARE(find<QLabel>(&pane, "totalsShares")->text(), QStringLiteral("10"));
        QCOMPARE(find<QLabel>(&pane, "totalsAverageCost")->text(), QStringLiteral("$150.00"));
        QCOMPARE(find<QLabel>(&pane, "totalsTotalCost")->text(), QStringLiteral("$1,500.00"));
        // Count and cost are known but a market value is not, so its label has to be missing
        // rather than show a zero.
        QVERIFY(!find<QLabel>(&pane, "totalsMarketValue"));
    }

    // 8,125 for 50 shares, then 60 shares saved: the store keeps 60 × (8,125 ÷ 60), a few
    // places past the cents. The editor shows that cost as the holdings do, also while it is
    // typed in, and a save that leaves it alone stores the same cost again.
    void theCostFieldShowsTheCostAsTheHoldingsDo() {
        Document doc;
        // The entry is stored before the pane is built and dated 2 January, well before the
        // clock's day, so the pane opens on existing totals and the save below records later ones.
        doc.store->shareStore(*doc.store->item(doc.id))
            .insertShare(*totalsOnlyEntry(Decimal(50), Decimal(8125), Day(2025, 1, 2)));
        ItemDetailView pane(doc.id, false, doc.services(), nullptr);
        pane.show();
        find<QPushButton>(&pane, "editTotalsButton")->click();
        QTRY_VERIFY(find<AmountField>(&pane, "totalsCountField"));
        // Only the count is typed; the cost stays as the editor filled it in. 8,125 ÷ 60 is
        // 135.41666… without end, so the price is cut off somewhere and multiplying it by 60 again
        // misses 8,125 slightly.
        enter(&pane, "totalsCountField", "60");
        find<QPushButton>(&pane, "saveTotalsButton")->click();
        const Decimal cost = doc.store->item(doc.id)->summary->cost;
        // If the cost came back exact, the checks below would pass without testing anything, so
        // the inexact value is made a condition of the test.
        QVERIFY(cost != Decimal(8125)); // the case this is about
        QTRY_VERIFY(find<QLabel>(&pane, "totalsTotalCost"));
        const QString holdings = find<QLabel>(&pane, "totalsTotalCost")->text();
        QCOMPARE(holdings, QStringLiteral("$8,125.00"));

        find<QPushButton>(&pane, "editTotalsButton")->click();
        QTRY_VERIFY(find<AmountField>(&pane, "totalsCostField"));
        AmountField* field = find<AmountField>(&pane, "totalsCostField");
        QCOMPARE(field->text(), holdings);
        // With the focus the field shows the bare number for typing, without currency sign,
        // grouping or cents; when the focus moves to the count field, it goes back to the text of
        // the holdings.
        field->setFocus();
        QCOMPARE(field->text(), QStringLiteral("8125"));
        find<AmountField>(&pane, "totalsCountField")->setFocus();
        QCOMPARE(field->text(), holdings);
        find<QPushButton>(&pane, "saveTotalsButton")->click();
        const auto saved = doc.store->item(doc.id)->summary;
        QCOMPARE(saved->count, Decimal(60));
        // Compared as written-out text, so the digits past the cents have to survive too. Had the
        // editor saved the $8,125.00 it displays as a newly typed cost, this is where it could
        // show.
        QCOMPARE(saved->cost.toString(), cost.toString());
    }

    void totalsOfOppositeSignsAreRefusedAndTheEditorStaysOpen() {
        Document doc;
        ItemDetailView pane(doc.id, false, doc.services(), nullptr);
        pane.show();
        find<QPushButton>(&pane, "editTotalsButton")->click();
        QTRY_VERIFY(find<AmountField>(&pane, "totalsCountField"));
        enter(&pane, "totalsCountField", "10");
        // Ten shares at a total of -50 would mean an average cost of -5 each.
        enter(&pane, "totalsCostField", "-50");
        find<QPushButton>(&pane, "saveTotalsButton")->click();
        // The alert is looked up after click() has returned, so it has to be opened without a
        // nested event loop; a blocking exec() would hang the test at the click.
        auto* alert = pane.findChild<QMessageBox*>(QStringLiteral("errorAlert"));
        QVERIFY(alert);
        QCOMPARE(alert->windowTitle(), QStringLiteral("Error"));
        alert->close();
        // A refused save leaves no trace: the item still has no summary, and the editor is still
        // there to correct the values.
        QVERIFY(!doc.store->item(doc.id)->summary);
        QVERIFY(find<AmountField>(&pane, "totalsCountField"));

        // Cancel reloads the stored totals and closes the editor.
        find<QPushButton>(&pane, "cancelTotalsButton")->click();
        QTRY_VERIFY(find<QLabel>(&pane, "noSharesLabel"));
    }

    void aLockedItemOffersNeitherThePencilNorTheSwitch() {
        Document doc(EditRule::readOnly);
        ItemDetailView pane(doc.id, false, doc.services(), nullptr);
        pane.show();
        QVERIFY(find<QLabel>(&pane, "noSharesLabel"));
        // The test below finds the switch button only after pressing the pencil, so without the
        // pencil there is no way to the switch either.
        QVERIFY(!find<QPushButton>(&pane, "editTotalsButton"));
    }

    void switchingToTradesKeepsTheLatestTotalsAsTheFirstBuy() {
        Document doc;
        ItemDetailView pane(doc.id, false, doc.services(), nullptr);
        pane.show();
        find<QPushButton>(&pane, "editTotalsButton")->click();
        QTRY_VERIFY(find<AmountField>(&pane, "totalsCountField"));
        enter(&pane, "totalsCountField", "4");
        enter(&pane, "totalsCostField", "400");
        find<QPushButton>(&pane, "saveTotalsButton")->click();
        QTRY_VERIFY(find<QLabel>(&pane, "totalsShares"));
        // The switch sits in the editor, so the editor is opened a second time, now with 4 shares
        // for 400 already stored.
        find<QPushButton>(&pane, "editTotalsButton")->click();
        QTRY_VERIFY(find<QPushButton>(&pane, "trackTradesButton"));
        // Values typed and not saved are not used by the switch.
        enter(&pane, "totalsCountField", "99");
        find<QPushButton>(&pane, "trackTradesButton")->click();
        auto* confirm = pane.findChild<QMessageBox*>(QStringLiteral("trackTradesConfirmation"));
        QVERIFY(confirm);
        QCOMPARE(confirm->text(), QStringLiteral("Switch to individual trades?"));
        // The button is picked by its text, since the order of a message box's buttons differs
        // between platforms. If no button matched, nothing would be clicked and the history check
        // below would fail.
        for (auto* button : confirm->buttons())
            if (button->text() == QStringLiteral("Switch"))
                button->click();
        QCOMPARE(doc.store->item(doc.id)->shareHistory, ShareHistory::cumulative);
        // The single trade carries the saved 4 shares and 400; a count of 99 here would mean that
        // the switch had read the open editor.
        const auto shares = doc.store->shares(doc.id);
        QCOMPARE(shares.size(), std::size_t(1));
        QCOMPARE(shares[0].count(), Decimal(4));
        QCOMPARE(shares[0].cost(), Decimal(400));
    }
};

TALLYFERN_WIDGET_TEST(TotalsOnlyHoldingSectionTest)
#include "TotalsOnlyHoldingSectionTest.moc"
