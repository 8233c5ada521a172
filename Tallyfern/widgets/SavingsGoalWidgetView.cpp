#include "Tallyfern/widgets/SavingsGoalWidgetView.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/ProgressRing.h"
#include "Tallyfern/widgets/logic/ItemSummaryFigures.h"
#include "Tallyfern/widgets/logic/SavingsGoalFigures.h"
#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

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
    m_ring = new ProgressRing(0, ringColor(), std::nullopt, 0.96, body);
    m_ring->setObjectName(QStringLiteral("savingsGoalRing"));
    m_ring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* center = new QVBoxLayout(m_ring);
    center->setSpacing(0);
    center->addStretch(1);
    // The amount shrinks to stay whole inside a small ring.
    const TextStyle amountStyle = compact ? TextStyle::caption : TextStyle::headline;
    m_amount = new FitText(amountStyle, m_ring);
    m_amount->setFont(widgetFont(*m_amount, amountStyle, true));
    m_amount->setObjectName(QStringLiteral("savingsGoalAmount"));
    center->addWidget(m_amount);
    m_target = styledLabel({}, TextStyle::caption2, secondaryTextColor(*this), m_ring);
    m_target->setAlignment(Qt::AlignCenter);
    m_target->setVisible(!compact);
    center->addWidget(m_target);
    center->addStretch(1);
    m_minus = stepButton(body, compact);
    m_minus->setObjectName(QStringLiteral("savingsGoalMinus"));
    m_plus = stepButton(body, compact);
    m_plus->setObjectName(QStringLiteral("savingsGoalPlus"));
    if (compact) {
        m_minus->setText(QStringLiteral("\u2212"));
        m_plus->setText(QStringLiteral("+"));
        auto* row = new QHBoxLayout(body);
        row->setContentsMargins(2, 2, 2, 2);
        row->setSpacing(0);
        row->addWidget(m_minus);
        row->addWidget(m_ring, 1);
        row->addWidget(m_plus);
    } else {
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
    m_target->setText(QStringLiteral("of ") +
                      qtext(WidgetTexts::whole(formatter(), m_currency, m_goal)));
    showAmounts();
    showContent();
}

void SavingsGoalWidgetView::showAmounts() {
    const Decimal current = m_optimistic.value_or(m_recorded);
    m_amount->setText(qtext(WidgetTexts::whole(formatter(), m_currency, current)));
    m_ring->setFraction(savingsGoalProgress(current, m_goal));
}

void SavingsGoalWidgetView::press(bool plus) {
    const Decimal current = m_optimistic.value_or(m_recorded);
    const Decimal next = savingsGoalPress(current, m_step, plus);
    m_optimistic = next;
    showAmounts();
    if (m_updateBalance)
        m_updateBalance(m_itemId, balanceToStore(m_subtype, next));
}

} // namespace tallyfern::ui
