/*
 * Builds the immutable rows that queries run on and works out what each is worth. The factories
 * pass through the public constructor, which filters the market price and packs everything but the
 * day into a shared const body. marketValue() reads the summary and price from that body, and
 * gainLoss() builds on its result. Because rows may share a body, a changed price means a fresh
 * body, never an edit in place. Searching, comparing and printing rows complete the set.
 */
#include "Model/Pipelines/ItemSnapshot.h"

namespace tallyfern {

namespace {

// Nothing is converted: a EUR price offered to a USD row is dropped, and marketValue() then works
// from the cost. A price of zero is kept, since zero is a valid worth while an absent price means
// it is unknown.
std::optional<Decimal> priceInCurrency(const std::optional<MarketPrice>& price, Currency currency) {
    if (!price || price->currency != currency || price->price.isNaN()) {
        return std::nullopt;
    }
    return price->price;
}

ShareSummary summaryOfDay(const Day& day, Decimal count, Decimal cost) {
    return ShareSummary{day, day, std::move(count), std::move(cost), 0};
}

} // namespace

// The Body braces are positional and must follow the field order of its declaration, where
// currency comes before symbol, unlike in the parameter list here. The closing nullptr is
// unreadMarketPrice, which decoding alone fills.
ItemSnapshot::ItemSnapshot(std::string itemId, std::string name, ItemSubtype subtype,
                           AccountTaxStatus taxStatus, Day day, std::optional<std::string> symbol,
                           std::optional<ShareSummary> summary,
                           std::optional<MarketPrice> marketPrice, Currency currency,
                           std::vector<Payment> payments,
                           std::optional<PaymentCategory> paymentCategory,
                           std::optional<Decimal> annualDeduction,
                           std::optional<IncomeTaxRule> taxRule, std::vector<std::string> tagIds)
    : m_body(std::make_shared<const Body>(Body{
          std::move(itemId), std::move(name), subtype, taxStatus, currency, std::move(symbol),
          std::move(summary), priceInCurrency(marketPrice, currency), std::move(payments),
          paymentCategory, std::move(annualDeduction), std::move(taxRule), std::move(tagIds),
          nullptr})),
      m_day(day) {}

// With no price passed, marketValue() falls back to the cost: a balance of 500 reads as 500, or as
// -500 when the subtype is a liability.
ItemSnapshot ItemSnapshot::balance(std::string itemId, std::string name, ItemSubtype subtype,
                                   Currency currency, Day day, Decimal balance) {
    return ItemSnapshot(std::move(itemId), std::move(name), subtype,
                        AccountTaxStatus::standardDefault, day, std::nullopt,
                        summaryOfDay(day, Decimal(1), std::move(balance)), std::nullopt, currency,
                        {}, std::nullopt, std::nullopt, std::nullopt, {});
}

// The total value is stored as the price of a single unit, so count × price gives it back
// unchanged. With cost 1000 and value 1200, marketValue() is 1200 and gainLoss() is 200 with ratio
// 0.2.
ItemSnapshot ItemSnapshot::unitHolding(std::string itemId, std::string name, Currency currency,
                                       Day day, Decimal cost, Decimal value) {
    return ItemSnapshot(std::move(itemId), std::move(name), ItemSubtype::stock,
                        AccountTaxStatus::standardDefault, day, std::nullopt,
                        summaryOfDay(day, Decimal(1), std::move(cost)),
                        MarketPrice{std::move(value), currency}, currency, {}, std::nullopt,
                        std::nullopt, std::nullopt, {});
}

ItemSnapshot ItemSnapshot::holding(std::string itemId, std::string name, ItemSubtype subtype,
                                   std::string symbol, Decimal count, Decimal cost, Decimal price,
                                   Currency currency, Day day) {
    return ItemSnapshot(std::move(itemId), std::move(name), subtype,
                        AccountTaxStatus::standardDefault, day, std::move(symbol),
                        summaryOfDay(day, std::move(count), std::move(cost)),
                        MarketPrice{std::move(price), currency}, currency, {}, std::nullopt,
                        std::nullopt, std::nullopt, {});
}

// Without a summary the row has no market value and a share count of 0; its amounts come from the
// payment alone.
ItemSnapshot ItemSnapshot::flow(std::string itemId, std::string name, ItemSubtype subtype,
                                Currency currency, Day day, Decimal yearlyAmount,
                                std::optional<PaymentCategory> paymentCategory) {
    std::vector<Payment> payments;
    if (!yearlyAmount.isNaN()) {
        // synthetic() checks the invariants on the magnitude, so a negative imported total
        // becomes a negative flow instead of an error in the middle of an import.
        payments.push_back(Payment::synthetic(Payment::Occurs::monthlyLastWeekday(),
                                              Payment::Basis::yearlyFixed, yearlyAmount));
    }
    return ItemSnapshot(std::move(itemId), std::move(name), subtype,
                        AccountTaxStatus::standardDefault, day, std::nullopt, std::nullopt,
                        std::nullopt, currency, std::move(payments), paymentCategory, std::nullopt,
                        std::nullopt, {});
}

std::vector<ItemSnapshot> ItemSnapshot::fromImportedTotals(const ImportedTotals& totals,
                                                           Currency currency, Day day) {
    std::vector<ItemSnapshot> rows;
    if (!totals.cash.isZero()) {
        rows.push_back(
            balance("import-cash", "Cash", ItemSubtype::cash, currency, day, totals.cash));
    }
    if (!totals.debt.isZero()) {
        rows.push_back(
            balance("import-debt", "Debt", ItemSubtype::lineOfCredit, currency, day, totals.debt));
    }
    // Either figure is enough for a row. Cost 0 with value 500 still reads as worth 500, though
    // without a gain, and cost 1000 with value 0 reads as a loss of 1000.
    if (!totals.investmentCost.isZero() || !totals.investmentValue.isZero()) {
        rows.push_back(unitHolding("import-investment", "Investments", currency, day,
                                   totals.investmentCost, totals.investmentValue));
    }
    if (!totals.asset.isZero()) {
        rows.push_back(balance("import-asset", "Assets", ItemSubtype::otherAsset, currency, day,
                               totals.asset));
    }
    if (!totals.income.isZero()) {
        rows.push_back(flow("import-income", "Income", ItemSubtype::otherIncome, currency, day,
                            totals.income, PaymentCategory::income));
    }
    if (!totals.expenses.isZero()) {
        rows.push_back(flow("import-expenses", "Expenses", ItemSubtype::expense, currency, day,
                            totals.expenses, PaymentCategory::expense));
    }
    return rows;
}

Decimal ItemSnapshot::shareCount() const {
    const auto& held = summary();
    return held ? held->count : Decimal(0);
}

std::optional<Decimal> ItemSnapshot::marketValue() const {
    const auto& held = summary();
    if (!held) {
        return std::nullopt;
    }
    const auto& price = marketPrice();
    const Decimal& count = held->count;
    // Zero cost with no usable price or units says nothing about the worth, so the value is absent
    // rather than 0. Balance kinds are exempt because for them the cost is the recorded amount,
    // and a zero balance is a real figure.
    if (!isBalanceKind(subtype()) && held->cost.isZero() && (!price || count.isZero())) {
        return std::nullopt;
    }
    // Ten units at 25 give 250. Zero units with a cost of 80 give 80, as multiplying by the count
    // would wipe out the recorded amount.
    Decimal value = (price && !count.isZero()) ? count * *price : held->cost;
    return isLiabilityKind(subtype()) ? value.negated() : value;
}

std::optional<GainLoss> ItemSnapshot::gainLoss() const {
    const std::optional<Decimal> value = marketValue();
    const auto& held = summary();
    // The cost is the divisor of the ratio below, so a zero must leave here first.
    if (!value || !held || held->cost.isZero()) {
        return std::nullopt;
    }
    const Decimal amount = *value - held->cost;
    return GainLoss{currency(), amount, amount / held->cost};
}

// Copies the body before changing it, because rows made by onDay() or by plain copying may point
// at the same one. The day carries over.
ItemSnapshot ItemSnapshot::withMarketPrice(const std::optional<MarketPrice>& price) const {
    auto body = std::make_shared<Body>(*m_body);
    body->marketPrice = priceInCurrency(price, body->currency);
    // Without this, replacing the price with an absent one would let encode() write the old
    // unreadable "mp" back.
    body->unreadMarketPrice.reset();
    return ItemSnapshot(std::move(body), m_day);
}

ItemSnapshotRef ItemSnapshot::first(const std::optional<std::string>& itemId,
                                    const std::vector<ItemSnapshotRef>& rows) {
    if (itemId) {
        for (const ItemSnapshotRef& row : rows) {
            // Null entries are skipped rather than dereferenced. With several rows of one item on
            // different days, the earliest in the list wins, whatever its day.
            if (row && row->itemId() == *itemId) {
                return row;
            }
        }
    }
    return nullptr;
}

std::optional<ItemSnapshot> ItemSnapshot::first(const std::optional<std::string>& itemId,
                                                const std::vector<ItemSnapshot>& snapshots) {
    if (itemId) {
        for (const ItemSnapshot& snapshot : snapshots) {
            if (snapshot.itemId() == *itemId) {
                // The returned copy shares its body with the element found, so it costs little and
                // stays valid after the list is gone.
                return snapshot;
            }
        }
    }
    return std::nullopt;
}

bool operator==(const ItemSnapshot& a, const ItemSnapshot& b) {
    // Days differ most cheaply, so they go first; a shared body then settles equality by pointer,
    // and fields are compared just for separate bodies. Rows that differ solely in an unreadable
    // "mp" are equal here yet can encode differently.
    return a.m_day == b.m_day && (a.m_body == b.m_body || *a.m_body == *b.m_body);
}

// Takes the list by value so that each snapshot can be moved into its own shared row; order and
// duplicates are kept.
ItemSnapshotRows makeRows(std::vector<ItemSnapshot> snapshots) {
    ItemSnapshotRows rows;
    rows.reserve(snapshots.size());
    for (ItemSnapshot& snapshot : snapshots) {
        rows.push_back(makeRow(std::move(snapshot)));
    }
    return rows;
}

// Amounts, payments and tags are left out, so two rows that print alike may still be unequal.
std::ostream& operator<<(std::ostream& out, const ItemSnapshot& snapshot) {
    return out << "ItemSnapshot(" << snapshot.itemId() << " \"" << snapshot.name() << "\" "
               << code(snapshot.subtype()) << " " << code(snapshot.currency()) << " "
               << snapshot.day() << ")";
}

} // namespace tallyfern
