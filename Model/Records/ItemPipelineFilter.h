#pragma once

// The filter part of an item query (ItemPipeline::Filter): an ordered list of predicates that a
// row must all pass, tried in list order. The empty list passes every row.
//
// Predicates, in case order: item ids, item types, subtypes, tax statuses, currencies, payment
// categories (each a set; an empty set passes every row) and a comparison of a numeric column
// with a decimal threshold. Evaluating a predicate on a row belongs to the pipeline evaluation;
// this file holds the values.
//
// Equality and hashing are field-wise: the predicate list in order, the sets as sets (kept
// sorted, so equal sets hash alike whatever order they were built in), thresholds by decimal
// value (100 equals 100.0).

#include "Model/Records/PaymentCategory.h"
#include "Model/Records/ComparisonOp.h"
#include "Model/Records/Currency.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Records/ItemType.h"
#include "Model/Records/AccountTaxStatus.h"
#include "Platform/Decimal.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace tallyfern {

// The numeric columns of an item row (ItemPipeline::Column::Numeric).
enum class ItemPipelineNumericColumn : std::uint8_t { marketValue, yearlyPaymentAmount, shares };

struct ItemPipelineFilter {
    struct ItemIds {
        std::set<std::string> values;
        friend bool operator==(const ItemIds&, const ItemIds&) = default;
    };
    struct ItemTypes {
        std::set<ItemType> values;
        friend bool operator==(const ItemTypes&, const ItemTypes&) = default;
    };
    struct Subtypes {
        std::set<ItemSubtype> values;
        friend bool operator==(const Subtypes&, const Subtypes&) = default;
    };
    struct TaxStatuses {
        std::set<AccountTaxStatus> values;
        friend bool operator==(const TaxStatuses&, const TaxStatuses&) = default;
    };
    struct Currencies {
        std::set<Currency> values;
        friend bool operator==(const Currencies&, const Currencies&) = default;
    };
    struct PaymentCategories {
        std::set<PaymentCategory> values;
        friend bool operator==(const PaymentCategories&, const PaymentCategories&) = default;
    };
    // The row's value of the column compared with the threshold (ComparisonOp.h).
    struct Compare {
        ItemPipelineNumericColumn column = ItemPipelineNumericColumn::marketValue;
        ComparisonOp op = ComparisonOp::eq;
        Decimal threshold;
        friend bool operator==(const Compare&, const Compare&) = default;
    };

    using Predicate = std::variant<ItemIds, ItemTypes, Subtypes, TaxStatuses, Currencies,
                                   PaymentCategories, Compare>;

    std::vector<Predicate> predicates;

    ItemPipelineFilter() = default;
    // The filter of exactly one predicate.
    explicit ItemPipelineFilter(Predicate predicate) : predicates{std::move(predicate)} {}

    // This filter's predicates followed by the given one.
    [[nodiscard]] ItemPipelineFilter adding(Predicate predicate) const;
    // This filter's predicates followed by the other filter's.
    [[nodiscard]] ItemPipelineFilter merged(const ItemPipelineFilter& other) const;

    friend bool operator==(const ItemPipelineFilter&, const ItemPipelineFilter&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::ItemPipelineFilter::Predicate> {
    std::size_t
    operator()(const tallyfern::ItemPipelineFilter::Predicate& predicate) const noexcept;
};

template <> struct std::hash<tallyfern::ItemPipelineFilter> {
    std::size_t operator()(const tallyfern::ItemPipelineFilter& filter) const noexcept;
};
