#pragma once

// The seven item types, each grouping some of the 28 subtypes (ItemSubtype.h), stored by a short
// code ("inc", "exp", …). A type gives its items' share-history kinds, how their entries are
// priced and the default basis of their payments.

#include "Model/Records/PaymentBasis.h"
#include "Model/Records/ShareType.h"
#include "Model/Records/SymbolSetting.h"
#include "Platform/Coding/EnumCoding.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tallyfern {

enum class ItemType : std::uint8_t {
    income,
    expense,
    transfer,
    balance,
    liability,
    investment,
    asset
};

inline constexpr std::array<ItemType, 7> kAllItemTypes{
    ItemType::income,    ItemType::expense,    ItemType::transfer, ItemType::balance,
    ItemType::liability, ItemType::investment, ItemType::asset};

[[nodiscard]] std::string_view code(ItemType type);
[[nodiscard]] std::optional<ItemType> itemTypeFromCode(std::string_view text);
// Throws DecodingError "Unknown ItemType raw value: <text>".
[[nodiscard]] ItemType parseItemType(std::string_view text);

// "Income", "Expense", "Transfer", "Account", "Debt", "Investment", "Asset".
[[nodiscard]] std::string_view displayName(ItemType type);
[[nodiscard]] SymbolSetting icon(ItemType type);
[[nodiscard]] ShareHistory defaultShareHistory(ItemType type);
[[nodiscard]] const std::vector<ShareHistory>& supportedShareHistories(ItemType type);
[[nodiscard]] SharePrice sharePrice(ItemType type);
// The basis a new payment of the type starts with: fixed for income, expense and transfer,
// shares for liability and investment, none for balance and asset.
[[nodiscard]] std::optional<PaymentBasis> paymentBasisDefault(ItemType type);
// Balance, liability, investment or asset.
[[nodiscard]] bool hasValue(ItemType type);
[[nodiscard]] bool isLiability(ItemType type);

template <> struct Coding<ItemType> {
    static void encode(ItemType value, Encoder& encoder) { encoder.encode(code(value)); }
    static ItemType decode(const Decoder& decoder) {
        return decodeCode<ItemType>(decoder, "ItemType", itemTypeFromCode);
    }
};

} // namespace tallyfern
