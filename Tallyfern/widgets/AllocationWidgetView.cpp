/*
 * Shows investments grouped by tag as a donut chart beside a scrolling legend. updateContent turns
 * the scope's items into groups and then slices, which go to the chart and to rebuildLegend, or it
 * shows a placeholder instead. The chart owns the selection: ring clicks arrive through
 * sliceClicked and legend clicks through toggleSlice, and both end in select, which updates the
 * chart and restyles the rows. Legend rows, m_legendIds and m_slices share one order, so a row's
 * index finds its id.
 */
#include "Tallyfern/widgets/AllocationWidgetView.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/TagIconBadge.h"
#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace tallyfern::ui {

namespace {

// The hole's radius as a share of the ring's outer radius: 100 outside leaves a hole of 61.8.
// Painting and hit testing both use it, so the clickable band matches the drawn one.
constexpr double kInnerRatio = 0.618;

// A square swatch in the slice's colour, for slices without exactly one tag.
class Swatch final : public QWidget {
public:
    Swatch(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color) {
        setFixedSize(14, 14);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        // The inset of 1 on each side leaves a 12 by 12 square inside the fixed 14 by 14 widget,
        // with room for the smoothed edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }

private:
    QColor m_color;
};

// One clickable legend row.
class LegendRow final : public QWidget {
public:
    LegendRow(const ChartSlice& slice, std::function<void()> onClick, QWidget* parent)
        : QWidget(parent), m_onClick(std::move(onClick)) {
        setObjectName(qtext("legend:" + slice.id));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        // A badge can stand for one tag only, so a slice with none or several falls back to its
        // colour.
        if (slice.tags.size() == 1)
            row->addWidget(new TagIconBadge(slice.tags.front(), true, this));
        else
            row->addWidget(new Swatch(toQColor(slice.color), this));
        m_label = styledLabel(qtext(slice.label), TextStyle::caption2, QColor(), this);
        row->addWidget(m_label, 1);
        m_percent = styledLabel(qtext(WidgetTexts::fractionPercent(slice.percent)),
                                TextStyle::caption2, QColor(), this);
        row->addWidget(m_percent);
        setCursor(Qt::PointingHandCursor);
    }

    // With nothing selected, labels are primary and percentages secondary. Once a slice is
    // selected, its row is primary throughout and the other rows turn secondary. The colours are
    // read from the row's own palette, because setColor overwrites those of the labels.
    void restyle(bool anySelected, bool selected) {
        const QColor primary = palette().color(QPalette::WindowText);
        const QColor secondary = secondaryTextColor(*this);
        setColor(m_label, !anySelected || selected ? primary : secondary);
        setColor(m_percent, selected ? primary : secondary);
    }

protected:
    // The click is not passed on to the parent, so the widget's own handler does not clear the
    // selection just made. The callback only restyles rows and never rebuilds them, so this row
    // still exists when it returns.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            m_onClick();
    }

private:
    static void setColor(QLabel* label, const QColor& color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }

    std::function<void()> m_onClick;
    QLabel* m_label = nullptr;
    QLabel* m_percent = nullptr;
};

} // namespace

DonutChart::DonutChart(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setObjectName(QStringLiteral("allocationDonut"));
}

void DonutChart::setSlices(std::vector<ChartSlice> slices, Currency currency) {
    m_slices = std::move(slices);
    m_currency = currency;
    update();
}

void DonutChart::setSelected(std::optional<std::string> sliceId) {
    m_selected = std::move(sliceId);
    update();
}

// The largest centred square, less a margin of 1 on each side. A 200 by 120 widget gives a side of
// 118 at x 41, y 1.
QRectF DonutChart::ring() const {
    const double side = std::min(width(), height()) - 2;
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

// Finds the slice by polar coordinates: the distance from the centre must lie within the band, and
// the angle becomes a share of the total value. The hole and the area outside give none.
std::optional<std::string> DonutChart::sliceAt(const QPointF& point) const {
    const QRectF outer = ring();
    const QPointF center = outer.center();
    const double dx = point.x() - center.x(), dy = point.y() - center.y();
    const double distance = std::hypot(dx, dy);
    if (distance > outer.width() / 2 || distance < outer.width() / 2 * kInnerRatio)
        return std::nullopt;
    // Clockwise from 12 o'clock, as the slices are drawn.
    double turn = std::atan2(dx, -dy) / (2 * std::numbers::pi);
    // atan2 gives the left half as negative turns; adding 1 brings them into 0 to 1. A point
    // straight right of the centre is 0.25, one straight left goes from -0.25 to 0.75.
    if (turn < 0)
        turn += 1;
    // Negative values count as 0, as in paintEvent, so angles and drawn slices use the same total.
    // With a total of 400, a turn of 0.25 looks up the value 100.
    double total = 0;
    for (const auto& slice : m_slices)
        total += std::max(0.0, slice.value.toDouble());
    return sliceIdForAngleValue(m_slices, turn * total);
}

void DonutChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double total = 0;
    for (const auto& slice : m_slices)
        total += std::max(0.0, slice.value.toDouble());
    // Without a positive total there are no shares to draw, and the division below would have no
    // meaning.
    if (total <= 0)
        return;
    const QRectF outer = ring();
    const double radius = outer.width() / 2;
    const QRectF inner(outer.center() - QPointF(radius * kInnerRatio, radius * kInnerRatio),
                       QSizeF(2 * radius * kInnerRatio, 2 * radius * kInnerRatio));
    // One point of the ring's circumference between slices.
    const double gapDegrees = m_slices.size() > 1 ? 180.0 / (std::numbers::pi * radius) : 0;
    double start = 90; // Qt's degrees run counter-clockwise from 3 o'clock
    for (const auto& slice : m_slices) {
        const double sweep = std::max(0.0, slice.value.toDouble()) / total * 360.0;
        // The gap is split evenly between both ends of the slice. A slice narrower than the gap
        // has no arc left, but start still advances by its full sweep, so later slices keep their
        // true positions.
        const double shown = std::max(0.0, sweep - gapDegrees);
        QPainterPath path;
        // Traces the outer arc clockwise, which Qt takes as a negative sweep, then joins to the
        // inner arc and follows it back to the starting angle before closing. A quarter slice
        // starting at 90 degrees ends at 0, which is 3 o'clock.
        path.arcMoveTo(outer, start - gapDegrees / 2);
        path.arcTo(outer, start - gapDegrees / 2, -shown);
        path.arcTo(inner, start - gapDegrees / 2 - shown, shown);
        path.closeSubpath();
        QColor color = toQColor(slice.color);
        // Dims the slices that are not selected by scaling their alpha, so a colour that is
        // already translucent stays proportionally lighter.
        if (m_selected && *m_selected != slice.id)
            color.setAlphaF(color.alphaF() * 0.4);
        painter.fillPath(path, color);
        start -= sweep;
    }
    const auto selected = std::find_if(m_slices.begin(), m_slices.end(), [&](const ChartSlice& s) {
        return m_selected && s.id == *m_selected;
    });
    // The hole stays empty when nothing is selected or the selected id is not among the slices.
    if (selected == m_slices.end())
        return;
    QFont percentFont = widgetFont(*this, TextStyle::caption, true);
    QFont valueFont = widgetFont(*this, TextStyle::caption2);
    const QFontMetrics percentMetrics(percentFont), valueMetrics(valueFont);
    const double lineHeight = percentMetrics.height() + valueMetrics.height();
    // The two lines are centred as one block: with heights of 16 and 14, the first starts 15 above
    // the centre and the second 16 below that.
    QRectF text(inner.left(), inner.center().y() - lineHeight / 2, inner.width(),
                percentMetrics.height());
    painter.setFont(percentFont);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(text, Qt::AlignCenter, qtext(WidgetTexts::fractionPercent(selected->percent)));
    text.translate(0, percentMetrics.height());
    text.setHeight(valueMetrics.height());
    painter.setFont(valueFont);
    painter.setPen(secondaryTextColor(*this));
    const QString value =
        qtext(WidgetTexts::whole(interfaceFormatter(), m_currency, selected->value));
    painter.drawText(
        text, Qt::AlignCenter,
        valueMetrics.elidedText(value, Qt::ElideRight, static_cast<int>(text.width())));
}

void DonutChart::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Emitted for clicks off the ring too, with none, which the receiver takes as clearing the
    // selection.
    emit sliceClicked(sliceAt(event->position()));
}

AllocationWidgetView::AllocationWidgetView(WidgetSize size, WidgetHostServices services,
                                           QWidget* parent)
    : KindViewBase(size, std::move(services), parent) {
    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(12);
    m_chart = new DonutChart(body);
    row->addWidget(m_chart, 1);
    auto* scroll = new QScrollArea(body);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                                         "{ background: transparent; }"));
    m_legend = new QWidget(scroll);
    m_legend->setAutoFillBackground(false);
    auto* legendColumn = new QVBoxLayout(m_legend);
    legendColumn->setContentsMargins(0, 0, 0, 0);
    legendColumn->addStretch(1);
    // The rows have a layout of their own between the two stretches that centre them vertically.
    // It holds nothing but rows, so clearing it leaves the stretches in place and its indexes
    // match m_legendIds.
    m_legendRows = new QVBoxLayout;
    m_legendRows->setSpacing(4);
    legendColumn->addLayout(m_legendRows);
    legendColumn->addStretch(1);
    scroll->setWidget(m_legend);
    row->addWidget(scroll, 1);
    setContent(body);
    connect(m_chart, &DonutChart::sliceClicked, this,
            [this](std::optional<std::string> id) { select(std::move(id)); });
}

void AllocationWidgetView::updateContent(const DashboardWidget& widget,
                                         const WidgetScopeData& scope) {
    const auto groups = allocationGroups(
        scope.evaluateItems(allocationQuery(widget, scope.tags, scope.day, scope.currency)),
        scope.tags);
    // The order of these checks decides the message. A past day without groups says "No data" even
    // if there are no investments at all; on other days, missing investments are reported before
    // missing tags. Each early return leaves the chart and legend with their previous slices.
    if (isPastDay(scope.day, today(scope)) && groups.empty()) {
        showPlaceholder({"chart.pie", "No data", std::nullopt, false});
        return;
    }
    if (!scope.hasInvestmentItems()) {
        showPlaceholder({"chart.pie", "Add investments", ItemType::investment, true});
        return;
    }
    if (groups.empty()) {
        showPlaceholder(
            {"chart.pie", "Tag your investments to see allocations.", std::nullopt, false});
        return;
    }
    m_slices = allocationSlices(groups);
    m_chart->setSlices(m_slices, scope.currency);
    rebuildLegend();
    showContent();
}

void AllocationWidgetView::rebuildLegend() {
    std::vector<std::string> ids, key;
    for (const auto& slice : m_slices) {
        ids.push_back(slice.id);
        // The key joins id, label, percentage and colour. The slice's value is left out because a
        // row does not show it, so a change of value alone keeps the rows.
        key.push_back(slice.id + '\n' + slice.label + '\n' + slice.percent.toString() + '\n' +
                      std::to_string(toQColor(slice.color).rgba()));
    }
    // Rows are rebuilt only when the slices change; a selection only restyles them.
    if (key == m_legendKey)
        return;
    m_legendKey = std::move(key);
    // takeAt hands over the layout item, and deleting that item would not delete its widget, so
    // both are deleted, the widget first while the item can still name it.
    while (QLayoutItem* item = m_legendRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& slice : m_slices) {
        // The id is copied into the callback because m_slices is replaced on later updates while
        // the row may live on.
        const std::string id = slice.id;
        m_legendRows->addWidget(new LegendRow(
            slice, [this, id] { toggleSlice(id); }, m_legend));
    }
    // Must be set before restyleLegend, which reads one id per row.
    m_legendIds = std::move(ids);
    const auto selected = m_chart->selected();
    // A selection whose slice has gone would dim the entire ring and leave no row highlighted, so
    // it is cleared.
    if (selected &&
        std::find(m_legendIds.begin(), m_legendIds.end(), *selected) == m_legendIds.end())
        m_chart->setSelected(std::nullopt);
    restyleLegend();
}

void AllocationWidgetView::restyleLegend() {
    const auto& selected = m_chart->selected();
    for (int index = 0; index < m_legendRows->count(); ++index) {
        // The cast relies on rebuildLegend being the only place that fills this layout, and only
        // with LegendRow widgets.
        auto* row = static_cast<LegendRow*>(m_legendRows->itemAt(index)->widget());
        row->restyle(selected.has_value(),
                     selected && *selected == m_legendIds[static_cast<std::size_t>(index)]);
    }
}

// Chart first, then legend: restyleLegend reads the selection back from the chart.
void AllocationWidgetView::select(std::optional<std::string> sliceId) {
    m_chart->setSelected(std::move(sliceId));
    restyleLegend();
}

// A second click on the same legend row clears the selection. A ring click goes straight to
// select, so repeating it keeps the slice selected.
void AllocationWidgetView::toggleSlice(const std::string& sliceId) {
    if (m_chart->selected() == sliceId)
        select(std::nullopt);
    else
        select(sliceId);
}

// Handles clicks that no child has taken, such as those on the empty margin around the content.
void AllocationWidgetView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        select(std::nullopt);
}

} // namespace tallyfern::ui
