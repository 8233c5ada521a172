/*
 * Turns items into the rows that a folder's tables and cards show, and puts those rows in order.
 * The make functions read the item, the store and the cached quotes into plain values, pricing the
 * item first because value, yield and gain depend on it. A column and a direction become a
 * comparator, and sortsBefore tries a list of comparators in turn. sortRows works out the whole
 * order before it moves a row. The sort keys of a FolderRow can also be had from the item alone,
 * through the same helpers, so a change to one way has to reach the other.
 */
#include "Tallyfern/folder/logic/FolderRows.h"

#include "Tallyfern/components/logic/SubtypeDescriptions.h"

#include "Tallyfern/components/logic/NaturalTextOrder.h"
#include "Tallyfern/components/logic/TagBadgeModel.h"

#include "Model/Records/UnicodeText.h"
#include "Model/Store/ScenarioStore.h"

#include <algorithm>

namespace tallyfern {
namespace {

int compareNumbers(const Decimal& a, const Decimal& b) {
    if (a < b) {
        return -1;
    }
    return b < a ? 1 : 0;
}

// Brings the result down to -1, 0 or 1, as compareNumbers gives it.
int compareTexts(std::string_view a, std::string_view b, const NaturalTextOrder& names) {
    const int result = names.compare(a, b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// A positive value entered on the item wins over the quote of its NAV symbol; zero or less counts
// as not entered. The currency is written only when it is known: a quote with an unknown currency
// code still gives a price, but leaves the currency as it was, and the premium is then not worked
// out.
std::optional<Decimal> navPriceOf(const Item& item, const FolderQuotes& quotes,
                                  std::optional<Currency>& currency) {
    if (item.navValue && *item.navValue > Decimal(0)) {
        currency = item.currency;
        return *item.navValue;
    }
    if (item.navSymbol) {
        const auto quote = quotes.quote(*item.navSymbol);
        if (!quote) {
            return std::nullopt;
        }
        if (const auto price = FolderQuotes::priceOf(quote)) {
            currency = price->currency;
        }
        return quote->price;
    }
    return std::nullopt;
}

// The tags drawn after the item's name. The store's tags are the item's own, so they are looked up
// (and copied) only when one of them may show, not for every row of a group that names them all.
std::vector<Tag> badgesOf(const Item& item, const RowSources& sources,
                          const std::set<std::string>& excludeTagIds) {
    const bool anyShown =
        std::any_of(item.tagIds.begin(), item.tagIds.end(),
                    [&](const std::string& tagId) { return !excludeTagIds.contains(tagId); });
    return anyShown ? visibleNameTags(sources.store.tagsFor(item.itemId), excludeTagIds)
                    : std::vector<Tag>{};
}

// A row's sort keys, worked out alike for a made row and for its item alone.
Decimal sortValueOf(const std::optional<Decimal>& value) {
    // An item without a value sorts as zero, so in ascending order it stands after debts and
    // before anything with a positive value.
    return value.value_or(Decimal(0));
}

Decimal paymentOf(const Item& item, const MonthQuarterYear& mqy, MonthQuarterYear::Column period) {
    // Items that don't support payments sort as zero, whatever the store's figures for them say.
    return item.supportsPayments() ? mqy.column(period) : Decimal(0);
}

} // namespace

InvestmentRow InvestmentRow::make(const Item& item, const RowSources& sources,
                                  const std::set<std::string>& excludeTagIds) {
    InvestmentRow row;
    // The whole quote is kept, not just its price, because the daily change below also needs the
    // previous close.
    const auto quote = sources.quotes.quote(item);
    row.marketPrice = FolderQuotes::priceOf(quote);
    row.id = item.itemId;
    row.currency = item.currency;
    row.name = item.name;
    row.symbol = item.symbol ? unicode_text::uppercased(*item.symbol) : std::string();
    if (item.summary) {
        row.shares = item.summary->count;
        row.hasSummary = true;
    }
    // The change is a percentage of the previous close: up 2 from 50 gives 4. A zero close would
    // divide by zero, so the field then keeps its default.
    if (quote && !quote->previousClose.isZero()) {
        row.dailyChange = quote->change / quote->previousClose * Decimal(100);
    }
    row.yield = sources.store.dividendYield(item, row.marketPrice).value_or(Decimal(0));
    row.marketValue = item.value(row.marketPrice).value_or(Decimal(0));
    if (item.supportsPayments()) {
        row.dividends = sources.store.mqy(item).column(sources.period);
    }
    row.isDrip = item.paymentCategory == PaymentCategory::reinvestment;
    row.badges = badgesOf(item, sources, excludeTagIds);
    if (item.summary) {
        row.costBasis = item.summary->cost;
        // A cost of 1200 for 40 shares gives 30 a share. A count of zero or less has no meaningful
        // average and is left out, which also keeps the division from failing.
        if (item.summary->count > Decimal(0) && !item.summary->cost.isZero()) {
            row.avgCost = item.summary->cost / item.summary->count;
        }
    }
    if (const auto gain = item.gainLoss(row.marketPrice)) {
        row.gainLoss = gain->amount;
        row.gainLossRatio = gain->ratio;
    }
    row.navPrice = navPriceOf(item, sources.quotes, row.navCurrency);
    // A premium compares two prices, so both must be in one currency and neither zero.
    if (row.navPrice && !row.navPrice->isZero() && row.marketPrice &&
        !row.marketPrice->price.isZero() && row.navCurrency == row.marketPrice->currency) {
        // A ratio, unlike dailyChange, which is already a percentage: a price of 21 over a NAV of
        // 20 gives 0.05.
        row.navPremium = (row.marketPrice->price - *row.navPrice) / *row.navPrice;
    }
    return row;
}

FolderRow FolderRow::make(const Item& item, const RowSources& sources,
                          const std::set<std::string>& excludeTagIds) {
    FolderRow row;
    row.marketPrice = sources.quotes.marketPrice(item);
    row.id = item.itemId;
    row.name = item.name;
    row.currency = item.currency;
    row.subtype = item.subtype;
    row.shareHistory = item.shareHistory;
    row.isInvestmentWithSymbol = item.isInvestmentWithSymbol();
    if (row.isInvestmentWithSymbol && item.symbol) {
        row.ticker = *item.symbol;
    }
    if (item.summary) {
        row.summaryCount = item.summary->count;
    }
    row.badges = badgesOf(item, sources, excludeTagIds);
    row.mqy = sources.store.mqy(item);
    // Stays empty when the item has no value, so a reader of the row can tell that from a real
    // zero; only the shown and sorted figures put zero in its place.
    row.value = item.value(row.marketPrice);
    if (item.shareHistory != ShareHistory::none) {
        const Decimal shown = row.value.value_or(Decimal(0));
        // Negated, not made positive: a credit on a card must not read as the same debt.
        row.displayValue =
            SubtypeDescriptions::isAllocatedOrDebtSubtype(item.subtype) && !shown.isZero()
                ? -shown
                : shown;
    }
    // Taken from the value and not from displayValue, so the sign survives: a loan of -500 shows
    // as 500 but sorts below an asset of 100.
    row.sortValue = sortValueOf(row.value);
    row.dividendYield = sources.store.dividendYield(item, row.marketPrice);
    row.supportsPayments = item.supportsPayments();
    // Reinvestments and withdrawals count as income here along with income itself; any other
    // category does not.
    row.paymentsAreIncome = item.paymentCategory == PaymentCategory::income ||
                            item.paymentCategory == PaymentCategory::reinvestment ||
                            item.paymentCategory == PaymentCategory::withdrawal;
    row.isPaymentPaused = item.isEffectivelyPaused(sources.today);
    // Reads row.mqy, so it has to follow the line that fills it.
    row.payment = paymentOf(item, row.mqy, sources.period);
    return row;
}

// Gives the keys that make would put in a row, without the cost of badges, yield and the rest.
// Both go through sortValueOf and paymentOf, which keeps an item in the same place whether or not
// its row has been made.
FolderRowSortKeys FolderRow::sortKeysOf(const Item& item, const RowSources& sources) {
    return {item.name, sortValueOf(item.value(sources.quotes.marketPrice(item))),
            paymentOf(item, sources.store.mqy(item), sources.period)};
}

// Two columns share the symbol key, so the way back is not exact: a comparator made for tags
// reports symbol from column(). A new column without a case here also sorts by symbol.
InvestmentComparator InvestmentComparator::forColumn(FolderColumn column, bool ascending) {
    using K = InvestmentSortKey;
    K key = K::symbol;
    switch (column) {
    case FolderColumn::name:
        key = K::name;
        break;
    case FolderColumn::symbol:
    case FolderColumn::tags:
        key = K::symbol;
        break;
    case FolderColumn::value:
        key = K::marketValue;
        break;
    case FolderColumn::payment:
        key = K::dividends;
        break;
    case FolderColumn::shares:
        key = K::shares;
        break;
    case FolderColumn::nav:
        key = K::navPriceSortKey;
        break;
    case FolderColumn::navPremium:
        key = K::navPremiumSortKey;
        break;
    case FolderColumn::price:
        key = K::priceSortKey;
        break;
    case FolderColumn::change:
        key = K::dailyChange;
        break;
    case FolderColumn::yield:
        key = K::yield;
        break;
    case FolderColumn::allocation:
        key = K::allocation;
        break;
    case FolderColumn::avgCost:
        key = K::avgCost;
        break;
    case FolderColumn::costBasis:
        key = K::costBasis;
        break;
    case FolderColumn::gainLoss:
        key = K::gainLoss;
        break;
    case FolderColumn::gainLossPct:
        key = K::gainLossRatio;
        break;
    }
    return {key, ascending};
}

// The reverse of forColumn. The return after the switch is reached only by a key outside the enum.
FolderColumn InvestmentComparator::column() const {
    using K = InvestmentSortKey;
    switch (key) {
    case K::name:
        return FolderColumn::name;
    case K::shares:
        return FolderColumn::shares;
    case K::navPriceSortKey:
        return FolderColumn::nav;
    case K::navPremiumSortKey:
        return FolderColumn::navPremium;
    case K::priceSortKey:
        return FolderColumn::price;
    case K::dailyChange:
        return FolderColumn::change;
    case K::yield:
        return FolderColumn::yield;
    case K::marketValue:
        return FolderColumn::value;
    case K::allocation:
        return FolderColumn::allocation;
    case K::dividends:
        return FolderColumn::payment;
    case K::avgCost:
        return FolderColumn::avgCost;
    case K::costBasis:
        return FolderColumn::costBasis;
    case K::gainLoss:
        return FolderColumn::gainLoss;
    case K::gainLossRatio:
        return FolderColumn::gainLossPct;
    case K::symbol:
        return FolderColumn::symbol;
    }
    return FolderColumn::symbol;
}

// Compares ascending and ignores the direction, which firstDifferenceSortsBefore applies
// afterwards. A new key needs a case here, or all rows compare as equal under it.
int InvestmentComparator::compare(const InvestmentRow& a, const InvestmentRow& b,
                                  const NaturalTextOrder& names) const {
    using K = InvestmentSortKey;
    switch (key) {
    case K::name:
        return compareTexts(a.name, b.name, names);
    case K::symbol:
        return compareTexts(a.symbol, b.symbol, names);
    case K::marketValue:
        return compareNumbers(a.marketValue, b.marketValue);
    case K::dividends:
        return compareNumbers(a.dividends, b.dividends);
    case K::shares:
        return compareNumbers(a.shares, b.shares);
    case K::navPriceSortKey:
        return compareNumbers(a.navPriceSortKey(), b.navPriceSortKey());
    case K::navPremiumSortKey:
        return compareNumbers(a.navPremiumSortKey(), b.navPremiumSortKey());
    case K::priceSortKey:
        return compareNumbers(a.priceSortKey(), b.priceSortKey());
    case K::dailyChange:
        return compareNumbers(a.dailyChange, b.dailyChange);
    case K::yield:
        return compareNumbers(a.yield, b.yield);
    case K::allocation:
        return compareNumbers(a.allocation, b.allocation);
    case K::avgCost:
        return compareNumbers(a.avgCost, b.avgCost);
    case K::costBasis:
        return compareNumbers(a.costBasis, b.costBasis);
    case K::gainLoss:
        return compareNumbers(a.gainLoss, b.gainLoss);
    case K::gainLossRatio:
        return compareNumbers(a.gainLossRatio, b.gainLossRatio);
    }
    return 0;
}

// These rows know three sort keys. Any other column, such as shares, falls back to the name, and
// column() then reports name instead of the column asked for.
FolderRowComparator FolderRowComparator::forColumn(FolderColumn column, bool ascending) {
    switch (column) {
    case FolderColumn::value:
        return {FolderRowSortKey::sortValue, ascending};
    case FolderColumn::payment:
        return {FolderRowSortKey::payment, ascending};
    default:
        return {FolderRowSortKey::name, ascending};
    }
}

FolderColumn FolderRowComparator::column() const {
    switch (key) {
    case FolderRowSortKey::sortValue:
        return FolderColumn::value;
    case FolderRowSortKey::payment:
        return FolderColumn::payment;
    case FolderRowSortKey::name:
        return FolderColumn::name;
    }
    return FolderColumn::name;
}

// Works on keys rather than rows, so an item without a made row can be compared too.
int FolderRowComparator::compare(const FolderRowSortKeys& a, const FolderRowSortKeys& b,
                                 const NaturalTextOrder& names) const {
    switch (key) {
    case FolderRowSortKey::name:
        return compareTexts(a.name, b.name, names);
    case FolderRowSortKey::sortValue:
        return compareNumbers(a.sortValue, b.sortValue);
    case FolderRowSortKey::payment:
        return compareNumbers(a.payment, b.payment);
    }
    return 0;
}

namespace {

// The first comparator that tells the two apart decides. With value descending and then name
// ascending, 300 stands before 200, and two rows of 200 go by name. Full ties give false in both
// directions, as a strict ordering requires; turning the whole answer round for descending order
// would break that. An empty list makes all rows tie.
template <class Comparator, class Keys>
bool firstDifferenceSortsBefore(const std::vector<Comparator>& order, const Keys& a, const Keys& b,
                                const NaturalTextOrder& names) {
    for (const Comparator& comparator : order) {
        const int result = comparator.compare(a, b, names);
        if (result != 0) {
            return comparator.forward ? result < 0 : result > 0;
        }
    }
    return false;
}

// Puts the row at `order[k]` at position k, each row moved once along its cycle of the
// permutation rather than through a second list.
template <class Row> void permute(std::vector<Row>& rows, std::vector<std::size_t> order) {
    for (std::size_t start = 0; start < rows.size(); ++start) {
        // Either the row already stands in its place or an earlier cycle has dealt with it.
        if (order[start] == start) {
            continue;
        }
        // Taking the first row out frees a slot for the next. With rows c, a, b and order 1, 2, 0,
        // c is held, a moves to 0, b to 1, and c is put down at 2.
        Row held = std::move(rows[start]);
        std::size_t current = start;
        while (order[current] != start) {
            const std::size_t next = order[current];
            rows[current] = std::move(rows[next]);
            // Marks the position as done, so that the outer loop skips it later. This overwrites
            // the order, which is why it is taken by value.
            order[current] = current;
            current = next;
        }
        // The cycle closes here: the slot left open last is the one waiting for the held row.
        rows[current] = std::move(held);
        order[current] = current;
    }
}

} // namespace

bool sortsBefore(const std::vector<InvestmentComparator>& order, const InvestmentRow& a,
                 const InvestmentRow& b, const NaturalTextOrder& names) {
    return firstDifferenceSortsBefore(order, a, b, names);
}

bool sortsBefore(const std::vector<FolderRowComparator>& order, const FolderRowSortKeys& a,
                 const FolderRowSortKeys& b, const NaturalTextOrder& names) {
    return firstDifferenceSortsBefore(order, a, b, names);
}

void sortRows(std::vector<InvestmentRow>& rows, const std::vector<InvestmentComparator>& order,
              const NaturalTextOrder& names) {
    // The comparison reads the rows in place by index. That holds because the order is complete
    // before permute starts to move them.
    permute(rows, stableOrder(rows.size(), [&](std::size_t a, std::size_t b) {
                return sortsBefore(order, rows[a], rows[b], names);
            }));
}

void sortRows(std::vector<FolderRow>& rows, const std::vector<FolderRowComparator>& order,
              const NaturalTextOrder& names) {
    // Keys are gathered once per row, not at each comparison. Entry i belongs to row i only until
    // permute runs, and the keys are not read after that.
    std::vector<FolderRowSortKeys> keys;
    keys.reserve(rows.size());
    for (const FolderRow& row : rows) {
        keys.push_back(row.sortKeys());
    }
    permute(rows, stableOrder(rows.size(), [&](std::size_t a, std::size_t b) {
                return sortsBefore(order, keys[a], keys[b], names);
            }));
}

std::string_view valueCaption(ItemSubtype subtype) {
    switch (subtype) {
    case ItemSubtype::checking:
    case ItemSubtype::savings:
    case ItemSubtype::cash:
    case ItemSubtype::brokerageCash:
    case ItemSubtype::creditCard:
    case ItemSubtype::loan:
    case ItemSubtype::mortgage:
    case ItemSubtype::lineOfCredit:
        return "Balance";
    case ItemSubtype::allocated:
        return "Allocated";
    case ItemSubtype::expected:
        return "Expected";
    case ItemSubtype::stock:
    case ItemSubtype::crypto:
        return "Market Value";
    case ItemSubtype::property:
    case ItemSubtype::vehicle:
    case ItemSubtype::collectible:
    case ItemSubtype::otherAsset:
        return "Value";
    // Subtypes not listed above get an empty caption, so a caller has to cope with having no text
    // to show.
    default:
        return "";
    }
}

std::string_view periodTitle(MonthQuarterYear::Column period) {
    return label(period);
}

} // namespace tallyfern
