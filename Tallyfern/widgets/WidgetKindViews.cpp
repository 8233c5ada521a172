/*
 * Turns a widget record's kind text into the view a card shows and into the editor the settings
 * sheets show. Most views come from a static map of factories; the split calculator is built
 * directly, because it needs the document context itself. Editors come from a separate chain of
 * comparisons, so a kind can have a view and no editor. Either function answers nullptr for a kind
 * it does not list, and callers must allow for that.
 */
#include "Tallyfern/widgets/WidgetKindViews.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/calculators/SplitCalculatorView.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/widgets/AllocationWidgetView.h"
#include "Tallyfern/widgets/AvailableCashWidgetView.h"
#include "Tallyfern/widgets/ExpenseLogWidgetView.h"
#include "Tallyfern/widgets/InvestmentsWidgetView.h"
#include "Tallyfern/widgets/ItemWidgetView.h"
#include "Tallyfern/widgets/MarketMoversWidgetView.h"
#include "Tallyfern/widgets/NetWorthWidgetView.h"
#include "Tallyfern/widgets/NotesWidgetView.h"
#include "Tallyfern/widgets/ProjectionChartView.h"
#include "Tallyfern/widgets/ProjectionWidgetViews.h"
#include "Tallyfern/widgets/SavingsGoalWidgetView.h"
#include "Tallyfern/widgets/WidgetConfigEditors.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <string_view>

namespace tallyfern::ui {

namespace {

// The split calculator in a card, in the dashboard's display currency.
class SplitCalculatorKindView final : public WidgetKindView {
public:
    // The starting currency is taken from the scope here, so the view is complete once constructed
    // and makeWidgetKindView() can return it without a first updateContent().
    SplitCalculatorKindView(const WidgetScopeData& scope, DocumentContext& context, QWidget* parent)
        : WidgetKindView(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The calculator is compact in a card, so its usual rows fit without scrolling; rows the
        // user adds beyond what fits scroll, and keep their height. This is the card's one scroll
        // area, and it shows no scroll bar: a bar would take the width the rows need.
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        // Lets the calculator follow the card's width; it becomes taller than the viewport only
        // when its minimum height needs it, and then it scrolls.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // This only hides the bar: the wheel still moves the content.
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        // The viewport is a widget of its own that the QScrollArea style rule does not match, so
        // its fill is switched off separately.
        scroll->viewport()->setAutoFillBackground(false);
        m_view = new SplitCalculatorView(scope.currency, context.store().scenario().id(),
                                         context.defaults(), context.timers(), scroll,
                                         SplitCalculatorView::Density::compact);
        scroll->setWidget(m_view);
        // Must come after setWidget(), which switches the widget's background fill on.
        m_view->setAutoFillBackground(false); // the card's own background shows through
        layout->addWidget(scroll);
    }
    // The calculator keeps what the user typed; of the document it shows only the dashboard's
    // currency.
    void updateContent(const DashboardWidget&, const WidgetScopeData& scope) override {
        m_view->setCurrency(scope.currency);
    }

private:
    // Owned through Qt's parent chain, so it is not deleted here; set in the constructor and never
    // replaced.
    SplitCalculatorView* m_view;
};

using MakeView = std::function<KindViewBase*(WidgetSize, const WidgetHostServices&, QWidget*)>;

// Makes the factory for a view class whose constructor takes exactly size, services and parent. A
// view that needs more, such as ProjectionValueWidgetView with its kind, gets a factory of its
// own.
template <class View> MakeView maker() {
    return [](WidgetSize size, const WidgetHostServices& services, QWidget* parent) {
        return new View(size, services, parent);
    };
}

// The kind is captured by value because the returned function is kept in the static map long after
// this call has ended.
MakeView projectionValue(ProjectionValueKind kind) {
    return [kind](WidgetSize size, const WidgetHostServices& services, QWidget* parent) {
        return new ProjectionValueWidgetView(kind, size, services, parent);
    };
}

// By exact kind text; "taxes" has a view though no kind definition.
const std::map<std::string_view, MakeView>& viewMakers() {
    // Built on the first call and shared from then on. The keys are views of string literals,
    // which live as long as the program; a key made from a temporary string would dangle.
    static const std::map<std::string_view, MakeView> kMakers{
        {"cash", maker<AvailableCashWidgetView>()},
        {"netWorth", maker<NetWorthWidgetView>()},
        {"investments", maker<InvestmentsWidgetView>()},
        {"marketMovers", maker<MarketMoversWidgetView>()},
        {"incomeBuffer", maker<IncomeBufferWidgetView>()},
        {"item", maker<ItemWidgetView>()},
        {"income", projectionValue(ProjectionValueKind::income)},
        {"expenses", projectionValue(ProjectionValueKind::expenses)},
        {"taxes", projectionValue(ProjectionValueKind::taxes)},
        {"incomeRemainder", maker<IncomeRemainingWidgetView>()},
        {"projectionChart", maker<ProjectionChartWidgetView>()},
        {"expenseLog", maker<ExpenseLogWidgetView>()},
        {"allocation", maker<AllocationWidgetView>()},
        {"savingsGoal", maker<SavingsGoalWidgetView>()},
        {"notes", maker<NotesWidgetView>()},
    };
    return kMakers;
}

// A host without a store counts as having no tax profile, so the editors are not told of one.
bool hasTaxProfile(const WidgetHostServices& services) {
    return services.store && services.store->scenario().taxProfile.has_value();
}

} // namespace

WidgetKindView* makeWidgetKindView(const DashboardWidget& widget, WidgetSize size,
                                   const WidgetScopeData& scope, const WidgetHostServices& services,
                                   QWidget* parent) {
    // Without a context this falls through to the map, which has no "splitCalc" entry, so the
    // answer is nullptr and the host shows its empty state.
    if (widget.type == "splitCalc" && services.context) {
        return new SplitCalculatorKindView(scope, *services.context, parent);
    }
    const auto found = viewMakers().find(widget.type);
    if (found == viewMakers().end())
        return nullptr;
    KindViewBase* view = found->second(size, services, parent);
    // The factories receive neither the record nor the scope, so this first update is what fills
    // the view. Without it a new card would have no figures until the next change.
    view->updateContent(widget, scope);
    return view;
}

// Kinds with nothing to set but something to explain get an ExplanationEditor, whose applyTo()
// leaves the draft as it was. The host's services are read only while the editor is being made.
WidgetConfigEditor* makeWidgetConfigEditor(const DashboardWidget& draft,
                                           const WidgetHostServices& services, QWidget* parent) {
    const std::string& type = draft.type;
    if (type == "netWorth")
        return new ExplanationEditor(
            QStringLiteral("Shows the sum of all account balances. Liabilities (such as credit "
                           "cards) are subtracted from the total."),
            parent);
    if (type == "investments")
        return new ExplanationEditor(QStringLiteral("Shows the total market value of all "
                                                    "investment holdings (stocks, crypto)."),
                                     parent);
    if (type == "marketMovers")
        return new ExplanationEditor(QStringLiteral("Shows the biggest daily gainers and losers "
                                                    "among your investment holdings."),
                                     parent);
    if (type == "incomeRemainder")
        return new ExplanationEditor(
            QStringLiteral("Shows how much scheduled income remains for the current month after "
                           "subtracting payments already received."),
            parent);
    if (type == "projectionChart")
        return new ExplanationEditor(
            QStringLiteral("Displays monthly income and expense totals as a bar chart based on "
                           "your projection data."),
            parent);
    // The amount fields need a currency even where the host has no store; USD stands in then.
    if (type == "cash")
        return new AvailableCashConfigEditor(
            draft, services.store ? services.store->currency() : Currency::USD, parent);
    if (type == "incomeBuffer")
        return new IncomeBufferConfigEditor(draft, hasTaxProfile(services), parent);
    if (type == "income")
        return new ProjectionValueConfigEditor(
            draft, QStringLiteral("Shows projected income based on all scheduled income payments."),
            hasTaxProfile(services), QStringLiteral("Annual"), parent);
    // Unlike income, expenses never offer the choice of before or after tax, whether or not the
    // scenario has a tax profile.
    if (type == "expenses")
        return new ProjectionValueConfigEditor(
            draft,
            QStringLiteral("Shows projected expenses based on all scheduled expense payments."),
            false, QStringLiteral("Yearly"), parent);
    if (type == "savingsGoal")
        return new SavingsGoalConfigEditor(draft, parent);
    // Reached by kinds that have a view but no settings, such as "item", "notes", "allocation" or
    // "taxes", as well as by unknown kinds.
    return nullptr;
}

} // namespace tallyfern::ui
