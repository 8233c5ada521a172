// The item pane refreshes in place on the sample: a slider dragged in the full pane keeps going
// and writes once when let go, and edits made elsewhere leave the pane's widgets where they are.

#include "Model/Store/ShareStore.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/components/EditableAmountField.h"
#include "Tallyfern/components/EditableTextField.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/investments/InvestmentSections.h"
#include "Tallyfern/item/DetailWindowDriver.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

using namespace tallyfern;

namespace {

// Gives the middle of the slider's handle in the slider's own coordinates, which is what the mouse
// events take. QSlider::initStyleOption is protected, so the option is filled by hand from the
// slider's public state, and the style then says where it draws the handle.
QPoint handleCentre(QSlider& slider) {
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    option.upsideDown = slider.invertedAppearance();
    option.direction = slider.layoutDirection();
    return slider.style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider)
        .center();
}

// Takes the first match in the store's order and returns an empty id when there is none. Callers
// must test for that before they look the item up.
std::string firstItemOf(const ScenarioStore& store, ItemSubtype subtype) {
    for (const Item& item : store.items())
        if (item.subtype == subtype)
            return item.itemId;
    return {};
}

} // namespace

class ItemDetailRefreshTest : public testing::WindowFlowTest {
    Q_OBJECT

private slots:
    void init() {
        // The investment sections have to be installed before the window opens, since the stock
        // row of the drag test needs their tabs and slider in the pane.
        ui::installInvestmentSections();
        QVERIFY(openWindow(testing::TestDocument::sample));
    }
    void cleanup() { closeWindow(); }

    // An empty tab means that no tab has to be clicked, and an empty slider name means that the
    // pane's first QSlider is taken. The subtype travels as an int and is cast back in the test.
    void aSliderDragKeepsGoingAndWritesOnceWhenLetGo_data() {
        QTest::addColumn<int>("subtype");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("slider");
        QTest::newRow("a stock's qualified dividend share")
            << int(ItemSubtype::stock) << QStringLiteral("Tax") << QString();
        QTest::newRow("a withdrawal's tax-free portion")
            << int(ItemSubtype::withdrawal) << QString() << QStringLiteral("taxFreeSlider");
    }
    void aSliderDragKeepsGoingAndWritesOnceWhenLetGo() {
        QFETCH(int, subtype);
        QFETCH(QString, tab);
        QFETCH(QString, slider);
        std::string id = firstItemOf(store(), ItemSubtype(subtype));
        if (id.empty()) { // the sample has no withdrawal: one made as the user would
            Item item = Item::make(store().folders().front().folderId, "IRA Withdrawal",
                                   ItemSubtype(subtype));
            // The item goes in before the observer below is added, so its insertion is not counted
            // among the writes of the drag.
            store().insertItem(item);
            id = item.itemId;
        }
        QVERIFY(m_driver->showInInspector(id));
        if (!tab.isEmpty()) {
            auto* bar = m_driver->inInspector<ui::SegmentedControl>("investmentTabs");
            QVERIFY(bar);
            for (int i = 0; i < bar->count(); ++i)
                if (bar->caption(i) == tab)
                    bar->segment(i)->click();
            // The tab's content has to be built before the slider is looked up, or the search
            // would run on the pane as it was before the click.
            testing::AppFixture::settle();
        }
        // A QPointer, so that a pane rebuilt during the drag shows up as a null handle and a clear
        // message instead of a dangling pointer.
        QPointer<QSlider> handle = slider.isEmpty()
                                       ? m_driver->inInspector<QSlider>()
                                       : m_driver->inInspector<QSlider>(qPrintable(slider));
        QVERIFY(handle);
        QVERIFY(handle->isEnabled());
        const auto ruleBefore = store().item(id)->taxRule;
        int writes = 0;
        const auto observer = store().addObserver([&](const StoreFields&) { ++writes; });

        QPoint at = handleCentre(*handle);
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        for (int step = 0; step < 6; ++step) {
            // Six steps of a twelfth of the width carry the mouse across about half the slider. At
            // a width of 240 that is 20 pixels a step and 120 in all.
            at += QPoint(handle->width() / 12, 0);
            // As in a real drag, the move names no button as changed but reports the left one as
            // held down.
            QMouseEvent move(QEvent::MouseMove, at, handle->mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &move);
            // Letting the event loop run between moves gives a pending refresh the chance to
            // replace the pane in the middle of the drag, which is the failure looked for here.
            testing::AppFixture::settle();
            QVERIFY2(handle, "the slider went away in the middle of the drag");
            QVERIFY(handle->isSliderDown());
        }
        const int dragged = handle->value();
        // A slider that ignored the moves would also write nothing, so the drag must first be seen
        // in its value.
        QVERIFY(dragged > 20);
        QCOMPARE(writes, 0);
        QCOMPARE(store().item(id)->taxRule, ruleBefore);

        QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
        testing::AppFixture::settle();
        // The observer refers to the local counter, so it is taken off before the function ends.
        // By now the release has been settled, and a late second notification would have been
        // counted.
        store().removeObserver(observer);
        QCOMPARE(writes, 1);
        QVERIFY(store().item(id)->taxRule != ruleBefore);
        QVERIFY2(handle, "the pane was made again after the write");
        QCOMPARE(handle->value(), dragged);
    }

    // Edits of other items, of this one's name and of its balance leave the pane's widgets alone.
    void editsRefreshThePaneInPlace() {
        const std::string id = firstItemOf(store(), ItemSubtype::checking);
        const std::string other = firstItemOf(store(), ItemSubtype::creditCard);
        QVERIFY(!id.empty() && !other.empty());
        QVERIFY(m_driver->showInInspector(id));
        QPointer<ui::EditableTextField> name =
            m_driver->inInspector<ui::EditableTextField>("itemNameField");
        QPointer<ui::EditableAmountField> balance =
            m_driver->inInspector<ui::EditableAmountField>("balanceField");
        QVERIFY(name && balance);

        // Three edits are made before a single settle: another item's name, this item's name and
        // this item's balance. The pane has to take them all in without replacing either field.
        Item renamed = *store().item(other);
        renamed.name = "Travel Card";
        store().updateItem(renamed);
        Item self = *store().item(id);
        self.name = "Everyday Checking";
        store().updateItem(self);
        m_driver->store().shareStore(self).updateSimpleAmount(Day::today(m_app->clock()),
                                                              Decimal(4321));
        testing::AppFixture::settle();

        QVERIFY2(name && balance, "the pane was made again");
        QCOMPARE(name->text(), QStringLiteral("Everyday Checking"));
        QCOMPARE(balance->displayText(), QStringLiteral("$4,321.00"));
    }

    // Two hundred edits of the shown item and of others leave the window with the objects it had,
    // and its table and pane with the last figures.
    void twoHundredEditsLeaveNothingBehind() {
        const std::string id = firstItemOf(store(), ItemSubtype::checking);
        QVERIFY(!id.empty());
        ui::FolderPage* page = m_driver->showInInspector(id);
        QVERIFY(page);
        std::string other;
        // The other item must share the folder, so that it has a row in the same table, and must
        // keep a share history, so that its amount can be set too. With no break, the last match
        // is the one used.
        for (const Item& item : store().items())
            if (item.folderId == store().item(id)->folderId && item.itemId != id &&
                item.shareHistory != ShareHistory::none)
                other = item.itemId;
        QVERIFY(!other.empty());
        // Every object of the window, its menu bar's menus and actions included.
        const auto countObjects = [this] {
            // Settling first keeps widgets that are still waiting to be deleted out of the count.
            // findChildren searches the whole tree under the window, not just its direct children.
            testing::AppFixture::settle();
            return m_window->findChildren<QObject*>().size();
        };
        const auto before = countObjects();

        const Day today = Day::today(m_app->clock());
        for (int edit = 1; edit <= 200; ++edit) {
            // Every third edit goes to the other item; even numbers rename and odd ones set a
            // balance. So 9 sets the other's balance to 1,009, 10 renames the shown item "Checking
            // 10" and 11 sets its balance to 1,011.
            const std::string& target = edit % 3 == 0 ? other : id;
            Item item = *store().item(target);
            if (edit % 2 == 0) {
                item.name = (target == id ? "Checking " : "Other ") + std::to_string(edit);
                store().updateItem(item);
            } else {
                store().shareStore(item).updateSimpleAmount(today, Decimal(1000 + edit));
            }
            // Settling after each edit makes the window refresh for each one. Without it, many
            // edits could merge into one refresh and hide a leak that grows with each.
            testing::AppFixture::settle();
        }

        QCOMPARE(countObjects(), before);
        // The last edits: 200 renamed the shown item, 199 set its balance, 198 renamed the
        // other, 195 set the other's balance.
        auto* name = m_driver->inInspector<ui::EditableTextField>("itemNameField");
        auto* balance = m_driver->inInspector<ui::EditableAmountField>("balanceField");
        QVERIFY(name && balance);
        QCOMPARE(name->text(), QStringLiteral("Checking 200"));
        // Edit 199 is odd and leaves 1 when divided by 3, so it sets the shown item to 1000 + 199.
        // Edit 200 only renames and must not disturb that figure.
        QCOMPARE(balance->displayText(), QStringLiteral("$1,199.00"));
        const QStringList shown = testing::DetailWindowDriver::tableRow(*page, id);
        QVERIFY2(shown.contains(QStringLiteral("Checking 200")), qPrintable(shown.join('|')));
        QVERIFY2(shown.contains(QStringLiteral("$1,199.00")), qPrintable(shown.join('|')));
        const QStringList otherRow = testing::DetailWindowDriver::tableRow(*page, other);
        QVERIFY2(otherRow.contains(QStringLiteral("Other 198")), qPrintable(otherRow.join('|')));
    }
};

TALLYFERN_WIDGET_TEST(ItemDetailRefreshTest)
#include "ItemDetailRefreshTest.moc"
