#pragma once

// One widget's card on the dashboard grid: a header of title and symbol (unless the kind lays out
// its own card), the widget's content, and the card's frame in its style. In edit mode it shows
// the move, pin and edit buttons; the card never writes anything itself, it asks the grid through
// its signals. It is kept for the life of the widget on the page and updated in place.

#include "Model/Records/DashboardWidget.h"
#include "Tallyfern/dashboard/logic/DashboardLayoutConfig.h"
#include "Tallyfern/dashboard/logic/GridGeometry.h"
#include "Tallyfern/widgets/WidgetKindViews.h"

#include <QFrame>

class QLabel;
class QToolButton;

namespace tallyfern::ui {

class DashboardCardHeader;
class ReadableFade;
class WidgetContentView;

struct CardState {
    DashboardCardStyle style = DashboardCardStyle::normal;
    bool isEditing = false;
    bool isMoving = false;      // this card's widget is the moving one
    bool otherMoving = false;   // another widget moves
    bool canPin = false;
    bool isPinned = false;
    friend bool operator==(const CardState&, const CardState&) = default;
};

class DashboardCardView final : public QFrame {
    Q_OBJECT
public:
    DashboardCardView(const DashboardWidget& widget, WidgetSize size, const WidgetScopeData& scope,
                      const WidgetHostServices& services, QWidget* parent = nullptr);

    void setContent(const DashboardWidget& widget, WidgetSize size, const WidgetScopeData& scope);
    void setServices(const WidgetHostServices& services);
    void setConfig(const DashboardLayoutConfig& config);
    void setState(const CardState& state);

    [[nodiscard]] const DashboardWidget& widget() const { return m_widget; }
    [[nodiscard]] const CardState& state() const { return m_state; }
    [[nodiscard]] QString headerTitle() const;
    [[nodiscard]] WidgetContentView* content() const { return m_content; }
    [[nodiscard]] QToolButton* moveButton() const { return m_move; }
    [[nodiscard]] QToolButton* editButton() const { return m_edit; }
    [[nodiscard]] QToolButton* pinButton() const { return m_pin; }
    // How the card fades while editing, or while another card moves.
    [[nodiscard]] const ReadableFade* fade() const { return m_opacity; }

signals:
    void moveRequested();
    void editRequested();
    void pinRequested();
    void cardClicked();
    void contextMenuRequested(const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QToolButton* makeControl(const char* objectName, const QString& tip);
    void updateHeader();
    void updateControls();
    void placeControls();
    void applyPadding();

    DashboardWidget m_widget;
    WidgetSize m_size;
    WidgetScopeData m_scope;
    DashboardLayoutConfig m_config;
    CardState m_state;
    DashboardCardHeader* m_header = nullptr;
    WidgetContentView* m_content = nullptr;
    QToolButton* m_move = nullptr;
    QToolButton* m_edit = nullptr;
    QToolButton* m_pin = nullptr;
    ReadableFade* m_opacity = nullptr;
};

} // namespace tallyfern::ui
