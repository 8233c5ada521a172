/*
 * Fills a figure and a caption from two queries over the same scope, one for the total and one for
 * the reinvested payments. It keeps no figures between updates, so each update computes both anew.
 * The constructor lays the card out by size and updateContent follows the same split: the
 * sidebar's caption line is always filled, while the other sizes hide it when there is nothing to
 * say.
 */
#include "Tallyfern/widgets/InvestmentsWidgetView.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/widgets/logic/InvestmentFigures.h"
#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tallyfern::ui {

InvestmentsWidgetView::InvestmentsWidgetView(WidgetSize size, WidgetHostServices services,
                                             QWidget* parent)
    : KindViewBase(size, std::move(services), parent) {
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    m_figure = new FitText(TextStyle::figure, body);
    m_figure->setObjectName(QStringLiteral("investmentsFigure"));
    // The caption holds a figure too ("Reinvesting $1,404/yr"): at the small font already, it
    // elides where the card is too narrow for it.
    m_caption = new FitText(TextStyle::caption2, body);
    m_caption->setColor(secondaryTextColor(*this));
    m_caption->setObjectName(QStringLiteral("investmentsCaption"));
    // In the sidebar the lines sit at the top left; elsewhere equal stretches above and below
    // centre them.
    if (size == WidgetSize::sidebar) {
        column->setSpacing(0);
        m_figure->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        column->addWidget(m_figure);
        column->addWidget(m_caption);
        column->addStretch(1);
    } else {
        column->setSpacing(2);
        column->addStretch(1);
        column->addWidget(m_figure);
        m_caption->setAlignment(Qt::AlignCenter);
        column->addWidget(m_caption);
        column->addStretch(1);
    }
    setContent(body);
}

void InvestmentsWidgetView::updateContent(const DashboardWidget& widget,
                                          const WidgetScopeData& scope) {
    // Asks whether there are investments, not whether they are worth anything, so holdings with a
    // total of zero still show a figure.
    if (!scope.hasInvestmentItems()) {
        if (isPastDay(scope.day, today(scope)))
            showPlaceholder({"chart.line.uptrend.xyaxis", "No data", std::nullopt, false});
        else
            showPlaceholder(
                {"chart.line.uptrend.xyaxis", "Add investments", ItemType::investment, true});
        return;
    }
    const Decimal total =
        scalarOrZero(scope.evaluateItems(investmentTotalQuery(widget, scope.day, scope.currency)));
    const Decimal reinvesting =
        scalarOrZero(scope.evaluateItems(reinvestmentQuery(widget, scope.day, scope.currency)));
    m_figure->setText(qtext(WidgetTexts::whole(formatter(), scope.currency, total)));
    // Empty when there is no reinvestment line to show; the two sizes treat that differently
    // below.
    const auto line = reinvestmentText(formatter(), scope.currency, reinvesting);
    if (size() == WidgetSize::sidebar) {
        m_caption->setText(line ? qtext(*line) : QStringLiteral("Investments"));
    } else {
        m_caption->setText(line ? qtext(*line) : QString());
        // A hidden label takes no room in the layout, so the figure alone is centred.
        m_caption->setVisible(line.has_value());
    }
    showContent();
}

} // namespace tallyfern::ui
