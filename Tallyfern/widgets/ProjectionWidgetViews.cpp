/*
 * Shows single figures worked out from a scope: a projected value, the income still expected this
 * month, and the income buffer with its bar. Each view's updateContent chooses between
 * placeholder, loading and content, and keeps the results behind the figure in members. A left
 * press on shown content then calls openPopover, which builds its rows from those members without
 * asking the scope again, so the popover agrees with the figure. projectionOfScope builds the
 * twelve-month query used here and by the chart widget.
 */
#include "Tallyfern/widgets/ProjectionWidgetViews.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/ThresholdBar.h"
#include "Tallyfern/widgets/logic/IncomeBufferFigures.h"
#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

// How a kind appears while it has no figure. An empty addType also turns off the last flag of the
// placeholder built from it in updateContent.
struct ValueKindLook {
    const char* icon;
    const char* addLabel;
    std::optional<ItemType> addType;
};

ValueKindLook lookOf(ProjectionValueKind kind) {
    switch (kind) {
    case ProjectionValueKind::income:
        return {"arrow.down.circle", "Add income", ItemType::income};
    case ProjectionValueKind::expenses:
        return {"arrow.up.circle", "Add expenses", ItemType::expense};
    case ProjectionValueKind::taxes:
        // Taxes have no item type of their own, so the hint asks for income and carries no type to
        // add.
        return {"building.columns", "Add income items", std::nullopt};
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new kind is left out.
    return {"questionmark.square.dashed", "", std::nullopt};
}

// A figure alone and centred, or on the sidebar above a caption.
QWidget* figureBody(QWidget* parent, bool sidebar, FitText*& figure, QLabel*& caption) {
    // Builds the column and hands both labels back through the reference parameters; body is their
    // parent. The caption starts out empty, and the caller fills or hides it. On the sidebar a
    // single stretch below pushes the labels to the top, while elsewhere equal stretches above and
    // below centre them.
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sidebar ? 0 : 2);
    figure = new FitText(TextStyle::figure, body);
    caption = styledLabel({}, TextStyle::caption2, secondaryTextColor(*parent), body);
    if (sidebar) {
        figure->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        column->addWidget(figure);
        column->addWidget(caption);
        column->addStretch(1);
    } else {
        column->addStretch(1);
        column->addWidget(figure);
        caption->setAlignment(Qt::AlignCenter);
        column->addWidget(caption);
        column->addStretch(1);
    }
    return body;
}

} // namespace

// The tax profile is read from the store at each call, so an update after a change to the scenario
// projects with the new profile. Without a store the projection gets no profile.
ProjectionPipeline projectionOfScope(const WidgetScopeData& scope, const Day& today,
                                     const WidgetHostServices& services) {
    std::optional<TaxProfile> taxProfile;
    if (services.store)
        taxProfile = services.store->scenario().taxProfile;
    return twelveMonthProjection(scope.currency, today, taxProfile);
}

// Taxes are always built small, whatever size is asked for. The base is initialised before m_kind,
// hence the test on the parameter.
ProjectionValueWidgetView::ProjectionValueWidgetView(ProjectionValueKind kind, WidgetSize size,
                                                     WidgetHostServices services, QWidget* parent)
    : KindViewBase(kind == ProjectionValueKind::taxes ? WidgetSize::small : size,
                   std::move(services), parent),
      m_kind(kind) {
    // Asks the base for its size, because the parameter may differ from it: taxes requested for
    // the sidebar are small, and so get the centred layout with the title hidden.
    setContent(figureBody(this, this->size() == WidgetSize::sidebar, m_figure, m_title));
    m_figure->setObjectName(QStringLiteral("projectionFigure"));
    m_title->setVisible(this->size() == WidgetSize::sidebar);
    setCursor(Qt::PointingHandCursor);
}

void ProjectionValueWidgetView::updateContent(const DashboardWidget& widget,
                                              const WidgetScopeData& scope) {
    const ValueKindLook look = lookOf(m_kind);
    const Day now = today(scope);
    // Taxes depend on income items, as income itself does; only the expenses kind looks at expense
    // items.
    const bool hasItems =
        m_kind == ProjectionValueKind::expenses ? scope.hasExpenseItems() : scope.hasIncomeItems();
    // Missing items are settled before the projection is evaluated. A past day gets a plain "No
    // data", any other day the hint to add items.
    if (const auto empty =
            projectionItemsPlaceholder(m_kind, hasItems, isPastDay(scope.day, now))) {
        if (*empty == ProjectionPlaceholder::noDataPast)
            showPlaceholder({look.icon, "No data", std::nullopt, false});
        else
            showPlaceholder({look.icon, look.addLabel, look.addType, look.addType.has_value()});
        return;
    }
    const auto answer = scope.evaluateProjectionQuery(projectionOfScope(scope, now, services()));
    const ProjectionValue value = projectionValue(m_kind, widget, answer);
    switch (value.placeholder) {
    case ProjectionPlaceholder::loading:
        showLoading();
        return;
    case ProjectionPlaceholder::none:
        break;
    // Any other reason for having no figure shares one hint, worded for the kind.
    default:
        showPlaceholder({look.icon, projectionNoProjectionHint(m_kind), std::nullopt, false});
        return;
    }
    // Relies on projectionValue reporting none only when the answer holds a frame. The copy
    // outlives the answer, so the popover can be opened long after this update.
    m_frame = *answer.frame();
    m_currency = scope.currency;
    m_figure->setText(qtext(WidgetTexts::whole(formatter(), m_currency, value.figure)));
    m_title->setText(qtext(value.title));
    showContent();
}

// The tests run left to right and stop at the first that fails, so openPopover is called only for
// a left press while content is showing. Data kept from an earlier update therefore cannot open a
// popover over a placeholder or the loading state.
void ProjectionValueWidgetView::mousePressEvent(QMouseEvent* event) {
    // A click that opens nothing goes on to what lies under the view (a pinned card's row).
    if (event->button() != Qt::LeftButton || showing() != Showing::content || !openPopover())
        event->ignore();
}

// Returns null until an update has stored a frame, and the press handler then passes the click on.
// Each call builds a new popover, filled completely before it is presented.
QWidget* ProjectionValueWidgetView::openPopover() {
    if (!m_frame)
        return nullptr;
    auto* popover = new WidgetPopover(this, 280);
    popover->setObjectName(QStringLiteral("projectionSummaryPopover"));
    QVBoxLayout* body = popover->body();
    body->addWidget(
        styledLabel(QStringLiteral("Projection Summary"), TextStyle::headline, QColor(), popover));
    body->addWidget(styledLabel(QStringLiteral("Projected over the next 12 months."),
                                TextStyle::caption, secondaryTextColor(*this), popover));
    popover->addDivider();
    const ProjectionSummary summary = projectionSummary(*m_frame, formatter(), m_currency);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(0, 1);
    const auto addRow = [&](const SummaryRow& row) {
        // Read once per row: adding the first cell raises rowCount, and the amounts would
        // otherwise land on later lines than their label.
        const int line = grid->rowCount();
        grid->addWidget(
            styledLabel(qtext(row.label), TextStyle::caption, QColor(), popover, row.emphasised),
            line, 0);
        QLabel* amount =
            styledLabel(qtext(row.amount), TextStyle::caption, QColor(), popover, row.emphasised);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(amount, line, 1);
        QLabel* monthly =
            styledLabel(qtext(row.monthly), TextStyle::caption, secondaryTextColor(*this), popover);
        monthly->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(monthly, line, 2);
    };
    for (const auto& row : summary.rows)
        addRow(row);
    auto* divider = new QFrame(popover);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    // rowCount is the first line below the rows so far, so the divider spans all three columns
    // there and the after-tax row follows beneath it.
    grid->addWidget(divider, grid->rowCount(), 0, 1, 3);
    addRow(summary.afterTax);
    body->addLayout(grid);
    popover->present();
    return popover;
}

IncomeRemainingWidgetView::IncomeRemainingWidgetView(WidgetSize size, WidgetHostServices services,
                                                     QWidget* parent)
    : KindViewBase(size, std::move(services), parent) {
    QLabel* caption = nullptr;
    // Uses the centred layout for every size. The caption never changes, so it is kept in a local
    // pointer rather than a member.
    setContent(figureBody(this, false, m_figure, caption));
    m_figure->setObjectName(QStringLiteral("incomeRemainingFigure"));
    caption->setText(QStringLiteral("Remaining Expected"));
    setCursor(Qt::PointingHandCursor);
}

// Income items are checked first, so an empty scope gets its hint without a payments query. Unlike
// the projected values, this figure covers only the current month.
void IncomeRemainingWidgetView::updateContent(const DashboardWidget&,
                                              const WidgetScopeData& scope) {
    if (!scope.hasIncomeItems()) {
        showPlaceholder({"calendar", "Add income items", std::nullopt, false});
        return;
    }
    const Day now = today(scope);
    const auto answer = scope.evaluatePayments(currentMonthIncomePipeline(scope.currency, now));
    if (answer.isLoading()) {
        showLoading();
        return;
    }
    // The whole month's breakdown is kept, not just the remaining part on the card, because the
    // popover lists its rows from it.
    m_income = monthIncome(answer.allOccurrences(), now);
    m_currency = scope.currency;
    // Stored for the popover's headline, for example "March Income" in an English locale; the card
    // itself keeps its fixed caption.
    m_title = now.monthName(localeId()) + " Income";
    m_figure->setText(qtext(WidgetTexts::whole(formatter(), m_currency, m_income.remaining)));
    showContent();
}

void IncomeRemainingWidgetView::mousePressEvent(QMouseEvent* event) {
    // A click that opens nothing goes on to what lies under the view (a pinned card's row).
    if (event->button() != Qt::LeftButton || showing() != Showing::content || !openPopover())
        event->ignore();
}

// Never returns null, so a left press on shown content is always taken by this view.
QWidget* IncomeRemainingWidgetView::openPopover() {
    auto* popover = new WidgetPopover(this, 220);
    popover->setObjectName(QStringLiteral("incomeRemainingPopover"));
    popover->body()->addWidget(styledLabel(qtext(m_title), TextStyle::headline, QColor(), popover));
    popover->addDivider();
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    const auto rows = monthIncomeRows(m_income, formatter(), m_currency);
    for (const auto& row : rows) {
        // An emphasised row is set off by a line above it. The divider takes the next free grid
        // line, so it has to be added before the row.
        if (row.emphasised) {
            auto* divider = new QFrame(popover);
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Sunken);
            grid->addWidget(divider, grid->rowCount(), 0, 1, 2);
        }
        popover->addRow(grid, qtext(row.label), qtext(row.amount), QColor(), row.emphasised);
    }
    popover->body()->addLayout(grid);
    popover->present();
    return popover;
}

IncomeBufferWidgetView::IncomeBufferWidgetView(WidgetSize size, WidgetHostServices services,
                                               QWidget* parent)
    : KindViewBase(size, std::move(services), parent) {
    const bool sidebar = size == WidgetSize::sidebar;
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sidebar ? 2 : 6);
    m_figure = new FitText(TextStyle::figure, body);
    m_figure->setObjectName(QStringLiteral("bufferFigure"));
    m_figure->setPlainWhenProminent(true);
    // Starting values until the first update. Percentage, minimum and target come first, in the
    // same order as in setGeometryValues below.
    m_bar = new ThresholdBar({0, 10, 20, kBufferTransitionWidth, kBufferNextOffset}, 5, 11, body);
    if (sidebar) {
        m_figure->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        column->addWidget(m_figure);
        column->addWidget(m_bar);
        column->addStretch(1);
    } else {
        column->addStretch(1);
        column->addWidget(m_figure);
        // Away from the sidebar the bar is held 12 in from both sides, while the figure keeps the
        // full width.
        auto* inset = new QHBoxLayout;
        inset->setContentsMargins(12, 0, 12, 0);
        inset->addWidget(m_bar);
        column->addLayout(inset);
        column->addStretch(1);
    }
    setContent(body);
    setCursor(Qt::PointingHandCursor);
}

// There is no separate check for items: a missing frame and a ratio that cannot be formed both
// lead to the same placeholder.
void IncomeBufferWidgetView::updateContent(const DashboardWidget& widget,
                                           const WidgetScopeData& scope) {
    const PlaceholderSpec empty{"percent", "Add income & expenses", std::nullopt, false};
    const auto answer =
        scope.evaluateProjectionQuery(projectionOfScope(scope, today(scope), services()));
    if (answer.isLoading()) {
        showLoading();
        return;
    }
    const SeriesFrame* frame = answer.frame();
    // Whether taxes are deducted first is a setting of the widget, so two buffer cards on the same
    // scope can show different ratios.
    const auto ratio = frame ? bufferRatio(*frame, isAfterTaxBuffer(widget)) : std::nullopt;
    if (!ratio) {
        // Drops the frame of an earlier update, so that openPopover returns null while there is no
        // ratio.
        m_frame.reset();
        showPlaceholder(empty);
        return;
    }
    // The popover takes its texts and thresholds from this copy, so it has to be stored together
    // with the frame and the percentage.
    m_widget = widget;
    m_frame = *frame;
    m_currency = scope.currency;
    // The ratio is a fraction, and the figure and the bar work in percent: 0.125 becomes 12.5.
    m_percent = ratio->toDouble() * 100;
    // One set of thresholds colours the figure and places the bar's marks, so the two cannot
    // disagree.
    const BufferThresholds thresholds = BufferThresholds::of(widget);
    m_figure->setText(qtext(WidgetTexts::signedPercentOneDecimal(m_percent)));
    m_figure->setColor(toQColor(bufferColor(m_percent, thresholds.minimum, thresholds.target)));
    m_bar->setGeometryValues({m_percent, thresholds.minimum, thresholds.target,
                              kBufferTransitionWidth, kBufferNextOffset});
    showContent();
}

void IncomeBufferWidgetView::mousePressEvent(QMouseEvent* event) {
    // A click that opens nothing goes on to what lies under the view (a pinned card's row).
    if (event->button() != Qt::LeftButton || showing() != Showing::content || !openPopover())
        event->ignore();
}

QWidget* IncomeBufferWidgetView::openPopover() {
    if (!m_frame)
        return nullptr;
    // The percentage shown on the card is passed in along with the widget and frame it came from.
    const BufferPopover content =
        bufferPopover(m_widget, *m_frame, m_percent, formatter(), m_currency);
    auto* popover = new WidgetPopover(this, 240);
    popover->setObjectName(QStringLiteral("bufferPopover"));
    QVBoxLayout* body = popover->body();
    body->addWidget(styledLabel(qtext(content.title), TextStyle::headline, QColor(), popover));
    QLabel* about = styledLabel(qtext(content.description), TextStyle::caption,
                                secondaryTextColor(*this), popover);
    about->setWordWrap(true);
    body->addWidget(about);
    popover->addDivider();
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    for (const auto& [label, amount] : content.rows)
        popover->addRow(grid, qtext(label), qtext(amount), secondaryTextColor(*this));
    auto* divider = new QFrame(popover);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    grid->addWidget(divider, grid->rowCount(), 0, 1, 2);
    popover->addRow(grid, QStringLiteral("Buffer"), qtext(content.bufferText), QColor(), true);
    body->addLayout(grid);
    popover->addDivider();
    // Worked out from the stored widget, so the legend names the same thresholds the card was
    // coloured with.
    popover->addBandLegend(bufferLegend(BufferThresholds::of(m_widget)));
    popover->present();
    return popover;
}

} // namespace tallyfern::ui
