/*
 * Assembles a scope in two parts: data read at once (items, tags, day, locale) and three closures
 * that query the provider later. The what-if rows are computed once and go both into the item list
 * and, as copies, into each closure, so list and evaluations rest on the same assumptions. The
 * closures hold a plain pointer to the provider, so the token behind `alive` has to expire before
 * the provider goes.
 */
#include "Tallyfern/widgets/DashboardScope.h"

#include "Model/Store/ScenarioStore.h"
#include "Model/Store/SnapshotProvider.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/document/logic/DashboardSettingsStore.h"

namespace tallyfern::ui {

WidgetScopeData dashboardScope(DocumentContext& context,
                               const std::optional<std::string>& dashboardId,
                               const std::weak_ptr<bool>& alive) {
    const Currency documentCurrency = context.store().currency();
    // Without a dashboard id these defaults stand, with the document's own currency as display
    // currency.
    DashboardSettingsStore::Settings settings{{}, documentCurrency};
    if (dashboardId) {
        settings = context.dashboardSettings().shown(*dashboardId, context.store());
    }
    WidgetScopeData scope;
    // Read once, so the what-if rows and the scope's day agree even if midnight passes during the
    // call.
    const Day today = Day::today(context.clock());
    SnapshotProvider* provider = &context.snapshots();
    scope.allItems = provider->snapshots(settings.activeCurrency, {});
    const ItemSnapshotRows whatIf = settings.assumptions.rows(settings.activeCurrency, today);
    scope.allItems.insert(scope.allItems.end(), whatIf.begin(), whatIf.end());
    scope.currency = settings.activeCurrency;
    scope.tags = context.store().tags();
    scope.day = today;
    scope.localeId = interfaceLocaleId();
    constexpr auto cached = SnapshotProvider::CachePolicy::cached;
    // Captures by value because the closure outlives this call; the expiry test comes first so a
    // dead provider is not dereferenced.
    scope.evaluate = [alive, provider, whatIf](const ItemPipeline& query) {
        return alive.expired() ? ItemPipeline::Output::unavailable()
                               : provider->evaluate(query, whatIf, cached);
    };
    scope.evaluateProjection = [alive, provider, whatIf](const ProjectionPipeline& query) {
        return alive.expired() ? ProjectionPipeline::Output::unavailable()
                               : provider->evaluate(query, whatIf, cached);
    };
    scope.evaluatePayment = [alive, provider, whatIf](const PaymentPipeline& query) {
        return alive.expired() ? PaymentPipeline::Output::unavailable()
                               : provider->evaluate(query, whatIf, cached);
    };
    return scope;
}

} // namespace tallyfern::ui
