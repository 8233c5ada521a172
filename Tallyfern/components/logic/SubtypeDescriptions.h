#pragma once

// Interface-side facts about item subtypes and payments that several screens share: the line
// under each subtype when a new item is chosen, the notice rule a new item gets, the payment the
// payment editor treats as current, and the items whose value is shown as an absolute amount.

#include "Model/Notices/NoticeType.h"
#include "Model/Records/Item.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Records/Payment.h"
#include "Model/Scheduling/Day.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyfern {

struct SubtypeDescriptions {
    [[nodiscard]] static std::string_view subtypeDescription(ItemSubtype subtype);
    // Loans and mortgages a bill-due rule, stocks a dividend-change rule, accounts, cards, credit
    // lines and assets a balance-update rule, every other subtype none.
    [[nodiscard]] static std::optional<NoticeType> defaultNoticeType(ItemSubtype subtype);
    // Allocated money and debts.
    [[nodiscard]] static bool isAllocatedOrDebtSubtype(ItemSubtype subtype);

    // The first payment active on the day; else the one that ended last (the first of equals);
    // else the first payment. Nothing for an empty list.
    [[nodiscard]] static std::optional<std::pair<std::size_t, Payment>>
    currentPayment(const std::vector<Payment>& payments, const Day& today);
};

} // namespace tallyfern
