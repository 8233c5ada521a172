#pragma once

// The body of a widget's card: the view of the widget's kind, picked by its exact kind text. A
// kind whose view is not available shows its empty state (its icon over a quiet hint); a kind
// text the program does not know shows the "Unknown widget" placeholder. The view is kept and
// updated in place when the widget or the scope changes; only a new kind or size makes a new one.

#include "Model/Records/DashboardWidget.h"
#include "Tallyfern/widgets/WidgetKindViews.h"
#include "Tallyfern/widgets/logic/WidgetScopeData.h"
#include "Tallyfern/widgets/logic/WidgetSize.h"

#include <QWidget>

class QVBoxLayout;

namespace tallyfern::ui {

class WidgetContentView : public QWidget {
    Q_OBJECT
public:
    WidgetContentView(const DashboardWidget& widget, WidgetSize size, const WidgetScopeData& scope,
                      WidgetHostServices services, QWidget* parent = nullptr);

    // New figures for the same card; a changed kind or size rebuilds the body.
    void setContent(const DashboardWidget& widget, WidgetSize size, const WidgetScopeData& scope);
    void setServices(WidgetHostServices services);
    // Room a view that draws its own header keeps free at its top trailing corner.
    void setHeaderTrailingRoom(int room);

    // What the body shows now.
    enum class Shows { kindView, emptyState, unknownKind };
    [[nodiscard]] Shows shows() const { return m_shows; }
    [[nodiscard]] WidgetKindView* kindView() const { return m_kindView; }

    // Whether the content view knows the kind text (the registered kinds and "taxes").
    [[nodiscard]] static bool knowsKind(std::string_view type);

private:
    void rebuild();
    [[nodiscard]] std::string emptyStateTitle() const;

    DashboardWidget m_widget;
    WidgetSize m_size;
    WidgetScopeData m_scope;
    WidgetHostServices m_services;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_body = nullptr;
    WidgetKindView* m_kindView = nullptr;
    Shows m_shows = Shows::emptyState;
    std::string m_emptyTitle;
    int m_headerTrailingRoom = 0;
};

} // namespace tallyfern::ui
