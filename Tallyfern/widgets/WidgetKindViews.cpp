#include "Tallyfern/widgets/WidgetKindViews.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/app/DocumentContext.h"
#include "Tallyfern/calculators/SplitCalculatorView.h"

#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {

// The split calculator in a card, in the dashboard's display currency as the card was made.
class SplitCalculatorKindView final : public WidgetKindView {
public:
    SplitCalculatorKindView(const WidgetScopeData& scope, DocumentContext& context,
                            QWidget* parent)
        : WidgetKindView(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new SplitCalculatorView(scope.currency, context.store().scenario().id(),
                                                  context.defaults(), context.timers(), this));
    }
    void updateContent(const DashboardWidget&, const WidgetScopeData&) override {}
};

} // namespace

WidgetKindView* makeWidgetKindView(const DashboardWidget& widget, WidgetSize,
                                   const WidgetScopeData& scope,
                                   const WidgetHostServices& services, QWidget* parent) {
    if (widget.type == "splitCalc" && services.context) {
        return new SplitCalculatorKindView(scope, *services.context, parent);
    }
    return nullptr;
}

WidgetConfigEditor* makeWidgetConfigEditor(const DashboardWidget&, const WidgetHostServices&,
                                           QWidget*) {
    return nullptr;
}

} // namespace tallyfern::ui
