/*
 * Renders a tool button off screen at its own size hint and measures, in pixel columns, the gaps
 * between frame, icon and text. The icon is painted pure red and the text blue, so a scan of the
 * grabbed image by colour can tell them apart. The same limits apply to the framed and the flat
 * button.
 */
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/app/ShellStyle.h"

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QToolButton>

namespace {

bool isRed(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

// The bounds are loose because smoothed glyph edges blend the blue with the background; a pure red
// icon pixel still fails them.
bool isBlue(QRgb pixel) {
    return qBlue(pixel) > 150 && qRed(pixel) < 110 && qGreen(pixel) < 110;
}

// The leftmost and rightmost columns holding a pixel of the kind, or -1.
std::pair<int, int> columnsOf(const QImage& image, bool (*kind)(QRgb)) {
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (kind(image.pixel(x, y))) {
                // The first match is kept while the last moves on: matches in columns 6 to 21 give
                // {6, 21}.
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

class ShellStyleTest : public QObject {
    Q_OBJECT

private slots:
    // A button with its icon beside its text ("Snooze", "Mark Paid", "Add Tags for…") keeps both
    // clear of its frame, framed or flat, and asks for the room it needs.
    void aButtonsIconAndTextStandClearOfItsFrame() {
        QPixmap red(16, 16);
        red.fill(QColor(255, 0, 0));
        for (const bool autoRaise : {false, true}) {
            QToolButton button;
            button.setAutoRaise(autoRaise);
            button.setIcon(QIcon(red));
            button.setText(QStringLiteral("Mark Paid"));
            button.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            QPalette palette = button.palette();
            palette.setColor(QPalette::ButtonText, QColor(0, 0, 255));
            button.setPalette(palette);
            // Sized after icon, text and style are set, since the hint depends on them; a hint
            // that is too small shows up as a narrow gap below.
            button.resize(button.sizeHint());
            const QImage image = button.grab().toImage();
            const auto [iconLeft, iconRight] = columnsOf(image, isRed);
            const auto [textLeft, textRight] = columnsOf(image, isBlue);
            const QString where = autoRaise ? QStringLiteral("flat") : QStringLiteral("framed");
            QVERIFY2(iconLeft >= 5, qPrintable(where + QStringLiteral(": icon at %1").arg(iconLeft)));
            // Columns 21 and 25 give 4, which leaves three clear columns between. Text that was
            // not found gives -1 and fails here, before the right edge is measured.
            QVERIFY2(textLeft - iconRight >= 4,
                     qPrintable(where + QStringLiteral(": text %1 after the icon")
                                            .arg(textLeft - iconRight)));
            // Columns count from 0, so in an image 100 wide text ending at column 94 leaves 5.
            QVERIFY2(image.width() - 1 - textRight >= 5,
                     qPrintable(where + QStringLiteral(": text ends %1 from the edge")
                                            .arg(image.width() - 1 - textRight)));
        }
    }
};

TALLYFERN_WIDGET_TEST(ShellStyleTest)
#include "ShellStyleTest.moc"
