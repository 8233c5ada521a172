/*
 * Declares three dashboard cards over the common base KindViewBase. Each takes its settings and
 * data through updateContent and clicks through mousePressEvent, and its popover can also be
 * opened directly through openPopover. The currency, and the frame or month's income, sit in
 * members, so that they can outlast the updateContent call, whose arguments come by reference. The
 * widget pointers start out null.
 */
#pragma once

// The widgets that show one figure of the next twelve months: projected income, expenses and
// taxes (each opening the projection summary), the income still expected this month, and the
// income buffer with its threshold bar.

#include "Tallyfern/widgets/WidgetViewKit.h"
#include "Tallyfern/widgets/logic/ProjectionFigures.h"

#include <optional>

class QLabel;

namespace tallyfern::ui {

// Held only by pointer here, so a forward declaration is enough; code that calls into the bar
// includes its full header.
class ThresholdBar;

// The twelve-month query of the dashboard's scope, under the scenario's tax profile.
[[nodiscard]] ProjectionPipeline projectionOfScope(const WidgetScopeData& scope, const Day& today,
                                                   const WidgetHostServices& services);

class ProjectionValueWidgetView final : public KindViewBase {
    Q_OBJECT
public:
    ProjectionValueWidgetView(ProjectionValueKind kind, WidgetSize size,
                              WidgetHostServices services, QWidget* parent);
    void updateContent(const DashboardWidget& widget, const WidgetScopeData& scope) override;

    [[nodiscard]] FitText* figure() const { return m_figure; }
    [[nodiscard]] QLabel* title() const { return m_title; }
    QWidget* openPopover();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    ProjectionValueKind m_kind;
    // Empty until a frame is stored, so check it before use: dereferencing an empty optional is
    // undefined behaviour.
    std::optional<SeriesFrame> m_frame;
    Currency m_currency = Currency::USD;
    FitText* m_figure = nullptr;
    QLabel* m_title = nullptr;
};

class IncomeRemainingWidgetView final : public KindViewBase {
    Q_OBJECT
public:
    IncomeRemainingWidgetView(WidgetSize size, WidgetHostServices services, QWidget* parent);
    void updateContent(const DashboardWidget& widget, const WidgetScopeData& scope) override;

    [[nodiscard]] FitText* figure() const { return m_figure; }
    // Refers to the view's own member: it goes with the view, and a copy is needed to keep one
    // month's figures across a later change.
    [[nodiscard]] const MonthIncome& income() const { return m_income; }
    QWidget* openPopover();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    MonthIncome m_income;
    Currency m_currency = Currency::USD;
    std::string m_title;
    FitText* m_figure = nullptr;
};

class IncomeBufferWidgetView final : public KindViewBase {
    Q_OBJECT
public:
    IncomeBufferWidgetView(WidgetSize size, WidgetHostServices services, QWidget* parent);
    void updateContent(const DashboardWidget& widget, const WidgetScopeData& scope) override;

    [[nodiscard]] FitText* figure() const { return m_figure; }
    [[nodiscard]] ThresholdBar* bar() const { return m_bar; }
    QWidget* openPopover();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The widget's settings as a value of its own, so they stay valid after the reference given to
    // updateContent is gone.
    DashboardWidget m_widget;
    std::optional<SeriesFrame> m_frame;
    double m_percent = 0;
    Currency m_currency = Currency::USD;
    FitText* m_figure = nullptr;
    ThresholdBar* m_bar = nullptr;
};

} // namespace tallyfern::ui
