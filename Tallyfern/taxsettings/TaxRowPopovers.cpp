/*
 * Shows two small popups, one to edit a line of text and one to confirm a deletion, and places
 * them, or another popup, next to an anchor widget. Each popover is built once and can be
 * presented repeatedly: present() prepares it, presentBelow() sizes, positions and shows it, and
 * only then is the focus set. A confirming choice hides the popover before its callback runs,
 * while Cancel only hides it. Placement works in global coordinates and must measure the popup
 * before it can decide on which side of the anchor it goes.
 */
#include "Tallyfern/taxsettings/TaxRowPopovers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {

namespace {

QLabel* headline(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The row has no parent yet; the addLayout() call that receives it takes ownership, while the
// buttons stay children of the popover.
QHBoxLayout* buttonRow(QPushButton* leading, QPushButton* trailing) {
    auto* row = new QHBoxLayout;
    row->addWidget(leading);
    row->addStretch(1);
    row->addWidget(trailing);
    return row;
}

} // namespace

void presentBelow(QFrame& popup, QWidget& anchor, QScrollArea* scroller) {
    if (const QScreen* screen = anchor.screen()) {
        presentBelowWithin(popup, anchor, screen->availableGeometry(), scroller);
        return;
    }
    // Without a screen there is no area to keep the popup in, so it is simply centred under the
    // anchor.
    popup.adjustSize();
    popup.move(anchor.mapToGlobal(QPoint(anchor.width() / 2 - popup.width() / 2, anchor.height())));
    popup.show();
}

void presentBelowWithin(QFrame& popup, QWidget& anchor, const QRect& area, QScrollArea* scroller) {
    if (scroller && scroller->widget()) {
        // The scroller first takes its content's whole size; when that makes the popup taller
        // than the area, it gives up the difference and shows its vertical bar, widened by the
        // bar (and a gap before it, on the right of the content's layout) so that the content
        // keeps its width.
        constexpr int kBarGap = 6;
        QLayout* layout = scroller->widget()->layout();
        const auto gapOnTheRight = [layout](int gap) {
            if (layout) {
                QMargins margins = layout->contentsMargins();
                margins.setRight(gap);
                layout->setContentsMargins(margins);
            }
        };
        // An earlier presentation may have left the gap in place. It is cleared before measuring,
        // or it would count as part of the content's width.
        gapOnTheRight(0);
        const QSize content = scroller->widget()->sizeHint();
        scroller->setFixedSize(content);
        popup.adjustSize();
        // With 900 of content, 60 of title and margins and an area 800 high, the popup measures
        // 960 and the excess is 160. The scroller shrinks to 740, which makes the popup exactly
        // 800 high.
        const int excess = popup.height() - area.height();
        if (excess > 0) {
            gapOnTheRight(kBarGap);
            scroller->setFixedSize(
                content.width() + kBarGap + scroller->verticalScrollBar()->sizeHint().width(),
                std::max(0, content.height() - excess));
        }
    }
    // The scroller may just have changed size, and a popup without one has not been measured yet;
    // the position below depends on the final size.
    popup.adjustSize();
    // Centred on the anchor: with an anchor 100 wide and a popup 260 wide, the offset is 50 - 130,
    // so the popup starts 80 to the left of the anchor.
    QPoint at = anchor.mapToGlobal(QPoint(anchor.width() / 2 - popup.width() / 2, anchor.height()));
    // std::clamp needs an upper bound that is not below the lower one. The inner max ensures this
    // for a popup wider than the area, which is then aligned with the area's left edge.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup.width())));
    // Below the anchor, or above it when there is more room there; either way the top stays in
    // the area, so that a popover taller than the area keeps its title and first rows in view.
    const int anchorTop = anchor.mapToGlobal(QPoint(0, 0)).y();
    // In an area from 0 to 799, an anchor at 600 that is 30 high puts a popup of 200 at 630,
    // ending at 830. There is 600 above and 169 below, so it moves up to 400.
    if (at.y() + popup.height() > area.bottom() && anchorTop - area.top() > area.bottom() - at.y()) {
        at.setY(anchorTop - popup.height());
    }
    // QRect::bottom() is the last row inside the area, hence the + 1. A popup of 900 in an area of
    // 800 from 0 would get -100 here, and the outer max brings it back to 0.
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - popup.height())));
    popup.move(at);
    popup.show();
}

LabelEditPopover::LabelEditPopover(const QString& title, const QString& placeholder,
                                   std::function<void(const QString&)> onSave, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_onSave(std::move(onSave)) {
    setObjectName(QStringLiteral("labelEditPopover"));
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(260);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(headline(title, this));
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(placeholder);
    m_field->setFixedWidth(220);
    layout->addWidget(m_field, 0, Qt::AlignHCenter);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setAutoDefault(false);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setDefault(true);
    layout->addLayout(buttonRow(m_cancel, m_save));
    connect(m_field, &QLineEdit::returnPressed, this, &LabelEditPopover::save);
    connect(m_save, &QPushButton::clicked, this, &LabelEditPopover::save);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::hide);
}

void LabelEditPopover::present(QWidget* anchor, const QString& label) {
    // The popover is reused, so text left from a cancelled edit is replaced each time. Selecting
    // it all lets typing overwrite the old label at once.
    m_field->setText(label);
    m_field->selectAll();
    presentBelow(*this, *anchor);
    m_field->setFocus();
}

void LabelEditPopover::save() {
    if (!isVisible()) {
        return; // Return and the default button both answer one press
    }
    const QString text = m_field->text();
    // Hiding comes before the callback, so a second call for the same key press stops at the
    // visibility check and the text is reported once. The text is copied first, and nothing of the
    // popover is used after the callback.
    hide();
    m_onSave(text);
}

DeleteConfirmPopover::DeleteConfirmPopover(const QString& message, std::function<void()> onDelete,
                                           QWidget* parent)
    : QFrame(parent, Qt::Popup), m_onDelete(std::move(onDelete)) {
    setObjectName(QStringLiteral("deleteConfirmPopover"));
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(220);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    m_message = headline(message, this);
    layout->addWidget(m_message);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    for (QPushButton* button : {m_cancel, m_delete}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    QPalette destructive = m_delete->palette();
    destructive.setColor(QPalette::ButtonText, QColor(0xc4, 0x1e, 0x1e));
    m_delete->setPalette(destructive);
    layout->addLayout(buttonRow(m_cancel, m_delete));
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_delete, &QPushButton::clicked, this, [this] {
        // The popup is closed before the callback, which may remove the very row that owns it.
        hide();
        m_onDelete();
    });
}

void DeleteConfirmPopover::present(QWidget* anchor) {
    presentBelow(*this, *anchor);
    // Focus starts on Cancel, so pressing Space right after opening keeps the record.
    m_cancel->setFocus();
}

} // namespace tallyfern::ui
