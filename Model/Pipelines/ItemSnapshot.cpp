#include "Model/Pipelines/ItemSnapshot.h"

namespace tallyfern {

namespace {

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

ItemSnapshot::ItemSnapshot(std::string itemId, std::string name, ItemSubtype subtype,
                           AccountTaxStatus taxStatus, Day day, std::optional<std::string> symbol,
                           std::optional<ShareSummary> summary,
                           std::optional<MarketPrice> marketPrice, Currency currency,
                           std::vector<Payment> payments,
                           std::optional<PaymentCategory> paymentCategory,
                           std::optional<Decimal> annualDeduction,
                           std::optional<IncomeTaxRule> taxRule, std::vector<std::string> tagIds)
    : m_itemId(std::move(itemId)), m_name(std::move(name)), m_subtype(subtype),
      m_taxStatus(taxStatus), m_symbol(std::move(symbol)), m_summary(std::move(summary)),
      m_marketPrice(priceInCurrency(marketPrice, currency)), m_currency(currency), m_day(day),
      m_payments(std::move(payments)), m_paymentCategory(paymentCategory),
      m_annualDeduction(std::move(annualDeduction)), m_taxRule(std::move(taxRule)),
      m_tagIds(std::move(tagIds)) {}

ItemSnapshot ItemSnapshot::balance(std::string itemId, std::string name, ItemSubtype subtype,
                                   Currency currency, Day day, Decimal balance) {
    return ItemSnapshot(std::move(itemId), std::move(name), subtype,
                        AccountTaxStatus::standardDefault, day, std::nullopt,
                        summaryOfDay(day, Decimal(1), std::move(balance)), std::nullopt, currency,
                        {}, std::nullopt, std::nullopt, std::nullopt, {});
}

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
    return m_summary ? m_summary->count : Decimal(0);
}

std::optional<Decimal> ItemSnapshot::marketValue() const {
    if (!m_summary) {
        return std::nullopt;
    }
    const Decimal& count = m_summary->count;
    if (!isBalanceKind(m_subtype) && m_summary->cost.isZero() &&
        (!m_marketPrice || count.isZero())) {
        return std::nullopt;
    }
    Decimal value = (m_marketPrice && !count.isZero()) ? count * *m_marketPrice : m_summary->cost;
    return isLiabilityKind(m_subtype) ? value.negated() : value;
}

std::optional<GainLoss> ItemSnapshot::gainLoss() const {
    const std::optional<Decimal> value = marketValue();
    if (!value || !m_summary || m_summary->cost.isZero()) {
        return std::nullopt;
    }
    const Decimal amount = *value - m_summary->cost;
    return GainLoss{m_currency, amount, amount / m_summary->cost};
}

ItemSnapshot ItemSnapshot::withMarketPrice(const std::optional<MarketPrice>& price) const {
    ItemSnapshot copy = *this;
    copy.m_marketPrice = priceInCurrency(price, m_currency);
    copy.m_unreadMarketPrice.reset();
    return copy;
}

ItemSnapshotRef ItemSnapshot::first(const std::optional<std::string>& itemId,
                                    const std::vector<ItemSnapshotRef>& rows) {
    if (itemId) {
        for (const ItemSnapshotRef& row : rows) {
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
                return snapshot;
            }
        }
    }
    return std::nullopt;
}

bool operator==(const ItemSnapshot& a, const ItemSnapshot& b) {
    return a.m_itemId == b.m_itemId && a.m_name == b.m_name && a.m_subtype == b.m_subtype &&
           a.m_taxStatus == b.m_taxStatus && a.m_symbol == b.m_symbol &&
           a.m_summary == b.m_summary && a.m_marketPrice == b.m_marketPrice &&
           a.m_currency == b.m_currency && a.m_day == b.m_day && a.m_payments == b.m_payments &&
           a.m_paymentCategory == b.m_paymentCategory &&
           a.m_annualDeduction == b.m_annualDeduction && a.m_taxRule == b.m_taxRule &&
           a.m_tagIds == b.m_tagIds;
}

ItemSnapshotRows makeRows(std::vector<ItemSnapshot> snapshots) {
    ItemSnapshotRows rows;
    rows.reserve(snapshots.size());
    for (ItemSnapshot& snapshot : snapshots) {
        rows.push_back(makeRow(std::move(snapshot)));
    }
    return rows;
}

std::ostream& operator<<(std::ostream& out, const ItemSnapshot& snapshot) {
    return out << "ItemSnapshot(" << snapshot.itemId() << " \"" << snapshot.name() << "\" "
               << code(snapshot.subtype()) << " " << code(snapshot.currency()) << " "
               << snapshot.day() << ")";
}

} // namespace tallyfern
