#pragma once

// The 28 item subtypes, each in one item type, stored by a short code ("sal", "chk", …).
//
// A subtype decides an item's defaults and what it may hold: its icon, its payment categories,
// whether its payments may use the units basis, its income tax category, whether it takes
// category tags, its intrinsic tax status and which accounts a transfer may be linked to. All of
// it is constant data. Reading a stored subtype also accepts the codes "ret" and "hsa" of earlier
// versions (both contribution); writing always gives the current code.

#include "Model/Records/AccountTaxStatus.h"
#include "Model/Records/IncomeTaxCategory.h"
#include "Model/Records/ItemType.h"
#include "Model/Records/PaymentCategory.h"
#include "Platform/Coding/EnumCoding.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace tallyfern {

enum class ItemSubtype : std::uint8_t {
    salary,
    freelance,
    rental,
    pension,
    socialSecurity,
    cashBack,
    otherIncome,
    expense,
    expenseLog,
    checking,
    savings,
    cash,
    brokerageCash,
    allocated,
    expected,
    creditCard,
    loan,
    mortgage,
    lineOfCredit,
    stock,
    crypto,
    contribution,
    savingsPlan,
    withdrawal,
    property,
    vehicle,
    collectible,
    otherAsset,
};

inline constexpr std::size_t kItemSubtypeCount = 28;

// Every subtype in ordinal order.
[[nodiscard]] const std::array<ItemSubtype, kItemSubtypeCount>& allItemSubtypes();

// The stored code, which is also the subtype's identity. lineOfCredit is "lia", the same text as
// the item type liability; the two enumerations never meet.
[[nodiscard]] std::string_view code(ItemSubtype subtype);
// Exact match of one of the 28 current codes.
[[nodiscard]] std::optional<ItemSubtype> itemSubtypeFromCode(std::string_view text);
// The document reader's rule: the current codes and the legacy "ret" and "hsa"; anything else
// throws DecodingError "Unknown ItemSubtype raw value: <text>".
[[nodiscard]] ItemSubtype parseItemSubtype(std::string_view text);

[[nodiscard]] std::string_view displayName(ItemSubtype subtype);
[[nodiscard]] ItemType itemType(ItemSubtype subtype);
// The balance kinds (their value is a recorded amount of money) and the liability kinds
// (counted negative).
[[nodiscard]] bool isBalanceKind(ItemSubtype subtype);
[[nodiscard]] bool isLiabilityKind(ItemSubtype subtype);
[[nodiscard]] SymbolSetting icon(ItemSubtype subtype);
// The category a new item's payments get; absent for the subtypes without payments.
[[nodiscard]] std::optional<PaymentCategory> defaultPaymentCategory(ItemSubtype subtype);
// The categories an item may choose from, in offering order; empty without payments.
[[nodiscard]] const std::vector<PaymentCategory>& supportedPaymentCategories(ItemSubtype subtype);
// Whether the item may hold payments at all: it has supported payment categories.
[[nodiscard]] bool supportsPayments(ItemSubtype subtype);
[[nodiscard]] IncomeTaxCategory defaultIncomeTaxCategory(ItemSubtype subtype);
// Whether the tag sheet offers per-subtype category tags for it.
[[nodiscard]] bool supportsTagging(ItemSubtype subtype);
// Whether a payment of the item may use the units basis.
[[nodiscard]] bool supportsUnitsBasis(ItemSubtype subtype);
// The tax status the store gives every contribution, savings plan and withdrawal item.
[[nodiscard]] std::optional<AccountTaxStatus> intrinsicTaxStatus(ItemSubtype subtype);
// Stock and crypto carry a market ticker symbol.
[[nodiscard]] bool usesSymbol(ItemSubtype subtype);
// The three transfer subtypes may be linked to an account.
[[nodiscard]] bool supportsLinkedItem(ItemSubtype subtype);
[[nodiscard]] const std::set<ItemSubtype>& validLinkTargetSubtypes(ItemSubtype subtype);
// The share history of a new item: its type's default.
[[nodiscard]] ShareHistory defaultShareHistory(ItemSubtype subtype);

// The type's subtypes in table order.
[[nodiscard]] const std::vector<ItemSubtype>& subtypesFor(ItemType type);

template <> struct Coding<ItemSubtype> {
    static void encode(ItemSubtype value, Encoder& encoder) { encoder.encode(code(value)); }
    static ItemSubtype decode(const Decoder& decoder);
};

} // namespace tallyfern
