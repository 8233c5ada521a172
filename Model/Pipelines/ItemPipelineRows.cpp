#include "Model/Pipelines/ItemPipelineRows.h"

#include "Model/Pipelines/ItemPipelineBuckets.h"

#include "Platform/Hashing.h"

namespace tallyfern {

namespace {

struct PredicateMatcher {
    const ItemSnapshot& row;

    template <class Set, class V> static bool emptyOrHolds(const Set& set, const V& value) {
        return set.empty() || set.contains(value);
    }

    bool operator()(const ItemPipelineFilter::ItemIds& p) const {
        return emptyOrHolds(p.values, row.itemId());
    }
    bool operator()(const ItemPipelineFilter::ItemTypes& p) const {
        return emptyOrHolds(p.values, itemType(row.subtype()));
    }
    bool operator()(const ItemPipelineFilter::Subtypes& p) const {
        return emptyOrHolds(p.values, row.subtype());
    }
    bool operator()(const ItemPipelineFilter::TaxStatuses& p) const {
        return emptyOrHolds(p.values, row.taxStatus());
    }
    bool operator()(const ItemPipelineFilter::Currencies& p) const {
        return emptyOrHolds(p.values, row.currency());
    }
    bool operator()(const ItemPipelineFilter::PaymentCategories& p) const {
        if (p.values.empty()) {
            return true;
        }
        return row.paymentCategory() && p.values.contains(*row.paymentCategory());
    }
    bool operator()(const ItemPipelineFilter::Compare& p) const {
        const std::optional<Decimal> v = value(p.column, row);
        return v && evaluate(p.op, *v, p.threshold);
    }
};

} // namespace

std::optional<ItemPipelineColumn> ItemPipelineGroupBy::asColumn() const {
    if (const ItemPipelineColumn* column = std::get_if<ItemPipelineColumn>(&m_value)) {
        return *column;
    }
    return std::nullopt;
}

bool matches(const ItemPipelineFilter::Predicate& predicate, const ItemSnapshot& row) {
    return std::visit(PredicateMatcher{row}, predicate);
}

bool matches(const ItemPipelineFilter& filter, const ItemSnapshot& row) {
    for (const auto& predicate : filter.predicates) {
        if (!matches(predicate, row)) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> keyText(ItemPipelineColumn column, const ItemSnapshot& row) {
    switch (column) {
    case ItemPipelineColumn::itemId:
        return row.itemId();
    case ItemPipelineColumn::itemType:
        return std::string(code(itemType(row.subtype())));
    case ItemPipelineColumn::subtype:
        return std::string(code(row.subtype()));
    case ItemPipelineColumn::taxStatus:
        return std::string(code(row.taxStatus()));
    case ItemPipelineColumn::currency:
        return std::string(code(row.currency()));
    case ItemPipelineColumn::paymentCategory:
        if (const auto category = row.paymentCategory()) {
            return std::string(code(*category));
        }
        return std::nullopt;
    case ItemPipelineColumn::marketValue:
    case ItemPipelineColumn::yearlyPaymentAmount:
    case ItemPipelineColumn::shares:
        if (const auto number = value(*numericColumn(column), row)) {
            return number->toString();
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Decimal> value(ItemPipelineNumericColumn column, const ItemSnapshot& row,
                             TwelveMonthMemo* memo) {
    switch (column) {
    case ItemPipelineNumericColumn::marketValue:
        return row.marketValue();
    case ItemPipelineNumericColumn::yearlyPaymentAmount:
        return row.monthQuarterYear(memo).yearly();
    case ItemPipelineNumericColumn::shares:
        return row.shareCount();
    }
    return std::nullopt;
}

ItemSnapshotRows filterRows(const ItemSnapshotRows& rows, Currency currency,
                            const ItemPipelineFilter& filter) {
    ItemSnapshotRows kept;
    kept.reserve(rows.size());
    for (const ItemSnapshotRef& row : rows) {
        if (row && row->currency() == currency && matches(filter, *row)) {
            kept.push_back(row);
        }
    }
    return kept;
}

std::vector<Bucket<ItemSnapshotRef>> bucketRows(const ItemSnapshotRows& rows,
                                                const ItemPipelineGroupBy& groupBy) {
    return item_rows_detail::bucketRows(rows, groupBy);
}

} // namespace tallyfern

std::size_t std::hash<tallyfern::ItemPipelineGroupBy>::operator()(
    const tallyfern::ItemPipelineGroupBy& groupBy) const noexcept {
    if (const auto column = groupBy.asColumn()) {
        return tallyfern::hashValues(std::size_t{0}, static_cast<std::size_t>(*column));
    }
    std::size_t seed = 1;
    const auto& tags = *groupBy.asTags();
    tallyfern::hashCombine(seed, tags.size());
    for (const auto& tag : tags) {
        tallyfern::hashCombine(seed, std::hash<std::string>{}(tag));
    }
    return seed;
}
