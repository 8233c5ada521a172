#include "Model/Records/ItemType.h"

namespace tallyfern {
namespace {

struct ItemTypeInfo {
    std::string_view code;
    std::string_view displayName;
    SymbolSetting icon;
    ShareHistory defaultShareHistory;
    SharePrice sharePrice;
};

using S = SymbolSetting;
using H = ShareHistory;
using P = SharePrice;

constexpr std::array<ItemTypeInfo, 7> kTypes{{
    {"inc", "Income", S::arrowDownCircle, H::none, P::none},
    {"exp", "Expense", S::arrowUpCircle, H::none, P::none},
    {"xfr", "Transfer", S::arrowLeftArrowRight, H::none, P::none},
    {"bal", "Account", S::building, H::simple, P::one},
    {"lia", "Debt", S::creditcard, H::simple, P::one},
    {"inv", "Investment", S::chart, H::simple, P::variable},
    {"set", "Asset", S::house, H::simple, P::one},
}};

const ItemTypeInfo& info(ItemType type) {
    return kTypes[static_cast<std::size_t>(type)];
}

} // namespace

std::string_view code(ItemType type) {
    return info(type).code;
}

std::optional<ItemType> itemTypeFromCode(std::string_view text) {
    return caseForCode<ItemType>(kTypes, text, &ItemTypeInfo::code);
}

ItemType parseItemType(std::string_view text) {
    return parseCode("ItemType", text, itemTypeFromCode);
}

std::string_view displayName(ItemType type) {
    return info(type).displayName;
}

SymbolSetting icon(ItemType type) {
    return info(type).icon;
}

ShareHistory defaultShareHistory(ItemType type) {
    return info(type).defaultShareHistory;
}

const std::vector<ShareHistory>& supportedShareHistories(ItemType type) {
    static const std::array<std::vector<ShareHistory>, 7> kSupported{{
        {H::none},
        {H::none, H::log},
        {H::none},
        {H::simple, H::discrete},
        {H::simple, H::discrete},
        {H::simple, H::discrete, H::cumulative},
        {H::simple, H::discrete},
    }};
    return kSupported[static_cast<std::size_t>(type)];
}

SharePrice sharePrice(ItemType type) {
    return info(type).sharePrice;
}

std::optional<PaymentBasis> paymentBasisDefault(ItemType type) {
    switch (type) {
    case ItemType::income:
    case ItemType::expense:
    case ItemType::transfer:
        return PaymentBasis::fixed;
    case ItemType::liability:
    case ItemType::investment:
        return PaymentBasis::shares;
    case ItemType::balance:
    case ItemType::asset:
        break;
    }
    return std::nullopt;
}

bool hasValue(ItemType type) {
    return type == ItemType::balance || type == ItemType::liability ||
           type == ItemType::investment || type == ItemType::asset;
}

bool isLiability(ItemType type) {
    return type == ItemType::liability;
}

} // namespace tallyfern
