#pragma once

// Every widget kind at each of its sizes on one board of dashboard cards, with a document's data:
// the screens `tallyfern --screenshot` renders for the widgets, and the host the widget tests use.
// The scope is built the way a dashboard builds it: today's rows of the document currency and
// evaluators that run through the document's snapshot provider.

#include "Tallyfern/widgets/WidgetKindViews.h"

#include <QFrame>

#include <functional>
#include <string>
#include <vector>

namespace tallyfern::ui {

class DocumentContext;
struct ScreenshotEnvironment;

// The scope of a document's window for a day; with `writeBack`, balances and notes are stored
// through the document (for a test or a preview host, without the dashboard's PIN rules).
[[nodiscard]] WidgetScopeData documentScope(DocumentContext& context, const Day& day,
                                            bool writeBack);
[[nodiscard]] WidgetHostServices documentServices(DocumentContext& context);

// One card: the kind's header (unless the kind draws its own) above its view.
class PreviewCard final : public QFrame {
    Q_OBJECT
public:
    PreviewCard(const DashboardWidget& widget, WidgetSize size, const WidgetScopeData& scope,
                const WidgetHostServices& services, QWidget* parent);
    [[nodiscard]] WidgetKindView* view() const { return m_view; }
    [[nodiscard]] const DashboardWidget& widget() const { return m_widget; }

private:
    DashboardWidget m_widget;
    WidgetKindView* m_view = nullptr;
};

class WidgetPreviewBoard final : public QWidget {
    Q_OBJECT
public:
    // The widgets to show; each at its stored size on a grid of six columns.
    WidgetPreviewBoard(std::vector<DashboardWidget> widgets, const WidgetScopeData& scope,
                       const WidgetHostServices& services, QWidget* parent = nullptr);
    [[nodiscard]] const std::vector<PreviewCard*>& cards() const { return m_cards; }
    // New figures for every card, as a host does when what the widgets read changed.
    void refresh(const WidgetScopeData& scope);

private:
    std::vector<PreviewCard*> m_cards;
};

// Every kind with a view at each of its sizes, configured with the document's items where a kind
// shows one item.
[[nodiscard]] std::vector<DashboardWidget> everyWidgetKind(const WidgetScopeData& scope);

// Screens: the sample document's widgets, and a new document's (their empty states).
[[nodiscard]] QWidget* sampleWidgetsScreen(ScreenshotEnvironment& environment);
[[nodiscard]] QWidget* emptyWidgetsScreen(ScreenshotEnvironment& environment);

} // namespace tallyfern::ui
