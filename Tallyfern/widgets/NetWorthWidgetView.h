#pragma once

// The net worth widget: the day's net worth, with the largest subtype groups beside it and a
// faint year of history behind both on the medium card, and the full breakdown in a popover.

#include "Tallyfern/widgets/WidgetViewKit.h"
#include "Tallyfern/widgets/logic/NetWorthFigures.h"

namespace tallyfern::ui {

class SparklineView;

// The compact list beside the medium card's figure: as many rows as its height holds, with
// abbreviated amounts where full ones are too wide.
class BreakdownList final : public QWidget {
    Q_OBJECT
public:
    explicit BreakdownList(QWidget* parent = nullptr);
    void setGroups(std::vector<SubtypeGroup> groups, Currency currency);
    // The rows drawn at the current size, and whether their amounts are abbreviated.
    [[nodiscard]] std::vector<BreakdownListRow> shownRows(bool* compact = nullptr) const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QString amountText(const Decimal& amount, bool compact) const;
    [[nodiscard]] QSize gridSize(const std::vector<BreakdownListRow>& rows, bool compact) const;
    [[nodiscard]] std::vector<BreakdownListRow> fitted(bool compact, bool* fitsWidth) const;

    std::vector<SubtypeGroup> m_groups;
    Currency m_currency = Currency::USD;
};

class NetWorthWidgetView final : public KindViewBase {
    Q_OBJECT
public:
    NetWorthWidgetView(WidgetSize size, WidgetHostServices services, QWidget* parent);
    void updateContent(const DashboardWidget& widget, const WidgetScopeData& scope) override;

    [[nodiscard]] const NetWorthBreakdown& breakdown() const { return m_breakdown; }
    [[nodiscard]] FitText* figure() const { return m_figure; }
    [[nodiscard]] BreakdownList* list() const { return m_list; }
    [[nodiscard]] SparklineView* sparkline() const { return m_sparkline; }
    // The breakdown popover, as a click on the figure opens it.
    QWidget* openPopover();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeSparkline();

    NetWorthBreakdown m_breakdown;
    Currency m_currency = Currency::USD;
    QWidget* m_body = nullptr;
    FitText* m_figure = nullptr;
    BreakdownList* m_list = nullptr;
    SparklineView* m_sparkline = nullptr;
};

} // namespace tallyfern::ui
