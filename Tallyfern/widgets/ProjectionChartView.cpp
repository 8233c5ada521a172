/*
 * Draws income and expense bars per month and feeds them from a scope's projection.
 * ProjectionChartWidgetView::updateContent picks a placeholder, the loading state, faded samples
 * or real marks, and hands the marks to ProjectionChart::setMarks. That derives m_layout, and
 * paintEvent later reads marks and layout side by side, so the two have to change together. Mouse
 * handlers only set m_selection, and the repaint that follows draws the amounts panel last, on top
 * of everything else. plotRect supplies the same rectangle to painting and to hit testing, which
 * keeps the pointer's month in step with the bars.
 */
#include "Tallyfern/widgets/ProjectionChartView.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/logic/DayText.h"
#include "Tallyfern/widgets/ProjectionWidgetViews.h"
#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace tallyfern::ui {

namespace {

// The chart is drawn a little less saturated than the system colours.
QColor muted(QColor color) {
    // Only the saturation changes, so 0.8 becomes 0.56 while hue, lightness and alpha pass
    // through.
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    color.getHslF(&hue, &saturation, &lightness, &alpha);
    return QColor::fromHslF(hue, saturation * 0.7f, lightness, alpha);
}

QColor withAlphaF(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// The bars and the swatches in the panel both take their colour from here and from expenseColor,
// so they match.
QColor incomeColor() {
    return muted(qColorOf(ColorSetting::blue));
}
QColor expenseColor() {
    return muted(qColorOf(ColorSetting::orange));
}

// A marker's month on the axis ("Mar") and in its caption ("Mar 2025").
QString axisMonthText(const Day& month) {
    return qtext(shortMonthText(month, interfaceLocaleId()));
}

QString axisText(double value) {
    return qtext(chartAxisText(value, interfaceLocaleId()));
}

} // namespace

ProjectionChart::ProjectionChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("projectionChart"));
    // Without tracking, Qt sends move events only while a button is held, and hovering would
    // select nothing.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // plotRect measures with font() and paintEvent draws the axis texts with it, so the margins
    // fit the labels. The panel sets fonts of its own.
    setFont(widgetFont(*this, TextStyle::caption2));
}

// Equal input returns early, which spares the layout and a repaint when an update brings nothing
// new. The layout is computed from the members, so it has to follow the assignments; paintEvent
// indexes m_layout.groups by mark and needs both to describe the same months.
void ProjectionChart::setMarks(std::vector<ChartMark> marks, Currency currency, ChartMode mode) {
    if (marks == m_marks && currency == m_currency && mode == m_mode)
        return;
    m_marks = std::move(marks);
    m_currency = currency;
    m_mode = mode;
    m_layout = projectionChartLayout(m_marks, m_mode);
    // Fewer marks can leave the selection past the end, and paintPanel indexes m_marks with it
    // unchecked. A selection that still fits stays, and then shows the new amounts.
    if (m_selection && *m_selection >= m_marks.size())
        m_selection.reset();
    update();
}

void ProjectionChart::setShowsYAxis(bool shows) {
    m_showsYAxis = shows;
    update();
}

void ProjectionChart::setMarksOpacity(double opacity) {
    if (opacity == m_marksOpacity)
        return;
    m_marksOpacity = opacity;
    update();
}

// An index outside the marks counts as no selection: with 12 marks, 12 becomes none. This happens
// before the comparison, so a bad index causes no repaint when nothing was selected, and
// paintPanel can rely on a valid index.
void ProjectionChart::setSelection(std::optional<std::size_t> index) {
    if (index && *index >= m_marks.size())
        index.reset();
    if (index == m_selection)
        return;
    m_selection = index;
    update();
}

// The left margin is the widest axis label plus a gap of 6, or nothing without the Y axis. Half a
// text line is kept free above the plot because the topmost label is centred on its grid line.
// With a text height of 14 the plot runs from 11 down to height() - 20, and the month names take
// the strip below it. A tiny widget can give a negative width or height, which paintEvent checks
// for.
QRectF ProjectionChart::plotRect() const {
    const QFontMetrics metrics(font());
    double left = 0;
    if (m_showsYAxis) {
        for (const double value : chartAxisValues(m_layout.scaleTop.toDouble()))
            left = std::max<double>(left, metrics.horizontalAdvance(axisText(value)));
        left += 6;
    }
    const double bottom = metrics.height() + 6;
    return QRectF(left, 4 + metrics.height() / 2.0, width() - left - 2,
                  height() - bottom - 4 - metrics.height() / 2.0);
}

// Later steps paint over earlier ones: grid, ticks, bars, month names, then the panel.
void ProjectionChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    const QFontMetrics metrics(font());
    const QColor text = secondaryTextColor(*this);
    const double top = m_layout.scaleTop.toDouble();
    // Applies to the grid, the Y labels, the ticks and the bars, until it is set back to 1 before
    // the month names.
    painter.setOpacity(m_marksOpacity);
    // Y axis: grid lines at round values, the base line stronger.
    const auto values = chartAxisValues(top);
    for (std::size_t index = 0; index < values.size(); ++index) {
        // With a scale top of 400 and a plot 200 high, the value 100 lies 50 above the base line.
        // A top of zero puts the line on the base instead of dividing by zero.
        const double y =
            top > 0 ? plot.bottom() - values[index] / top * plot.height() : plot.bottom();
        if (index == 0)
            painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
        else
            painter.setPen(QPen(QColor(128, 128, 128, 51), 0.5));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        if (m_showsYAxis) {
            painter.setPen(text);
            painter.drawText(
                QRectF(0, y - metrics.height() / 2.0, plot.left() - 6, metrics.height()),
                Qt::AlignRight | Qt::AlignVCenter, axisText(values[index]));
        }
    }
    const std::size_t count = m_marks.size();
    // The column width below divides by the count, so an empty chart ends here with just its grid.
    if (count == 0)
        return;
    const double column = plot.width() / static_cast<double>(count);
    const bool anyBars = m_layout.showsIncome || m_layout.showsExpense;
    // Month ticks, the year's turn as a line across the plot.
    for (std::size_t index = 0; index < count && anyBars; ++index) {
        const double x = plot.left() + column * (static_cast<double>(index) + 0.5);
        if (m_layout.yearBoundary && m_marks[index].month == *m_layout.yearBoundary) {
            // The year line stands at the left edge of its month's column, between two months,
            // whereas ordinary ticks stand at the column's middle. That month gets no tick of its
            // own.
            const double boundaryX = plot.left() + column * static_cast<double>(index);
            painter.setPen(QPen(QColor(128, 128, 128, 90), 2));
            painter.drawLine(QPointF(boundaryX, plot.top()), QPointF(boundaryX, plot.bottom() + 4));
        } else {
            QPen dashed(QColor(128, 128, 128, 90), 2);
            // Qt measures dashes in pen widths, so 1.5 at a width of 2 gives dashes and gaps of 3.
            dashed.setDashPattern({1.5, 1.5});
            painter.setPen(dashed);
            painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 4));
        }
    }
    // Bars, side by side within each month.
    for (std::size_t index = 0; index < count; ++index) {
        const auto& group = m_layout.groups[index];
        if (group.empty())
            continue;
        // The bars share 80% of the column, each slot at most 22 wide. A column of 40 with two
        // bars gives slots of 16, starting 4 in from the column's edge; a column of 60 would give
        // 24, is held to 22, and starts 8 in.
        const double slot = std::min(column * 0.8 / static_cast<double>(group.size()), 22.0);
        double x = plot.left() + column * static_cast<double>(index) +
                   (column - slot * static_cast<double>(group.size())) / 2;
        for (const auto& bar : group) {
            const double height = m_layout.heightFraction(bar) * plot.height();
            if (height > 0) {
                // Each bar is inset by 1 on both sides of its slot, leaving a gap of 2 between
                // neighbours.
                const QRectF rect(x + 1, plot.bottom() - height, slot - 2, height);
                const QColor base = bar.income ? incomeColor() : expenseColor();
                QLinearGradient fill;
                if (bar.capped) {
                    // A capped bar's gradient runs upwards. The base colour holds for the lower
                    // 90%, then the two stops at 0.9 and 0.9001 make a hard edge to orange, which
                    // fades out towards the top to show that the bar goes on beyond the scale.
                    fill = QLinearGradient(rect.bottomLeft(), rect.topLeft());
                    fill.setColorAt(0, base);
                    fill.setColorAt(0.9, base);
                    fill.setColorAt(0.9001,
                                    withAlphaF(muted(systemQColor(SystemColor::orange)), 0.8));
                    fill.setColorAt(1, withAlphaF(base, 0));
                } else {
                    fill = QLinearGradient(rect.topLeft(), rect.bottomLeft());
                    fill.setColorAt(0, withAlphaF(base, 0.9));
                    fill.setColorAt(1, withAlphaF(base, 0.55));
                }
                QPainterPath path;
                path.addRoundedRect(rect, 3, 3);
                painter.fillPath(path, fill);
            }
            // Advances for a bar without height too, so its neighbour keeps its place in the
            // month.
            x += slot;
        }
    }
    // Month labels: every month where they fit, else every second or third.
    int widest = 0;
    for (const auto& mark : m_marks)
        widest = std::max(widest, metrics.horizontalAdvance(axisMonthText(mark.month)));
    // Rounds up to the number of columns one name needs: a widest name of 26 with columns of 25
    // gives 30 / 25 = 1.2, so every second month is named. The lower bound of 1 on the column
    // keeps the quotient bounded in a very narrow plot.
    const auto stride = static_cast<std::size_t>(std::ceil((widest + 4) / std::max(column, 1.0)));
    QFont bold = font();
    bold.setBold(true);
    // From here on everything is opaque, which keeps the month names readable on a faded chart.
    painter.setOpacity(1);
    for (std::size_t index = 0; index < count; index += std::max<std::size_t>(stride, 1)) {
        const double x = plot.left() + column * static_cast<double>(index);
        painter.setFont(isBoldMonthLabel(m_marks[index].month, m_layout.yearBoundary) ? bold
                                                                                      : font());
        painter.setPen(text);
        // The box is three columns wide and starts one column early, so the name is centred on its
        // own column and may spill into both neighbours.
        painter.drawText(QRectF(x - column, plot.bottom() + 5, column * 3, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, axisMonthText(m_marks[index].month));
    }
    painter.setFont(font());
    if (m_selection)
        paintPanel(painter, plot, *m_selection);
}

// Expects an index within m_marks; setSelection and setMarks see to that. The panel is measured
// first, then placed over the month's column and kept inside the widget.
void ProjectionChart::paintPanel(QPainter& painter, const QRectF& plot, std::size_t index) {
    const ChartMark& mark = m_marks[index];
    QFont titleFont = widgetFont(*this, TextStyle::body, true);
    QFont rowFont = widgetFont(*this, TextStyle::caption);
    const QFontMetrics titleMetrics(titleFont), rowMetrics(rowFont);
    struct Row {
        QString label;
        QColor color;
        QString amount;
    };
    std::vector<Row> rows;
    // An amount of zero gets no row, so a month without any amounts shows just its title.
    if (mark.income > Decimal(0))
        rows.push_back({QStringLiteral("Income"), incomeColor(),
                        qtext(WidgetTexts::whole(interfaceFormatter(), m_currency, mark.income))});
    if (mark.expense > Decimal(0))
        rows.push_back({QStringLiteral("Expenses"), expenseColor(),
                        qtext(WidgetTexts::whole(interfaceFormatter(), m_currency, mark.expense))});
    const QString title = qtext(monthYearText(mark.month, interfaceLocaleId()));
    const double padding = 8;
    double contentWidth = std::max(100.0, titleMetrics.horizontalAdvance(title) + 0.0);
    // 14 is the swatch of 8 and a gap of 6, and the 8 separates label from amount. A label of 50
    // and an amount of 60 need 132, which exceeds the minimum of 100.
    for (const auto& row : rows)
        contentWidth = std::max(contentWidth, 14.0 + rowMetrics.horizontalAdvance(row.label) + 8 +
                                                  rowMetrics.horizontalAdvance(row.amount));
    const double panelWidth = contentWidth + 2 * padding;
    const double panelHeight = titleMetrics.height() +
                               static_cast<double>(rows.size()) * (rowMetrics.height() + 2) +
                               2 * padding;
    const double column = plot.width() / static_cast<double>(m_marks.size());
    double x = plot.left() + column * (static_cast<double>(index) + 0.5) - panelWidth / 2;
    // In a widget 300 wide, a panel of 116 may start between 0 and 181. The inner maximum keeps
    // the upper bound from dropping below the lower one, which std::clamp requires.
    x = std::clamp(x, 0.0, std::max(0.0, width() - panelWidth - 3));
    const QRectF panel(x, std::max(0.0, plot.top()), panelWidth,
                       std::min(panelHeight, static_cast<double>(height())));
    QPainterPath shape;
    shape.addRoundedRect(panel, 4, 4);
    // The shadow is the same shape moved by 2 and has to be painted before the panel that covers
    // it.
    painter.fillPath(shape.translated(2, 2), QColor(0, 0, 0, 84));
    painter.fillPath(shape, withAlphaF(palette().color(QPalette::Window), 0.95));
    double y = panel.top() + padding;
    painter.setFont(titleFont);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRectF(panel.left() + padding, y, contentWidth, titleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
    y += titleMetrics.height() + 2;
    painter.setFont(rowFont);
    for (const auto& row : rows) {
        const QRectF line(panel.left() + padding, y, contentWidth, rowMetrics.height());
        // The swatch has no outline, so the pen is switched off here and has to be set again for
        // the texts.
        painter.setPen(Qt::NoPen);
        painter.setBrush(row.color);
        painter.drawRoundedRect(QRectF(line.left(), line.center().y() - 4, 8, 8), 2, 2);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(line.adjusted(14, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, row.label);
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, row.amount);
        y += rowMetrics.height() + 2;
    }
}

// Only the horizontal position counts, measured from the plot's left edge, so the pointer also
// selects a month from above or below its bars.
void ProjectionChart::mouseMoveEvent(QMouseEvent* event) {
    const QRectF plot = plotRect();
    setSelection(chartColumnAt(event->position().x() - plot.left(), plot.width(), m_marks.size()));
}

void ProjectionChart::leaveEvent(QEvent*) {
    setSelection(std::nullopt);
}

ProjectionChartWidgetView::ProjectionChartWidgetView(WidgetSize size, WidgetHostServices services,
                                                     QWidget* parent)
    : KindViewBase(size, std::move(services), parent) {
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    m_chart = new ProjectionChart(body);
    column->addWidget(m_chart);
    setContent(body);
}

// Cases are tried in order: no items on a past day, no items otherwise, a loading answer, no
// positive amount, and finally the real chart. The query is evaluated only once the scope has
// items.
void ProjectionChartWidgetView::updateContent(const DashboardWidget&,
                                              const WidgetScopeData& scope) {
    const Day now = today(scope);
    if (!scope.hasIncomeItems() && !scope.hasExpenseItems()) {
        if (isPastDay(scope.day, now)) {
            showPlaceholder({"chart.bar.xaxis", "No data", std::nullopt, false});
            return;
        }
        // Nothing to project yet: sample months, faded and out of the pointer's way. The month
        // names stay as readable as on a real chart; the bars and lines fade.
        if (!m_sample) {
            // The switch to sample mode runs once, and m_sample stays set until real marks arrive,
            // even if a placeholder is shown in between.
            m_sample = true;
            m_chart->setMarksOpacity(0.15);
            m_chart->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_chart->setShowsYAxis(false);
            // The chart gets no mouse events in this mode, so a panel left open by the pointer has
            // to be closed here.
            m_chart->setSelection(std::nullopt);
        }
        static const std::vector<ChartMark> samples = sampleChartMarks(now);
        m_chart->setMarks(samples, Currency::USD, ChartMode::all);
        showContent();
        return;
    }
    const auto answer = scope.evaluateProjectionQuery(projectionOfScope(scope, now, services()));
    if (answer.isLoading()) {
        showLoading();
        return;
    }
    const SeriesFrame* frame = answer.frame();
    // An answer without a frame yields no marks and ends in the same placeholder as a projection
    // whose amounts are all zero.
    auto marks = frame ? chartMarks(*frame) : std::vector<ChartMark>{};
    if (!hasPositiveAmount(marks)) {
        showPlaceholder({"chart.bar.xaxis", "No projected cash flow", std::nullopt, false});
        return;
    }
    // Undoes each setting of the sample mode before real marks go in; anything added to that mode
    // needs its counterpart here.
    if (m_sample) {
        m_sample = false;
        m_chart->setMarksOpacity(1);
        m_chart->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_chart->setShowsYAxis(true);
    }
    m_chart->setMarks(std::move(marks), scope.currency, ChartMode::all);
    showContent();
}

} // namespace tallyfern::ui
