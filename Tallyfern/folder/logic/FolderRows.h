#pragma once

// The row values of the folder tables, built afresh from one item, the store's caches and the
// cached quotes every time a table is drawn; and the comparators that sort them by a column.
// A row keeps what its cells show of the item, never the item itself nor a pointer to it, so a
// large folder's items are not held twice and a row outlives the list it was made from.
//
// Policies:
// - Amounts stay in the item's own currency. A quote priced in another currency is kept as the
//   row's market price (the price cell shows it in that currency) but never values the item, and
//   figures that would mix two currencies (gain, NAV premium) are left absent.
// - A NAV of 0, or a market price of 0, gives no premium: nothing is divided by zero.
// - Text keys compare by plain character order (case-sensitive, no locale); number keys by value.
//   A comparator has no tie-break of its own; sorting is stable.
// Main thread only (the store is).

#include "Model/Payments/MonthQuarterYear.h"
#include "Model/Records/Item.h"
#include "Model/Records/MarketPrice.h"
#include "Model/Records/Tag.h"
#include "Model/Scheduling/Day.h"
#include "Quotes/FetchedQuote.h"
#include "Tallyfern/folder/logic/FolderColumn.h"
#include "Tallyfern/folder/logic/FolderQuotes.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class NaturalTextOrder;

class ScenarioStore;

// What every row needs besides its item.
struct RowSources {
    const ScenarioStore& store;
    const FolderQuotes& quotes;
    MonthQuarterYear::Column period = MonthQuarterYear::Column::monthly;
    Day today;
};

struct InvestmentRow {
    std::string id;
    // The item's own currency, which its amounts are in.
    Currency currency = Currency::USD;
    std::string symbol;
    std::string name;
    Decimal shares;
    bool hasSummary = false;
    std::optional<MarketPrice> marketPrice;
    // Percent (1.25 is +1.25 %).
    Decimal dailyChange;
    // Fraction.
    Decimal yield;
    Decimal marketValue;
    Decimal dividends;
    // The tags drawn after the name (visibleNameTags).
    std::vector<Tag> badges;
    bool isDrip = false;
    // Fraction of the table's total; set by the table.
    Decimal allocation;
    Decimal avgCost;
    Decimal costBasis;
    Decimal gainLoss;
    Decimal gainLossRatio;
    std::optional<Decimal> navPrice;
    // The currency of `navPrice`: the item's for a stored NAV, the quote's for a looked-up one.
    std::optional<Currency> navCurrency;
    std::optional<Decimal> navPremium;

    // `excludeTagIds`: the tags the row's section already names, which its badges leave out.
    [[nodiscard]] static InvestmentRow make(const Item& item, const RowSources& sources,
                                            const std::set<std::string>& excludeTagIds = {});
    [[nodiscard]] Decimal navPriceSortKey() const { return navPrice.value_or(Decimal(0)); }
    [[nodiscard]] Decimal navPremiumSortKey() const { return navPremium.value_or(Decimal(0)); }
    [[nodiscard]] Decimal priceSortKey() const {
        return marketPrice ? marketPrice->price : Decimal(0);
    }
};

// What a FolderRow sorts by, which can be read from its item without making the row.
struct FolderRowSortKeys {
    std::string_view name;
    Decimal sortValue;
    Decimal payment;
};

struct FolderRow {
    std::string id;
    std::string name;
    // The item's own currency, which its amounts are in.
    Currency currency = Currency::USD;
    ItemSubtype subtype = ItemSubtype::checking;
    ShareHistory shareHistory = ShareHistory::none;
    // A stock or crypto holding, which is listed by its ticker and shares.
    bool isInvestmentWithSymbol = false;
    // Such a holding's ticker; empty for the other kinds.
    std::string ticker;
    // The share or lot count of the item's summary; absent without one.
    std::optional<Decimal> summaryCount;
    // The tags drawn after the name (visibleNameTags).
    std::vector<Tag> badges;
    MonthQuarterYear mqy = MonthQuarterYear::zero(Currency::USD);
    std::optional<Decimal> value;
    std::optional<Decimal> displayValue;
    Decimal sortValue;
    std::optional<MarketPrice> marketPrice;
    std::optional<Decimal> dividendYield;
    bool supportsPayments = false;
    bool paymentsAreIncome = false;
    bool isPaymentPaused = false;
    Decimal payment;

    // `excludeTagIds`: the tags the row's section already names, which its badges leave out.
    [[nodiscard]] static FolderRow make(const Item& item, const RowSources& sources,
                                        const std::set<std::string>& excludeTagIds = {});
    // The keys `make` gives the item's row, without the rest of it.
    [[nodiscard]] static FolderRowSortKeys sortKeysOf(const Item& item, const RowSources& sources);
    [[nodiscard]] FolderRowSortKeys sortKeys() const { return {name, sortValue, payment}; }
};

enum class InvestmentSortKey : std::uint8_t {
    name,
    symbol,
    marketValue,
    dividends,
    shares,
    navPriceSortKey,
    navPremiumSortKey,
    priceSortKey,
    dailyChange,
    yield,
    allocation,
    avgCost,
    costBasis,
    gainLoss,
    gainLossRatio,
};

struct InvestmentComparator {
    InvestmentSortKey key = InvestmentSortKey::name;
    bool forward = true;

    [[nodiscard]] static InvestmentComparator forColumn(FolderColumn column, bool ascending);
    // The column whose key this sorts by (the order is not looked at).
    [[nodiscard]] FolderColumn column() const;
    // Negative, zero or positive, in forward order; names and symbols in the natural order.
    [[nodiscard]] int compare(const InvestmentRow& a, const InvestmentRow& b,
                              const NaturalTextOrder& names) const;
    friend bool operator==(const InvestmentComparator&, const InvestmentComparator&) = default;
};

enum class FolderRowSortKey : std::uint8_t { name, sortValue, payment };

struct FolderRowComparator {
    FolderRowSortKey key = FolderRowSortKey::name;
    bool forward = true;

    [[nodiscard]] static FolderRowComparator forColumn(FolderColumn column, bool ascending);
    [[nodiscard]] FolderColumn column() const;
    [[nodiscard]] int compare(const FolderRowSortKeys& a, const FolderRowSortKeys& b,
                              const NaturalTextOrder& names) const;
    friend bool operator==(const FolderRowComparator&, const FolderRowComparator&) = default;
};

// Whether `a` sorts before `b`: the first comparator that tells them apart decides.
[[nodiscard]] bool sortsBefore(const std::vector<InvestmentComparator>& order,
                               const InvestmentRow& a, const InvestmentRow& b,
                               const NaturalTextOrder& names);
[[nodiscard]] bool sortsBefore(const std::vector<FolderRowComparator>& order,
                               const FolderRowSortKeys& a, const FolderRowSortKeys& b,
                               const NaturalTextOrder& names);

// The positions 0 to count - 1 in the order a stable sort puts them, `less` comparing two
// positions: large rows are ordered through their positions rather than moved about.
template <class Less>
[[nodiscard]] std::vector<std::size_t> stableOrder(std::size_t count, Less less) {
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), less);
    return order;
}

// Stable sorts: the first comparator decides, later ones break its ties. Names sort as the folder
// sorts them: case ignored, runs of digits by their value ("Fund 9" before "fund 10").
void sortRows(std::vector<InvestmentRow>& rows, const std::vector<InvestmentComparator>& order,
              const NaturalTextOrder& names);
void sortRows(std::vector<FolderRow>& rows, const std::vector<FolderRowComparator>& order,
              const NaturalTextOrder& names);

// The caption under a value in the mixed table and on generic cards: "Balance", "Allocated",
// "Expected", "Market Value", "Value", or empty for the recurring kinds.
[[nodiscard]] std::string_view valueCaption(ItemSubtype subtype);
// "Monthly", "Quarterly", "Yearly".
[[nodiscard]] std::string_view periodTitle(MonthQuarterYear::Column period);

} // namespace tallyfern
