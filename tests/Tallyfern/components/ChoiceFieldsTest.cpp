/*
 * Drives the picker widgets as a user would and checks both what they show and what they report.
 * Each test builds its own widget from a starting value, attaches a QSignalSpy to its "chosen"
 * signal, triggers a menu entry, combo box, swatch or cell, then compares the signal count and the
 * resulting value. Nothing is shared between tests but two helpers that read a QMenu by section
 * and title. Values set from code are kept apart from choices by the user, since the signals stand
 * for the latter.
 */
#include "Tallyfern/WidgetTestHarness.h"

#include "Platform/Clock.h"
#include "Tallyfern/components/ColorPicker.h"
#include "Tallyfern/components/DayPicker.h"
#include "Tallyfern/components/LinkPicker.h"
#include "Tallyfern/components/OccursField.h"
#include "Tallyfern/components/SymbolPicker.h"

#include "Tallyfern/app/MenuDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace tallyfern;
using tallyfern::ui::OccursField;

namespace {

// Finds an entry by section as well as title, because a title alone need not be unique in a menu.
// The menu is one flat list in which a separator's text names the section for the entries after
// it, so the walk remembers the last separator seen. Entries before the first separator belong to
// the section "". Returns null when nothing matches.
QAction* action(QMenu* menu, const QString& section, const QString& title) {
    QString current;
    for (QAction* entry : menu->actions()) {
        if (entry->isSeparator()) {
            current = entry->text();
            continue;
        }
        if (current == section && entry->text() == title)
            return entry;
    }
    return nullptr;
}

// Returns the titles in menu order, so comparing with a one-element list also proves that no
// second entry is ticked.
QStringList checked(QMenu* menu) {
    QStringList titles;
    for (QAction* entry : menu->actions())
        if (entry->isChecked())
            titles << entry->text();
    return titles;
}

} // namespace

class ChoiceFieldsTest : public QObject {
    Q_OBJECT
private slots:
    void occursStockMode();
    void occursCashFlowSpecificDate();
    void occursSimplePicker();
    void dayPickerWritesTheChosenDay();
    void colorGridChoosesAndCloses();
    void symbolPickerSearchesAndChooses();
    void symbolPickerRowsFitItsWidth_data();
    void symbolPickerRowsFitItsWidth();
    void linkPickerMenu();
};

void ChoiceFieldsTest::occursStockMode() {
    OccursField field("Frequency", OccursFieldMode::stock,
                      PaymentOccurs(PaymentOccurs::Kind::quarterlyJanOnLastWeekday));
    QCOMPARE(field.menuButton()->text(), QString("Quarterly (Jan), end"));
    QCOMPARE(checked(field.menu()), QStringList{"End of Quarter"});
    QVERIFY(action(field.menu(), QString::fromUtf8("Quarterly \u2013 Jan/Apr/Jul/Oct"),
                   "End of Quarter")
                ->isChecked());

    // Weekly has no entry in the stock menu: the field still accepts it, but the button falls back
    // to its placeholder and the old tick goes away.
    field.setValue(PaymentOccurs::weekly());
    QCOMPARE(field.menuButton()->text(), QString("Select"));
    QVERIFY(checked(field.menu()).isEmpty());

    QSignalSpy chosen(&field, &OccursField::valueChosen);
    QVERIFY(testing::triggerEnabled(action(field.menu(), "Monthly", "Middle of Month")));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(field.value(), PaymentOccurs::monthlyMidMonth());
    QCOMPARE(field.menuButton()->text(), QString("Middle of Month"));
}

void ChoiceFieldsTest::occursCashFlowSpecificDate() {
    OccursField field("When is it paid?", OccursFieldMode::cashFlow, PaymentOccurs::weekly());
    field.show();
    QVERIFY(!field.monthPicker()->isVisible());
    QSignalSpy chosen(&field, &OccursField::valueChosen);
    QVERIFY(testing::triggerEnabled(action(field.menu(), "Yearly", "On a Specific Date")));
    QCOMPARE(field.menuButton()->text(), QString("Yearly, Jan 1"));
    QVERIFY(field.monthPicker()->isVisible());
    // The activated signal is emitted by hand because QComboBox sends it only for user
    // interaction; setCurrentIndex would not. Its argument is a zero-based index, so 30 means day
    // 31 and 1 means February.
    emit field.dayPicker()->activated(30);  // day 31
    emit field.monthPicker()->activated(1); // February
    // January 31 moved to February is cut back to the 28th, and the day list shrinks from 31
    // entries to 28 to match the new month.
    QCOMPARE(field.value(), PaymentOccurs::yearlyOnDate(2, 28));
    QCOMPARE(field.dayPicker()->count(), 28);
    QVERIFY(testing::triggerEnabled(action(field.menu(), "Yearly", "On a Specific Date")));
    QCOMPARE(field.value(), PaymentOccurs::yearlyOnDate(2, 28)); // pressed again keeps the date
    QVERIFY(testing::triggerEnabled(action(field.menu(), "Monthly", "End of Month")));
    QVERIFY(!field.monthPicker()->isVisible());
    // One signal for each user step: the specific date, the day, the month, the specific date
    // again, and the end of the month. The repeated press counts although it leaves the value
    // unchanged.
    QCOMPARE(chosen.count(), 5);
}

void ChoiceFieldsTest::occursSimplePicker() {
    OccursField field("When is it paid?", OccursFieldMode::simple,
                      PaymentOccurs::monthlyFirstWeekday());
    // The first weekday of the month is not among the simple choices, so the combo box shows no
    // selection instead of a wrong one.
    QCOMPARE(field.simplePicker()->currentIndex(), -1);
    // A custom value carrying the same schedule as a built-in one is shown under the built-in's
    // name, so the match goes by schedule and not by kind.
    field.setValue(PaymentOccurs::custom(PaymentOccurs::quarterlyOnLastWeekday().schedule()));
    QCOMPARE(field.simplePicker()->currentText(), QString("Quarterly"));
    QSignalSpy chosen(&field, &OccursField::valueChosen);
    emit field.simplePicker()->activated(3);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(field.value(), PaymentOccurs::yearlyLastWeekday());
}

void ChoiceFieldsTest::dayPickerWritesTheChosenDay() {
    // A fixed clock keeps the expected date limits independent of the day the test runs; 2036 is
    // ten years after the clock's year.
    const FakeClock clock(Day(2026, 6, 15).date(), 10 * 3600);
    ui::DayPicker picker("", Day(2024, 12, 31), clock);
    QCOMPARE(picker.day(), Day(2024, 12, 31));
    QCOMPARE(picker.dateEdit()->minimumDate(), QDate(1999, 12, 31));
    QCOMPARE(picker.dateEdit()->maximumDate(), QDate(2036, 12, 31));
    QSignalSpy chosen(&picker, &ui::DayPicker::dayChosen);
    picker.setDay(Day(2025, 1, 1));
    QCOMPARE(chosen.count(), 0); // only the user's choice writes
    // Changing the inner date edit takes the path of a user's edit and reports the day, while
    // setDay above stays silent.
    picker.dateEdit()->setDate(QDate(2025, 3, 1));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().at(0).value<Day>(), Day(2025, 3, 1));
}

void ChoiceFieldsTest::colorGridChoosesAndCloses() {
    // The current colour is primary but the grid leaves primary out, so there are 12 swatches
    // instead of 13 and none may appear checked.
    ui::ColorPickerGrid withoutPrimary(ColorSetting::primary, false);
    QCOMPARE(withoutPrimary.swatches().size(), std::size_t(12));
    for (auto* swatch : withoutPrimary.swatches())
        QVERIFY(!swatch->isChecked());

    ui::ColorPickerField field(ColorSetting::red, true);
    QSignalSpy chosen(&field, &ui::ColorPickerField::colorChosen);
    field.show();
    ui::ColorPickerGrid* grid = field.openGrid();
    QCOMPARE(grid->swatches().size(), std::size_t(13));
    QVERIFY(grid->swatches()[1]->isChecked());
    // Clicking the swatch that is already checked must still report a choice and close the grid,
    // so the field can't rely on a change of checked state.
    QTest::mouseClick(grid->swatches()[1], Qt::LeftButton); // the current one again
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().at(0).value<ColorSetting>(), ColorSetting::red);
    QVERIFY(!grid->isVisible());
}

void ChoiceFieldsTest::symbolPickerSearchesAndChooses() {
    ui::SymbolPicker picker(SymbolSetting::tag, Qt::blue);
    QCOMPARE(picker.cells().size(), std::size_t(171));
    QSignalSpy chosen(&picker, &ui::SymbolPicker::symbolChosen);
    picker.show();
    QTest::keyClicks(picker.searchField(), "gro");
    QCOMPARE(picker.cells().size(), std::size_t(5));
    // The cells are fetched again after typing, since the search replaces the list of 171 with the
    // 5 matches; index 1 counts within those matches.
    QTest::mouseClick(picker.cells()[1], Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().at(0).value<SymbolSetting>(), SymbolSetting::cart);
    QVERIFY(!picker.isVisible());
}

// Qt Test calls this first, then runs the test of the same name once for each row.
void ChoiceFieldsTest::symbolPickerRowsFitItsWidth_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("the sheet's own width") << 380;
    QTest::newRow("a wider sheet") << 520;
    QTest::newRow("a narrow sheet") << 300;
}

// Every symbol of a row lies inside the page, the page never scrolls sideways, and a row holds as
// many symbols as fit.
void ChoiceFieldsTest::symbolPickerRowsFitItsWidth() {
    QFETCH(int, width);
    ui::SymbolPicker picker(SymbolSetting::tag, Qt::blue);
    picker.resize(width, 420);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    auto* scroll = picker.findChild<QScrollArea*>();
    QVERIFY(scroll);
    QApplication::processEvents();
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    const int page = scroll->viewport()->width();
    int firstRow = 0;
    for (QAbstractButton* cell : picker.cells()) {
        const QRect shown(cell->mapTo(scroll->viewport(), QPoint()), cell->size());
        // QRect::right() is left + width - 1, so a cell that exactly fills the page ends at page -
        // 1 and passes.
        QVERIFY2(shown.left() >= 0 && shown.right() < page,
                 qPrintable(QStringLiteral("a symbol at x %1 in a page %2 wide")
                                .arg(shown.left())
                                .arg(page)));
        // Cells level with the first one make up the first row, which gives a column count
        // measured from the layout to hold against columns().
        firstRow += cell->y() == picker.cells().front()->y() ? 1 : 0;
    }
    QCOMPARE(picker.columns(), firstRow);
    QCOMPARE(picker.columns(), ui::SymbolPicker::columnsFor(page));
    // One more would not fit.
    const int cell = picker.cells().front()->width();
    // The gap is the distance between two left edges less one cell's width, which needs the first
    // two cells to share a row.
    const int spacing = picker.cells()[1]->x() - picker.cells()[0]->x() - cell;
    // One more cell brings one more gap, hence firstRow gaps for firstRow + 1 cells. With cells 40
    // wide and gaps of 10, seven take 340 and an eighth would need 8 * 40 + 7 * 10 = 390, so the
    // page must be narrower than 390.
    QVERIFY((firstRow + 1) * cell + firstRow * spacing > page);
}

void ChoiceFieldsTest::linkPickerMenu() {
    std::vector<Item> candidates;
    for (auto [name, subtype, id] : {std::tuple{"Emergency", ItemSubtype::savings, "s1"},
                                     std::tuple{"Main", ItemSubtype::checking, "c1"}}) {
        Item item = Item::make("f", name, subtype);
        // A fixed id replaces whatever make() assigned, so the picker's selection and the reported
        // value can be named in advance.
        item.itemId = id;
        candidates.push_back(item);
    }
    ui::LinkPicker picker(candidates, std::string("c1"), false);
    QCOMPARE(picker.text(), QString("Linked to: Main"));
    QCOMPARE(checked(picker.linkMenu()), QStringList{"Main"});
    QSignalSpy chosen(&picker, &ui::LinkPicker::selectionChosen);
    QVERIFY(testing::triggerEnabled(action(picker.linkMenu(), "Savings Account", "Emergency")));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().at(0).value<std::optional<std::string>>(),
             std::optional<std::string>("s1"));
    // Locking takes the menu off the button, so a press has nothing to open.
    picker.setLocked(true);
    QVERIFY(picker.menu() == nullptr);
}

TALLYFERN_WIDGET_TEST(ChoiceFieldsTest)
#include "ChoiceFieldsTest.moc"
