/*
 * Measures the contrast of text that the components colour themselves, in a light and in a dark
 * palette. Each test walks schemes(), gives the palette to a component or to the host it is built
 * in, and reads back the colour the component chose. Most hand that colour to worstContrast(),
 * which takes the poorer of the window and field backgrounds; the sidebar count is measured on its
 * own blended capsule instead, and the tinted badge on the pixels it has drawn. A ratio that falls
 * short ends the test at once, with failure() naming the scheme, the text and the ratio.
 */
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/BadgeIconWithText.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/ItemSubtypeBadge.h"
#include "Tallyfern/components/ShellPalette.h"
#include "Tallyfern/components/logic/InterfaceColor.h"
#include "Tallyfern/sidebar/SidebarView.h"
#include "Tallyfern/widgets/MarketMoversWidgetView.h"
#include "Tallyfern/widgets/NoDataView.h"
#include "Tallyfern/widgets/WidgetViewKit.h"

#include <QImage>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace tallyfern;

namespace {

// Qt hands out the channels as fractions from 0 to 1. Alpha is kept, so a translucent fill can
// still be blended over its background with composited().
Rgba rgba(const QColor& color) {
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

// A dark desktop theme's palette, made readable as the application makes the platform's.
QPalette darkPalette() {
    // Roles missing from the table below keep what a default QPalette gives them, so a test that
    // starts to measure another role has to add its dark value here.
    QPalette palette;
    const std::pair<QPalette::ColorRole, const char*> roles[] = {
        {QPalette::Window, "#242424"},        {QPalette::Base, "#1c1c1c"},
        {QPalette::AlternateBase, "#2a2a2a"}, {QPalette::Button, "#333333"},
        {QPalette::WindowText, "#f0f0f0"},    {QPalette::Text, "#f0f0f0"},
        {QPalette::ButtonText, "#f0f0f0"},    {QPalette::Highlight, "#2a5fa8"},
        {QPalette::HighlightedText, "#ffffff"}, {QPalette::PlaceholderText, "#7a7a7a"},
    };
    for (const auto& [role, colour] : roles) {
        // Without a colour group, setColor writes the role for active, inactive and disabled
        // widgets alike, so a host that is not shown still reads the same colour.
        palette.setColor(role, QColor(QString::fromLatin1(colour)));
    }
    // The tests see the adjusted palette, so a colour measured later need not equal the literal in
    // the table.
    return ui::ShellPalette::readablePalette(palette);
}

// One palette to test under. The name ends up in failure messages and points at a string literal,
// so nothing has to free it.
struct Scheme {
    const char* name;
    QPalette palette;
};

// Both palettes are built afresh on each call and returned by value; a range-for over the result
// keeps the temporary vector alive until the loop ends. The light one starts from a single button
// colour, from which QPalette derives the other roles.
std::vector<Scheme> schemes() {
    return {{"light", ui::ShellPalette::readablePalette(QPalette(QColor(QStringLiteral("#ececec"))))},
            {"dark", darkPalette()}};
}

// The lowest contrast of the text over the window and the fields of the palette.
double worstContrast(const QColor& text, const QPalette& palette) {
    // Black on white gives (1 + 0.05) / (0 + 0.05) = 21, the highest ratio there is, so the first
    // background measured can only lower it. Ratios of 7.2 on the window and 5.1 on the base give
    // 5.1.
    double worst = 21;
    for (const auto role : {QPalette::Window, QPalette::Base}) {
        worst = std::min(worst, contrastRatio(rgba(text), rgba(palette.color(role))));
    }
    return worst;
}

// Gives lines such as "dark, reason line: 4.31:1". The ratio goes in with a second arg call, which
// fills the lowest-numbered marker left, so the description must arrive with its own markers
// already filled.
QString failure(const char* scheme, const QString& what, double ratio) {
    return QStringLiteral("%1, %2: %3:1").arg(QString::fromLatin1(scheme), what).arg(ratio, 0, 'f', 2);
}

} // namespace

// The text the dashboard's cards, the sidebar and the amount fields paint in colours of their own
// reads on its background, 4.5:1 at least, in a light and in a dark palette.
class PaintedTextContrastTest : public QObject {
    Q_OBJECT

private slots:
    void theSidebarsCountBadgeReadsOnItsCapsule() {
        for (const Scheme& scheme : schemes()) {
            for (const bool selected : {false, true}) {
                const ui::SidebarBadgeInk ink = ui::sidebarBadgeInk(scheme.palette, selected);
                // A selected row is painted in the highlight colour, which leaves one background
                // to measure; an unselected one is measured on both the window and the base.
                const std::vector<QPalette::ColorRole> rows =
                    selected ? std::vector{QPalette::Highlight}
                             : std::vector{QPalette::Window, QPalette::Base};
                for (const auto row : rows) {
                    // The fill is blended over the row first, because the figures are read against
                    // the colour that results and not against the fill alone.
                    const Rgba capsule =
                        composited(rgba(ink.fill), rgba(scheme.palette.color(row)));
                    // Small figures draw lighter than their colour: the count keeps the
                    // margin its colour was chosen with.
                    const double ratio = contrastRatio(rgba(ink.text), capsule);
                    // The 0.01 is a tolerance for a ratio that lands a hair under the sum of the
                    // two limits through rounding.
                    QVERIFY2(
                        ratio >= kMinimumTextContrast + kAntialiasingMargin - 0.01,
                        qPrintable(failure(scheme.name,
                                           selected ? QStringLiteral("selected row")
                                                    : QStringLiteral("row on role %1").arg(row),
                                           ratio)));
                }
            }
        }
    }

    void theCardsColouredTextReads() {
        for (const Scheme& scheme : schemes()) {
            // Figures in the colour of their level, coloured captions, movers' changes.
            const SystemColor tints[] = {SystemColor::red,  SystemColor::orange, SystemColor::yellow,
                                         SystemColor::green, SystemColor::blue,  SystemColor::teal};
            for (const SystemColor tint : tints) {
                // The figure has no parent to inherit from, so it gets the palette directly.
                // setColor() states the wanted colour and shownColor() reads back the one in use,
                // which is the one measured.
                ui::FitText figure(ui::TextStyle::figure);
                figure.setPalette(scheme.palette);
                figure.setColor(ui::systemQColor(tint));
                const double figureRatio = worstContrast(figure.shownColor(), scheme.palette);
                QVERIFY2(figureRatio >= kMinimumTextContrast,
                         qPrintable(failure(scheme.name,
                                            QStringLiteral("figure in system colour %1")
                                                .arg(static_cast<int>(tint)),
                                            figureRatio)));
                // The host must be declared before the caption: locals are destroyed in reverse
                // order, so the unique_ptr deletes the label first and the label leaves its
                // parent. The other way round the host would delete it, and the pointer would do
                // so again.
                QWidget host;
                host.setPalette(scheme.palette);
                std::unique_ptr<QLabel> caption(ui::styledLabel(
                    QStringLiteral("Over"), ui::TextStyle::caption, ui::systemQColor(tint), &host));
                const double captionRatio =
                    worstContrast(caption->palette().color(QPalette::WindowText), scheme.palette);
                QVERIFY2(captionRatio >= kMinimumTextContrast,
                         qPrintable(failure(scheme.name, QStringLiteral("coloured caption"),
                                            captionRatio)));
            }
            // One rise and one fall, so the colours for both signs are measured.
            for (const char* percent : {"2.5", "-1.5"}) {
                Mover mover;
                mover.changePercent = Decimal::precise(percent);
                const double ratio =
                    worstContrast(ui::moverChangeColor(mover, scheme.palette), scheme.palette);
                QVERIFY2(ratio >= kMinimumTextContrast,
                         qPrintable(failure(scheme.name,
                                            QStringLiteral("mover %1").arg(QLatin1String(percent)),
                                            ratio)));
            }
            // The subtype badge of item cards ("EXPENSE", "CHECKING ACCOUNT"), also faded as a
            // name-only card shows it.
            for (const ItemSubtype subtype : allItemSubtypes()) {
                for (const double opacity : {1.0, 0.8}) {
                    QWidget host;
                    host.setPalette(scheme.palette);
                    // The host owns the badge and deletes it at the end of each pass, so each
                    // opacity starts from a new badge.
                    auto* badge = new ui::ItemSubtypeBadge(subtype, &host);
                    badge->setOpacity(opacity);
                    // Read after setOpacity(), so the colour measured is the one the badge has at
                    // that opacity.
                    const double ratio =
                        worstContrast(badge->palette().color(QPalette::WindowText), scheme.palette);
                    QVERIFY2(ratio >= kMinimumTextContrast,
                             qPrintable(failure(scheme.name,
                                                QStringLiteral("%1 at opacity %2")
                                                    .arg(badge->text())
                                                    .arg(opacity),
                                                ratio)));
                }
            }
        }
    }

    // A badge on a tint of its own colour (the dashboard's "What If") draws its text as it
    // reads on the tint over the window, not on the window alone: measured on the drawn pixels.
    void aTintedBadgesTextReadsOnItsTint() {
        for (const Scheme& scheme : schemes()) {
            for (const SystemColor hue : {SystemColor::purple, SystemColor::orange}) {
                QWidget host;
                host.setPalette(scheme.palette);
                const QColor colour = ui::systemQColor(hue);
                QColor tint = colour;
                // At 0.14 the tint shifts the window only slightly: a full channel of 255 over a
                // window channel of 36 gives 0.14 × 255 + 0.86 × 36, about 67.
                tint.setAlphaF(0.14f);
                ui::BadgeIconWithText badge("wand.and.stars", QStringLiteral("What If"), tint,
                                            colour, 3, 9, &host);
                // The badge is not in a layout and is not shown, so it has to be given its size by
                // hand before an image is made to match.
                badge.resize(badge.sizeHint());
                QImage image(badge.size(), QImage::Format_RGB32);
                image.fill(scheme.palette.color(QPalette::Window));
                // DrawChildren without DrawWindowBackground keeps the badge from painting a window
                // background of its own, so the tint blends with the colour the image was filled
                // with.
                badge.render(&image, {}, {}, QWidget::DrawChildren);
                // The tint as it shows, beside the text's end; the strongest pixel of the text.
                const Rgba ground = rgba(image.pixelColor(image.width() - 2, image.height() / 2));
                // Skips a strip at the left as wide as the badge is high, plus 5 pixels, so that
                // the icon is not measured as text: a badge 18 high is scanned from column 23.
                const int textStart = badge.sizeHint().height() + 5;
                // 1 is the ratio of a colour to itself, the lowest possible. Antialiased edges are
                // mixtures of text and ground, so the maximum over the pixels comes nearest to the
                // text's real colour.
                double strongest = 1;
                for (int y = 0; y < image.height(); ++y) {
                    // Stops short of the column the ground was sampled from: with a width of 60
                    // that sample is at column 58 and the scan ends at 56.
                    for (int x = textStart; x < image.width() - 3; ++x) {
                        strongest = std::max(strongest,
                                             contrastRatio(rgba(image.pixelColor(x, y)), ground));
                    }
                }
                QVERIFY2(
                    strongest >= kMinimumTextContrast,
                    qPrintable(failure(
                        scheme.name,
                        QStringLiteral("badge text in system colour %1").arg(static_cast<int>(hue)),
                        strongest)));
            }
        }
    }

    // Refused text in an amount field, and the line under it that says why, read in red.
    void refusedTextAndItsReasonRead() {
        for (const Scheme& scheme : schemes()) {
            QWidget host;
            host.setPalette(scheme.palette);
            auto* field = new ui::AmountField(&host);
            QTest::keyClicks(field, QStringLiteral("12abc"));
            // Makes sure the text really was refused; otherwise the ordinary text colour would be
            // measured and the check would prove nothing about the red.
            QVERIFY(!field->isValid());
            // Line edits draw with the Text role, whereas the labels in these tests are read
            // through WindowText.
            const double typed =
                worstContrast(field->palette().color(QPalette::Text), scheme.palette);
            QVERIFY2(typed >= kMinimumTextContrast,
                     qPrintable(failure(scheme.name, QStringLiteral("refused text"), typed)));
            QLabel* reason = ui::amountProblemLabel(&host);
            const double line =
                worstContrast(reason->palette().color(QPalette::WindowText), scheme.palette);
            QVERIFY2(line >= kMinimumTextContrast,
                     qPrintable(failure(scheme.name, QStringLiteral("reason line"), line)));
        }
    }

    // The hint of an empty card ("Add accounts", "Item not found") is text to read, not a mark.
    void anEmptyCardsHintReads() {
        for (const Scheme& scheme : schemes()) {
            QWidget host;
            host.setPalette(scheme.palette);
            auto* empty = new ui::NoDataView("square.grid.2x2", std::string("Add accounts"), &host);
            auto* hint = empty->findChild<QLabel*>(QStringLiteral("noDataHint"));
            // The label is looked up by its object name, so a renamed label stops the test here
            // instead of being dereferenced as null.
            QVERIFY(hint);
            const double ratio =
                worstContrast(hint->palette().color(QPalette::WindowText), scheme.palette);
            QVERIFY2(ratio >= kMinimumTextContrast,
                     qPrintable(failure(scheme.name, QStringLiteral("empty card hint"), ratio)));
        }
    }
};

// The class is defined in a source file, so the code moc generates for it has to be included after
// the class, as the next line does.
TALLYFERN_WIDGET_TEST(PaintedTextContrastTest)
#include "PaintedTextContrastTest.moc"
