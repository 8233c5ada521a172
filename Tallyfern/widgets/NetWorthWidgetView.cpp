/*
 * Shows total worth as one figure, in a layout chosen once by card size in the constructor. Only
 * the medium card has the breakdown list and the sparkline, so both pointers stay null on the
 * others and are tested before use. An update stores the breakdown and currency, then feeds the
 * figure, the list and the sparkline; a left click builds a popover from those same stored values.
 * The list paints itself and decides at each paint how many rows and which amount format fit its
 * size.
 */
#include "Tallyfern/widgets/NetWorthWidgetView.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SparklineView.h"
#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

constexpr int kDot = 7;
constexpr int kDotGap = 6;
constexpr int kColumnGap = 10;
constexpr int kRowGap = 4;

QString subtypeName(ItemSubtype subtype) {
    return qtext(std::string(displayName(subtype)));
}

} // namespace

BreakdownList::BreakdownList(QWidget* parent) : QWidget(parent) {
    // The caption font is set on the widget itself, so font() gives the same metrics for size
    // hints, fitting and painting.
    setFont(widgetFont(*this, TextStyle::caption));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void BreakdownList::setGroups(std::vector<SubtypeGroup> groups, Currency currency) {
    // Equal data causes neither a new layout nor a repaint. Otherwise both are requested, as the
    // size hint depends on the groups as well as the drawing.
    if (groups == m_groups && currency == m_currency)
        return;
    m_groups = std::move(groups);
    m_currency = currency;
    updateGeometry();
    update();
}

QString BreakdownList::amountText(const Decimal& amount, bool compact) const {
    return qtext(compact ? WidgetTexts::compact(interfaceFormatter(), m_currency, amount)
                         : WidgetTexts::whole(interfaceFormatter(), m_currency, amount));
}

QSize BreakdownList::gridSize(const std::vector<BreakdownListRow>& rows, bool compact) const {
    const QFontMetrics metrics(font());
    int names = 0, amounts = 0;
    for (const auto& row : rows) {
        // A row without a subtype stands for the folded groups and shows their count in place of a
        // name.
        const QString name = row.subtype ? subtypeName(*row.subtype)
                                         : QStringLiteral("+%1 more").arg(row.foldedCount);
        names = std::max(names, metrics.horizontalAdvance(name) + 2);
        amounts = std::max(amounts, metrics.horizontalAdvance(amountText(row.amount, compact)));
    }
    const int count = static_cast<int>(rows.size());
    return {kDot + kDotGap + names + kColumnGap + amounts,
            count * metrics.height() + std::max(0, count - 1) * kRowGap};
}

// Takes the first row count whose block fits the height, or the last candidate if none does. Width
// plays no part in that choice and is only reported for the result. The amount format doesn't
// affect height, so full and compact passes settle on the same number of rows.
std::vector<BreakdownListRow> BreakdownList::fitted(bool compact, bool* fitsWidth) const {
    std::vector<BreakdownListRow> chosen;
    for (const int rows : breakdownRowCandidates(m_groups.size())) {
        chosen = breakdownGrid(m_groups, rows);
        if (gridSize(chosen, compact).height() <= height())
            break;
    }
    if (fitsWidth)
        *fitsWidth = gridSize(chosen, compact).width() <= width();
    return chosen;
}

// Full amounts are tried first and given up for all rows together, so the two formats are never
// mixed. Compact rows are not checked for width again; paintEvent() elides names if they are still
// too wide.
std::vector<BreakdownListRow> BreakdownList::shownRows(bool* compact) const {
    bool fitsWidth = false;
    auto full = fitted(false, &fitsWidth);
    if (compact)
        *compact = !fitsWidth;
    return fitsWidth ? full : fitted(true, nullptr);
}

// Asks for the three-row grid with compact amounts, whatever is shown now; a hint taken from the
// fitted rows would depend on the very size it helps to set.
QSize BreakdownList::sizeHint() const {
    return gridSize(breakdownGrid(m_groups, 3), true);
}

// One line high and 60 wide, so the layout may squeeze the list below its size hint and leave
// fitted() to drop rows.
QSize BreakdownList::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {60, metrics.height()};
}

void BreakdownList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    bool compact = false;
    const auto rows = shownRows(&compact);
    const QFontMetrics metrics(font());
    const QSize grid = gridSize(rows, compact);
    // The block sits at the right edge, centred vertically. In a list of 200 by 60, a block of 155
    // by 50 starts at x = 45 and y = 5; one that is too large starts at 0.
    const int left = std::max(0, width() - grid.width());
    int y = std::max(0, (height() - grid.height()) / 2);
    for (const auto& row : rows) {
        const QRect line(left, y, width() - left, metrics.height());
        const QColor textColor = secondaryTextColor(*this);
        if (row.subtype) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(systemQColor(subtypeDotColor(*row.subtype)));
            painter.drawEllipse(QRectF(line.left(), line.center().y() - kDot / 2.0, kDot, kDot));
        }
        QString name = row.subtype ? subtypeName(*row.subtype)
                                   : QStringLiteral("+%1 more").arg(row.foldedCount);
        const QString amount = amountText(row.amount, compact);
        const int amountWidth = metrics.horizontalAdvance(amount);
        painter.setPen(textColor);
        // The name gets what is left of the line after the dot, this row's own amount and the gap,
        // so a short amount leaves its name more room.
        QRect nameRect(line.left() + kDot + kDotGap, line.top(),
                       line.width() - kDot - kDotGap - amountWidth - kColumnGap, line.height());
        if (!row.subtype && metrics.horizontalAdvance(name) > nameRect.width()) {
            // The folded count is never cut: it takes the clear dot's room, then drops " more".
            nameRect.setLeft(line.left());
            if (metrics.horizontalAdvance(name) > nameRect.width())
                name = QStringLiteral("+%1").arg(row.foldedCount);
        }
        painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(name, Qt::ElideRight, nameRect.width()));
        painter.setPen(row.subtype ? palette().color(QPalette::WindowText) : textColor);
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, amount);
        y += metrics.height() + kRowGap;
    }
}

NetWorthWidgetView::NetWorthWidgetView(WidgetSize size, WidgetHostServices services,
                                       QWidget* parent)
    : KindViewBase(size, std::move(services), parent) {
    m_body = new QWidget(this);
    m_figure = new FitText(TextStyle::figure, m_body);
    m_figure->setObjectName(QStringLiteral("netWorthFigure"));
    if (size == WidgetSize::medium) {
        // The sparkline is a child of the body but in no layout, because it lies behind the other
        // two widgets instead of beside them. Its geometry is set by placeSparkline().
        m_sparkline = new SparklineView({}, palette().color(QPalette::Highlight),
                                        kNetWorthHistorySlots, m_body);
        auto* faint = new QGraphicsOpacityEffect(m_sparkline);
        // The effect belongs to the sparkline once set, and fades the whole drawing to a fifth of
        // its strength.
        faint->setOpacity(0.2);
        m_sparkline->setGraphicsEffect(faint);
        // Lets clicks on the sparkline pass through to the widgets under it, so that they can
        // still open the popover.
        m_sparkline->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_list = new BreakdownList(m_body);
        auto* row = new QHBoxLayout(m_body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        row->addWidget(m_figure, 1);
        row->addWidget(m_list, 1);
        m_sparkline->lower();
        // The sparkline must follow the body's size, which the view learns through this filter.
        m_body->installEventFilter(this);
    } else if (size == WidgetSize::sidebar) {
        auto* column = new QVBoxLayout(m_body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_figure->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        column->addWidget(m_figure);
        column->addWidget(styledLabel(QStringLiteral("Net Worth"), TextStyle::caption2,
                                      secondaryTextColor(*this), m_body));
        column->addStretch(1);
    } else {
        auto* column = new QVBoxLayout(m_body);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_figure);
    }
    setContent(m_body);
    setCursor(Qt::PointingHandCursor);
}

void NetWorthWidgetView::updateContent(const DashboardWidget& widget,
                                       const WidgetScopeData& scope) {
    // Returning here keeps the old breakdown in place; mousePressEvent() checks for shown content
    // so that it can't be opened from behind the placeholder.
    if (!scope.hasBalanceItems()) {
        if (isPastDay(scope.day, today(scope)))
            showPlaceholder({"circle.grid.2x2", "No data", std::nullopt, false});
        else
            showPlaceholder({"circle.grid.2x2", "Add accounts", ItemType::balance, true});
        return;
    }
    m_currency = scope.currency;
    m_breakdown =
        netWorthBreakdown(scope.evaluateItems(netWorthQuery(widget, scope.day, scope.currency)));
    const Decimal netWorth = m_breakdown.netWorth();
    m_figure->setText(qtext(WidgetTexts::whole(formatter(), m_currency, netWorth)));
    // The empty value matters as much as the red: it removes the red left by an earlier negative
    // total.
    m_figure->setColor(netWorth.isNegative() ? std::optional(systemQColor(SystemColor::red))
                                             : std::nullopt);
    if (m_list)
        m_list->setGroups(breakdownListGroups(m_breakdown), m_currency);
    if (m_sparkline) {
        // The history ends today even when the card shows a past day, unlike the breakdown above,
        // which is taken at the scope's day.
        const ItemPipeline history = netWorthHistoryQuery(today(scope), scope.currency);
        auto points = netWorthHistoryPoints(history, scope.evaluateItems(history));
        // Two points or fewer are not drawn as a trend. The empty set is still passed on, so a
        // curve from an earlier update goes away.
        if (points.size() <= 2)
            points.clear();
        m_sparkline->setData(std::move(points), kNetWorthHistorySlots);
        m_sparkline->setVisible(true);
        placeSparkline();
    }
    showContent();
}

void NetWorthWidgetView::placeSparkline() {
    if (!m_sparkline)
        return;
    // A strip along the bottom, at most 32 high: a body 120 high puts it at y = 88, while one only
    // 20 high is filled from y = 0.
    const int height = std::min(32, m_body->height());
    m_sparkline->setGeometry(0, m_body->height() - height, m_body->width(), height);
    m_sparkline->lower();
}

bool NetWorthWidgetView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_body && event->type() == QEvent::Resize)
        placeSparkline();
    // The resize is only observed here; the base class decides the result, so the body still gets
    // its event.
    return KindViewBase::eventFilter(watched, event);
}

void NetWorthWidgetView::mousePressEvent(QMouseEvent* event) {
    // A click that opens nothing goes on to what lies under the view (a pinned card's row).
    if (event->button() != Qt::LeftButton || showing() != Showing::content || !openPopover())
        event->ignore();
}

// Builds the popover from the breakdown and currency of the last update. Amounts become label text
// here, so a later update doesn't alter a popover already open.
QWidget* NetWorthWidgetView::openPopover() {
    auto* popover = new WidgetPopover(this, 280);
    popover->setObjectName(QStringLiteral("netWorthPopover"));
    QVBoxLayout* body = popover->body();
    body->addWidget(
        styledLabel(QStringLiteral("Total Value"), TextStyle::headline, QColor(), popover));
    QLabel* about = styledLabel(QStringLiteral("Total value of all accounts minus liabilities."),
                                TextStyle::caption, secondaryTextColor(*this), popover);
    about->setWordWrap(true);
    body->addWidget(about);
    const auto money = [&](const Decimal& amount) {
        return qtext(WidgetTexts::whole(formatter(), m_currency, amount));
    };
    const auto section = [&](const QString& title, const std::vector<SubtypeGroup>& groups,
                             const QString& totalLabel, const Decimal& total) {
        // A side without groups adds nothing at all, not even its divider or a zero total.
        if (groups.empty())
            return;
        popover->addDivider();
        body->addWidget(styledLabel(title, TextStyle::caption, secondaryTextColor(*this), popover));
        auto* grid = new QGridLayout;
        grid->setVerticalSpacing(3);
        // Column 3 holds no widget; its stretch takes the spare width and pushes the amounts in
        // column 4 to the right edge.
        grid->setColumnStretch(3, 1);
        for (const auto& group : groups) {
            // Read once, before any widget of this group is added, since adding one raises the
            // count. An empty grid already reports one row, so the first group lands in row 1 and
            // the unused row 0 takes no height.
            const int row = grid->rowCount();
            grid->addWidget(new Dot(systemQColor(subtypeDotColor(group.subtype)), 7, popover), row,
                            0);
            grid->addWidget(styledLabel(subtypeName(group.subtype), TextStyle::caption,
                                        secondaryTextColor(*this), popover),
                            row, 1);
            grid->addWidget(styledLabel(qtext(WidgetTexts::countCaption(group.count)),
                                        TextStyle::caption2, tertiaryTextColor(*this), popover),
                            row, 2);
            QLabel* amount = styledLabel(money(group.total), TextStyle::caption, QColor(), popover);
            amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(amount, row, 4);
        }
        body->addLayout(grid);
        auto* totals = new QHBoxLayout;
        totals->addWidget(
            styledLabel(totalLabel, TextStyle::caption, secondaryTextColor(*this), popover, true));
        totals->addStretch(1);
        totals->addWidget(styledLabel(money(total), TextStyle::caption, QColor(), popover, true));
        body->addLayout(totals);
    };
    section(QStringLiteral("Assets"), m_breakdown.assetGroups, QStringLiteral("Total Assets"),
            shownSideTotal(m_breakdown.assetGroups, m_currency));
    section(QStringLiteral("Liabilities"), m_breakdown.liabilityGroups,
            QStringLiteral("Total Liabilities"),
            shownSideTotal(m_breakdown.liabilityGroups, m_currency));
    popover->addDivider();
    auto* net = new QHBoxLayout;
    net->addWidget(
        styledLabel(QStringLiteral("Total Value"), TextStyle::callout, QColor(), popover, true));
    net->addStretch(1);
    // The closing figure is the breakdown's own net worth, not the difference of the two section
    // totals above.
    const Decimal netWorth = m_breakdown.netWorth();
    net->addWidget(styledLabel(money(netWorth), TextStyle::callout,
                               netWorth.isNegative() ? systemQColor(SystemColor::red) : QColor(),
                               popover, true));
    body->addLayout(net);
    popover->present();
    return popover;
}

} // namespace tallyfern::ui
