/*
 * Keeps one card for each widget that can be displayed, places the cards on a grid and runs the
 * mode in which a widget is moved. setInputs() is the main path: reconcileCards() matches cards to
 * widgets, then layoutCards() computes positions and refreshes the overlay. m_cards finds a card
 * by id and m_order holds the ids in stored order; each id in m_order must have a card, since
 * lookups use at(). m_moving is a copy of the widget on the move. The grid changes no stored
 * widget: it emits requests and shows the outcome when new inputs arrive.
 */
#include "Tallyfern/dashboard/DashboardGridView.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/dashboard/DashboardCardView.h"
#include "Tallyfern/dashboard/logic/DashboardEdits.h"
#include "Tallyfern/widgets/logic/WidgetDefinition.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>

namespace tallyfern::ui {
namespace {

// Rounds outward to whole pixels: x 10.4 with width 20.2 ends at 30.6 and becomes 10 to 31, a
// width of 21.
QRect toRect(const GridRect& rect) {
    return QRectF(rect.x, rect.y, rect.width, rect.height).toAlignedRect();
}

} // namespace

DashboardGridView::DashboardGridView(WidgetHostServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("dashboardGrid"));
    setFocusPolicy(Qt::ClickFocus);
    m_overlay = new GridOverlayView(this);
    connect(m_overlay, &GridOverlayView::addRequested, this,
            &DashboardGridView::addWidgetRequested);
    connect(m_overlay, &GridOverlayView::placeRequested, this,
            &DashboardGridView::placeMovingWidget);
    // During a move the overlay covers the cards, so a click on the moving card arrives here and
    // not at the card. The overlay starts at the grid's origin, so its points compare directly
    // with card geometry.
    connect(m_overlay, &GridOverlayView::missedTargets, this, [this](const QPointF& point) {
        // A click on the moving card itself that no target covers ends move mode.
        if (m_moving) {
            if (DashboardCardView* moving = card(m_moving->widgetId);
                moving && moving->geometry().contains(point.toPoint())) {
                toggleMoving(*m_moving);
            }
        }
    });
    m_cancelMove = new QToolButton(this);
    m_cancelMove->setObjectName(QStringLiteral("cancelMoveButton"));
    m_cancelMove->setToolTip(QStringLiteral("Cancel Move"));
    m_cancelMove->setAutoRaise(true);
    m_cancelMove->setFixedSize(28, 28);
    m_cancelMove->setIconSize(QSize(20, 20));
    m_cancelMove->hide();
    connect(m_cancelMove, &QToolButton::clicked, this, [this] {
        if (m_moving) {
            toggleMoving(*m_moving);
        }
    });
    m_moveHint = new QLabel(QStringLiteral("Click a cell to place"), this);
    m_moveHint->setObjectName(QStringLiteral("moveHint"));
    m_moveHint->setStyleSheet(QStringLiteral(
        "QLabel { background: palette(tooltip-base); color: palette(tooltip-text);"
        " border: 1px solid palette(mid); border-radius: 5px; padding: 4px 8px; }"));
    m_moveHint->hide();
}

// Spans, placements and the overlay all take the column count from here and not from the raw
// input, so they agree with each other.
std::int64_t DashboardGridView::columns() const {
    return GridPlacement::usableColumnCount(m_inputs.columnCount);
}

// The stored copy serves cards created later; the loop updates those that exist.
void DashboardGridView::setServices(const WidgetHostServices& services) {
    m_services = services;
    for (const auto& [id, card] : m_cards) {
        card->setServices(services);
    }
}

void DashboardGridView::setInputs(Inputs inputs) {
    // Has to be worked out before the next line overwrites the old inputs.
    const bool leftEditing = m_inputs.isEditing && !inputs.isEditing;
    m_inputs = std::move(inputs);
    if (leftEditing) {
        // Leaving edit mode ends a move without placing anything.
        m_moving.reset();
    }
    if (m_moving) {
        // Keep the moving copy only while its widget is still on the page.
        const auto still = std::find_if(
            m_inputs.widgets.begin(), m_inputs.widgets.end(),
            [&](const DashboardWidget& w) { return w.widgetId == m_moving->widgetId; });
        if (still == m_inputs.widgets.end()) {
            m_moving.reset();
        }
    }
    // Cards are matched first because the layout reads m_order and m_cards.
    reconcileCards();
    layoutCards();
}

void DashboardGridView::setGridWidth(int width) {
    if (width == m_gridWidth) {
        return;
    }
    m_gridWidth = width;
    layoutCards();
}

std::int64_t DashboardGridView::occupiedRowCount() const {
    std::int64_t rows = 0;
    for (const DashboardWidget& widget : m_inputs.widgets) {
        if (const auto size = WidgetRegistry::displayableSize(widget)) {
            // Counts rows down to the lowest edge: a widget at row 2 that spans 2 rows gives 4.
            // Widgets that cannot be displayed do not count, and an empty page gives 0.
            rows = std::max(rows, widget.row + span(*size, columns()).rows);
        }
    }
    return rows;
}

// Brings the cards into line with the widget list in two passes: the first creates or updates, the
// second deletes cards whose id is no longer in the new order. A widget without a displayable size
// is treated as absent.
void DashboardGridView::reconcileCards() {
    std::vector<std::string> order;
    for (const DashboardWidget& widget : m_inputs.widgets) {
        const auto size = WidgetRegistry::displayableSize(widget);
        if (!size) {
            continue;
        }
        order.push_back(widget.widgetId);
        const auto found = m_cards.find(widget.widgetId);
        // A changed size replaces the card with a new one; other changes go into the existing card
        // through setContent().
        const bool sizeChanged = found != m_cards.end() &&
                                 found->second->widget().displaySize != widget.displaySize;
        if (found == m_cards.end() || sizeChanged) {
            if (sizeChanged) {
                delete found->second;
                m_cards.erase(found);
            }
            auto* card = new DashboardCardView(widget, *size, m_inputs.scope, m_services, this);
            // The handlers capture the card and ask it for its widget when they run, so they pass
            // on what the latest setContent() stored. The connections end when the card is
            // deleted.
            connect(card, &DashboardCardView::moveRequested, this, [this, card] {
                toggleMoving(card->widget());
            });
            connect(card, &DashboardCardView::editRequested, this,
                    [this, card] { emit editRequested(card->widget()); });
            // The global centre of the pin button goes along with the widget.
            connect(card, &DashboardCardView::pinRequested, this, [this, card] {
                emit pinRequested(card->widget(),
                                  card->pinButton()->mapToGlobal(card->pinButton()->rect().center()));
            });
            connect(card, &DashboardCardView::cardClicked, this, [this, card] {
                if (m_moving && m_moving->widgetId == card->widget().widgetId) {
                    toggleMoving(card->widget());
                }
            });
            connect(card, &DashboardCardView::contextMenuRequested, this,
                    [this, card](const QPoint& at) { emit contextMenuRequested(card->widget(), at); });
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            card->show();
            m_cards.emplace(widget.widgetId, card);
        } else {
            found->second->setContent(widget, *size, m_inputs.scope);
        }
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        // erase() returns the next valid position, so the iterator advances by hand only when
        // nothing was removed.
        if (std::find(order.begin(), order.end(), it->first) == order.end()) {
            delete it->second;
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    m_order = std::move(order);
    // Drawing order is the stored order; the overlay and the move controls stay on top.
    for (const std::string& id : m_order) {
        // Later widgets end up above earlier ones. This also lifts cards over the overlay, so
        // refreshOverlay() has to follow; setInputs() reaches it through layoutCards().
        m_cards.at(id)->raise();
    }
    updateCardStates();
}

// Derives each card's state afresh from the inputs and m_moving. With a move under way exactly one
// of isMoving and otherMoving is true for a card; without one both are false.
void DashboardGridView::updateCardStates() {
    for (const auto& [id, card] : m_cards) {
        const DashboardWidget& widget = card->widget();
        CardState state;
        state.style = cardStyle(widget, m_inputs.scope, m_inputs.today);
        state.isEditing = m_inputs.isEditing;
        state.isMoving = m_moving && m_moving->widgetId == id;
        state.otherMoving = m_moving && m_moving->widgetId != id;
        state.canPin = DashboardEdits::canPin(widget);
        state.isPinned = m_inputs.pinnedWidgetId == id;
        card->setConfig(m_inputs.config);
        card->setState(state);
    }
}

void DashboardGridView::layoutCards() {
    std::vector<GridItem> items;
    // Items are added in m_order's order, so the index in a placement leads back to the card's id
    // below.
    for (const std::string& id : m_order) {
        const DashboardWidget& widget = m_cards.at(id)->widget();
        const WidgetSpan s = spanOfSizeText(widget.displaySize, columns());
        items.push_back({widget.column, widget.row, s.columns, s.rows});
    }
    // Edit mode adds one free row below the last widget, so 3 occupied rows give 4. overlayInput()
    // uses the same sum, and the two must stay equal for the overlay's cells to match the cards'
    // rows.
    const std::int64_t minimumRows = occupiedRowCount() + (m_inputs.isEditing ? 1 : 0);
    const double width = m_gridWidth > 0 ? m_gridWidth : GridGeometry::kUnmeasuredWidth;
    m_layout = GridGeometry::computePlacements(items, width, columns(), m_inputs.config,
                                               minimumRows);
    for (const auto& placement : m_layout.placements) {
        DashboardCardView* card = m_cards.at(m_order[placement.index]);
        card->setGeometry(toRect(m_layout.rectOf(placement, m_inputs.config.spacing)));
    }
    // The height is rounded up so that the last row is not cut. Equal minimum and maximum then fix
    // the grid at this size, which sizeHint() reports as well.
    const QSize size(static_cast<int>(width), static_cast<int>(std::ceil(m_layout.height)));
    setMinimumSize(size);
    setMaximumSize(size);
    m_overlay->setGeometry(0, 0, size.width(), size.height());
    // Comes after m_layout is set, because the overlay takes its cell width and row height from
    // it.
    refreshOverlay();
    // Tells the parent's layout that the size hint has changed.
    updateGeometry();
}

GridOverlayInput DashboardGridView::overlayInput() const {
    GridOverlayInput input;
    input.columns = columns();
    input.totalRows = occupiedRowCount() + (m_inputs.isEditing ? 1 : 0);
    input.columnWidth = m_layout.cellWidth;
    input.rowHeight = m_layout.rowHeight;
    input.spacing = m_inputs.config.spacing;
    input.cornerRadius = m_inputs.config.cardCornerRadius;
    for (const DashboardWidget& widget : m_inputs.widgets) {
        if (WidgetRegistry::displayableSize(widget)) {
            // Cells are gathered one widget at a time into a set, so a cell shared by two widgets
            // appears once.
            const auto cells = GridPlacement::occupiedCells({widget},
                                                            GridPlacement::standardSpans(columns()));
            input.occupiedCells.insert(cells.begin(), cells.end());
        }
    }
    input.isEditing = m_inputs.isEditing;
    input.isMoving = m_moving.has_value();
    if (m_moving) {
        if (WidgetRegistry::displayableSize(*m_moving)) {
            input.selectedSpan = spanOfSizeText(m_moving->displaySize, columns());
        }
        // This is the place the widget had when the move began, taken from the copy.
        input.selectedWidgetPosition = GridPosition{m_moving->column, m_moving->row};
    }
    return input;
}

// Passes the current state to the overlay, then settles what lies on top. It has to run after each
// change to m_moving, the cards or the layout.
void DashboardGridView::refreshOverlay() {
    m_overlay->setInput(overlayInput());
    m_overlay->setVisible(m_inputs.isEditing);
    // Without a moving widget the overlay lies under the cards, so their controls take clicks;
    // while one moves it lies above them and takes every click.
    if (m_moving) {
        m_overlay->raise();
    } else {
        m_overlay->lower();
    }
    // Null when nothing moves or the widget has no card; the cancel button and the hint are hidden
    // in both cases.
    DashboardCardView* moving = m_moving ? card(m_moving->widgetId) : nullptr;
    m_cancelMove->setVisible(moving != nullptr);
    m_moveHint->setVisible(moving != nullptr);
    if (moving) {
        m_cancelMove->setIcon(symbolIcon("xmark.circle.fill", palette().color(QPalette::Highlight)));
        const QRect area = moving->geometry();
        // The cancel button takes the corner where the card's own "Move" button sits, which is
        // hidden during a move. For a card at x 100 and 200 wide, right() is 299 and the button
        // starts at 265.
        m_cancelMove->move(area.right() - 6 - m_cancelMove->width(), area.top() + 6);
        m_moveHint->adjustSize();
        // The hint is centred below the cancel button, but does not start left of the grid's edge.
        m_moveHint->move(std::max(0, m_cancelMove->geometry().center().x() - m_moveHint->width() / 2),
                         m_cancelMove->geometry().bottom() + 4);
        // The overlay was raised above, so these two have to be raised after it to stay visible
        // and take clicks.
        m_cancelMove->raise();
        m_moveHint->raise();
    }
}

// Lists the cards in stored order, not in the order of the map.
std::vector<DashboardCardView*> DashboardGridView::cards() const {
    std::vector<DashboardCardView*> result;
    for (const std::string& id : m_order) {
        result.push_back(m_cards.at(id));
    }
    return result;
}

DashboardCardView* DashboardGridView::card(const std::string& widgetId) const {
    const auto found = m_cards.find(widgetId);
    return found == m_cards.end() ? nullptr : found->second;
}

QSize DashboardGridView::sizeHint() const {
    return minimumSize();
}

// Calling it for the moving widget ends the move; another widget takes its place, but only in edit
// mode. Callers may pass *m_moving itself, so `widget` must not be read after the reset.
void DashboardGridView::toggleMoving(const DashboardWidget& widget) {
    if (m_moving && m_moving->widgetId == widget.widgetId) {
        m_moving.reset();
    } else if (m_inputs.isEditing) {
        m_moving = widget;
        // The grid takes the focus so that Escape reaches keyPressEvent().
        setFocus(Qt::OtherFocusReason);
    }
    updateCardStates();
    refreshOverlay();
}

void DashboardGridView::placeMovingWidget(const GridPosition& cell) {
    if (!m_moving || !WidgetRegistry::displayableSize(*m_moving)) {
        return;
    }
    // Copied because the reset destroys what m_moving holds. The move ends before the signal goes
    // out, so a receiver that calls setInputs() right away finds the grid idle. The card itself
    // stays put until inputs with a new position arrive.
    const DashboardWidget moving = *m_moving;
    m_moving.reset();
    updateCardStates();
    refreshOverlay();
    emit placeRequested(moving, cell);
}

void DashboardGridView::keyPressEvent(QKeyEvent* event) {
    // Escape ends move mode, as the cancel button does.
    if (event->key() == Qt::Key_Escape && m_moving) {
        toggleMoving(*m_moving);
        return;
    }
    QWidget::keyPressEvent(event);
}

void DashboardGridView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect());
}

GridOverlayView::GridOverlayView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("gridCellOverlay"));
    hide();
}

void GridOverlayView::setInput(const GridOverlayInput& input) {
    m_input = input;
    // The model is derived from the input, and painting and hit tests use both, so they are always
    // replaced together.
    m_model = GridOverlayModel::make(input);
    // The "+" buttons are kept by cell: a refresh moves the ones that stay and only adds or
    // drops the cells that changed.
    std::map<GridPosition, QToolButton*> kept;
    for (QToolButton* button : m_addButtons) {
        // The cell is read back from the properties written when the button was created.
        const GridPosition cell{button->property("col").toLongLong(),
                                button->property("row").toLongLong()};
        if (std::find(m_model.addButtons.begin(), m_model.addButtons.end(), cell) ==
            m_model.addButtons.end()) {
            delete button;
        } else {
            kept.emplace(cell, button);
        }
    }
    m_addButtons.clear();
    const QColor ink = secondaryTextColor(*this);
    // Rebuilds the list in the model's order, taking a kept button for its cell where there is
    // one.
    for (const GridPosition& cell : m_model.addButtons) {
        QToolButton* button = nullptr;
        if (const auto found = kept.find(cell); found != kept.end()) {
            button = found->second;
        } else {
            button = new QToolButton(this);
            button->setObjectName(QStringLiteral("addWidgetButton"));
            button->setText(QStringLiteral("+"));
            button->setToolTip(QStringLiteral("Add Widget"));
            button->setAccessibleName(QStringLiteral("Add Widget"));
            button->setIcon(symbolIcon("plus", ink));
            button->setIconSize(QSize(14, 14));
            button->setAutoRaise(true);
            button->setStyleSheet(QStringLiteral(
                "QToolButton { border: none; background: transparent; }"
                " QToolButton:hover { background: rgba(128,128,128,30); border-radius: 8px; }"));
            button->setProperty("col", QVariant::fromValue<qlonglong>(cell.col));
            button->setProperty("row", QVariant::fromValue<qlonglong>(cell.row));
            // The cell is captured by value and stays right, because a button is only ever reused
            // for the same cell.
            connect(button, &QToolButton::clicked, this, [this, cell] { emit addRequested(cell); });
            button->show();
        }
        // Kept buttons are placed again too, since a new width or spacing shifts their cells.
        button->setGeometry(toRect(GridOverlayModel::cellRect(m_input, cell)));
        m_addButtons.push_back(button);
    }
    update();
}

// During a move each click emits exactly one signal: placeRequested with the cell that was hit, or
// missedTargets with the point. Otherwise it does nothing.
void GridOverlayView::clickAt(const QPointF& point) {
    if (!m_input.isMoving) {
        return;
    }
    if (const auto target = m_model.hitTarget(m_input, point.x(), point.y())) {
        emit placeRequested(*target);
    } else {
        emit missedTargets(point);
    }
}

void GridOverlayView::mousePressEvent(QMouseEvent* event) {
    // A press during a move ends here, whether or not it hit a target; other presses go to the
    // base class.
    if (m_input.isMoving) {
        clickAt(event->position());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void GridOverlayView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = std::max(0.0, m_input.cornerRadius);
    // A move shows only the highlighted cells and returns before the plain outlines are drawn.
    if (m_input.isMoving) {
        QColor fill = palette().color(QPalette::Highlight);
        QColor stroke = fill;
        fill.setAlphaF(0.1f);
        stroke.setAlphaF(0.3f);
        for (const GridPosition& cell : m_model.highlightedCells) {
            const GridRect r = GridOverlayModel::cellRect(m_input, cell);
            QPainterPath path;
            // The half-pixel inset keeps the 1 pixel line inside its cell: a cell from 0 to 100
            // gets a path from 0.5 to 99.5, and the line covers 0 to 100.
            path.addRoundedRect(QRectF(r.x + 0.5, r.y + 0.5, r.width - 1, r.height - 1), radius,
                                radius);
            painter.fillPath(path, fill);
            painter.strokePath(path, QPen(stroke, 1));
        }
        return;
    }
    QColor line = palette().color(QPalette::Mid);
    line.setAlphaF(0.6f);
    // Occupied cells lie under their (faded) cards, which draw their own edit frame.
    for (const GridPosition& cell : m_model.outlines) {
        if (m_input.occupiedCells.contains(cell)) {
            continue;
        }
        const GridRect r = GridOverlayModel::cellRect(m_input, cell);
        QPainterPath path;
        path.addRoundedRect(QRectF(r.x + 0.5, r.y + 0.5, r.width - 1, r.height - 1), radius,
                            radius);
        painter.strokePath(path, QPen(line, 1));
    }
}

} // namespace tallyfern::ui
