/*
 * Turns one query over the scope into a coloured figure and, on a left click, a popover that
 * breaks it down. updateContent evaluates the query and keeps the total, thresholds and currency
 * as members. openPopover reads those members and queries nothing itself, so the popover agrees
 * with the figure on the card. A usable popover therefore needs an earlier update that ended in
 * content, which mousePressEvent checks and openPopover does not.
 */
#include "Tallyfern/widgets/AvailableCashWidgetView.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tallyfern::ui {

AvailableCashWidgetView::AvailableCashWidgetView(WidgetSize size, WidgetHostServices services,
                                                 QWidget* parent)
    : KindViewBase(size, std::move(services), parent) {
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_figure = new FitText(TextStyle::figure, body);
    m_figure->setObjectName(QStringLiteral("cashFigure"));
    m_figure->setPlainWhenProminent(true);
    // Only the sidebar size carries its own caption; the trailing stretch keeps figure and caption
    // at the top when the card is taller than both.
    if (size == WidgetSize::sidebar) {
        m_figure->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        column->addWidget(m_figure);
        column->addWidget(styledLabel(QStringLiteral("Available Cash"), TextStyle::caption2,
                                      secondaryTextColor(*this), body));
        column->addStretch(1);
    } else {
        column->addWidget(m_figure);
    }
    setContent(body);
    setCursor(Qt::PointingHandCursor);
}

void AvailableCashWidgetView::updateContent(const DashboardWidget& widget,
                                            const WidgetScopeData& scope) {
    // The total is stored before the empty test, so while a placeholder shows m_total has no rows,
    // and the thresholds and currency still date from the last update with content.
    m_total = availableCashTotal(
        scope.evaluateItems(availableCashQuery(widget, scope.day, scope.currency)));
    if (m_total.rows.empty()) {
        // An account added now would not change a past day, so only a day that is not past gets
        // the hint to add one.
        if (isPastDay(scope.day, today(scope)))
            showPlaceholder({"building.columns", "No data", std::nullopt, false});
        else
            showPlaceholder({"building.columns", "Add account", ItemType::balance, true});
        return;
    }
    m_thresholds = CashThresholds::of(widget);
    m_currency = scope.currency;
    const Decimal amount = m_total.amount();
    m_figure->setText(qtext(WidgetTexts::whole(formatter(), m_currency, amount)));
    // The text comes from the exact decimal; the conversion to double only picks the colour.
    m_figure->setColor(
        toQColor(cashLevelColor(amount.toDouble(), m_thresholds.minimum, m_thresholds.target)));
    showContent();
}

// The tests run left to right, so a popover is built only for a left press while content shows. In
// every other case the event is ignored, and Qt then offers it to the parent widget.
void AvailableCashWidgetView::mousePressEvent(QMouseEvent* event) {
    // A click that opens nothing goes on to what lies under the view (a pinned card's row).
    if (event->button() != Qt::LeftButton || showing() != Showing::content || !openPopover())
        event->ignore();
}

QWidget* AvailableCashWidgetView::openPopover() {
    auto* popover = new WidgetPopover(this, 260);
    popover->setObjectName(QStringLiteral("cashPopover"));
    QVBoxLayout* body = popover->body();
    body->addWidget(
        styledLabel(QStringLiteral("Available Cash"), TextStyle::headline, QColor(), popover));
    QLabel* about = styledLabel(QStringLiteral("Sum of selected cash account balances."),
                                TextStyle::caption, secondaryTextColor(*this), popover);
    about->setWordWrap(true);
    body->addWidget(about);
    // Formats like the card's figure, in the currency of the last update.
    const auto money = [&](const Decimal& amount) {
        return qtext(WidgetTexts::whole(formatter(), m_currency, amount));
    };
    const Decimal amount = m_total.amount();
    // Worked out by the same call as in updateContent, so the total row has the colour of the
    // card's figure.
    const QColor band =
        toQColor(cashLevelColor(amount.toDouble(), m_thresholds.minimum, m_thresholds.target));
    // Without rows both the breakdown and the total row drop out, and the text is followed
    // directly by the legend.
    if (!m_total.rows.empty()) {
        popover->addDivider();
        auto* grid = new QGridLayout;
        grid->setVerticalSpacing(3);
        // Column 3 holds no widget and takes the spare width: dot, name and count stay together on
        // the left while the totals in column 4 line up on the right.
        grid->setColumnStretch(3, 1);
        for (const auto& row : m_total.rows) {
            // Read before anything is added to the row, since the first addWidget raises the
            // count. An empty QGridLayout already reports one row, so the first subtype goes to
            // row 1, the second to row 2, and row 0 stays empty.
            const int line = grid->rowCount();
            grid->addWidget(new Dot(systemQColor(subtypeDotColor(row.subtype)), 7, popover), line,
                            0);
            grid->addWidget(styledLabel(qtext(std::string(displayName(row.subtype))),
                                        TextStyle::caption, secondaryTextColor(*this), popover),
                            line, 1);
            grid->addWidget(styledLabel(qtext(WidgetTexts::countCaption(row.count)),
                                        TextStyle::caption2, tertiaryTextColor(*this), popover),
                            line, 2);
            QLabel* total = styledLabel(money(row.total), TextStyle::caption, QColor(), popover);
            total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(total, line, 4);
        }
        body->addLayout(grid);
        popover->addDivider();
        auto* totalRow = new QHBoxLayout;
        totalRow->addWidget(styledLabel(QStringLiteral("Available Cash"), TextStyle::callout,
                                        QColor(), popover, true));
        totalRow->addStretch(1);
        totalRow->addWidget(styledLabel(money(amount), TextStyle::callout, band, popover, true));
        body->addLayout(totalRow);
    }
    popover->addDivider();
    popover->addBandLegend(cashLegend(formatter(), m_currency, m_thresholds));
    popover->present();
    return popover;
}

} // namespace tallyfern::ui
