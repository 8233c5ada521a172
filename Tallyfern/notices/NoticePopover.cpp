/*
 * Builds each popup as a frame owned by its anchor widget, fills it and shows it in one static
 * call. Both builders construct the popover, add labels and buttons to its layout, and call
 * present() last, since it sizes the popup from its content. The buttons come from addButton(),
 * which records each one and wires its click but leaves placing it to the caller. The returned
 * pointer is good only until the popup closes, because closing schedules its deletion.
 */
#include "Tallyfern/notices/NoticePopover.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/notices/logic/NoticesScreenModel.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {
namespace {

QLabel* textLabel(const QString& text, QWidget* parent, qreal scale) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    return label;
}

} // namespace

// The anchor is the parent as well as the reference for the position, so destroying the button
// takes an open popup with it, along with the closures its buttons hold.
NoticePopover::NoticePopover(QWidget* anchor, int maxWidth)
    : QFrame(anchor, Qt::Popup), m_anchor(anchor), m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("noticePopover"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The press outside that closes the popup must not reach the button and open it again.
    setAttribute(Qt::WA_NoMouseReplay);
    setFrameShape(QFrame::StyledPanel);
    if (maxWidth > 0) {
        setMaximumWidth(maxWidth);
    }
}

QPushButton* NoticePopover::addButton(const QString& title, std::function<void()> action) {
    auto* button = new QPushButton(title, this);
    // close() only schedules the deletion that WA_DeleteOnClose asks for, so the button and this
    // closure, which holds the action, stay alive while the action runs. An empty action, as
    // Cancel passes, just closes.
    connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
        close();
        if (action) {
            action();
        }
    });
    m_buttons.push_back(button);
    return button;
}

void NoticePopover::present() {
    adjustSize();
    // The left edges of popup and anchor line up, with a gap of 4 pixels: under a button 24 high
    // the popup starts at y 28 in the button's coordinates, mapped to the screen because a popup
    // is a top-level window.
    const QPoint below = m_anchor->mapToGlobal(QPoint(0, m_anchor->height() + 4));
    move(below);
    show();
}

NoticePopover* NoticePopover::presentSnoozeChoices(QWidget* anchor, const QString& header,
                                                   const std::vector<std::int64_t>& days,
                                                   std::function<void(std::int64_t)> choose) {
    auto* popover = new NoticePopover(anchor);
    popover->setObjectName(QStringLiteral("snoozePopover"));
    popover->m_layout->setContentsMargins(4, 10, 4, 4);
    popover->m_layout->setSpacing(4);
    auto* title = textLabel(header, popover, 0.9);
    QFont font = title->font();
    font.setWeight(QFont::Medium);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    popover->m_layout->addWidget(title);
    for (const std::int64_t count : days) {
        // Each closure keeps its own copy of `choose` and of its day count, since it outlives this
        // call. `choose` must hold a function: calling an empty one throws.
        QPushButton* button = popover->addButton(qs(notices::snoozeChoiceText(count)),
                                                 [choose, count] { choose(count); });
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("padding: 4px 12px;"));
        popover->m_layout->addWidget(button);
    }
    popover->present();
    return popover;
}

NoticePopover* NoticePopover::presentConfirmation(QWidget* anchor, const Confirmation& confirmation,
                                                  std::function<void()> confirm) {
    auto* popover = new NoticePopover(anchor, confirmation.maxWidth);
    popover->setObjectName(QStringLiteral("confirmPopover"));
    popover->m_layout->setContentsMargins(12, 12, 12, 12);
    popover->m_layout->setSpacing(8);
    auto* question = textLabel(confirmation.question, popover, 0.95);
    question->setObjectName(QStringLiteral("question"));
    if (confirmation.maxWidth > 0) {
        // A wrapped label takes the narrowest width its layout allows; keep the question on as
        // few lines as the popup's width permits.
        const int margins = popover->m_layout->contentsMargins().left() +
                            popover->m_layout->contentsMargins().right();
        // With a width of 260 and margins of 12 on each side, the question gets at most 236. Text
        // 180 wide asks for 182 and stays on one line; text 300 wide asks for 236 and wraps.
        const int natural = question->fontMetrics().horizontalAdvance(confirmation.question);
        question->setWordWrap(true);
        question->setMinimumWidth(std::min(natural + 2, confirmation.maxWidth - margins));
    }
    popover->m_layout->addWidget(question);
    if (!confirmation.hint.isEmpty()) {
        auto* hint = textLabel(confirmation.hint, popover, 0.85);
        hint->setObjectName(QStringLiteral("hint"));
        hint->setWordWrap(true);
        QPalette palette = hint->palette();
        palette.setColor(QPalette::WindowText, secondaryTextColor(*hint));
        hint->setPalette(palette);
        popover->m_layout->addWidget(hint);
    }
    // With Cancel, the two buttons stand in the platform's order, as in a sheet; a lone action
    // sits centred.
    auto* box = confirmation.cancellable ? new QDialogButtonBox(popover) : nullptr;
    if (box) {
        // Cancel is created before the action so that buttons() lists it first, whatever order the
        // box shows them in.
        QPushButton* cancel = popover->addButton(QStringLiteral("Cancel"), {});
        box->addButton(cancel, QDialogButtonBox::RejectRole);
    }
    QPushButton* action = popover->addButton(confirmation.actionTitle, std::move(confirm));
    action->setObjectName(QStringLiteral("confirmButton"));
    if (confirmation.prominent) {
        action->setDefault(true);
        // The destructive flag counts only together with the prominent one; without that the
        // action keeps its plain look.
        if (confirmation.destructive) {
            const QColor red = systemQColor(SystemColor::red);
            action->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; "
                                                 "border-radius: 4px; padding: 3px 10px; }")
                                      .arg(red.name()));
        }
    }
    if (box) {
        box->addButton(action, QDialogButtonBox::AcceptRole);
        popover->m_layout->addWidget(box);
    } else {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(action);
        row->addStretch(1);
        popover->m_layout->addLayout(row);
    }
    popover->present();
    return popover;
}

} // namespace tallyfern::ui
