/*
 * Drives the amount widgets with key, mouse and focus events and checks the text they show, the
 * amount they report and whether they accept what was typed. Most typing tests pair a field with
 * an owner that hands each edit straight back, so the path from text to owner to field runs during
 * the typing itself. The recurring distinction is between the last good amount a field keeps and
 * the amount its present text reads as. Tests that depend on number marks set the locale before
 * building their widgets.
 */
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/AmountStepper.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/PaymentUnitsSentenceField.h"
#include "Tallyfern/components/logic/AmountEntry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using tallyfern::Decimal;
using tallyfern::ui::AmountField;

namespace {

// An owner that stores every write and hands it straight back, as a binding does.
struct EchoingOwner {
    // The connection captures this owner and has no context object, so it lasts as long as the
    // field. The owner must stay in place, uncopied, for as long as the field can emit.
    explicit EchoingOwner(AmountField& field) : m_field(field) {
        QObject::connect(&field, &AmountField::amountEdited,
                         [this](const std::optional<Decimal>& amount) {
                             // Recorded before the hand-back, which runs while the field is still
                             // handling the keystroke.
                             stored = amount;
                             ++writes;
                             m_field.setAmount(amount);
                         });
    }
    // Not owned; each test declares the field first, so it outlives this reference.
    AmountField& m_field;
    std::optional<Decimal> stored;
    // Counts signals, not distinct amounts, so a repeated write of the same value shows up.
    int writes = 0;
};

// Reads from text so that expected amounts don't pass through a double.
Decimal d(const char* text) {
    return Decimal::precise(text);
}

} // namespace

class AmountFieldTest : public QObject {
    Q_OBJECT
private slots:
    void typingKeepsTheTypedText_data();
    void typingKeepsTheTypedText();
    void lettersTurnRedAndKeepTheAmount();
    void theEnteredAmountIsWhatTheTextReads();
    void emptiedFieldClearsOrGivesZero();
    void refusedTextOutlivesTheOwnersRefresh_data();
    void refusedTextOutlivesTheOwnersRefresh();
    void paymentAmountRefusesNegatives();
    void ownerAmountShownWhenNotEditing();
    void stepperStopsAtZero();
    void stepperReadsItsOwnMoneyText_data();
    void stepperReadsItsOwnMoneyText();
    void unitsSentenceReadsAndWrites();
    void unitsSentenceWrapsWhereItDoesNotFit_data();
    void unitsSentenceWrapsWhereItDoesNotFit();
    void thePlaceholderIsWrittenInTheLocalesMarks_data();
    void thePlaceholderIsWrittenInTheLocalesMarks();
};

// The first column is what the field must go on showing, the second what the owner must hold. They
// differ where the amount's own text drops a trailing point, a trailing zero or grouping: "12.50"
// stays on screen while 12.5 is stored.
void AmountFieldTest::typingKeepsTheTypedText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("half") << "0.5"
                          << "0.5";
    QTest::newRow("negative hundred") << "-100"
                                      << "-100";
    QTest::newRow("trailing point") << "12."
                                    << "12";
    QTest::newRow("twelve fifty") << "12.50"
                                  << "12.5";
    QTest::newRow("grouped thousands") << "1,250"
                                       << "1250";
    QTest::newRow("grouping and fraction") << "12,345.67"
                                           << "12345.67";
}

void AmountFieldTest::typingKeepsTheTypedText() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    AmountField field;
    EchoingOwner owner(field);
    field.show();
    field.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&field));
    // Each keystroke that reads as an amount comes back through setAmount. If that rewrote the
    // text during editing, "12." would become "12" and the next 5 would make 125.
    QTest::keyClicks(&field, typed);
    QCOMPARE(field.text(), typed);
    // Checked only at the end, since some rows pass through refused text: "1,250" is "1,25" one
    // key earlier.
    QVERIFY(field.isValid());
    QVERIFY(owner.stored.has_value());
    QCOMPARE(QString::fromStdString(owner.stored->toString()), stored);
}

void AmountFieldTest::lettersTurnRedAndKeepTheAmount() {
    AmountField field;
    EchoingOwner owner(field);
    QSignalSpy validity(&field, &AmountField::validityChanged);
    field.show();
    QVERIFY(QTest::qWaitForWindowActive(&field));
    field.setFocus();
    QTest::keyClicks(&field, "12.50");
    QTest::keyClicks(&field, "abc");
    QVERIFY(!field.isValid());
    QCOMPARE(field.palette().color(QPalette::Text), tallyfern::ui::problemTextColor(field));
    QCOMPARE(owner.stored, std::optional<Decimal>(d("12.5")));
    // Only the "a" changes validity; "b" and "c" leave it refused and must not signal again.
    QCOMPARE(validity.count(), 1);
    field.clear();
    QTest::keyClicks(&field, "1,25");
    QVERIFY(!field.isValid());
    // The "1" typed on the way is the last good amount; the malformed grouping is not read as 125.
    QCOMPARE(owner.stored, std::optional<Decimal>(d("1")));
}

// What an owner takes at Add or Return: the text as the field reads it now, never the last good
// amount kept behind text it refuses. Text put back after a rebuild is judged as when typed.
void AmountFieldTest::theEnteredAmountIsWhatTheTextReads() {
    AmountField field;
    EchoingOwner owner(field);
    field.show();
    QVERIFY(QTest::qWaitForWindowActive(&field));
    field.setFocus();
    QTest::keyClicks(&field, "12.50");
    QCOMPARE(field.enteredAmount(), std::optional<Decimal>(d("12.5")));
    // Splits the two readings: "12.50x" still has 12.5 as its last good amount but no entered
    // amount.
    QTest::keyClicks(&field, "x");
    QCOMPARE(field.amount(), std::optional<Decimal>(d("12.5")));
    QCOMPARE(field.enteredAmount(), std::optional<Decimal>());
    field.clear();
    QCOMPARE(field.enteredAmount(), std::optional<Decimal>());

    // Taken after the typing, so the comparison at the end covers just the two restores.
    const int writes = owner.writes;
    // Well formed but too large, so it is refused with its own reason and not as something that
    // isn't a number.
    field.restoreTypedText("1000000000000000");
    QVERIFY(!field.isValid());
    QCOMPARE(field.enteredAmount(), std::optional<Decimal>());
    QCOMPARE(field.problemText(), QString::fromUtf8(tallyfern::kAmountTooLargeText));
    field.restoreTypedText("7");
    QVERIFY(field.isValid());
    QCOMPARE(field.enteredAmount(), std::optional<Decimal>(Decimal(7)));
    // QLineEdit::setText clears the modified flag, so a restore has to leave it set for the text
    // to count as typed.
    QVERIFY(field.isModified());
    QCOMPARE(owner.writes, writes); // it was written when it was typed
}

// The same two keys under two settings: by default an emptied field gives no amount, with
// EmptyAmount::zero it gives 0.
void AmountFieldTest::emptiedFieldClearsOrGivesZero() {
    AmountField optionalField;
    EchoingOwner owner(optionalField);
    optionalField.show();
    QVERIFY(QTest::qWaitForWindowActive(&optionalField));
    optionalField.setFocus();
    // Typed first so that there is an amount to clear; the owner starts out empty and the check
    // below would otherwise pass without a write.
    QTest::keyClicks(&optionalField, "7");
    QTest::keyClick(&optionalField, Qt::Key_Backspace);
    QVERIFY(!owner.stored.has_value());
    QCOMPARE(optionalField.placeholderText(), QString("0.00"));

    AmountField zeroField;
    zeroField.setEmptyAmount(tallyfern::EmptyAmount::zero);
    EchoingOwner zeroOwner(zeroField);
    zeroField.show();
    QVERIFY(QTest::qWaitForWindowActive(&zeroField));
    zeroField.setFocus();
    QTest::keyClicks(&zeroField, "7");
    QTest::keyClick(&zeroField, Qt::Key_Backspace);
    QCOMPARE(zeroOwner.stored, std::optional<Decimal>(Decimal(0)));
    // The owner has just handed 0 back, yet no "0" may appear under the cursor, where the next
    // digit would land beside it.
    QCOMPARE(zeroField.text(), QString());
}

// The empty setting travels as an int and is cast back in the test. An empty typed text stands for
// pressing Backspace on the selected amount.
void AmountFieldTest::refusedTextOutlivesTheOwnersRefresh_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("empty");
    QTest::addColumn<QString>("reason");
    // Each row adds a fraction in its own locale's mark, so the example ends as 1250,50 under
    // German and 1250.50 under US English.
    const QString notANumber = QStringLiteral("Not a number: type digits like 1250");
    QTest::newRow("a German point")
        << "de_DE"
        << "25.5" << int(tallyfern::EmptyAmount::absent) << notANumber + ",50";
    QTest::newRow("two US points")
        << "en_US"
        << "7..5" << int(tallyfern::EmptyAmount::absent) << notANumber + ".50";
    QTest::newRow("emptied where a figure is needed")
        << "en_US"
        << "" << int(tallyfern::EmptyAmount::refused)
        << QString::fromUtf8(tallyfern::kAmountMissingText);
}

// Typed after a good amount, then left for another field: the owner handing back the amount it
// kept, as any refresh does, leaves the text, its red and its reason; only a replacement the
// owner means shows an amount again.
void AmountFieldTest::refusedTextOutlivesTheOwnersRefresh() {
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(int, empty);
    QFETCH(QString, reason);
    // Set before the field is built and kept until the test ends, so typing, reading and the
    // reason text share one set of marks.
    const tallyfern::testing::ScopedLocale scoped{QLocale(locale)};
    QWidget form;
    auto* field = new AmountField(&form);
    field->setEmptyAmount(static_cast<tallyfern::EmptyAmount>(empty));
    auto* other = new QLineEdit(&form);
    other->move(0, 40);
    EchoingOwner owner(*field);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    field->setFocus();
    QTest::keyClicks(field, "7500");
    // With the old amount selected, the next key replaces it; otherwise the text would become
    // "750025.5".
    field->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, typed);
    QVERIFY(!field->isValid());
    QCOMPARE(field->enteredAmount(), std::optional<Decimal>());
    // Focus leaves first because a field that isn't being edited normally shows whatever setAmount
    // gives it. This is where refused text could be overwritten.
    other->setFocus();
    // Hands back what the field kept, not a fixed 7500, since typing "25.5" passes through shorter
    // numbers such as 2 and 25.
    field->setAmount(field->amount());
    QCOMPARE(field->text(), typed);
    QVERIFY(!field->isValid());
    QCOMPARE(field->palette().color(QPalette::Text), tallyfern::ui::problemTextColor(*field));
    QCOMPARE(field->problemText(), reason);
    // Asks the whole form, so the refused field is found among its children even without focus.
    QVERIFY(tallyfern::ui::refusesTypedAmount(form));

    // Unlike setAmount, this overrides refused text, and the form stops refusing with it.
    field->replaceAmount(Decimal(5));
    QCOMPARE(field->text(), QString("5"));
    QVERIFY(field->isValid());
    QVERIFY(!tallyfern::ui::refusesTypedAmount(form));
}

// A refused negative behaves like refused letters: the text stays as typed and the owner gets
// nothing. Dropping the sign would have stored 5.
void AmountFieldTest::paymentAmountRefusesNegatives() {
    AmountField field;
    field.setAllowsNegative(false);
    EchoingOwner owner(field);
    field.show();
    QVERIFY(QTest::qWaitForWindowActive(&field));
    field.setFocus();
    QTest::keyClicks(&field, "-5");
    QVERIFY(!field.isValid());
    QVERIFY(!owner.stored.has_value()); // the minus sign alone and -5 are both refused
    QCOMPARE(field.text(), QString("-5"));
}

// The field is never shown or focused, so setAmount writes the text directly: no grouping, no
// trailing zeros. Zero shows as "0" and an absent amount as empty text, which keeps the two apart.
void AmountFieldTest::ownerAmountShownWhenNotEditing() {
    AmountField field;
    field.setAmount(d("-1234.50"));
    QCOMPARE(field.text(), QString("-1234.5"));
    field.setAmount(Decimal(0));
    QCOMPARE(field.text(), QString("0"));
    field.setAmount(std::nullopt);
    QCOMPARE(field.text(), QString());
}

// A step that would cross zero stops there. From 300 with a step of 500, minus gives 0 instead of
// -200; the next minus gives -500, and plus returns to 0.
void AmountFieldTest::stepperStopsAtZero() {
    tallyfern::ui::AmountStepper stepper(d("300"), d("500"), tallyfern::Currency::USD);
    QSignalSpy changes(&stepper, &tallyfern::ui::AmountStepper::amountChanged);
    auto buttons = stepper.findChildren<QToolButton*>();
    QToolButton* minus = nullptr;
    QToolButton* plus = nullptr;
    // Whatever isn't named "Decrease" is taken for plus, so a further tool button in the stepper
    // would make this choice ambiguous.
    for (auto* button : buttons)
        (button->accessibleName() == "Decrease" ? minus : plus) = button;
    QVERIFY(minus && plus);
    QTest::mouseClick(minus, Qt::LeftButton);
    QCOMPARE(stepper.amount(), Decimal(0));
    QTest::mouseClick(minus, Qt::LeftButton);
    QCOMPARE(stepper.amount(), d("-500"));
    QTest::mouseClick(plus, Qt::LeftButton);
    QCOMPARE(stepper.amount(), Decimal(0));
    // One signal for each click, including the one cut short at zero.
    QCOMPARE(changes.count(), 3);
    auto* text = stepper.findChild<QLineEdit*>();
    // The stepper shows money with its sign, where a plain amount field would show "0".
    QCOMPARE(text->text(), QString("$0"));
}

// Each row pairs a locale with a currency, since the marks come from the one and the accepted sign
// from the other.
void AmountFieldTest::stepperReadsItsOwnMoneyText_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("currency");
    QTest::addColumn<QString>("typed"); // empty: the text the stepper itself shows
    QTest::addColumn<QString>("taken"); // empty: refused
    const auto usd = static_cast<int>(tallyfern::Currency::USD);
    const auto eur = static_cast<int>(tallyfern::Currency::EUR);
    const auto chf = static_cast<int>(tallyfern::Currency::CHF);
    QTest::newRow("US English, as shown") << "en_US" << usd << ""
                                          << "2500";
    QTest::newRow("US English, typed") << "en_US" << usd << "$1,500"
                                       << "1500";
    QTest::newRow("US English, a debt") << "en_US" << usd << "-$1,500"
                                        << "-1500";
    QTest::newRow("German, as shown") << "de_DE" << eur << ""
                                      << "2500";
    // Under German the point groups thousands, so this is fifteen hundred and not 1.5.
    QTest::newRow("German, typed") << "de_DE" << eur << QString::fromUtf8("1.500 \u20AC") << "1500";
    QTest::newRow("Swiss German, as shown") << "de_CH" << chf << ""
                                            << "2500";
    QTest::newRow("Swiss German, a keyboard's apostrophe") << "de_CH" << chf << "CHF 1'500"
                                                           << "1500";
    // A foreign sign is refused instead of being ignored, so five euros can't become five dollars.
    QTest::newRow("another currency's sign")
        << "en_US" << usd << QString::fromUtf8("\u20AC5") << "";
    // The grouping is right for German here; it is the dollar sign that gets the text refused.
    QTest::newRow("dollars under German") << "de_DE" << eur << "$1.500"
                                          << "";
}

// The stepper's currency format reads what it shows, and what is typed in that form.
void AmountFieldTest::stepperReadsItsOwnMoneyText() {
    QFETCH(QString, locale);
    QFETCH(int, currency);
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    const tallyfern::testing::ScopedLocale scoped{QLocale(locale)};
    QWidget window;
    auto* stepper = new tallyfern::ui::AmountStepper(
        d("2500"), d("500"), static_cast<tallyfern::Currency>(currency), &window);
    auto* other = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    AmountField* field = stepper->field();
    const bool asShown = typed.isEmpty();
    // Captured while the stepper still stands at 2500, before the amount is moved below.
    if (asShown)
        typed = field->text();
    // Moves away from 2500 so the outcome can be told: text that is read gives its own amount,
    // refused text leaves 7. Left at 2500, a refused "as shown" text would pass unnoticed.
    stepper->setAmount(d("7"));
    field->setFocus();
    field->selectAll();
    field->insert(typed); // as typed: the text is edited, and the field reads it
    QCOMPARE(field->isValid(), !taken.isEmpty());
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(stepper->amount(), taken.isEmpty() ? d("7") : d(taken.toLatin1().constData()));
    // Left, it shows the amount as money again, as it was before.
    other->setFocus();
    // Only these rows know the exact shown form; a typed variant may be written differently from
    // how the stepper formats it.
    if (asShown)
        QCOMPARE(field->text(), typed);
}

void AmountFieldTest::unitsSentenceReadsAndWrites() {
    tallyfern::ui::PaymentUnitsSentenceField field(3, "meals", tallyfern::UnitsPeriod::week,
                                                   d("12.50"));
    QCOMPARE(field.sentence(), QString("3 meals per week @ 12.5 each"));

    // A word the picker doesn't offer leaves it without a selection; falling back to its first
    // entry would show a unit the payment doesn't have.
    tallyfern::ui::PaymentUnitsSentenceField unknownWord(3, "litres", tallyfern::UnitsPeriod::month,
                                                         std::nullopt);
    QCOMPARE(unknownWord.wordPicker()->currentIndex(), -1);

    QSignalSpy prices(&field, &tallyfern::ui::PaymentUnitsSentenceField::amountEdited);
    field.show();
    QVERIFY(QTest::qWaitForWindowActive(&field));
    field.priceField()->setFocus();
    field.priceField()->selectAll();
    QTest::keyClick(field.priceField(), Qt::Key_Backspace);
    // The selected price goes in one keystroke, so exactly one edit arrives, carrying no amount.
    QCOMPARE(prices.count(), 1);
    QVERIFY(!prices.last().at(0).value<std::optional<Decimal>>().has_value());
    QTest::keyClicks(field.priceField(), "-3");
    QCOMPARE(prices.count(), 1); // a unit price cannot be negative

    QSignalSpy words(&field, &tallyfern::ui::PaymentUnitsSentenceField::unitsLabelChosen);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it directly. Entry 2 is "meals", the word already in use, and choosing it is still
    // reported.
    emit field.wordPicker()->activated(2);
    QCOMPARE(words.count(), 1);
    QCOMPARE(words.last().at(0).toString(), QString("meals"));
}

// Both widths use the same sentence, which needs more than 360 but fits within 700.
void AmountFieldTest::unitsSentenceWrapsWhereItDoesNotFit_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("the payment editor's 400 wide sheet") << 360 << true;
    QTest::newRow("a wide sheet") << 700 << false;
}

// In a form as wide as a sheet's, every word and choice of the sentence is drawn whole inside
// the field and over no other: a choice's arrow never covers "per" or "@".
void AmountFieldTest::unitsSentenceWrapsWhereItDoesNotFit() {
    QFETCH(int, width);
    QFETCH(bool, wrapped);
    QWidget sheet;
    auto* form = new QFormLayout(&sheet);
    // Without margins, and with the field in a row that spans both columns, the sheet's width is
    // what the sentence has to fit into.
    form->setContentsMargins(0, 0, 0, 0);
    auto* field = new tallyfern::ui::PaymentUnitsSentenceField(
        1, "appointments", tallyfern::UnitsPeriod::quarter, d("12500.75"), &sheet);
    form->addRow(field);
    sheet.setFixedWidth(width);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    // The layout that wrapping asks for runs in a later turn.
    QApplication::processEvents();
    QApplication::processEvents();
    QCOMPARE(field->isWrapped(), wrapped);
    QList<QWidget*> parts;
    // Direct children only: combo boxes and line edits have inner widgets of their own, which lie
    // over their parent and would fail the overlap check.
    for (QWidget* part : field->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (part->isVisible())
            parts << part;
    }
    // The seven pieces are count, word, "per", period, "@", price and "each". The count also keeps
    // the loop below from passing on an empty list.
    QCOMPARE(parts.size(), 7);
    for (QWidget* part : parts) {
        // Sibling geometries share the field's coordinates, so they compare directly with its rect
        // and with each other.
        const QRect shown = part->geometry();
        QVERIFY2(field->rect().contains(shown), qPrintable(part->accessibleName()));
        QVERIFY(shown.width() >= part->minimumSizeHint().width());
        // A label is also measured against its text, so a word cut short is caught.
        if (auto* word = qobject_cast<QLabel*>(part))
            QVERIFY(shown.width() >= word->fontMetrics().horizontalAdvance(word->text()));
        for (QWidget* other : parts) {
            if (other != part)
                QVERIFY2(!shown.intersects(other->geometry()), qPrintable(field->sentence()));
        }
    }
}

// Two locales write the fraction with a point and two with a comma, so a fixed "0.00" would fail
// under German and French.
void AmountFieldTest::thePlaceholderIsWrittenInTheLocalesMarks_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("US") << "en_US"
                        << "0.00";
    QTest::newRow("German") << "de_DE"
                            << "0,00";
    QTest::newRow("French") << "fr_FR"
                            << "0,00";
    QTest::newRow("Swiss German") << "de_CH"
                                  << "0.00";
}

// The hint of every empty amount field, the units sentence's price among them, reads as the field
// reads typed text: "0.00" is refused under German.
void AmountFieldTest::thePlaceholderIsWrittenInTheLocalesMarks() {
    QFETCH(QString, locale);
    QFETCH(QString, placeholder);
    const tallyfern::testing::ScopedLocale scoped{QLocale(locale)};
    AmountField field;
    tallyfern::ui::PaymentUnitsSentenceField sentence(1, QStringLiteral("items"),
                                                      tallyfern::UnitsPeriod::month, std::nullopt);
    for (AmountField* shown : {&field, sentence.priceField()}) {
        QCOMPARE(shown->placeholderText(), placeholder);
        // Feeds the hint back as if typed: it has to be valid and read as 0, so a hint in marks
        // the field refuses fails here even if it matches the expected text.
        shown->restoreTypedText(shown->placeholderText());
        QVERIFY(shown->isValid());
        QCOMPARE(shown->enteredAmount(), std::optional<Decimal>(Decimal(0)));
    }
}

TALLYFERN_WIDGET_TEST(AmountFieldTest)
#include "AmountFieldTest.moc"
