#include "Tallyfern/widgets/WidgetKindViews.h"

namespace tallyfern::ui {

WidgetKindView* makeWidgetKindView(const DashboardWidget&, WidgetSize, const WidgetScopeData&,
                                   const WidgetHostServices&, QWidget*) {
    return nullptr;
}

WidgetConfigEditor* makeWidgetConfigEditor(const DashboardWidget&, const WidgetHostServices&,
                                           QWidget*) {
    return nullptr;
}

} // namespace tallyfern::ui
