#include "Tallyfern/components/TagChipBadge.h"

#include "Tallyfern/components/BadgePalette.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/TagIconBadge.h"
#include "Tallyfern/components/logic/TagBadgeModel.h"

#include <QPainter>
#include <QPainterPath>

namespace tallyfern::ui {

TagChipBadge::TagChipBadge(std::string name, TagIcon icon, ColorSetting color, QWidget* parent)
    : QWidget(parent), m_name(std::move(name)), m_icon(std::move(icon)), m_color(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TagChipBadge::setEmphasised(bool emphasised) {
    m_emphasised = emphasised;
    update();
}

QString TagChipBadge::text() const {
    return QString::fromStdString(tagChipText(m_name, m_icon).text);
}

QFont TagChipBadge::chipFont() const {
    QFont scaled = font();
    scaled.setPointSizeF(font().pointSizeF() * 0.75);
    return scaled;
}

QSize TagChipBadge::sizeHint() const {
    const QFontMetrics metrics(chipFont());
    const TagChipText chip = tagChipText(m_name, m_icon);
    int width = metrics.horizontalAdvance(QString::fromStdString(chip.text));
    if (chip.symbol) {
        width += metrics.height() + metrics.horizontalAdvance(QLatin1Char(' '));
    }
    // The capsule leaves an eighth of the text's height around it.
    const int margin = std::max(2, metrics.height() / 4);
    return {width + 2 * margin + metrics.height() / 2, metrics.height() + margin};
}

void TagChipBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    const QColor label = palette().color(QPalette::WindowText);
    if (m_emphasised) {
        painter.strokePath(capsule, QPen(label, 1));
    } else {
        const QColor chip = m_color == ColorSetting::primary
                                ? palette().color(QPalette::PlaceholderText)
                                : badgeColor(m_color, palette());
        painter.fillPath(capsule, quaternaryTint(chip));
    }
    const TagChipText chip = tagChipText(m_name, m_icon);
    const QFont font = chipFont();
    const QFontMetrics metrics(font);
    const QString text = QString::fromStdString(chip.text);
    int contentWidth = metrics.horizontalAdvance(text);
    const int symbolSide = metrics.height() - 2;
    if (chip.symbol) {
        contentWidth += symbolSide + metrics.horizontalAdvance(QLatin1Char(' '));
    }
    qreal x = (width() - contentWidth) / 2.0;
    if (chip.symbol) {
        const QRectF target(x, (height() - symbolSide) / 2.0, symbolSide, symbolSide);
        painter.drawPixmap(
            target,
            symbolPixmap(*chip.symbol, QSize(symbolSide, symbolSide), label, devicePixelRatioF()),
            QRectF());
        x += symbolSide + metrics.horizontalAdvance(QLatin1Char(' '));
    }
    painter.setFont(font);
    painter.setPen(label);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
}

QWidget* makeInlineTagBadge(const Tag& tag, bool prominent, QWidget* parent) {
    if (tag.kind.isLabel()) {
        return new TagChipBadge(tag.name, tag.icon, tag.color, parent);
    }
    return new TagIconBadge(tag, prominent, parent);
}

} // namespace tallyfern::ui
