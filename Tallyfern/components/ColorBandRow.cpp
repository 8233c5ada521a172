/*
 * Paints a whole choice row by hand and works out how high it must be for a given width. Height
 * and painting both start from shownDetail() and textWidth(), so the room a layout gives matches
 * the text that is drawn. A change to the insets, fonts or line gap has to keep heightForWidth()
 * and paintEvent() in step. The content is set once, in the constructor.
 */
#include "Tallyfern/components/ColorBandRow.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/PlainText.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace tallyfern::ui {

namespace {
constexpr int kTextInset = 14;
constexpr int kChevronSpace = 24;
constexpr int kLineGap = 2;
constexpr int kVerticalPadding = 6;
} // namespace

ColorBandRow::ColorBandRow(Content content, QWidget* parent)
    : QAbstractButton(parent), m_content(std::move(content)) {
    // The row draws its label itself; the button's text names it for search and accessibility
    // and must not make an "&" in it ("Savings & Planning") the mark of a shortcut.
    setText(actionText(m_content.label));
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag a layout would not ask heightForWidth(), and a detail that wraps in a
    // narrow row would not get its second line.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QFont ColorBandRow::labelFont() const {
    QFont f = font();
    f.setWeight(QFont::Medium);
    return f;
}

QFont ColorBandRow::detailFont() const {
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    return f;
}

QFont ColorBandRow::badgeFont() const {
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 0.75);
    f.setBold(true);
    return f;
}

// A row 360 wide with a band of 48 leaves 360 - 48 - 14 - 24 = 274 for text. The floor of 20 keeps
// the width positive in a very narrow row, as line breaking and eliding need.
int ColorBandRow::textWidth(int width) const {
    return std::max(20, width - m_content.bandWidth - kTextInset - kChevronSpace);
}

QString ColorBandRow::shownDetail(int width) const {
    const QFontMetrics metrics(detailFont());
    QTextLayout layout(m_content.detail, detailFont());
    layout.beginLayout();
    QString shown;
    for (int line = 0; line < 2; ++line) {
        QTextLine textLine = layout.createLine();
        // The text is used up, so a short detail ends after one line.
        if (!textLine.isValid())
            break;
        // The line is broken here; its length is known only after the width is set.
        textLine.setLineWidth(textWidth(width));
        const QString part = m_content.detail.mid(textLine.textStart(), textLine.textLength());
        // True only on the second line with text still left over. Eliding then starts from all the
        // remaining text, not just this line's part, so that the ellipsis appears.
        const bool last =
            line == 1 && textLine.textStart() + textLine.textLength() < m_content.detail.size();
        shown += last ? metrics.elidedText(m_content.detail.mid(textLine.textStart()),
                                           Qt::ElideRight, textWidth(width))
                      : part;
    }
    layout.endLayout();
    return shown;
}

int ColorBandRow::heightForWidth(int width) const {
    const QFontMetrics label(labelFont());
    const QFontMetrics detail(detailFont());
    const QRect detailBox = detail.boundingRect(QRect(0, 0, textWidth(width), 1000),
                                                Qt::TextWordWrap, shownDetail(width));
    // Between one and two lines are counted, so a row without detail is as high as one with a
    // single line. The inner maximum guards the division against a zero line spacing.
    const int lines =
        std::min(2, std::max(1, detailBox.height() / std::max(1, detail.lineSpacing())));
    // With a label height of 17 and a line spacing of 14, two lines need 17 + 2 + 28 + 12 = 59,
    // which wins over a minimum of 44.
    const int content =
        label.height() + kLineGap + lines * detail.lineSpacing() + 2 * kVerticalPadding;
    return std::max(m_content.minRowHeight, content);
}

QSize ColorBandRow::sizeHint() const {
    // 360 is only the preferred width; the height is worked out again for the width the row really
    // gets.
    return {360, heightForWidth(360)};
}

void ColorBandRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), isDown() ? quaternaryColor(*this) : quinaryFill(*this));
    const QRect band(0, 0, m_content.bandWidth, height());
    painter.fillRect(band, m_content.color);
    // Twelve off each side leaves a 24 wide space for the symbol in a band of 48.
    drawSymbol(painter, QRectF(band).adjusted(12, 0, -12, 0), m_content.icon, m_content.iconColor);

    const int x = m_content.bandWidth + kTextInset;
    const int width = textWidth(this->width());
    const QFontMetrics label(labelFont());
    const QFontMetrics detail(detailFont());
    const QString detailText = shownDetail(this->width());
    const QRect detailBox =
        detail.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, detailText);
    const int blockHeight = label.height() + kLineGap + detailBox.height();
    // Label and detail are centred as one block: in a row 59 high, a block of 47 starts at 6.
    int y = (height() - blockHeight) / 2;

    painter.setFont(labelFont());
    painter.setPen(palette().color(QPalette::WindowText));
    const QString title = label.elidedText(m_content.label, Qt::ElideRight, width);
    painter.drawText(QRect(x, y, width, label.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (m_content.badge) {
        const QFontMetrics badgeMetrics(badgeFont());
        // Measured from the elided title, so the badge follows the text as drawn.
        const int badgeX = x + label.horizontalAdvance(title) + 6;
        // The box adds 6 on each side of the badge text and 1 above and below, and is centred on
        // the label's line; the radius of half its height rounds the ends fully.
        const QRect badgeBox(badgeX, y + (label.height() - badgeMetrics.height() - 2) / 2,
                             badgeMetrics.horizontalAdvance(*m_content.badge) + 12,
                             badgeMetrics.height() + 2);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(badgeBox), badgeBox.height() / 2.0, badgeBox.height() / 2.0);
        QColor orange = systemQColor(SystemColor::orange);
        QColor tint = orange;
        tint.setAlphaF(0.15f);
        painter.fillPath(capsule, tint);
        painter.setFont(badgeFont());
        // The orange is adjusted to read on its own faint tint.
        painter.setPen(
            readableTextColorOn(orange, tint, palette().color(QPalette::WindowText), *this));
        painter.drawText(badgeBox, Qt::AlignCenter, *m_content.badge);
    }
    y += label.height() + kLineGap;
    painter.setFont(detailFont());
    painter.setPen(secondaryTextColor(*this));
    painter.drawText(QRect(x, y, width, detailBox.height()), Qt::TextWordWrap, detailText);

    // The chevron keeps the detail's pen colour. Its box starts 24 from the right edge and ends 12
    // from it, inside the space textWidth() leaves free, so the text does not run under it.
    QFont chevronFont = detailFont();
    painter.setFont(chevronFont);
    painter.drawText(QRect(this->width() - kChevronSpace, 0, kChevronSpace - 12, height()),
                     Qt::AlignVCenter | Qt::AlignRight, QString::fromUtf8("\u203A"));
}

} // namespace tallyfern::ui
