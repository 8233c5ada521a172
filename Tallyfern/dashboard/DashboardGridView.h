#pragma once

// The widgets of one dashboard as cards on a grid of equal columns. The grid keeps one card per
// widget id and updates it in place; only a new or removed widget adds or drops a card. In edit
// mode an overlay outlines the cells and puts a "+" on every empty one; in move mode it offers
// the cells where the moving widget can go. Every change is asked of the page through signals;
// the grid writes nothing.

#include "Model/Records/DashboardWidget.h"
#include "Tallyfern/dashboard/logic/DashboardLayoutConfig.h"
#include "Tallyfern/dashboard/logic/GridGeometry.h"
#include "Tallyfern/widgets/WidgetKindViews.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QLabel;
class QToolButton;

namespace tallyfern::ui {

class DashboardCardView;
class GridOverlayView;

class DashboardGridView final : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        std::vector<DashboardWidget> widgets;
        std::int64_t columnCount = 6;
        DashboardLayoutConfig config;
        WidgetScopeData scope;
        Day today;
        bool isEditing = false;
        std::optional<std::string> pinnedWidgetId;
    };

    explicit DashboardGridView(WidgetHostServices services, QWidget* parent = nullptr);

    void setInputs(Inputs inputs);
    void setServices(const WidgetHostServices& services);
    // The width the grid is laid out in; its height follows from it.
    void setGridWidth(int width);

    [[nodiscard]] std::vector<DashboardCardView*> cards() const;
    [[nodiscard]] DashboardCardView* card(const std::string& widgetId) const;
    [[nodiscard]] GridOverlayView* overlay() const { return m_overlay; }
    [[nodiscard]] const std::optional<DashboardWidget>& movingWidget() const { return m_moving; }
    [[nodiscard]] QToolButton* cancelMoveButton() const { return m_cancelMove; }
    [[nodiscard]] QSize sizeHint() const override;

    void toggleMoving(const DashboardWidget& widget);
    void placeMovingWidget(const GridPosition& cell);

signals:
    void addWidgetRequested(const tallyfern::GridPosition& cell);
    // The moving widget was dropped on a cell.
    void placeRequested(const tallyfern::DashboardWidget& moving,
                        const tallyfern::GridPosition& cell);
    void editRequested(const tallyfern::DashboardWidget& widget);
    void pinRequested(const tallyfern::DashboardWidget& widget, const QPoint& globalAnchor);
    void contextMenuRequested(const tallyfern::DashboardWidget& widget, const QPoint& globalPosition);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reconcileCards();
    void layoutCards();
    void refreshOverlay();
    void updateCardStates();
    [[nodiscard]] GridOverlayInput overlayInput() const;
    [[nodiscard]] std::int64_t columns() const;
    [[nodiscard]] std::int64_t occupiedRowCount() const;

    WidgetHostServices m_services;
    Inputs m_inputs;
    int m_gridWidth = 0;
    GridPlacementResult m_layout;
    std::map<std::string, DashboardCardView*> m_cards;
    std::vector<std::string> m_order;
    std::optional<DashboardWidget> m_moving;
    GridOverlayView* m_overlay = nullptr;
    QToolButton* m_cancelMove = nullptr;
    QLabel* m_moveHint = nullptr;
};

// The edit overlay: cell outlines and "+" buttons, or the move targets.
class GridOverlayView final : public QWidget {
    Q_OBJECT
public:
    explicit GridOverlayView(QWidget* parent = nullptr);
    void setInput(const GridOverlayInput& input);
    [[nodiscard]] const GridOverlayModel& model() const { return m_model; }
    [[nodiscard]] std::vector<QToolButton*> addButtons() const { return m_addButtons; }
    // The click a person makes at a point of the overlay in move mode.
    void clickAt(const QPointF& point);

signals:
    void addRequested(const tallyfern::GridPosition& cell);
    void placeRequested(const tallyfern::GridPosition& cell);
    void missedTargets(const QPointF& point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    GridOverlayInput m_input;
    GridOverlayModel m_model;
    std::vector<QToolButton*> m_addButtons;
};

} // namespace tallyfern::ui
