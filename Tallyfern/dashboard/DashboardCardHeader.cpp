/*
 * Shows a symbol beside a title that is shortened to the room it gets. The full title stays in
 * m_title, and refresh() derives the visible text, tooltip, colour and pixmap from the stored
 * values. It can be repeated freely, so construction, a new title, a resize and a palette change
 * simply call it again.
 */
#include "Tallyfern/dashboard/DashboardCardHeader.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/components/SymbolIcon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace tallyfern::ui {

DashboardCardHeader::DashboardCardHeader(const QString& title, const std::string& iconName,
                                         QWidget* accessory, QWidget* parent)
    : QWidget(parent), m_title(title), m_iconName(iconName), m_accessory(accessory) {
    setObjectName(QStringLiteral("cardHeader"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    m_icon = new QLabel(this);
    layout->addWidget(m_icon);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("cardTitle"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setMinimumWidth(0);
    // The layout ignores the width the text would like, so a long title cannot widen the card and
    // the label can shrink as far as needed.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont caption = m_label->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.9);
    m_label->setFont(caption);
    // The title elides whenever its room changes, also when the header keeps its own width.
    m_label->installEventFilter(this);
    layout->addWidget(m_label, 1);
    if (m_accessory) {
        // As a child of the header the accessory is deleted along with it.
        m_accessory->setParent(this);
        layout->addWidget(m_accessory);
    }
    refresh();
}

void DashboardCardHeader::setTitle(const QString& title, const std::string& iconName) {
    if (title == m_title && iconName == m_iconName) {
        return;
    }
    m_title = title;
    m_iconName = iconName;
    refresh();
}

void DashboardCardHeader::refresh() {
    const QColor secondary = secondaryTextColor(*this);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, secondary);
    m_label->setPalette(palette);
    m_label->setToolTip(plainToolTip(m_title));
    m_icon->setPixmap(symbolPixmap(m_iconName, QSize(13, 13), secondary, devicePixelRatioF()));
    // Glyphs may reach a pixel or two past their advance: keep them inside the label.
    const int room = std::max(0, m_label->contentsRect().width() - 3);
    const QString shown =
        room > 0 ? m_label->fontMetrics().elidedText(m_title, Qt::ElideRight, room) : m_title;
    // Setting text can trigger a new layout, so equal text is not set again.
    if (m_label->text() != shown) {
        m_label->setText(shown);
    }
}

// The label already has its new width when this filter sees the event. The event is then passed
// on, so the label still handles it.
bool DashboardCardHeader::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_label && event->type() == QEvent::Resize) {
        refresh();
    }
    return QWidget::eventFilter(watched, event);
}

// A larger margin narrows the label, and its resize event brings the title up to date.
void DashboardCardHeader::setTrailingRoom(int room) {
    layout()->setContentsMargins(0, 0, room, 0);
}

void DashboardCardHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refresh();
}

void DashboardCardHeader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refresh();
    }
}

} // namespace tallyfern::ui
