// The segmented control every screen uses for a choice of one among a few: a click or an arrow
// key chooses, exactly one segment is chosen, and the chosen one is filled with the selection
// colour so the choice reads at a glance.

#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/components/logic/InterfaceColor.h"

#include <QAbstractButton>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace tallyfern;
using ui::SegmentedControl;

namespace {

QList<int> checkedSegments(const SegmentedControl& control) {
    QList<int> checked;
    for (int index = 0; index < control.count(); ++index) {
        if (control.segment(index)->isChecked()) {
            checked << index;
        }
    }
    return checked;
}

Rgba rgbaOf(const QColor& color) {
    return {color.redF(), color.greenF(), color.blueF(), 1};
}

} // namespace

class SegmentedControlTest : public QObject {
    Q_OBJECT
private slots:
    void clicksAndKeysChooseOneSegment();
    void theChosenSegmentIsFilled();
};

void SegmentedControlTest::clicksAndKeysChooseOneSegment() {
    SegmentedControl control({QStringLiteral("Monthly"), QStringLiteral("Quarterly"),
                              QStringLiteral("Yearly")});
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QCOMPARE(control.currentIndex(), 0);
    QSignalSpy activated(&control, &SegmentedControl::activated);
    QSignalSpy changed(&control, &SegmentedControl::currentChanged);

    QTest::mouseClick(control.segment(2), Qt::LeftButton);
    QCOMPARE(control.currentIndex(), 2);
    QCOMPARE(checkedSegments(control), QList<int>{2});
    QCOMPARE(activated.takeFirst().at(0).toInt(), 2);
    QCOMPARE(changed.takeFirst().at(0).toInt(), 2);

    // The chosen segment stays chosen when clicked again.
    QTest::mouseClick(control.segment(2), Qt::LeftButton);
    QCOMPARE(checkedSegments(control), QList<int>{2});
    QCOMPARE(activated.count(), 1);
    QCOMPARE(changed.count(), 0);
    activated.clear();

    // The arrow keys move the choice, and stop at the ends.
    control.setFocus();
    QTest::keyClick(&control, Qt::Key_Left);
    QCOMPARE(control.currentIndex(), 1);
    QTest::keyClick(&control, Qt::Key_Left);
    QTest::keyClick(&control, Qt::Key_Left);
    QCOMPARE(control.currentIndex(), 0);
    QCOMPARE(checkedSegments(control), QList<int>{0});
    QCOMPARE(activated.count(), 2);

    // A choice the program makes tells of the change, not of a user's choice.
    activated.clear();
    changed.clear();
    control.setCurrentIndex(1);
    QCOMPARE(checkedSegments(control), QList<int>{1});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(activated.count(), 0);
}

// The chosen segment is filled with the selection colour, which stands out from the other
// segments by far more than a shade of grey.
void SegmentedControlTest::theChosenSegmentIsFilled() {
    SegmentedControl control({QStringLiteral("Small"), QStringLiteral("Medium"),
                              QStringLiteral("Large")});
    control.setCurrentIndex(1);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    const QImage picture = control.grab().toImage();
    const auto fillOf = [&](int index) {
        // A pixel inside the segment, above its caption.
        const QAbstractButton* segment = control.segment(index);
        return picture.pixelColor(segment->geometry().left() + 4, segment->geometry().top() + 3);
    };
    const QColor chosen = fillOf(1);
    QCOMPARE(chosen.rgb(), control.palette().color(QPalette::Highlight).rgb());
    for (const int other : {0, 2}) {
        QVERIFY(contrastRatio(rgbaOf(chosen), rgbaOf(fillOf(other))) >= 2.0);
    }
}

TALLYFERN_WIDGET_TEST(SegmentedControlTest)
#include "SegmentedControlTest.moc"
