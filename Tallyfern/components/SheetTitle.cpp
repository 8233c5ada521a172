/*
 * Lays out a sheet's heading as icon, title and optional trailing control in one horizontal layout
 * that the constructor installs on the widget. The setters then change that row in place, reaching
 * the layout through layout(). The heading font, derived from the widget's own font, styles the
 * title and also gives the icon its side length, so the two match in height.
 */
#include "Tallyfern/components/SheetTitle.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

namespace tallyfern::ui {

SheetTitle::SheetTitle(const QString& title, const std::string& symbol, ColorSetting color,
                       QWidget* accessory, QWidget* parent)
    : QWidget(parent), m_accessory(accessory) {
    setObjectName(QStringLiteral("sheetTitle"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kInsets);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("sheetTitleIcon"));
    // Needs m_icon to exist already, since setSymbol writes the pixmap into it.
    setSymbol(symbol, color);
    layout->addWidget(m_icon);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("sheetTitleText"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(headingFont(font()));
    layout->addWidget(m_title, 1);
    if (accessory) {
        layout->addWidget(accessory);
    }
}

void SheetTitle::setTitle(const QString& title) {
    m_title->setText(title);
}

void SheetTitle::setSymbol(const std::string& symbol, ColorSetting color) {
    const int side = QFontMetrics(headingFont(font())).height();
    m_icon->setPixmap(
        symbolPixmap(symbol, QSize(side, side), qColorOf(color), devicePixelRatioF()));
}

void SheetTitle::setAccessory(QWidget* accessory) {
    if (m_accessory == accessory) {
        return;
    }
    // The old control leaves the layout and loses its parent at once, so the row no longer manages
    // it while its deletion is pending.
    if (m_accessory) {
        m_accessory->hide();
        layout()->removeWidget(m_accessory);
        m_accessory->setParent(nullptr);
        m_accessory->deleteLater();
    }
    m_accessory = accessory;
    if (accessory) {
        accessory->setParent(this);
        layout()->addWidget(accessory);
        accessory->show();
    }
}

void SheetTitle::setLeadingControl(QWidget* control) {
    control->setParent(this);
    // The cast holds because the constructor installs a QHBoxLayout. Index 0 puts a later control
    // before an earlier one.
    static_cast<QHBoxLayout*>(layout())->insertWidget(0, control);
}

QFont headingFont(const QFont& font) {
    QFont heading = font;
    // A 12 point font gives a 15 point heading.
    heading.setPointSizeF(font.pointSizeF() * 1.25);
    heading.setBold(true);
    return heading;
}

} // namespace tallyfern::ui
