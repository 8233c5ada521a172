#include "Model/Pipelines/ItemPipelineColumn.h"

#include <string>

namespace tallyfern {

ItemPipelineColumn column(ItemPipelineNumericColumn numeric) {
    switch (numeric) {
    case ItemPipelineNumericColumn::marketValue:
        return ItemPipelineColumn::marketValue;
    case ItemPipelineNumericColumn::yearlyPaymentAmount:
        return ItemPipelineColumn::yearlyPaymentAmount;
    case ItemPipelineNumericColumn::shares:
        return ItemPipelineColumn::shares;
    }
    return ItemPipelineColumn::marketValue;
}

std::optional<ItemPipelineNumericColumn> numericColumn(ItemPipelineColumn column) {
    switch (column) {
    case ItemPipelineColumn::marketValue:
        return ItemPipelineNumericColumn::marketValue;
    case ItemPipelineColumn::yearlyPaymentAmount:
        return ItemPipelineNumericColumn::yearlyPaymentAmount;
    case ItemPipelineColumn::shares:
        return ItemPipelineNumericColumn::shares;
    default:
        return std::nullopt;
    }
}

std::string_view caseName(ItemPipelineColumn column) {
    switch (column) {
    case ItemPipelineColumn::itemId:
        return "itemId";
    case ItemPipelineColumn::itemType:
        return "itemType";
    case ItemPipelineColumn::subtype:
        return "subtype";
    case ItemPipelineColumn::taxStatus:
        return "taxStatus";
    case ItemPipelineColumn::currency:
        return "currency";
    case ItemPipelineColumn::paymentCategory:
        return "paymentCategory";
    case ItemPipelineColumn::marketValue:
        return "marketValue";
    case ItemPipelineColumn::yearlyPaymentAmount:
        return "yearlyPaymentAmount";
    case ItemPipelineColumn::shares:
        return "shares";
    }
    return "";
}

std::string qualifiedName(ItemPipelineColumn column) {
    return "ItemPipeline.Column." + std::string(caseName(column));
}

} // namespace tallyfern
