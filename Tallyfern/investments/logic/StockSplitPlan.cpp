/*
 * Holds the choices for a stock split and derives the ratio and the sheet's texts from them. The
 * mode picks which of two stored numbers counts, and selectedValue and ratio carry that choice
 * into the labels, the explanation and the preview. Nothing here changes shares: the preview works
 * on a summary, and refusalText words a refusal that the share store has already made.
 */
#include "Tallyfern/investments/logic/StockSplitPlan.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/investments/logic/InvestmentText.h"

#include <algorithm>
#include <cctype>

namespace tallyfern {

const char* label(SplitMode mode) {
    return mode == SplitMode::forward ? "Forward Split" : "Reverse Split";
}

std::int64_t StockSplitPlan::selectedValue() const {
    return mode == SplitMode::forward ? forwardMultiplier : reverseDivisor;
}

// Only the number of the current mode changes, so switching modes and back brings the earlier
// choice back. A value of 1 is held at 2, and 250 at 100.
void StockSplitPlan::setSelectedValue(std::int64_t value) {
    const auto held = std::clamp(value, kMinimum, kMaximum);
    (mode == SplitMode::forward ? forwardMultiplier : reverseDivisor) = held;
}

Decimal StockSplitPlan::ratio() const {
    if (mode == SplitMode::forward) {
        return Decimal(static_cast<long long>(forwardMultiplier));
    }
    // A divisor such as 3 has no finite decimal form, so a product with this ratio may miss a
    // whole number by a tiny amount; the preview's rounding to 4 places hides that.
    return Decimal(1) / Decimal(static_cast<long long>(reverseDivisor));
}

std::string StockSplitPlan::ratioLabel() const {
    const std::string n = std::to_string(selectedValue());
    return mode == SplitMode::forward ? n + "-for-1" : "1-for-" + n;
}

std::string StockSplitPlan::explanation() const {
    const std::string n = std::to_string(selectedValue());
    if (mode == SplitMode::forward) {
        return "Each share becomes " + n + " shares at 1/" + n + " the price.";
    }
    return "Every " + n + " shares become 1 share at " + n + "x the price.";
}

std::string StockSplitPlan::confirmationTitle() const {
    std::string kind = label(mode);
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values other than EOF.
    std::transform(kind.begin(), kind.end(), kind.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "Apply " + ratioLabel() + " " + kind + "?";
}

std::optional<std::string> StockSplitPlan::effectText(const std::optional<ShareSummary>& summary,
                                                      Currency currency,
                                                      const CurrencyFormatter& formatter) const {
    // The count must be above zero because the average below divides by it.
    if (!summary || !isValid() || !(summary->count > Decimal())) {
        return std::nullopt;
    }
    const Decimal newCount = summary->count * ratio();
    const Decimal average = summary->cost.isZero() ? Decimal() : summary->cost / summary->count;
    // Dividing by the ratio offsets the change in count. 100 shares costing 5000 average 50; a
    // 2-for-1 split gives 200 shares at 25, still 5000 in total.
    const Decimal newAverage = average / ratio();
    return "Shares: " + formatShareCount(summary->count) + " \u2192 " + formatShareCount(newCount) +
           "\nAvg price: " + formatter.format(currency, average, true) + " \u2192 " +
           formatter.format(currency, newAverage, true) + "\nTotal cost basis is unchanged.";
}

std::string StockSplitPlan::refusalText(const StockSplitRefusal& refusal,
                                        std::string_view localeId) {
    // The count in full: rounded as the preview rounds, a tiny lot would read "0".
    const std::string count = refusal.count.abs().toString();
    // Singular only for exactly 1; a fraction such as 0.5 reads "0.5 shares".
    const std::string shares = count + (refusal.count.abs() == Decimal(1) ? " share" : " shares");
    const std::string loss = refusal.loss == StockSplitRefusal::Loss::shares
                                 ? "would be left with no shares"
                                 : "would be left at a price of zero";
    // A refusal without a lot concerns the holding as a whole, so there is no trade day to name.
    if (!refusal.lot) {
        return "The holding of " + shares + " " + loss + ".";
    }
    const char* trade = refusal.lot->count().isNegative() ? " sold on " : " bought on ";
    return "The lot of " + shares + trade + tradeDayText(refusal.lot->day(), localeId) + " " +
           loss + ".";
}

std::string StockSplitPlan::formatShareCount(const Decimal& count) {
    std::string text = count.rounded(4, RoundingMode::halfEven).toString();
    // Zeros are dropped only after a decimal point; without this test "200" would shrink to "2".
    // "12.5000" becomes "12.5", and "200.0000" first becomes "200." and then loses its point.
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') {
            text.pop_back();
        }
    }
    return text;
}

} // namespace tallyfern
