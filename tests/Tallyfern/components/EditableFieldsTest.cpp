/*
 * Drives the two click-to-edit fields with simulated mouse and keyboard input, then checks what
 * they emit through their saved signal and what they show afterwards. The amount tests go from
 * opening the editor, through typing, to Return, loss of focus, Escape or the confirm button,
 * while a QSignalSpy counts the saves. The text tests take the same path through a popover with an
 * editor and a Done button. One test paints the amount field into an image at several widths and
 * looks at the pixels near its edges. Every test builds its own fields, so no state passes from
 * one to the next.
 */
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/EditableAmountField.h"
#include "Tallyfern/components/EditableTextField.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using tallyfern::Currency;
using tallyfern::Decimal;
using tallyfern::ui::EditableAmountField;
using tallyfern::ui::EditableTextField;

namespace {
// Amounts are given as text, so that a value such as 150.5 is never written as a binary
// floating-point literal.
Decimal d(const char* text) {
    return Decimal::precise(text);
}
} // namespace

class EditableFieldsTest : public QObject {
    Q_OBJECT
private slots:
    void amountSavesOncePerEdit();
    void amountEscapeRestores();
    void amountUnchangedCommitSavesNothing();
    void amountRefusedTextDisablesTheConfirmButton();
    void amountDisplayText_data();
    void amountDisplayText();
    void amountShrinksToStayWholeInANarrowPlace_data();
    void amountShrinksToStayWholeInANarrowPlace();
    void textSavesTrimmedOnce();
    void textRequiredBlankKeepsPopoverOpen();
    void textLockedDoesNotOpen();
    void textDismissDropsEntry();
};

void EditableFieldsTest::amountSavesOncePerEdit() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Neither widget gets a parent here: adding them to the layout hands them to window, which
    // deletes them when the test ends.
    auto* field = new EditableAmountField(d("100"), Currency::USD);
    auto* other = new QLineEdit;
    layout->addWidget(field);
    layout->addWidget(other);
    QSignalSpy saves(field, &EditableAmountField::saved);
    window.show();
    // Keyboard focus needs an active window, and both the focus check and the save on focus loss
    // below depend on it.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QTest::mouseClick(field, Qt::LeftButton);
    QVERIFY(field->isEditing());
    QVERIFY(field->editor()->hasFocus());
    // Typing replaces the selection; without it the new digits would be inserted into the text
    // already in the editor.
    field->editor()->selectAll();
    QTest::keyClicks(field->editor(), "150.5");
    QTest::keyClick(field->editor(), Qt::Key_Return);
    QVERIFY(!field->isEditing());
    other->setFocus(); // the editor losing focus after Return saves nothing more
    QCOMPARE(saves.count(), 1);
    QCOMPARE(saves.first().at(0).value<Decimal>(), d("150.5"));
    // Nothing has called setAmount, so the field took over the saved amount by itself. With a
    // currency the cents are filled up: 150.5 shows as $150.50.
    QCOMPARE(field->displayText(), QString("$150.50"));

    // Leaving the editor by focus commits too.
    QTest::mouseClick(field, Qt::LeftButton);
    field->editor()->selectAll();
    QTest::keyClicks(field->editor(), "200");
    other->setFocus();
    QVERIFY(!field->isEditing());
    QCOMPARE(saves.count(), 2);
    QCOMPARE(saves.last().at(0).value<Decimal>(), d("200"));
}

void EditableFieldsTest::amountEscapeRestores() {
    // Without a currency the amount shows as plain digits, hence "42" below and not "$42.00".
    EditableAmountField field(d("42"), std::nullopt);
    QSignalSpy saves(&field, &EditableAmountField::saved);
    field.show();
    QVERIFY(QTest::qWaitForWindowActive(&field));
    field.beginEditing();
    field.editor()->selectAll();
    QTest::keyClicks(field.editor(), "7");
    field.setAmount(d("99")); // the owner changes meanwhile: ignored while editing
    // Escape drops the typed 7, and the 99 offered during the edit is not applied late either: the
    // field goes back to 42.
    QTest::keyClick(field.editor(), Qt::Key_Escape);
    QVERIFY(!field.isEditing());
    QCOMPARE(field.displayText(), QString("42"));
    QCOMPARE(saves.count(), 0);
    // The same call outside an edit takes effect at once.
    field.setAmount(d("99"));
    QCOMPARE(field.displayText(), QString("99"));
}

// The ✓ is enabled only while it has an amount to save: refused text leaves it nothing.
void EditableFieldsTest::amountRefusedTextDisablesTheConfirmButton() {
    EditableAmountField field(d("5"), std::nullopt);
    QSignalSpy saves(&field, &EditableAmountField::saved);
    field.show();
    field.beginEditing();
    // findChild goes by type alone, so this relies on the confirm button being the tool button it
    // finds.
    auto* confirm = field.findChild<QToolButton*>();
    QVERIFY(confirm && confirm->isEnabled());
    field.editor()->selectAll();
    QTest::keyClicks(field.editor(), "12..5");
    QVERIFY(!confirm->isEnabled());
    // The two Backspaces take the 5 and the second dot off "12..5". What is left, "12.", reads as
    // 12, so the button comes back and saves that amount.
    QTest::keyClick(field.editor(), Qt::Key_Backspace);
    QTest::keyClick(field.editor(), Qt::Key_Backspace);
    QVERIFY(confirm->isEnabled());
    confirm->click();
    QCOMPARE(saves.count(), 1);
    QCOMPARE(saves.first().at(0).value<Decimal>(), d("12"));
}

void EditableFieldsTest::amountUnchangedCommitSavesNothing() {
    EditableAmountField field(d("5"), std::nullopt);
    QSignalSpy saves(&field, &EditableAmountField::saved);
    field.show();
    field.beginEditing();
    auto* confirm = field.findChild<QToolButton*>();
    QVERIFY(confirm && confirm->isVisible());
    // The amount is still 5 when the button is clicked: the edit closes, but an amount equal to
    // the current one is not emitted.
    QTest::mouseClick(confirm, Qt::LeftButton);
    QVERIFY(!field.isEditing());
    QCOMPARE(saves.count(), 0);
}

// The column names must match the QFETCH names below, and each row fills the columns in the order
// they are added here.
void EditableFieldsTest::amountDisplayText_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("withCurrency");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole amount with cents, as every sum shows") << "1200" << true << "$1,200.00";
    QTest::newRow("fraction with cents") << "1200.5" << true << "$1,200.50";
    QTest::newRow("plain without currency") << "12.5" << false << "12.5";
}

void EditableFieldsTest::amountDisplayText() {
    QFETCH(QString, amount);
    QFETCH(bool, withCurrency);
    QFETCH(QString, shown);
    // Wrapping USD in std::optional gives the conditional one result type; a bare Currency and
    // std::nullopt have none in common.
    EditableAmountField field(Decimal::precise(amount.toStdString()),
                              withCurrency ? std::optional(Currency::USD) : std::nullopt);
    QCOMPARE(field.displayText(), shown);
}

void EditableFieldsTest::amountShrinksToStayWholeInANarrowPlace_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("french");
    QTest::newRow("a balance") << "8450" << false;
    QTest::newRow("just under the largest amount, in the French form")
        << "999999999999999.99" << true;
}

// A balance card narrower than the amount ("$8,450.00" in a dashboard card at its least width)
// shows the amount whole at a smaller size, not cut on both sides; where even the smallest size
// is too wide, the amount is cut with "…", visibly, and still not at the card's edges.
void EditableFieldsTest::amountShrinksToStayWholeInANarrowPlace() {
    QFETCH(QString, amount);
    QFETCH(bool, french);
    // Set before the field formats and measures its amount, since the French form has other
    // separators and so another width.
    const tallyfern::testing::ScopedLocale locale(
        french ? QLocale(QLocale::French, QLocale::France)
               : QLocale(QLocale::English, QLocale::UnitedStates));
    EditableAmountField field(Decimal::precise(amount.toStdString()), Currency::USD);
    // The large bold font leaves the field room to shrink. If the least width were not below the
    // preferred one, the first two widths tried below would be the same case.
    QFont large = field.font();
    large.setPointSizeF(20);
    large.setBold(true);
    field.setFont(large);
    QVERIFY(field.minimumSizeHint().width() < field.sizeHint().width());
    const int tooNarrow = field.minimumSizeHint().width() / 2;
    // The three widths stand for three outcomes: full size, shrunk but whole, and cut because half
    // the least width cannot hold even the smallest size.
    for (const int width : {field.sizeHint().width(), field.minimumSizeHint().width(), tooNarrow}) {
        field.resize(width, field.sizeHint().height());
        // U+2026 is the ellipsis. It must end the text at the third width and be absent at the
        // first two.
        QCOMPARE(field.shownText().endsWith(QChar(0x2026)), width == tooNarrow);
        const QImage image = field.grab().toImage();
        int first = -1;
        int last = -1;
        // Scans the columns from left to right. One pixel with a lightness under 90 (on a scale of
        // 0 to 255) makes a column count as text; first keeps the earliest such column and last
        // ends on the latest. The break leaves only the current column.
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.lightness() < 90) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
            }
        }
        // Keeps two columns free on each side: in an image 100 wide, text may cover columns 2 to
        // 97. If no text was found, first is still -1 and the check fails as well.
        QVERIFY2(first >= 2 && last <= image.width() - 3,
                 qPrintable(QStringLiteral("width %1: text from %2 to %3")
                                .arg(width)
                                .arg(first)
                                .arg(last)));
    }
}

void EditableFieldsTest::textSavesTrimmedOnce() {
    EditableTextField field("Old",
                            {.placeholder = "Name", .popoverWidth = 400, .isRequired = true});
    QSignalSpy saves(&field, &EditableTextField::saved);
    field.show();
    QVERIFY(QTest::qWaitForWindowActive(&field));
    QTest::mouseClick(&field, Qt::LeftButton);
    QVERIFY(field.isEditing());
    QVERIFY(field.popover()->isVisible());
    field.editor()->selectAll();
    QTest::keyClicks(field.editor(), "  Word  ");
    QTest::keyClick(field.editor(), Qt::Key_Return);
    QVERIFY(!field.isEditing());
    QCOMPARE(saves.count(), 1);
    QCOMPARE(saves.first().at(0).toString(), QString("Word"));

    // Same text after trimming: closes without saving.
    field.setText("Word");
    QTest::mouseClick(&field, Qt::LeftButton);
    // Set directly, without key events. Trimmed, it equals the current "Word", so the count stays
    // at 1.
    field.editor()->setText(" Word");
    QTest::mouseClick(field.doneButton(), Qt::LeftButton);
    QVERIFY(!field.isEditing());
    QCOMPARE(saves.count(), 1);
}

void EditableFieldsTest::textRequiredBlankKeepsPopoverOpen() {
    EditableTextField field("Name", {.placeholder = "Name", .isRequired = true});
    QSignalSpy saves(&field, &EditableTextField::saved);
    field.show();
    field.beginEditing();
    field.editor()->selectAll();
    QTest::keyClicks(field.editor(), "   ");
    QVERIFY(!field.doneButton()->isEnabled());
    // Disabling the button does not by itself stop the Return key, so the key is tried too: spaces
    // alone trim to nothing, and a required field stays open.
    QTest::keyClick(field.editor(), Qt::Key_Return);
    QVERIFY(field.isEditing());
    QCOMPARE(saves.count(), 0);

    // Where the text is optional, clearing it is a change like any other: "Name" becomes an empty
    // string, which is saved.
    EditableTextField optional("Name", {.placeholder = "Name", .isRequired = false});
    QSignalSpy optionalSaves(&optional, &EditableTextField::saved);
    optional.show();
    optional.beginEditing();
    optional.editor()->selectAll();
    QTest::keyClick(optional.editor(), Qt::Key_Backspace);
    QTest::keyClick(optional.editor(), Qt::Key_Return);
    QCOMPARE(optionalSaves.count(), 1);
    QCOMPARE(optionalSaves.first().at(0).toString(), QString());
    optional.setText(QString());
    QCOMPARE(optional.label()->text(), QString("Name")); // placeholder for an empty text
}

void EditableFieldsTest::textLockedDoesNotOpen() {
    EditableTextField field("Name", {.placeholder = "Name", .isLocked = true});
    field.show();
    QTest::mouseClick(&field, Qt::LeftButton);
    QVERIFY(!field.isEditing());
    QVERIFY(!field.popover()->isVisible());
}

void EditableFieldsTest::textDismissDropsEntry() {
    EditableTextField field("Name", {.placeholder = "Name"});
    QSignalSpy saves(&field, &EditableTextField::saved);
    field.show();
    field.beginEditing();
    field.editor()->setText("Other");
    field.popover()->hide(); // as a click outside the popup does
    QVERIFY(!field.isEditing());
    // Opening again fills the editor from the field's own text, so the dropped "Other" must not
    // come back.
    field.beginEditing();
    QCOMPARE(field.editor()->text(), QString("Name"));
    QCOMPARE(saves.count(), 0);
}

TALLYFERN_WIDGET_TEST(EditableFieldsTest)
#include "EditableFieldsTest.moc"
