/*
 * Builds the catalogue of dashboard widget kinds and answers questions about it. Each builder
 * fills one definition with its sizes, texts, icon, flags and, where needed, callbacks for
 * starting values or a header that depends on the widget. The registry collects the definitions
 * once in a static list, and lookups return pointers into that list. A stored widget is tied to
 * its definition only by its type string, so defaults and size checks begin with that lookup and
 * must handle a type that isn't found.
 */
#include "Tallyfern/widgets/logic/WidgetDefinition.h"

#include "Model/Records/SymbolSetting.h"
#include "Tallyfern/components/logic/SymbolTable.h"

#include <algorithm>

namespace tallyfern {
namespace {

using Sizes = std::vector<WidgetSize>;
constexpr WidgetSize kSmall = WidgetSize::small;
constexpr WidgetSize kMedium = WidgetSize::medium;
constexpr WidgetSize kTall = WidgetSize::tall;
constexpr WidgetSize kLarge = WidgetSize::large;
constexpr WidgetSize kFullWidth = WidgetSize::fullWidth;
constexpr WidgetSize kSidebar = WidgetSize::sidebar;

// An empty stored title counts as no title, so clearing the text brings the kind's display name
// back.
std::optional<std::string> customTitle(const DashboardWidget& widget) {
    if (widget.title && !widget.title->empty()) {
        return widget.title;
    }
    return std::nullopt;
}

bool isTaxAdvantaged(const DashboardWidget& widget) {
    return widget.taxStatus == AccountTaxStatus::taxAdvantaged;
}

// Comparing an optional with a value is false when the optional is unset, so a widget without a
// period is treated as yearly. The tax checks around this one work the same way: unset is neither
// tax advantaged nor after tax.
bool isMonthly(const DashboardWidget& widget) {
    return widget.period == WidgetPeriod::monthly;
}

bool isAfterTax(const DashboardWidget& widget) {
    return widget.taxMode == WidgetTaxMode::afterTax;
}

// The header of the kinds that show one item: its name and, where asked, its subtype's symbol.
WidgetHeader itemHeader(const DashboardWidget& widget, const WidgetScopeData& scope,
                        std::string_view fallbackTitle, std::string_view fallbackIcon,
                        bool subtypeIcon) {
    // The lookup can come back empty, for instance when the widget's item isn't in the scope. The
    // fallback title and icon then stand in, so the card still has a header.
    const ItemSnapshotRef item = scope.item(widget.itemId);
    if (!item) {
        return {std::string(fallbackTitle), std::string(fallbackIcon)};
    }
    // The views are copied into owned strings before returning, so a temporary passed by the
    // caller only has to last for the call. With subtypeIcon false, the item's name is combined
    // with the kind's fixed icon.
    return {item->name(),
            subtypeIcon ? std::string(sf(icon(item->subtype()))) : std::string(fallbackIcon)};
}

WidgetDefinition netWorth() {
    WidgetDefinition kind;
    kind.typeId = "netWorth";
    kind.supportedSizes = {kSmall, kMedium, kSidebar};
    kind.displayName = "Net Worth";
    kind.summary = "Combined net worth";
    kind.iconName = symbolName("circle.grid.2x2");
    kind.supportsAccentColor = true;
    return kind;
}

WidgetDefinition investments() {
    WidgetDefinition kind;
    kind.typeId = "investments";
    kind.supportedSizes = {kSmall, kSidebar};
    kind.displayName = "Investments";
    kind.summary = "Total value of investments";
    kind.iconName = std::string(sf(SymbolSetting::chart));
    kind.taxStatusSupport = TaxStatusSupport::optional;
    // Three titles are possible: an unset tax status reads "All Investments", tax advantaged reads
    // "Investments (TaxAdv)", and another set status reads plain "Investments". The unset case
    // must be tested first, because isTaxAdvantaged is false for it as well.
    kind.headerTitleAndIcon = [](const DashboardWidget& widget, const WidgetScopeData&) {
        std::string title = !widget.taxStatus        ? "All Investments"
                            : isTaxAdvantaged(widget) ? "Investments (TaxAdv)"
                                                      : "Investments";
        return WidgetHeader{std::move(title), std::string(sf(SymbolSetting::chart))};
    };
    return kind;
}

WidgetDefinition marketMovers() {
    WidgetDefinition kind;
    kind.typeId = "marketMovers";
    kind.supportedSizes = {kSmall, kTall};
    kind.displayName = "Market Movers";
    kind.summary = "Top daily gainers and losers";
    kind.iconName = symbolName("arrow.up.arrow.down");
    kind.taxStatusSupport = TaxStatusSupport::optional;
    // Here an unset tax status and one that isn't tax advantaged share the plain title, unlike the
    // investments header, which tells them apart.
    kind.headerTitleAndIcon = [](const DashboardWidget& widget, const WidgetScopeData&) {
        return WidgetHeader{isTaxAdvantaged(widget) ? "Market Movers (TaxAdv)" : "Market Movers",
                            std::string(symbolName("arrow.up.arrow.down"))};
    };
    return kind;
}

WidgetDefinition incomeBuffer() {
    WidgetDefinition kind;
    kind.typeId = "incomeBuffer";
    kind.supportedSizes = {kSmall, kSidebar};
    // Defaults are plain assignments, so applying them to a widget that already has a minimum or
    // target overwrites both.
    kind.applyDefaults = [](DashboardWidget& widget) {
        widget.minimum = 10;
        widget.target = 20;
    };
    kind.displayName = "Income Buffer";
    kind.summary = "Income margin over expenses";
    kind.iconName = symbolName("percent");
    kind.headerTitleAndIcon = [](const DashboardWidget& widget, const WidgetScopeData&) {
        return WidgetHeader{isAfterTax(widget) ? "After Tax Buffer" : "Income Buffer",
                            std::string(symbolName("percent"))};
    };
    return kind;
}

WidgetDefinition income() {
    WidgetDefinition kind;
    kind.typeId = "income";
    kind.supportedSizes = {kSmall, kSidebar};
    kind.displayName = "All Income";
    kind.summary = "Projected monthly or yearly income";
    kind.iconName = std::string(sf(SymbolSetting::arrowDownCircle));
    // These four titles match the ones projectionTitle returns for income. Change both places
    // together, or the header and the figure's title will disagree.
    kind.headerTitleAndIcon = [](const DashboardWidget& widget, const WidgetScopeData&) {
        std::string title;
        if (isAfterTax(widget)) {
            title = isMonthly(widget) ? "Monthly After Tax" : "Yearly After Tax";
        } else {
            title = isMonthly(widget) ? "Monthly Income" : "Yearly Income";
        }
        return WidgetHeader{std::move(title), std::string(sf(SymbolSetting::arrowDownCircle))};
    };
    return kind;
}

WidgetDefinition expenses() {
    WidgetDefinition kind;
    kind.typeId = "expenses";
    kind.supportedSizes = {kSmall, kSidebar};
    kind.displayName = "All Expenses";
    kind.summary = "Projected monthly or yearly expenses";
    kind.iconName = std::string(sf(SymbolSetting::arrowUpCircle));
    kind.headerTitleAndIcon = [](const DashboardWidget& widget, const WidgetScopeData&) {
        return WidgetHeader{isMonthly(widget) ? "Monthly Expenses" : "Yearly Expenses",
                            std::string(sf(SymbolSetting::arrowUpCircle))};
    };
    return kind;
}

WidgetDefinition incomeRemainder() {
    WidgetDefinition kind;
    kind.typeId = "incomeRemainder";
    kind.supportedSizes = {kSmall};
    kind.displayName = "Income this Month";
    kind.summary = "Remaining income expected this month";
    kind.iconName = symbolName("calendar");
    // The title depends on the scope and not on the widget: a scope day in March with an English
    // locale gives "March Income". The displayName is still what lists of kinds can show without a
    // scope.
    kind.headerTitleAndIcon = [](const DashboardWidget&, const WidgetScopeData& scope) {
        return WidgetHeader{scope.day.monthName(scope.localeId) + " Income",
                            std::string(symbolName("calendar"))};
    };
    return kind;
}

WidgetDefinition cash() {
    WidgetDefinition kind;
    kind.typeId = "cash";
    kind.supportedSizes = {kSmall, kSidebar};
    // Selects the account subtypes whose balances are counted at first. The credit card subtype is
    // among them, so the selection isn't limited to asset accounts.
    kind.applyDefaults = [](DashboardWidget& widget) {
        widget.subtypes = std::set<ItemSubtype>{
            ItemSubtype::checking,      ItemSubtype::savings,   ItemSubtype::cash,
            ItemSubtype::brokerageCash, ItemSubtype::allocated, ItemSubtype::expected,
            ItemSubtype::creditCard};
        widget.minimum = 1000;
        widget.target = 5000;
    };
    kind.displayName = "Available Cash";
    kind.summary = "Total of selected account balances";
    kind.iconName = std::string(sf(SymbolSetting::building));
    // This kind sets no header callback, which is what lets a custom title take effect: header()
    // consults the stored title only when there is no callback.
    kind.supportsCustomTitle = true;
    return kind;
}

WidgetDefinition projectionChart() {
    WidgetDefinition kind;
    kind.typeId = "projectionChart";
    kind.supportedSizes = {kLarge, kFullWidth};
    kind.displayName = "12 Month Outlook";
    kind.summary = "Monthly income vs expense bar chart";
    kind.iconName = symbolName("chart.bar.xaxis");
    return kind;
}

WidgetDefinition allocation() {
    WidgetDefinition kind;
    kind.typeId = "allocation";
    kind.supportedSizes = {kMedium, kLarge};
    kind.displayName = "Allocation";
    kind.summary = "Value allocation by tag group";
    kind.iconName = symbolName("chart.pie");
    kind.taxStatusSupport = TaxStatusSupport::optional;
    kind.headerTitleAndIcon = [](const DashboardWidget& widget, const WidgetScopeData&) {
        return WidgetHeader{isTaxAdvantaged(widget) ? "Allocation (TaxAdv)" : "Allocation",
                            std::string(symbolName("chart.pie"))};
    };
    return kind;
}

WidgetDefinition splitCalculator() {
    WidgetDefinition kind;
    // The type string differs from the builder's name, and lookups match this string exactly.
    // Renaming it would leave widgets stored under the old value without a definition.
    kind.typeId = "splitCalc";
    kind.supportedSizes = {kLarge};
    kind.displayName = "Split Calculator";
    kind.summary = "Split an amount into percentages";
    kind.iconName = symbolName("percent");
    kind.isScrollable = true;
    kind.isLiveOnly = true;
    kind.supportsCustomTitle = true;
    return kind;
}

WidgetDefinition notes() {
    WidgetDefinition kind;
    kind.typeId = "notes";
    kind.supportedSizes = {kSmall, kMedium, kLarge};
    kind.displayName = "Notes";
    kind.summary = "Freeform sticky note for reminders and annotations";
    kind.iconName = symbolName("note.text");
    kind.supportsAccentColor = true;
    kind.isLiveOnly = true;
    kind.supportsCustomTitle = true;
    // With this flag and without a header callback, header() still returns the custom title or
    // "Notes" when asked.
    kind.ownsCardLayout = true;
    return kind;
}

WidgetDefinition itemSummary() {
    WidgetDefinition kind;
    kind.typeId = "item";
    kind.supportedSizes = {kSmall};
    kind.displayName = "Summary";
    kind.summary = "Displays a single item";
    kind.pickerDescription = "Displays the item on your dashboard";
    kind.iconName = symbolName("doc.text");
    // Leaving the kind out of the picker doesn't unregister it: definition() still finds it, so
    // existing widgets of this type keep their defaults and size checks.
    kind.isOfferedInPicker = false;
    kind.ownsCardLayout = true;
    // The final true asks for the symbol of the item's subtype, so the document icon appears only
    // when the item isn't found.
    kind.headerTitleAndIcon = [](const DashboardWidget& widget, const WidgetScopeData& scope) {
        return itemHeader(widget, scope, "Summary", symbolName("doc.text"), true);
    };
    return kind;
}

WidgetDefinition savingsGoal() {
    WidgetDefinition kind;
    kind.typeId = "savingsGoal";
    kind.supportedSizes = {kSmall, kLarge};
    // The same numbers serve as fallbacks in SavingsGoal::of and SavingsGoalSettings::of for
    // widgets with unset values. Keep them equal, so that a new widget and one without stored
    // values behave alike.
    kind.applyDefaults = [](DashboardWidget& widget) {
        widget.target = 1000;
        widget.increment = 100;
    };
    kind.displayName = "Savings Goal";
    kind.summary = "Track progress toward a savings target";
    kind.pickerDescription = "Track progress toward a target amount";
    kind.iconName = symbolName("target");
    kind.isOfferedInPicker = false;
    // Passes false for the subtype symbol, so the target icon stays whether or not the item is
    // found.
    kind.headerTitleAndIcon = [](const DashboardWidget& widget, const WidgetScopeData& scope) {
        return itemHeader(widget, scope, "Savings Goal", symbolName("target"), false);
    };
    return kind;
}

WidgetDefinition expenseLog() {
    WidgetDefinition kind;
    kind.typeId = "expenseLog";
    kind.supportedSizes = {kSmall};
    kind.displayName = "Expense Log";
    kind.summary = "Track spending as it happens";
    kind.iconName = symbolName("list.bullet.rectangle.portrait");
    kind.isLiveOnly = true;
    kind.isOfferedInPicker = false;
    kind.headerTitleAndIcon = [](const DashboardWidget& widget, const WidgetScopeData& scope) {
        return itemHeader(widget, scope, "Expense Log",
                          symbolName("list.bullet.rectangle.portrait"), true);
    };
    return kind;
}

} // namespace

bool WidgetDefinition::supports(WidgetSize size) const {
    return std::find(supportedSizes.begin(), supportedSizes.end(), size) != supportedSizes.end();
}

WidgetHeader WidgetDefinition::header(const DashboardWidget& widget,
                                      const WidgetScopeData& scope) const {
    // A callback takes over the whole header, title and icon alike, and a stored custom title is
    // then ignored. A kind that should honour custom titles must leave the callback unset or read
    // the title itself.
    if (headerTitleAndIcon) {
        return headerTitleAndIcon(widget, scope);
    }
    return {customTitle(widget).value_or(displayName), iconName};
}

// Keeps the order of supportedSizes, and returns an empty list when no supported size fits the
// column count.
std::vector<WidgetSize> WidgetDefinition::sizesFitting(std::int64_t columnCount) const {
    std::vector<WidgetSize> sizes;
    for (const WidgetSize size : supportedSizes) {
        if (fitsColumnCount(size, columnCount)) {
            sizes.push_back(size);
        }
    }
    return sizes;
}

namespace WidgetRegistry {

const std::vector<WidgetDefinition>& allDefinitions() {
    // Built on the first call and never modified afterwards, so pointers to its elements stay
    // valid while the program runs. The order here is also the order of the picker lists, and a
    // new kind has to be added here to be found at all.
    static const std::vector<WidgetDefinition> kinds = {
        netWorth(),        investments(),     marketMovers(), incomeBuffer(),
        income(),          expenses(),        incomeRemainder(), cash(),
        projectionChart(), allocation(),      splitCalculator(), notes(),
        itemSummary(),     savingsGoal(),     expenseLog(),
    };
    return kinds;
}

// Compares type strings exactly, including case, and returns the first match. Null means the type
// is unknown, and callers must check for it.
const WidgetDefinition* definition(std::string_view typeId) {
    for (const WidgetDefinition& kind : allDefinitions()) {
        if (kind.typeId == typeId) {
            return &kind;
        }
    }
    return nullptr;
}

std::vector<const WidgetDefinition*> pickerDefinitions() {
    std::vector<const WidgetDefinition*> kinds;
    for (const WidgetDefinition& kind : allDefinitions()) {
        if (kind.isOfferedInPicker) {
            kinds.push_back(&kind);
        }
    }
    return kinds;
}

std::vector<const WidgetDefinition*> pickerDefinitions(bool hasTaxProfile) {
    std::vector<const WidgetDefinition*> kinds = pickerDefinitions();
    // Only the list of pointers shrinks; the definitions themselves stay registered. With a tax
    // profile present nothing is removed.
    std::erase_if(kinds, [&](const WidgetDefinition* kind) {
        return kind->requiresTaxProfile && !hasTaxProfile;
    });
    return kinds;
}

// Returns false for an unknown type and leaves the widget as it was.
bool applyKindDefaults(DashboardWidget& widget) {
    const WidgetDefinition* kind = definition(widget.type);
    if (!kind) {
        return false;
    }
    kind->applyDefaultsTo(widget);
    return true;
}

std::optional<WidgetSize> displayableSize(const DashboardWidget& widget) {
    const WidgetDefinition* kind = definition(widget.type);
    const WidgetSize size = widgetSizeOrSmall(widget.displaySize);
    // The null test has to come first, since supports() is called through the pointer. A
    // projection chart whose size resolves to small gives no size, because that kind supports only
    // large and full width; the size isn't replaced by a supported one.
    if (!kind || !kind->supports(size)) {
        return std::nullopt;
    }
    return size;
}

} // namespace WidgetRegistry

} // namespace tallyfern
