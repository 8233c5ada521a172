#include "Tallyfern/components/SheetTitle.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"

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
    const int side = fontMetrics().height();
    m_icon->setPixmap(
        symbolPixmap(symbol, QSize(side, side), qColorOf(color), devicePixelRatioF()));
    layout->addWidget(m_icon);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("sheetTitleText"));
    m_title->setTextFormat(Qt::PlainText);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, secondaryTextColor(*this));
    m_title->setPalette(palette);
    layout->addWidget(m_title);
    layout->addStretch(1);
    if (accessory) {
        layout->addWidget(accessory);
    }
}

} // namespace tallyfern::ui
