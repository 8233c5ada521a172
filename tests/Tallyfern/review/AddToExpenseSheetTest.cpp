// The add-to-expense sheet on its own: which sections it shows, when its buttons are enabled,
// what it hands back, that a visit to the other tab keeps what was typed, and a choice hidden by
// the search that adds nothing.

#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/review/AddToExpenseSheet.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace tallyfern;

namespace {

// The id is assigned after Item::make, replacing whatever make set, so tests can compare lists
// against fixed ids such as "i-rent". Mind the argument order: this helper takes id, name, folder,
// while make takes the folder before the name.
Item expense(std::string id, std::string name, std::string folderId) {
    Item item = Item::make(std::move(folderId), std::move(name), ItemSubtype::expense);
    item.itemId = std::move(id);
    return item;
}

Folder folder(std::string id, std::string name) {
    Folder made;
    made.folderId = std::move(id);
    made.name = std::move(name);
    return made;
}

Tag tag(std::string id, std::string name) {
    Tag made;
    made.tagId = std::move(id);
    made.name = std::move(name);
    return made;
}

// Records what the sheet hands back. Both fields start empty, so a test can tell a callback that
// never ran from one that ran with a value.
struct Outcome {
    std::optional<ui::AddToExpenseSheet::NewExpense> created;
    std::optional<std::string> chosen;
};

// Builds the shared starting data. The callbacks hold a reference to the outcome, so each test
// declares its Outcome before the sheet and thereby keeps it alive longer. Tests that need other
// data change the returned struct before building the sheet from it.
ui::AddToExpenseSheet::Inputs inputs(Outcome& outcome) {
    ui::AddToExpenseSheet::Inputs in;
    // The starting folder is the second in the list, so a picker that merely showed its first
    // entry would fail the "Expenses" check.
    in.start = {"Corner Market", Decimal::precise("33.33"), "f-2"};
    in.expenseTags = {tag("t-food", "Food"), tag("t-home", "Home")};
    in.folders = {folder("f-1", "Income"), folder("f-2", "Expenses")};
    // "Parent fees" sits in folder f-9, which is not among the folders above; the list is still
    // expected to offer it. Its name also contains "rent", which the search test relies on.
    in.storeExpenses = {expense("i-rent", "Rent", "f-2"), expense("i-pf", "Parent fees", "f-9"),
                        expense("i-food", "Food", "f-2")};
    in.proposedItemIds = {"i-food"};
    in.onCreateNew = [&outcome](const ui::AddToExpenseSheet::NewExpense& made) {
        outcome.created = made;
    };
    in.onChooseExisting = [&outcome](const Item& item) { outcome.chosen = item.itemId; };
    return in;
}

} // namespace

// Qt Test runs the private slots as test functions, and a slot named with the suffix _data
// supplies the rows for its namesake. Because the Q_OBJECT class is defined in a .cpp file, the
// generated .moc file has to be included after it.
class AddToExpenseSheetTest : public QObject {
    Q_OBJECT

private slots:
    void theNewExpenseFormStartsFromThePendingMerchantsAndHandsBackItsValues() {
        Outcome outcome;
        ui::AddToExpenseSheet sheet(inputs(outcome));
        sheet.open();
        QCOMPARE(sheet.size(), QSize(460, 440));
        QCOMPARE(sheet.nameField()->text(), QStringLiteral("Corner Market"));
        QCOMPARE(sheet.amountField()->amount(), Decimal::precise("33.33"));
        QCOMPARE(sheet.folderPicker()->currentText(), QStringLiteral("Expenses"));
        QCOMPARE(sheet.categoryPicker()->itemText(0), QStringLiteral("None"));
        QCOMPARE(sheet.frequencyPicker()->count(), 3);

        // "None" takes index 0, so the tags shift by one: 1 is Food and 2 is Home, hence the
        // expected "t-home". The folder picker has no such entry, so its index 0 is already "f-1".
        sheet.categoryPicker()->setCurrentIndex(2);
        sheet.frequencyPicker()->setCurrentIndex(2);
        sheet.folderPicker()->setCurrentIndex(0);
        QTest::mouseClick(sheet.createButton(), Qt::LeftButton);
        // Confirming hides the sheet, but the object lives on the stack until the test ends, so
        // its widgets can still be read afterwards.
        QVERIFY(!sheet.isVisible());
        QVERIFY(outcome.created);
        QCOMPARE(outcome.created->name, std::string("Corner Market"));
        QCOMPARE(outcome.created->amount, Decimal::precise("33.33"));
        QCOMPARE(outcome.created->frequency, SimpleFrequency::yearly);
        QCOMPARE(outcome.created->tagId, std::optional<std::string>("t-home"));
        QCOMPARE(outcome.created->folderId, std::string("f-1"));
    }

    void createExpenseNeedsANameAndAReadableAmount_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("name and amount") << "Rent" << "1200" << true;
        // A single space counts as a name, so the name is tested for being empty and not for being
        // blank.
        QTest::newRow("one blank is a name") << " " << "5" << true;
        QTest::newRow("no name") << "" << "5" << false;
        QTest::newRow("no amount") << "Rent" << "" << false;
        QTest::newRow("an amount that does not read") << "Rent" << "12abc" << false;
        QTest::newRow("a negative amount") << "Rent" << "-5" << false;
        // Zero is the lower limit of what is accepted: "0" enables the button while "-5" does not.
        QTest::newRow("zero, which makes an expense without a payment") << "Rent" << "0" << true;
    }
    void createExpenseNeedsANameAndAReadableAmount() {
        QFETCH(QString, name);
        QFETCH(QString, amount);
        QFETCH(bool, enabled);
        Outcome outcome;
        ui::AddToExpenseSheet sheet(inputs(outcome));
        sheet.open();
        // The field starts with "Corner Market". Without clearing it, typed text would be added to
        // that name, and the "no name" row would still have one.
        sheet.nameField()->selectAll();
        sheet.nameField()->del();
        QTest::keyClicks(sheet.nameField(), name);
        sheet.amountField()->setFocus();
        sheet.amountField()->selectAll();
        // Deleting the prefilled 33.33 matters most for the "no amount" row, which types nothing
        // and would otherwise pass with the old amount.
        sheet.amountField()->del();
        QTest::keyClicks(sheet.amountField(), amount);
        QCOMPARE(sheet.createButton()->isEnabled(), enabled);
        // Calling the method directly goes around the button, so a disabled button alone cannot
        // make the row pass. For "12abc" the method itself has to refuse, leaving the outcome
        // empty.
        sheet.createExpense();
        QCOMPARE(outcome.created.has_value(), enabled);
    }

    void sectionsWithoutChoicesAreLeftOut() {
        Outcome outcome;
        auto in = inputs(outcome);
        in.expenseTags.clear();
        in.folders.clear();
        // With no folder picker to choose from, the result's folder can come from the start values
        // alone, so this is blanked to match the empty string expected below.
        in.start.folderId = "";
        ui::AddToExpenseSheet sheet(std::move(in));
        // A section that is left out has no widget at all: its accessor returns null, so callers
        // must check before using it.
        QVERIFY(!sheet.categoryPicker());
        QVERIFY(!sheet.folderPicker());
        // The sheet was never opened here; creating works from the field values without it being
        // shown.
        sheet.createExpense();
        QVERIFY(outcome.created);
        QCOMPARE(outcome.created->tagId, std::nullopt);
        QCOMPARE(outcome.created->folderId, std::string());
    }

    void theExistingExpenseListSearchesAndAddsTheChosenOne() {
        Outcome outcome;
        ui::AddToExpenseSheet sheet(inputs(outcome));
        sheet.open();
        // The typed text lands after the prefilled name, giving "Corner Market 2". The last line
        // of this test looks for it again after the visit to the other tab.
        QTest::keyClicks(sheet.nameField(), QStringLiteral(" 2"));
        sheet.selectTab(ui::AddToExpenseSheet::Tab::existingExpense);
        // Food is already proposed by the review, so it is not offered.
        QCOMPARE(sheet.shownItemIds(), (std::vector<std::string>{"i-rent", "i-pf"}));
        QVERIFY(!sheet.addButton()->isEnabled());
        // Matching ignores case and looks inside the name, so "RENT" finds both "Rent" and "Parent
        // fees".
        sheet.searchField()->setText(QStringLiteral("RENT"));
        QCOMPARE(sheet.shownItemIds(), (std::vector<std::string>{"i-rent", "i-pf"}));
        sheet.searchField()->setText(QStringLiteral("zz"));
        QVERIFY(sheet.emptyMessage()->isVisible());
        QCOMPARE(sheet.emptyMessage()->text(), QStringLiteral("No matches"));

        // A choice that the search then hides keeps the button, which adds nothing.
        sheet.searchField()->clear();
        sheet.selectItem("i-rent");
        sheet.searchField()->setText(QStringLiteral("fees"));
        QCOMPARE(sheet.shownItemIds(), std::vector<std::string>{"i-pf"});
        QVERIFY(sheet.addButton()->isEnabled());
        QTest::mouseClick(sheet.addButton(), Qt::LeftButton);
        QVERIFY(sheet.isVisible());
        QVERIFY(!outcome.chosen);

        // Clearing the search brings the row back with its choice intact, so the second click adds
        // "i-rent" without selecting it again.
        sheet.searchField()->clear();
        QTest::mouseClick(sheet.addButton(), Qt::LeftButton);
        QCOMPARE(outcome.chosen, std::optional<std::string>("i-rent"));
        QVERIFY(!sheet.isVisible());
        // The other tab kept what was typed.
        QCOMPARE(sheet.nameField()->text(), QStringLiteral("Corner Market 2"));
    }

    // The two tabs are the segments of one segmented control; a click or an arrow key shows the
    // other tab with its own confirming button.
    void theSegmentsShowEachTabWithItsButton() {
        Outcome outcome;
        ui::AddToExpenseSheet sheet(inputs(outcome));
        sheet.open();
        ui::SegmentedControl* segments = sheet.segments();
        QCOMPARE(segments->count(), 2);
        QCOMPARE(segments->caption(0), QStringLiteral("New Expense"));
        QCOMPARE(segments->caption(1), QStringLiteral("Existing Expense"));
        QCOMPARE(segments->currentIndex(), 0);
        QVERIFY(sheet.nameField()->isVisible());
        QVERIFY(sheet.createButton()->isVisible());
        QVERIFY(!sheet.addButton()->isVisible());

        QTest::mouseClick(segments->segment(1), Qt::LeftButton);
        QVERIFY(sheet.searchField()->isVisible());
        QVERIFY(!sheet.nameField()->isVisible());
        QVERIFY(sheet.addButton()->isVisible());
        // The default button is the one Enter presses in a dialog, so it has to move with the tab;
        // otherwise Enter could confirm the form that is hidden.
        QVERIFY(sheet.addButton()->isDefault());
        QVERIFY(!sheet.createButton()->isVisible());

        // The control has focus before the key is sent. From index 1, Left goes back to index 0.
        segments->setFocus(Qt::TabFocusReason);
        QTest::keyClick(segments, Qt::Key_Left);
        QCOMPARE(segments->currentIndex(), 0);
        QVERIFY(sheet.nameField()->isVisible());
        QVERIFY(sheet.createButton()->isVisible());
        QVERIFY(sheet.createButton()->isDefault());
        // A tab chosen by the program shows on the control.
        sheet.selectTab(ui::AddToExpenseSheet::Tab::existingExpense);
        QCOMPARE(segments->currentIndex(), 1);
    }

    void anEmptyDocumentSaysSo() {
        Outcome outcome;
        auto in = inputs(outcome);
        // Each stored expense is already proposed, so nothing is left to offer even with a blank
        // search. This case has its own message, distinct from the "No matches" of a search that
        // finds nothing.
        in.proposedItemIds = {"i-rent", "i-pf", "i-food"};
        ui::AddToExpenseSheet sheet(std::move(in));
        sheet.open();
        sheet.selectTab(ui::AddToExpenseSheet::Tab::existingExpense);
        QVERIFY(sheet.emptyMessage()->isVisible());
        QCOMPARE(sheet.emptyMessage()->text(), QStringLiteral("No expense items in document"));
    }
};

TALLYFERN_WIDGET_TEST(AddToExpenseSheetTest)
#include "AddToExpenseSheetTest.moc"
