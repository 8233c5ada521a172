#pragma once

// The choices of the stock split sheet and the texts derived from them: the ratio applied to
// share counts, its label, the explanation, the preview of the holding and the confirmation.
//
// Policies: the ratio of a reverse split is 1 ÷ N at the full precision of Decimal (no rounding of
// its own); the preview rounds share counts to 4 places, ties to even; average prices are shown
// in the item's currency.

#include "Model/Records/Currency.h"
#include "Model/Records/ShareSummary.h"
#include "Model/Store/ShareStore.h"
#include "Platform/Decimal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyfern {

class CurrencyFormatter;

enum class SplitMode { forward, reverse };

[[nodiscard]] const char* label(SplitMode mode); // "Forward Split", "Reverse Split"

struct StockSplitPlan {
    static constexpr std::int64_t kMinimum = 2;
    static constexpr std::int64_t kMaximum = 100;

    SplitMode mode = SplitMode::forward;
    std::int64_t forwardMultiplier = 2;
    std::int64_t reverseDivisor = 2;

    [[nodiscard]] std::int64_t selectedValue() const;
    // Held within 2...100, like the stepper.
    void setSelectedValue(std::int64_t value);

    [[nodiscard]] Decimal ratio() const;
    [[nodiscard]] bool isValid() const { return selectedValue() > 1; }
    [[nodiscard]] std::string ratioLabel() const; // "2-for-1", "1-for-3"
    [[nodiscard]] std::string explanation() const;
    // "Apply 2-for-1 forward split?"
    [[nodiscard]] std::string confirmationTitle() const;
    // Three lines: shares before and after, average price before and after, the cost note. None
    // without a summary holding a positive count.
    [[nodiscard]] std::optional<std::string> effectText(const std::optional<ShareSummary>& summary,
                                                        Currency currency,
                                                        const CurrencyFormatter& formatter) const;

    // Why the split is refused, naming the lot: "The lot of 0.0000000001 shares bought on Apr 1,
    // 2024 would be left with no shares."
    [[nodiscard]] static std::string refusalText(const StockSplitRefusal& refusal,
                                                 std::string_view localeId);

    // To 4 places (ties to even), trailing zeros dropped: 33.33335 → "33.3334", 200 → "200".
    [[nodiscard]] static std::string formatShareCount(const Decimal& count);

    static constexpr const char* kConfirmationMessage =
        "This will adjust all share lots. Cost basis will be preserved.";
};

} // namespace tallyfern
