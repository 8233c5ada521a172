/*
 * Builds the label styles in layers, each starting from a simpler one and changing its font or
 * palette, so the plain-text format set in plainLabel reaches them all.
 */
#include "Tallyfern/item/DetailStyle.h"

#include <QPalette>
#include <QVBoxLayout>

namespace tallyfern::ui {

QFont titleFont(int level) {
    QFont font;
    // A font sized in pixels reports a point size of -1, so 10 stands in. From a base of 10,
    // levels 1, 2 and 3 come out at 18, 15 and 13.
    const qreal base = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
    font.setPointSizeF(base + (level == 1 ? 8 : level == 2 ? 5 : 3));
    font.setWeight(level == 3 ? QFont::DemiBold : QFont::Normal);
    return font;
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* headline(const QString& text, QWidget* parent) {
    auto* label = plainLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel* secondaryLabel(const QString& text, QWidget* parent) {
    auto* label = plainLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
    return label;
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = secondaryLabel(text, parent);
    QFont font = label->font();
    // With no point size to reduce, 9 is used, one below titleFont's fallback of 10.
    font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() - 1 : 9);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

QString cardStyleSheet() {
    // The selector goes by object name, so only a frame named paymentCard gets the look.
    return QStringLiteral("QFrame#paymentCard { background: rgba(127,127,127,0.10);"
                          " border-radius: 8px; }");
}

QVBoxLayout* sectionLayout(QWidget* owner, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace tallyfern::ui
