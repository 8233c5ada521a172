/*
 * Measures the contrast between text and background colours and fails a pair whose ratio is below
 * kMinimumTextContrast. One test reads its pairs from the application palette, role by role; the
 * other takes the colours the component helpers return and sets them against the window and field
 * backgrounds. Both go through contrast(), which turns Qt colours into the Rgba that
 * contrastRatio() takes, and both put the roles and the measured ratio into the failure message.
 */
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/ShellPalette.h"
#include "Tallyfern/components/logic/InterfaceColor.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace tallyfern;

namespace {

// The braces fill Rgba by position, so the order red, green, blue, alpha has to stay in step with
// it. The F getters give channels from 0 to 1, not 0 to 255.
Rgba rgba(const QColor& color) {
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

double contrast(const QColor& text, const QColor& background) {
    return contrastRatio(rgba(text), rgba(background));
}

} // namespace

class ShellPaletteTest : public QObject {
    Q_OBJECT

private slots:
    // Every text role of the application's palette reads on every background it is drawn on,
    // in the active and the inactive window: 4.5:1 at least.
    void everyTextRoleReadsOnItsBackgrounds() {
        const QPalette palette = QApplication::palette();
        struct Pair {
            QPalette::ColorRole text;
            QPalette::ColorRole background;
        };
        const Pair pairs[] = {
            {QPalette::WindowText, QPalette::Window},
            {QPalette::Text, QPalette::Base},
            {QPalette::Text, QPalette::AlternateBase},
            {QPalette::ButtonText, QPalette::Button},
            {QPalette::HighlightedText, QPalette::Highlight},
            {QPalette::ToolTipText, QPalette::ToolTipBase},
            // Secondary text: stat labels, hints, descriptions, counts.
            {QPalette::PlaceholderText, QPalette::Window},
            {QPalette::PlaceholderText, QPalette::Base},
            {QPalette::PlaceholderText, QPalette::AlternateBase},
            {QPalette::PlaceholderText, QPalette::Button},
        };
        // The Disabled group is left out, so greyed-out text is not held to this ratio.
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            for (const Pair& pair : pairs) {
                const double ratio =
                    contrast(palette.color(group, pair.text), palette.color(group, pair.background));
                // QVERIFY2 leaves the test at the first failing pair, so later pairs go unmeasured
                // until that one passes. The roles and the group print as enum numbers, and the
                // ratio is rounded: 4.496 prints as 4.50.
                QVERIFY2(ratio >= kMinimumTextContrast,
                         qPrintable(QStringLiteral("role %1 on %2 (group %3): %4:1")
                                        .arg(pair.text)
                                        .arg(pair.background)
                                        .arg(group)
                                        .arg(ratio, 0, 'f', 2)));
            }
        }
    }

    // The colours the components draw text in: secondary text, its style-sheet form, and the
    // green and red of gains and losses, on the window and on a field.
    void theComponentsTextColoursRead() {
        QLabel label;
        const QPalette& palette = label.palette();
        // Cuts the colour name out of a style-sheet declaration: section() drops the part up to
        // the first space and chopped() the closing semicolon, so "color: #595959;" would give
        // "#595959". A second declaration in that style would break this.
        const QColor style = QColor(ui::secondaryTextStyle().section(QLatin1Char(' '), 1).chopped(1));
        // An invalid QColor has all channels at zero and would measure as black, which can pass on
        // a light background, so a failed cut has to stop here.
        QVERIFY(style.isValid());
        // The readableTextColor() entries may be adapted to the label's palette, while the two
        // fixed hex colours have to reach the ratio as they stand.
        const std::pair<const char*, QColor> colours[] = {
            {"secondary text", ui::secondaryTextColor(label)},
            {"secondary text style", style},
            {"shell secondary text", ui::ShellPalette::secondaryText()},
            {"gain green", ui::readableTextColor(ui::systemQColor(SystemColor::green), label)},
            {"loss red", ui::readableTextColor(ui::systemQColor(SystemColor::red), label)},
            {"orange", ui::readableTextColor(ui::systemQColor(SystemColor::orange), label)},
            {"fixed gain green", QColor(QStringLiteral("#177a33"))},
            {"fixed loss red", QColor(QStringLiteral("#b8282a"))},
        };
        for (const auto& [name, colour] : colours) {
            for (const auto role : {QPalette::Window, QPalette::Base}) {
                const double ratio = contrast(colour, palette.color(role));
                QVERIFY2(ratio >= kMinimumTextContrast,
                         qPrintable(QStringLiteral("%1 on role %2: %3:1")
                                        .arg(QString::fromLatin1(name))
                                        .arg(role)
                                        .arg(ratio, 0, 'f', 2)));
            }
        }
    }
};

TALLYFERN_WIDGET_TEST(ShellPaletteTest)
#include "ShellPaletteTest.moc"
