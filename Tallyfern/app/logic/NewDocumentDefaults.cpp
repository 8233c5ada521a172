/*
 * Fills a store with the starting folders, tags and dashboard widgets of a document.
 * seedNewDocument runs the steps in order, and they share no state except the store itself.
 * Widgets pass from defaultPlacements as WidgetPlacement values to placeDefaultWidgets, which
 * builds a widget from each one that fits, lets the caller's kind defaults and then the
 * placement's own settings change it, and inserts the result.
 */
#include "Tallyfern/app/logic/NewDocumentDefaults.h"

#include "Model/Records/Folder.h"
#include "Model/Records/Tag.h"
#include "Model/Store/ScenarioStore.h"

namespace tallyfern {

namespace NewDocumentDefaults {

// Matches on the type string and writes only the fields that kind needs. The result separates
// known from unknown kinds: "netWorth" returns true with the widget unchanged, while an unlisted
// type returns false.
bool builtInKindDefaults(DashboardWidget& widget) {
    if (widget.type == "cash") {
        widget.subtypes = std::set<ItemSubtype>{
            ItemSubtype::checking,  ItemSubtype::savings,  ItemSubtype::cash,
            ItemSubtype::brokerageCash, ItemSubtype::allocated, ItemSubtype::expected,
            ItemSubtype::creditCard};
        widget.minimum = 1000;
        widget.target = 5000;
        return true;
    }
    if (widget.type == "incomeBuffer") {
        widget.minimum = 10;
        widget.target = 20;
        return true;
    }
    static const std::set<std::string, std::less<>> plain = {
        "netWorth", "investments", "income", "expenses", "projectionChart", "incomeRemainder"};
    return plain.contains(widget.type);
}

// The type strings must match those in builtInKindDefaults, or a widget is stored without its
// kind's limits. Columns count from 0, so on the default six columns "expenses" sits in the last
// one, column 5.
std::vector<WidgetPlacement> defaultPlacements() {
    return {
        {"netWorth", 0, 0, WidgetSize::small, {}},
        {"cash", 1, 0, WidgetSize::small, {}},
        {"investments", 2, 0, WidgetSize::small, {}},
        {"income", 4, 0, WidgetSize::small, {}},
        {"expenses", 5, 0, WidgetSize::small, {}},
        {"projectionChart", 0, 1, WidgetSize::fullWidth, {}},
        {"incomeBuffer", 0, 3, WidgetSize::small, {}},
        {"incomeRemainder", 5, 3, WidgetSize::small, {}},
    };
}

// SampleBuilder::findFolders looks these four folders up by exact name, so renaming one here stops
// the sample from being built until its list is changed too.
void seedDefaultFolders(ScenarioStore& store) {
    if (!store.folders().empty()) {
        return;
    }
    struct Row {
        const char* name;
        SymbolSetting symbol;
        ColorSetting color;
        std::vector<GroupBySelection> groupBy;
    };
    const std::vector<Row> rows = {
        {"Income", SymbolSetting::arrowDownCircle, ColorSetting::blue, {}},
        {"Accounts", SymbolSetting::building, ColorSetting::teal, {}},
        {"Expenses",
         SymbolSetting::arrowUpCircle,
         ColorSetting::orange,
         {GroupBySelection::kind(TagKind::category(ItemSubtype::expense)),
          GroupBySelection::kind(TagKind::people())}},
        {"Investments",
         SymbolSetting::chart,
         ColorSetting::green,
         {GroupBySelection::kind(TagKind::category(ItemSubtype::stock))}},
    };
    double position = 1;
    for (const Row& row : rows) {
        Folder folder = Folder::make(row.name, row.symbol, std::nullopt, std::nullopt);
        folder.color = row.color;
        // Postfix increment hands out the value before raising it, so the rows get 1, 2, 3 and 4
        // in table order.
        folder.sortOrder = position++;
        folder.groupBySelections = row.groupBy;
        store.insertFolder(folder);
    }
}

// The tags share the expense category kind that the Expenses folder groups by. The sample's
// expense table refers to them by name.
void seedDefaultTags(ScenarioStore& store) {
    if (!store.tags().empty()) {
        return;
    }
    struct Row {
        const char* name;
        SymbolSetting symbol;
        ColorSetting color;
    };
    const Row rows[] = {
        {"Housing", SymbolSetting::bed, ColorSetting::blue},
        {"Utilities", SymbolSetting::lightbulb, ColorSetting::yellow},
        {"Transportation", SymbolSetting::bus, ColorSetting::indigo},
        {"Food", SymbolSetting::forkKnife, ColorSetting::orange},
        {"Healthcare", SymbolSetting::cross, ColorSetting::red},
        {"Insurance", SymbolSetting::umbrella, ColorSetting::teal},
        {"Children", SymbolSetting::figureChild, ColorSetting::purple},
        {"Personal", SymbolSetting::sparkles, ColorSetting::cyan},
        {"Entertainment", SymbolSetting::tv, ColorSetting::green},
    };
    std::int64_t sortOrder = 1;
    for (const Row& row : rows) {
        store.insertTag(Tag::make(row.name, row.color, TagIcon::symbol(row.symbol), sortOrder++,
                                  TagKind::category(ItemSubtype::expense)));
    }
}

void placeDefaultWidgets(const std::vector<WidgetPlacement>& placements,
                         const Dashboard& dashboard, ScenarioStore& store,
                         const WidgetKindDefaults& kindDefaults) {
    for (const WidgetPlacement& placement : placements) {
        const std::int64_t span = columnSpan(placement.size, dashboard.columnCount);
        // With a span of 1, column 5 ends at 6 and fits six columns; on a five-column dashboard
        // the same placement is left out, not moved.
        if (placement.column + span > dashboard.columnCount) {
            continue;
        }
        DashboardWidget widget = DashboardWidget::make(
            dashboard.dashboardId, placement.type, std::string(code(placement.size)), std::nullopt,
            std::nullopt, std::nullopt, std::nullopt, placement.column, placement.row);
        if (kindDefaults) {
            kindDefaults(widget);
        }
        // Runs after the kind defaults, so a placement's own settings win where both write the
        // same field.
        if (placement.configure) {
            placement.configure(widget);
        }
        store.insertWidget(widget);
    }
}

void seedDefaultWidgets(ScenarioStore& store, const WidgetKindDefaults& kindDefaults) {
    const auto globals = store.nonFolderDashboards();
    // An existing non-folder dashboard is preferred, and the first one is taken; the main
    // dashboard is asked for only when there is none.
    const Dashboard dashboard =
        globals.empty() ? store.ensureMainDashboard(kDefaultColumnCount) : globals.front();
    if (!store.widgetsFor(dashboard.dashboardId).empty()) {
        return;
    }
    placeDefaultWidgets(defaultPlacements(), dashboard, store, kindDefaults);
}

void seedNewDocument(ScenarioStore& store, const WidgetKindDefaults& kindDefaults) {
    (void)store.ensureMainDashboard(kDefaultColumnCount);
    seedDefaultFolders(store);
    seedDefaultTags(store);
    seedDefaultWidgets(store, kindDefaults);
}

} // namespace NewDocumentDefaults

} // namespace tallyfern
