#include "Model/Store/Migrator.h"

#include <array>
#include <tuple>

namespace tallyfern {

namespace {

template <class Action> void forEachWidget(Scenario& scenario, Action action) {
    for (Dashboard& dashboard : scenario.dashboards) {
        for (DashboardWidget& widget : dashboard.widgets) {
            action(widget);
        }
    }
}

// The category an item without one gets, by its subtype.
std::optional<PaymentCategory> proposedPaymentCategory(const Item& item) {
    switch (item.subtype) {
    case ItemSubtype::salary:
    case ItemSubtype::freelance:
    case ItemSubtype::rental:
    case ItemSubtype::pension:
    case ItemSubtype::socialSecurity:
    case ItemSubtype::cashBack:
    case ItemSubtype::otherIncome:
    case ItemSubtype::checking:
    case ItemSubtype::savings:
        return PaymentCategory::income;
    case ItemSubtype::expense:
    case ItemSubtype::expenseLog:
    case ItemSubtype::creditCard:
    case ItemSubtype::loan:
    case ItemSubtype::mortgage:
    case ItemSubtype::lineOfCredit:
        return PaymentCategory::expense;
    case ItemSubtype::stock:
        return item.linkedItemId ? PaymentCategory::income : PaymentCategory::reinvestment;
    case ItemSubtype::contribution:
    case ItemSubtype::savingsPlan:
        return PaymentCategory::contribution;
    case ItemSubtype::withdrawal:
        return PaymentCategory::withdrawal;
    default:
        return std::nullopt;
    }
}

struct SizeRewrite {
    std::string_view kind;
    std::string_view oldSize;
    std::string_view newSize;
};

// Searched in order; a widget takes the first row that fits, and at most one.
constexpr std::array<SizeRewrite, 6> kSizeRewrites{{
    {"marketMovers", "medium", "tall"},
    {"allocation", "medium", "large"},
    {"allocation", "large", "wide"},
    {"savingsGoal", "medium", "large"},
    {"splitCalc", "medium", "large"},
    {"cashFlowMap", "large", "medium"},
}};

} // namespace

namespace Migrator {

void migrate(Scenario& scenario) {
    const std::int64_t version = scenario.version;
    if (version > 6) {
        return;
    }
    if (version <= 1) {
        migrateToV2(scenario);
    }
    if (version <= 2) {
        migrateToV3(scenario);
    }
    if (version <= 4) {
        MigratorV5::migrate(scenario);
    }
    if (version <= 5) {
        migrateToV6(scenario);
    }
    migrateToV7(scenario);
    scenario.version = currentVersion;
}

const std::unordered_map<std::string, std::string>& widgetKindRenames() {
    static const std::unordered_map<std::string, std::string> renames{
        {"grossSpread", "incomeBuffer"},
        {"availableCash", "cash"},
        {"monthlyRemainingIncome", "incomeRemainder"},
        {"yearlyExpenses", "expenses"},
        {"yearlyIncome", "income"},
        {"yearlyTaxes", "taxes"},
    };
    return renames;
}

void migrateToV2(Scenario& scenario) {
    const auto& renames = widgetKindRenames();
    forEachWidget(scenario, [&](DashboardWidget& widget) {
        if (const auto renamed = renames.find(widget.type); renamed != renames.end()) {
            widget.type = renamed->second;
        }
    });
}

void migrateToV3(Scenario& scenario) {
    for (Item& item : scenario.items) {
        if (!item.paymentCategory) {
            item.setPaymentCategory(proposedPaymentCategory(item));
        }
    }
}

void migrateToV6(Scenario& scenario) {
    forEachWidget(scenario, [](DashboardWidget& widget) {
        for (const SizeRewrite& rewrite : kSizeRewrites) {
            if (widget.type == rewrite.kind && widget.displaySize == rewrite.oldSize) {
                widget.displaySize = std::string(rewrite.newSize);
                return;
            }
        }
    });
}

void migrateToV7(Scenario& scenario) {
    for (Item& item : scenario.items) {
        const ItemSubtype subtype = item.subtype;
        if (subtype != ItemSubtype::contribution && subtype != ItemSubtype::savingsPlan &&
            subtype != ItemSubtype::withdrawal) {
            item.linkedItemId.reset();
        }
    }
}

} // namespace Migrator

} // namespace tallyfern
