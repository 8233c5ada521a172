/*
 * Draws an item's recorded amount against a goal as a ring and lets two buttons step it.
 * updateContent copies what it needs from the scope into members, showAmounts turns them into
 * texts and a ring fraction, and fitTextsToRing fits the texts to the ring's hole. A press shows
 * its result through m_optimistic before handing it to the host, and updateContent drops that
 * value once the record or the item changes. The constructor sets m_body and m_column only for the
 * small and sidebar sizes, and later code takes a non-null m_body as the sign of that layout.
 */
#include "Tallyfern/widgets/SavingsGoalWidgetView.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/ProgressRing.h"
#include "Tallyfern/components/logic/ProgressRingGeometry.h"
#include "Tallyfern/widgets/logic/ItemSummaryFigures.h"
#include "Tallyfern/widgets/logic/SavingsGoalFigures.h"
#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tallyfern::ui {

namespace {

// The tip of the ring casts its shadow from this fraction on.
constexpr double kShadowThreshold = 0.96;
// The small card's margin around its row of buttons and ring.
constexpr int kCompactInset = 2;

// The width of the ring's hole at the edge of a text block `block` high centred in it.
double holeChord(double diameter, int block) {
    const auto ring =
        ProgressRingGeometry::make(0, std::nullopt, kShadowThreshold, diameter, diameter);
    const double radius = std::max(0.0, ring.diameter / 2 - ring.lineWidth);
    // Half the block's height, but never more than the hole's radius, which would put a negative
    // number under the root. A radius of 50 and a block of 60 give a reach of 30 and a chord of 2
    // * sqrt(2500 - 900) = 80; a block of 100 or more gives 0.
    const double reach = std::min(radius, block / 2.0);
    return 2 * std::sqrt(radius * radius - reach * reach);
}

// The card is drawn a little less saturated than the system blue.
QColor ringColor() {
    QColor blue = systemQColor(SystemColor::blue);
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    blue.getHslF(&hue, &saturation, &lightness, &alpha);
    return QColor::fromHslF(hue, saturation * 0.7f, lightness, alpha);
}

QPushButton* stepButton(QWidget* parent, bool compact) {
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    if (compact) {
        button->setFixedSize(24, 24);
        QFont font = widgetFont(*button, TextStyle::body, true);
        button->setFont(font);
    } else {
        button->setFont(widgetFont(*button, TextStyle::caption));
        button->setStyleSheet(QStringLiteral(
            "QPushButton { background: rgba(128,128,128,0.16); border: none; border-radius: 4px;"
            " padding: 2px 8px; }"));
    }
    return button;
}

} // namespace

SavingsGoalWidgetView::SavingsGoalWidgetView(WidgetSize size, WidgetHostServices services,
                                             QWidget* parent)
    : KindViewBase(size, std::move(services), parent) {
    const bool compact = size == WidgetSize::small || size == WidgetSize::sidebar;
    auto* body = new QWidget(this);
    m_ring = new ProgressRing(0, ringColor(), std::nullopt, kShadowThreshold, body);
    m_ring->setObjectName(QStringLiteral("savingsGoalRing"));
    m_ring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_center = new QVBoxLayout(m_ring);
    m_center->setSpacing(0);
    // The stretches on both sides centre the block. This one is index 0, so the amount stands at
    // index 1, where placeAmountInRing puts it back.
    m_center->addStretch(1);
    // The amount shrinks to stay whole inside a small ring, then shows in thousands.
    const TextStyle amountStyle = compact ? TextStyle::caption : TextStyle::headline;
    m_amount = new FitText(amountStyle, m_ring);
    m_amount->setFont(widgetFont(*m_amount, amountStyle, true));
    m_amount->setObjectName(QStringLiteral("savingsGoalAmount"));
    m_center->addWidget(m_amount);
    m_target = new FitText(TextStyle::caption2, m_ring);
    m_target->setObjectName(QStringLiteral("savingsGoalTarget"));
    m_target->setColor(secondaryTextColor(*this));
    m_target->setVisible(!compact);
    m_center->addWidget(m_target);
    m_center->addStretch(1);
    m_minus = stepButton(body, compact);
    m_minus->setObjectName(QStringLiteral("savingsGoalMinus"));
    m_plus = stepButton(body, compact);
    m_plus->setObjectName(QStringLiteral("savingsGoalPlus"));
    if (compact) {
        m_minus->setText(QStringLiteral("\u2212"));
        m_plus->setText(QStringLiteral("+"));
        m_body = body;
        m_column = new QVBoxLayout(body);
        m_column->setContentsMargins(kCompactInset, kCompactInset, kCompactInset, kCompactInset);
        m_column->setSpacing(0);
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(m_minus);
        row->addWidget(m_ring, 1);
        row->addWidget(m_plus);
        m_column->addLayout(row, 1);
        // The body is watched rather than the ring, whose height also changes when the amount
        // moves under it.
        body->installEventFilter(this);
    } else {
        m_ring->installEventFilter(this);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(4, 4, 4, 4);
        column->setSpacing(6);
        column->addWidget(m_ring, 1);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        buttons->addStretch(1);
        buttons->addWidget(m_minus);
        buttons->addWidget(m_plus);
        buttons->addStretch(1);
        column->addLayout(buttons);
    }
    setContent(body);
    connect(m_plus, &QPushButton::clicked, this, [this] { press(true); });
    connect(m_minus, &QPushButton::clicked, this, [this] { press(false); });
}

void SavingsGoalWidgetView::updateContent(const DashboardWidget& widget,
                                          const WidgetScopeData& scope) {
    const ItemSnapshotRef item = scope.item(widget.itemId);
    if (!item) {
        if (isPastDay(scope.day, today(scope)))
            showPlaceholder({"clock.badge.xmark", "Not available", std::nullopt, false});
        else
            showPlaceholder({"target", "Item not found", std::nullopt, false});
        return;
    }
    const Decimal recorded = savingsGoalRecorded(*item);
    // A pressed amount stays on show while updates still carry the old record: with 500 recorded
    // and 600 shown after a press, another update with 500 keeps 600, and one with 600 clears it.
    // A change of item clears it too. The test needs the old m_recorded and m_itemId, so it comes
    // before they are replaced.
    if (recorded != m_recorded || item->itemId() != m_itemId)
        m_optimistic.reset(); // the write reached the document
    m_recorded = recorded;
    m_itemId = item->itemId();
    m_subtype = item->subtype();
    m_currency = item->currency();
    const SavingsGoal goal = SavingsGoal::of(widget);
    m_goal = goal.target;
    m_step = goal.step;
    m_updateBalance = scope.updateBalance;
    const bool compact = size() == WidgetSize::small || size() == WidgetSize::sidebar;
    // Serves only the button labels; presses use m_step from SavingsGoal::of, so a new default
    // here would not change what a press adds.
    const double step = widget.increment.value_or(100);
    if (compact) {
        m_minus->setToolTip(qtext(savingsGoalStepLabel(formatter(), m_currency, step, false)));
        m_plus->setToolTip(qtext(savingsGoalStepLabel(formatter(), m_currency, step, true)));
    } else {
        m_minus->setText(qtext(savingsGoalStepLabel(formatter(), m_currency, step, false)));
        m_plus->setText(qtext(savingsGoalStepLabel(formatter(), m_currency, step, true)));
    }
    m_minus->setVisible(static_cast<bool>(m_updateBalance));
    m_plus->setVisible(static_cast<bool>(m_updateBalance));
    m_target->setText(
        QStringLiteral("of ") + qtext(WidgetTexts::whole(formatter(), m_currency, m_goal)),
        QStringLiteral("of ") + qtext(WidgetTexts::compact(formatter(), m_currency, m_goal)));
    showAmounts();
    showContent();
}

void SavingsGoalWidgetView::showAmounts() {
    const Decimal current = m_optimistic.value_or(m_recorded);
    m_amount->setText(qtext(WidgetTexts::whole(formatter(), m_currency, current)),
                      qtext(WidgetTexts::compact(formatter(), m_currency, current)));
    m_ring->setFraction(savingsGoalProgress(current, m_goal));
    // A new amount can be wider or narrower without any resize, so the fit is worked out again
    // here.
    fitTextsToRing();
}

void SavingsGoalWidgetView::press(bool plus) {
    // Starts from the amount on show, so a second press before the record catches up builds on the
    // first instead of repeating it.
    const Decimal current = m_optimistic.value_or(m_recorded);
    const Decimal next = savingsGoalPress(current, m_step, plus);
    // Set before the write: if the host answers with updateContent during the call, the value is
    // already there to be dropped.
    m_optimistic = next;
    showAmounts();
    if (m_updateBalance)
        m_updateBalance(m_itemId, balanceToStore(m_subtype, next));
}

bool SavingsGoalWidgetView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_ring || watched == m_body) && event->type() == QEvent::Resize) {
        fitTextsToRing();
    }
    return KindViewBase::eventFilter(watched, event);
}

// The texts take the width of the hole at the edge of their block farthest from the centre, so
// that no glyph runs onto the ring's line. On the small card an amount that fits there neither
// whole nor in thousands goes under the ring, across the card, rather than be elided.
void SavingsGoalWidgetView::fitTextsToRing() {
    int block = m_amount->sizeHint().height();
    // isVisibleTo asks whether the target would show along with the ring; isVisible would be false
    // until the card itself is on screen, and the block would come out too low.
    if (m_target->isVisibleTo(m_ring)) {
        block += m_target->sizeHint().height();
    }
    if (m_body) {
        // The ring's size with the amount inside it: the row takes the card's whole height.
        const int tall = m_body->height() - 2 * kCompactInset;
        // Measured on the body's height, since the ring itself is shorter while the amount lies
        // under it; by that size an amount that would fit inside might never return. A body 60
        // high gives 56, and with a ring 80 wide the smaller 56 counts.
        const double room = holeChord(std::min(m_ring->width(), tall), block);
        placeAmountInRing(m_amount->fitsWidth(static_cast<int>(room)));
    }
    const double room = holeChord(std::min(m_ring->width(), m_ring->height()), block);
    // Rounded up so the texts get no more than the hole: a ring 100 wide with 71 of room has 14.5
    // on each side, which becomes 15 and leaves 70.
    const int side = std::max(0, static_cast<int>(std::ceil((m_ring->width() - room) / 2)));
    m_center->setContentsMargins(side, 0, side, 0);
}

void SavingsGoalWidgetView::placeAmountInRing(bool inRing) {
    QWidget* host = inRing ? static_cast<QWidget*>(m_ring) : m_body;
    if (m_amount->parentWidget() == host) {
        return;
    }
    (inRing ? static_cast<QLayout*>(m_column) : m_center)->removeWidget(m_amount);
    m_amount->setParent(host);
    if (inRing) {
        m_center->insertWidget(1, m_amount);
    } else {
        m_column->addWidget(m_amount);
    }
    // setParent hides a widget, even one that was showing, so it has to be shown again.
    m_amount->show();
}

} // namespace tallyfern::ui
