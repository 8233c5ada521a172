#pragma once

// What a group key or an aggregate of an item query reads from a row. The first
// six columns are texts only (id, type and subtype codes, tax status code,
// currency code, payment category code); the last three are numbers
// (ItemPipelineNumericColumn) whose key text is their plain decimal text.

#include "Model/Records/ItemPipelineFilter.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class ItemPipelineColumn : std::uint8_t {
    itemId,
    itemType,
    subtype,
    taxStatus,
    currency,
    paymentCategory,
    marketValue,
    yearlyPaymentAmount,
    shares,
};

// The column of a numeric column.
[[nodiscard]] ItemPipelineColumn column(ItemPipelineNumericColumn numeric);
// The numeric column of a column; absent for the six text columns.
[[nodiscard]] std::optional<ItemPipelineNumericColumn> numericColumn(ItemPipelineColumn column);

// The case name ("marketValue") and the qualified name the validation messages
// use
// ("ItemPipeline.Column.marketValue").
[[nodiscard]] std::string_view caseName(ItemPipelineColumn column);
[[nodiscard]] std::string qualifiedName(ItemPipelineColumn column);

} // namespace tallyfern
