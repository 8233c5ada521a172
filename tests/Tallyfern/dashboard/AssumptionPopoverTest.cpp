/*
 * Types amounts into the popover's steppers as a user would and checks what is taken, what is
 * refused and how the popover looks meanwhile. Text goes key by key into a row's line edit; good
 * text ends up in the popover's amounts, while refused text stays in the field with a reason label
 * under its row. Return and Reset are the two ways on from there. The popover is really shown,
 * because heights, positions and focus are part of what is checked.
 */
#include "Tallyfern/dashboard/AssumptionPopover.h"

#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/components/AmountStepper.h"
#include "Tallyfern/components/logic/AmountEntry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tallyfern;
using namespace tallyfern::ui;

class AssumptionPopoverTest : public QObject {
    Q_OBJECT
private slots:
    void typedAmountsAreTakenAsTheFieldReadsThem_data();
    void typedAmountsAreTakenAsTheFieldReadsThem();
    void reasonLinesGrowThePopoverAndResetClearsEveryRefusedField();
};

namespace {

// Selecting everything first makes the typed text replace the amount on show instead of joining
// it.
void typeInto(AmountStepper* stepper, const QString& text) {
    auto* field = stepper->findChild<QLineEdit*>();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

} // namespace

// A reason line under a row makes the popover taller: its description keeps every line and the
// rows above the reason stay where they are, under the pointer. Reset clears refused text in
// every row, also in one whose amount is already 0.
void AssumptionPopoverTest::reasonLinesGrowThePopoverAndResetClearsEveryRefusedField() {
    Assumptions start;
    start.income = Decimal(500);
    AssumptionPopover popover(start, Currency::USD);
    // The popover lives on the stack; deleting itself on close would free memory that it does not
    // own alone and destroy it twice.
    popover.setAttribute(Qt::WA_DeleteOnClose, false);
    popover.adjustSize();
    popover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popover));
    QLabel* description = nullptr;
    // The description is recognised by its word wrap and its first word, so a new wording that
    // does not begin with "Adjust" has to be followed here.
    for (auto* label : popover.findChildren<QLabel*>()) {
        if (label->wordWrap() && label->text().startsWith(QStringLiteral("Adjust")))
            description = label;
    }
    QVERIFY(description);
    // A wrapped label needs heightForWidth at its present width; with less height it would lose
    // its last lines.
    const auto whole = [description] {
        return description->height() >= description->heightForWidth(description->width());
    };
    QVERIFY(whole());
    const int height = popover.height();
    // Measured in the popover's own coordinates, so moving the window does not count as moving a
    // row.
    const auto top = [&popover](const char* row) {
        return popover.stepper(QString::fromLatin1(row))->mapTo(&popover, QPoint()).y();
    };
    const int incomeTop = top("Income");
    const int expensesTop = top("Expenses");

    // One text is no number and the other is too large. Neither row's amount was ever other than
    // 0, so Reset has to clear the text even though the amount does not change.
    typeInto(popover.stepper(QStringLiteral("Expenses")), QStringLiteral("12x"));
    typeInto(popover.stepper(QStringLiteral("Debt")), QStringLiteral("10000000000000000"));
    QCoreApplication::processEvents();
    auto* expensesProblem = popover.findChild<QLabel*>(QStringLiteral("whatIfProblemExpenses"));
    auto* debtProblem = popover.findChild<QLabel*>(QStringLiteral("whatIfProblemDebt"));
    QVERIFY(expensesProblem->isVisible() && debtProblem->isVisible());
    QVERIFY2(whole(), "the description keeps every line");
    // The popover has to grow by both reason lines; taking the room from the description or the
    // rows would fail here or in the checks around it.
    QVERIFY(popover.height() >= height + expensesProblem->height() + debtProblem->height());
    QVERIFY(debtProblem->geometry().bottom() < popover.height());
    QCOMPARE(top("Income"), incomeTop);
    QCOMPARE(top("Expenses"), expensesTop);

    QVERIFY(popover.resetButton()->isEnabled());
    popover.resetButton()->click();
    QCoreApplication::processEvents();
    for (const char* row : {"Income", "Expenses", "Debt"}) {
        QVERIFY2(popover.stepper(QString::fromLatin1(row))->isValid(), row);
    }
    QVERIFY(!expensesProblem->isVisible() && !debtProblem->isVisible());
    // Equal, not merely smaller: no gap may remain where the reason lines stood.
    QCOMPARE(popover.height(), height);
}

void AssumptionPopoverTest::typedAmountsAreTakenAsTheFieldReadsThem_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken"); // empty: refused
    QTest::addColumn<bool>("tooLarge");
    // In this locale the comma is the decimal mark and the point groups thousands, so "12.345,5"
    // is 12345.5, while a second comma, as in "1,250,5", makes the text unreadable.
    QTest::newRow("cents after the comma") << "1,25" << "1.25" << false;
    QTest::newRow("a point groups thousands") << "1.250" << "1250" << false;
    QTest::newRow("grouped, with cents") << "12.345,5" << "12345.5" << false;
    QTest::newRow("a negative amount") << "-300" << "-300" << false;
    QTest::newRow("a comma grouping is a short fraction") << "1,250,5" << "" << false;
    QTest::newRow("10^15, too large to show") << "1000000000000000" << "" << true;
    QTest::newRow("10^16") << "10000000000000000" << "" << true;
}

// Under a locale whose decimal mark is a comma, Return takes what the stepper's field shows as
// good and closes the popover; text it shows in red is refused with its reason under the row,
// the amount stays, and Return leaves the popover open to correct it; Reset replaces it.
void AssumptionPopoverTest::typedAmountsAreTakenAsTheFieldReadsThem() {
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    QFETCH(bool, tooLarge);
    // Set before the popover is built, so that its fields are created under the German locale; it
    // ends with this scope.
    const testing::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    Assumptions start;
    start.income = Decimal(500);
    AssumptionPopover popover(start, Currency::USD);
    popover.setAttribute(Qt::WA_DeleteOnClose, false);
    popover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popover));
    auto* field = popover.stepper(QStringLiteral("Income"))->findChild<QLineEdit*>();
    QVERIFY(field);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, typed);
    auto* problem = popover.findChild<QLabel*>(QStringLiteral("whatIfProblemIncome"));
    QVERIFY(problem);
    QTest::keyClick(field, Qt::Key_Return);
    if (!taken.isEmpty()) {
        QCOMPARE(QString::fromStdString(popover.amounts().income.toString()), taken);
        QVERIFY(!problem->isVisibleTo(&popover));
        QVERIFY2(!popover.isVisible(), "Return presses Done");
        return;
    }
    // A refused entry changes neither the amount, still the 500 it started with, nor the typed
    // text, which stays for the user to correct.
    QCOMPARE(popover.amounts().income, Decimal(500));
    QCOMPARE(field->text(), typed);
    QVERIFY(problem->isVisibleTo(&popover));
    // Two reasons are told apart: too large has a fixed text, and unreadable text gets an example
    // written with the locale's comma.
    if (tooLarge)
        QCOMPARE(problem->text(), QString::fromUtf8(kAmountTooLargeText));
    else
        QVERIFY2(problem->text().endsWith(QStringLiteral("like 1250,50")),
                 qPrintable(problem->text()));
    QVERIFY2(popover.isVisible(), "Return leaves refused text to correct");

    popover.resetButton()->click();
    // Reset goes to 0, not back to the 500 that the popover was opened with.
    QCOMPARE(popover.amounts().income, Decimal(0));
    QVERIFY(!problem->isVisibleTo(&popover));
    QVERIFY(field->text() != typed);
}

// The test class is declared in a .cpp file with Q_OBJECT, so the moc file has to be included
// below for its meta-object code to be built.
TALLYFERN_WIDGET_TEST(AssumptionPopoverTest)
#include "AssumptionPopoverTest.moc"
