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
};

void AssumptionPopoverTest::typedAmountsAreTakenAsTheFieldReadsThem_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken"); // empty: refused
    QTest::addColumn<bool>("tooLarge");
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
    QCOMPARE(popover.amounts().income, Decimal(500));
    QCOMPARE(field->text(), typed);
    QVERIFY(problem->isVisibleTo(&popover));
    if (tooLarge)
        QCOMPARE(problem->text(), QString::fromUtf8(kAmountTooLargeText));
    else
        QVERIFY2(problem->text().endsWith(QStringLiteral("like 1250,50")),
                 qPrintable(problem->text()));
    QVERIFY2(popover.isVisible(), "Return leaves refused text to correct");

    popover.resetButton()->click();
    QCOMPARE(popover.amounts().income, Decimal(0));
    QVERIFY(!problem->isVisibleTo(&popover));
    QVERIFY(field->text() != typed);
}

TALLYFERN_WIDGET_TEST(AssumptionPopoverTest)
#include "AssumptionPopoverTest.moc"
