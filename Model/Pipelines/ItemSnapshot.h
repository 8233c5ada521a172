#pragma once

// The values of one item on one day: the row on which every query runs. The snapshot provider
// captures one per item when it takes a dated snapshot of the scenario, keeps them in the per-year
// snapshot files and hands them out as the rows of a day or a range; reports, history views and
// the import of historical totals build them directly. The record carries no reference to the
// live item; the link is the item id alone. A plain immutable value: queries share rows through
// ItemSnapshotRef rather than copying them.
//
// Policies:
// - Market price: kept only in the snapshot's own currency (a price in another currency, or one
//   that is not a number, is dropped by every constructor and by withMarketPrice).
// - Derived amounts are those of the snapshot's own day: monthQuarterYear() takes the payments
//   active on `day` and, when no single payment gives the amounts, totals the twelve calendar
//   months starting with the first of `day`'s month. Today's clock plays no part, so a stored
//   snapshot's figures do not drift as time passes (for a live row `day` is today anyway).
// - Equality covers all fourteen fields (summaries without sharesBytes, decimals by value, lists
//   in order); the hash is that of itemId alone, so rows of one item on different days collide
//   and are told apart by equality.
// - Stored form (short keys): "i", "n", "s", "tx" (only when tax-advantaged), "sy", "sm", "mp"
//   (plain decimal text), "c" (the currency's position 0–27), "d", "p" and "tg" (only when not
//   empty), "pc", "ad", "tr"; other keys are ignored. Missing "i", "n", "s" or "c" fail the record,
//   a currency position outside 0–27 fails with "Unknown currency index <n>" on "c", and a
//   missing "d" fails too unless the reader supplies the day of the snapshot that holds the row.
//   An "mp" that is no readable price gives no market price but is kept as read and written back
//   unchanged, so saving never loses it.

#include "Model/Payments/MonthQuarterYear.h"
#include "Model/Records/AccountTaxStatus.h"
#include "Model/Records/Currency.h"
#include "Model/Records/GainLoss.h"
#include "Model/Records/IncomeTaxRule.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Records/MarketPrice.h"
#include "Model/Records/OutOfLineOptional.h"
#include "Model/Records/Payment.h"
#include "Model/Records/PaymentCategory.h"
#include "Model/Records/ShareSummary.h"
#include "Model/Scheduling/Day.h"
#include "Platform/Coding/Value.h"
#include "Platform/Decimal.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tallyfern {

class KeyedEncoder;
class KeyedDecoder;
class ItemSnapshot;
class TwelveMonthMemo;

// Rows are shared, never copied, between the row source, the caches and the results.
using ItemSnapshotRef = std::shared_ptr<const ItemSnapshot>;

using ItemSnapshotRows = std::vector<ItemSnapshotRef>;

class ItemSnapshot {
public:
    // Every field; the price is kept only when present, a number, and in `currency`.
    ItemSnapshot(std::string itemId, std::string name, ItemSubtype subtype,
                 AccountTaxStatus taxStatus, Day day, std::optional<std::string> symbol,
                 std::optional<ShareSummary> summary, std::optional<MarketPrice> marketPrice,
                 Currency currency, std::vector<Payment> payments,
                 std::optional<PaymentCategory> paymentCategory,
                 std::optional<Decimal> annualDeduction, std::optional<IncomeTaxRule> taxRule,
                 std::vector<std::string> tagIds);

    // A recorded amount: a summary from `day` to `day` with count 1 and cost = balance.
    [[nodiscard]] static ItemSnapshot balance(std::string itemId, std::string name,
                                              ItemSubtype subtype, Currency currency, Day day,
                                              Decimal balance);
    // A stock holding of one unit that cost `cost` and is worth `value` (kept even when zero).
    [[nodiscard]] static ItemSnapshot unitHolding(std::string itemId, std::string name,
                                                  Currency currency, Day day, Decimal cost,
                                                  Decimal value);
    // A holding of `count` units with a ticker symbol, priced at `price` in `currency`.
    [[nodiscard]] static ItemSnapshot holding(std::string itemId, std::string name,
                                              ItemSubtype subtype, std::string symbol,
                                              Decimal count, Decimal cost, Decimal price,
                                              Currency currency, Day day);
    // A flow of `yearlyAmount` a year: one general payment with a fresh id on the last weekday of
    // every month, basis yearlyFixed, no days. The amount keeps its sign (an imported negative
    // income stays a negative flow rather than failing the import); an amount that is not a number
    // gives no payment.
    [[nodiscard]] static ItemSnapshot flow(std::string itemId, std::string name,
                                           ItemSubtype subtype, Currency currency, Day day,
                                           Decimal yearlyAmount,
                                           std::optional<PaymentCategory> paymentCategory);

    // One row of historical totals as the import reads it.
    struct ImportedTotals {
        Decimal cash;
        Decimal debt;
        Decimal investmentCost;
        Decimal investmentValue;
        Decimal asset;
        Decimal income;
        Decimal expenses;
    };
    // One snapshot per non-zero column, in the order cash, debt, investments (when cost or value
    // is non-zero), asset, income, expenses, with the fixed ids "import-cash", "import-debt",
    // "import-investment", "import-asset", "import-income", "import-expenses".
    [[nodiscard]] static std::vector<ItemSnapshot> fromImportedTotals(const ImportedTotals& totals,
                                                                      Currency currency, Day day);

    [[nodiscard]] const std::string& itemId() const { return m_body->itemId; }
    [[nodiscard]] const std::string& name() const { return m_body->name; }
    [[nodiscard]] ItemSubtype subtype() const { return m_body->subtype; }
    [[nodiscard]] AccountTaxStatus taxStatus() const { return m_body->taxStatus; }
    [[nodiscard]] const std::optional<std::string>& symbol() const { return m_body->symbol; }
    [[nodiscard]] const std::optional<ShareSummary>& summary() const {
        return m_body->summary.get();
    }
    [[nodiscard]] const std::optional<Decimal>& marketPrice() const { return m_body->marketPrice; }
    [[nodiscard]] Currency currency() const { return m_body->currency; }
    [[nodiscard]] const Day& day() const { return m_day; }
    [[nodiscard]] const std::vector<Payment>& payments() const { return m_body->payments; }
    [[nodiscard]] const std::optional<PaymentCategory>& paymentCategory() const {
        return m_body->paymentCategory;
    }
    [[nodiscard]] const std::optional<Decimal>& annualDeduction() const {
        return m_body->annualDeduction;
    }
    [[nodiscard]] const std::optional<IncomeTaxRule>& taxRule() const {
        return m_body->taxRule.get();
    }
    [[nodiscard]] const std::vector<std::string>& tagIds() const { return m_body->tagIds; }

    // The share count of the summary; 0 without one.
    [[nodiscard]] Decimal shareCount() const;
    // The value on the day: count × price, else the cost; negative for liabilities; absent
    // without a summary, and for a non-balance item with zero cost that has no price or no units.
    [[nodiscard]] std::optional<Decimal> marketValue() const;
    // marketValue − cost and its ratio to the cost; absent without a value or summary, or at zero
    // cost.
    [[nodiscard]] std::optional<GainLoss> gainLoss() const;
    // The monthly, quarterly and yearly amounts of the payments active on the snapshot's day. A
    // query passes its memo of twelve-month totals; alone, none is needed.
    [[nodiscard]] MonthQuarterYear monthQuarterYear(TwelveMonthMemo* memo = nullptr) const;

    // A copy with the market price replaced (same currency rule as the constructor).
    [[nodiscard]] ItemSnapshot withMarketPrice(const std::optional<MarketPrice>& price) const;
    // The same values on another day; the copy shares everything but the day with this row.
    [[nodiscard]] ItemSnapshot onDay(const Day& day) const { return ItemSnapshot(m_body, day); }
    // Whether the two rows share their values (not only hold equal ones).
    [[nodiscard]] bool sharesValuesWith(const ItemSnapshot& other) const {
        return m_body == other.m_body;
    }

    // The first row with the id, in sequence order; none when the id is absent or no row has it.
    [[nodiscard]] static ItemSnapshotRef first(const std::optional<std::string>& itemId,
                                               const std::vector<ItemSnapshotRef>& rows);
    [[nodiscard]] static std::optional<ItemSnapshot>
    first(const std::optional<std::string>& itemId, const std::vector<ItemSnapshot>& snapshots);

    void encode(KeyedEncoder& encoder) const;
    // Fails on a missing "d".
    static ItemSnapshot decode(const KeyedDecoder& decoder);
    // A missing "d" reads as `dayWhenMissing`: the day of the stored snapshot that holds the row.
    // `earlier`, when given, is a row read before (usually the same item a week earlier): parts
    // equal to its own are shared with it rather than held twice.
    static ItemSnapshot decode(const KeyedDecoder& decoder, const Day& dayWhenMissing,
                               const ItemSnapshot* earlier = nullptr);

    friend bool operator==(const ItemSnapshot& a, const ItemSnapshot& b);

private:
    // Everything but the day. Rows of one item that differ only in their day (a year's weekly
    // rows of an item that did not change) share one body, so a row of a stored year costs little
    // more than its day.
    struct Body {
        std::string itemId;
        std::string name;
        ItemSubtype subtype = ItemSubtype::otherAsset;
        AccountTaxStatus taxStatus = AccountTaxStatus::standardDefault;
        Currency currency = Currency::USD;
        std::optional<std::string> symbol;
        OutOfLineOptional<ShareSummary> summary;
        std::optional<Decimal> marketPrice;
        std::vector<Payment> payments;
        std::optional<PaymentCategory> paymentCategory;
        std::optional<Decimal> annualDeduction;
        OutOfLineOptional<IncomeTaxRule> taxRule;
        std::vector<std::string> tagIds;
        // An "mp" that could not be read as a price, written back as it was read.
        std::shared_ptr<const Value> unreadMarketPrice;

        // The read-back "mp" plays no part, as the market price it stands for is absent.
        friend bool operator==(const Body& a, const Body& b) {
            return a.itemId == b.itemId && a.name == b.name && a.subtype == b.subtype &&
                   a.taxStatus == b.taxStatus && a.symbol == b.symbol && a.summary == b.summary &&
                   a.marketPrice == b.marketPrice && a.currency == b.currency &&
                   a.payments == b.payments && a.paymentCategory == b.paymentCategory &&
                   a.annualDeduction == b.annualDeduction && a.taxRule == b.taxRule &&
                   a.tagIds == b.tagIds;
        }
    };

    ItemSnapshot(std::shared_ptr<const Body> body, const Day& day)
        : m_body(std::move(body)), m_day(day) {}
    static ItemSnapshot decodeWithDay(const KeyedDecoder& decoder,
                                      const std::optional<Day>& dayWhenMissing,
                                      const ItemSnapshot* earlier);

    std::shared_ptr<const Body> m_body;
    Day m_day;
};

[[nodiscard]] inline ItemSnapshotRef makeRow(ItemSnapshot snapshot) {
    return std::make_shared<const ItemSnapshot>(std::move(snapshot));
}
[[nodiscard]] ItemSnapshotRows makeRows(std::vector<ItemSnapshot> snapshots);

std::ostream& operator<<(std::ostream& out, const ItemSnapshot& snapshot);

} // namespace tallyfern

template <> struct std::hash<tallyfern::ItemSnapshot> {
    std::size_t operator()(const tallyfern::ItemSnapshot& snapshot) const noexcept {
        return std::hash<std::string>{}(snapshot.itemId());
    }
};
