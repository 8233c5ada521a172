#pragma once

// Finds a candidate merchant anywhere in a statement review, for the review's tests: among the
// uncategorized merchants first, then inside each proposed item, in their order.

#include "Tallyfern/review/logic/StatementReviewModel.h"

#include <optional>
#include <string_view>

namespace tallyfern::test {

template <class Matches>
[[nodiscard]] std::optional<CandidateMerchant>
firstMerchantWhere(const StatementReviewModel& review, Matches matches) {
    for (const auto& merchant : review.unassignedMerchants()) {
        if (matches(merchant)) {
            return merchant;
        }
    }
    for (const auto& item : review.items()) {
        for (const auto& merchant : item.merchants) {
            if (matches(merchant)) {
                return merchant;
            }
        }
    }
    return std::nullopt;
}

// The id of the merchant with exactly this name.
[[nodiscard]] inline std::optional<Uuid> merchantIdNamed(const StatementReviewModel& review,
                                                         std::string_view name) {
    const auto found = firstMerchantWhere(
        review, [name](const CandidateMerchant& merchant) { return merchant.name == name; });
    return found ? std::optional<Uuid>(found->id) : std::nullopt;
}

} // namespace tallyfern::test
