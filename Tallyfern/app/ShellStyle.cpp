#include "Tallyfern/app/ShellStyle.h"

#include <QApplication>
#include <QStyleOptionToolButton>

namespace tallyfern::ui {
namespace {

// A tool button that shows its icon with its text beside it. The platform style draws that icon
// against the frame's left edge and the text against its right edge; such buttons get an inset.
bool hasIconBesideText(const QStyleOption* option) {
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    return button && button->toolButtonStyle == Qt::ToolButtonTextBesideIcon &&
           !button->icon.isNull() && !button->text.isEmpty();
}

} // namespace

ShellStyle::ShellStyle() = default;

QSize ShellStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                   const QSize& contentsSize, const QWidget* widget) const {
    QSize size = QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    if (type == CT_ToolButton && hasIconBesideText(option)) {
        size.rwidth() += 2 * kIconAndTextInset + kIconAndTextGap;
    }
    return size;
}

void ShellStyle::drawControl(ControlElement element, const QStyleOption* option,
                             QPainter* painter, const QWidget* widget) const {
    if (element == CE_ToolButtonLabel && hasIconBesideText(option)) {
        QStyleOptionToolButton inset = *qstyleoption_cast<const QStyleOptionToolButton*>(option);
        // The icon is centred in a box of the icon size: a wider box moves the text away from it.
        inset.rect.adjust(kIconAndTextInset - kIconAndTextGap / 2, 0, -kIconAndTextInset, 0);
        inset.iconSize.rwidth() += kIconAndTextGap;
        QProxyStyle::drawControl(element, &inset, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void installShellStyle() {
    QApplication::setStyle(new ShellStyle);
}

} // namespace tallyfern::ui
