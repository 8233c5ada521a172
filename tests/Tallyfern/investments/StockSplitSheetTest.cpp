#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Store/ShareStore.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/investments/StockSplitSheet.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace tallyfern;

namespace {

// A stock kept trade by trade, in the document's first folder.
Item addStock(ScenarioStore& store) {
    const Item stock = Item::make(store.folders()[0].folderId, "Acme", ItemSubtype::stock,
                                  ShareHistory::cumulative);
    store.insertItem(stock);
    return stock;
}

} // namespace

class StockSplitSheetTest : public QObject {
    Q_OBJECT

private slots:
    // The direction is a segmented choice: a click or an arrow key turns the ratio around.
    void theDirectionIsChosenOnTheSegmentedControl() {
        testing::AppFixture app;
        auto document = app.openNewDocument();
        ScenarioStore& store = document->store();
        const Item stock = addStock(store);
        ui::StockSplitSheet sheet(store, *store.item(stock.itemId));
        sheet.show();
        ui::SegmentedControl* modes = sheet.modePicker();
        QVERIFY(modes);
        QCOMPARE(modes->count(), 2);
        QCOMPARE(modes->caption(0), QStringLiteral("Forward Split"));
        QCOMPARE(modes->caption(1), QStringLiteral("Reverse Split"));
        QCOMPARE(modes->currentIndex(), 0);
        auto* ratio = sheet.findChild<QSpinBox*>();
        QVERIFY(ratio);
        QCOMPARE(ratio->text(), QStringLiteral("2-for-1"));

        QTest::mouseClick(modes->segment(1), Qt::LeftButton);
        QCOMPARE(sheet.plan().mode, SplitMode::reverse);
        QCOMPARE(ratio->text(), QStringLiteral("1-for-2"));

        modes->setFocus(Qt::TabFocusReason);
        QTest::keyClick(modes, Qt::Key_Left);
        QCOMPARE(sheet.plan().mode, SplitMode::forward);
        QCOMPARE(modes->currentIndex(), 0);
        QCOMPARE(ratio->text(), QStringLiteral("2-for-1"));
        // A mode the sheet is told of shows on the control.
        sheet.setMode(SplitMode::reverse);
        QCOMPARE(modes->currentIndex(), 1);
    }

    // A lot the split would leave with no shares keeps the split from being applied, and the
    // sheet says which lot it is; a split that leaves every lot something is offered again.
    void aSplitThatWouldEmptyALotIsNotOfferedAndTheLotIsNamed() {
        testing::AppFixture app;
        auto document = app.openNewDocument();
        ScenarioStore& store = document->store();
        const Item stock = addStock(store);
        ShareStore shares = store.shareStore(*store.item(stock.itemId));
        shares.insertShare(Share::make(Decimal(10), Decimal(150), Day(2024, 1, 2)));
        shares.insertShare(
            Share::make(Decimal::precise("0.00000003"), Decimal(150), Day(2024, 3, 7)));

        ui::StockSplitSheet sheet(store, *store.item(stock.itemId));
        auto* refusal = sheet.findChild<QLabel*>(QStringLiteral("splitRefusal"));
        QPushButton* apply = nullptr;
        for (auto* button : sheet.findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Apply")) {
                apply = button;
            }
        }
        QVERIFY(refusal && apply);
        // 2-for-1 keeps 0.00000006 shares.
        QVERIFY(!refusal->isVisibleTo(&sheet));
        QVERIFY(apply->isEnabled());
        // 1-for-8 would leave 0.00000000375, which rounds to nothing at eight places.
        sheet.setMode(SplitMode::reverse);
        sheet.setSelectedValue(8);
        QVERIFY(refusal->isVisibleTo(&sheet));
        QCOMPARE(refusal->text(),
                 QStringLiteral("The lot of 0.00000003 shares bought on Mar 7, 2024 would be left "
                                "with no shares."));
        QVERIFY(!apply->isEnabled());
        sheet.setSelectedValue(2);
        QVERIFY(!refusal->isVisibleTo(&sheet));
        QVERIFY(apply->isEnabled());
    }
};

TALLYFERN_WIDGET_TEST(StockSplitSheetTest)
#include "StockSplitSheetTest.moc"
