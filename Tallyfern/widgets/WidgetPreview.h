#pragma once

// Every widget kind at each of its sizes on one board of dashboard cards, with a document's data:
// what the widgets' screenshots (app/screens/WidgetScreens) show. The board reads the scope a
// dashboard builds; it offers no write-back, as the sidebar's pinned card does not.

#include "Tallyfern/widgets/WidgetKindViews.h"

#include <QFrame>

#include <functional>
#include <string>
#include <vector>

namespace tallyfern::ui {

class DocumentContext;

// What a document's window offers its widgets besides the scope.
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

} // namespace tallyfern::ui
