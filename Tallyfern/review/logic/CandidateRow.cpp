/*
 * Turns review records into the texts and tag state of one outline row. Items, merchants and
 * aliases all pass through figureTexts, so their counts and monthly figures are formed alike, and
 * itemRowTexts then adds the comparison note. The amount it compares with is passed in:
 * existingMonthlyAmount derives it from the document's items, and the caller hands over the
 * result.
 */
#include "Tallyfern/review/logic/CandidateRow.h"

#include "Model/Payments/MonthQuarterYear.h"
#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/SharesOnDay.h"
#include "Tallyfern/review/logic/ReviewFigures.h"

#include <algorithm>

namespace tallyfern {

namespace {

std::string countText(int count) {
    return std::to_string(count) + "x";
}

// Leaves the note unset and its flag false, which is the final state for merchants and aliases. A
// spend of 1200 over 12 months shows as 100 per month.
CandidateRowTexts figureTexts(std::string name, const Decimal& spend, int count, int monthCount,
                              Currency currency, const CurrencyFormatter& formatter) {
    return {std::move(name), countText(count),
            formatter.format(currency, monthlyFigure(spend, monthCount), true), std::nullopt,
            false};
}

} // namespace

CandidateRowTexts itemRowTexts(const CandidateItem& item, int monthCount, Currency currency,
                               const CurrencyFormatter& formatter,
                               const std::optional<Decimal>& existingMonthlyAmount) {
    const Decimal spend = item.totalSpend();
    auto texts =
        figureTexts(item.name, spend, item.transactionCount(), monthCount, currency, formatter);
    // The comparison gets the unrounded monthly figure, so rounding for display cannot decide
    // whether a note appears.
    if (const auto note = comparisonNote(monthlyFigure(spend, monthCount), existingMonthlyAmount)) {
        texts.noteText =
            "Current: " + formatter.format(currency, note->existingMonthlyAmount, true) + "/mo";
        texts.noteSpendsMore = note->spendsMore;
    }
    return texts;
}

CandidateRowTexts merchantRowTexts(const CandidateMerchant& merchant, int monthCount,
                                   Currency currency, const CurrencyFormatter& formatter) {
    return figureTexts(merchant.name, merchant.totalSpend, merchant.transactionCount, monthCount,
                       currency, formatter);
}

CandidateRowTexts aliasRowTexts(const AliasDetail& alias, int monthCount, Currency currency,
                                const CurrencyFormatter& formatter) {
    return figureTexts(alias.name, alias.totalSpend, alias.transactionCount, monthCount, currency,
                       formatter);
}

std::optional<Decimal> existingMonthlyAmount(const CandidateItem& item,
                                             const std::vector<Item>& storeItems,
                                             Currency currency, const Day& today) {
    if (!item.existingItemId) {
        return std::nullopt;
    }
    const auto found = std::find_if(storeItems.begin(), storeItems.end(), [&](const Item& each) {
        return each.itemId == *item.existingItemId;
    });
    // The linked expense may be missing from the given items; the row then has nothing to compare
    // with, just like an item without a link.
    if (found == storeItems.end()) {
        return std::nullopt;
    }
    const FixedSharesOnDay noShares(Decimal(0));
    // Payments are filtered to those active today before the conversion, so one that has ended
    // does not raise the amount the statements are measured against.
    return monthQuarterYear(active(found->payments, today), currency, noShares, today).monthly();
}

CandidateRowTag itemRowTag(const CandidateItem& item, const std::vector<Tag>& expenseTags,
                           bool editable) {
    CandidateRowTag result;
    if (item.tagId) {
        const auto found = std::find_if(expenseTags.begin(), expenseTags.end(),
                                        [&](const Tag& tag) { return tag.tagId == *item.tagId; });
        if (found != expenseTags.end()) {
            result.tag = *found;
        }
    }
    // An editable row gets the menu even when its tag id is unknown, so a tag can still be picked.
    // With an empty tag list no tag can have been found, and the control stays none.
    if (editable && !expenseTags.empty()) {
        result.control = CandidateTagControl::menu;
    } else if (result.tag) {
        result.control = CandidateTagControl::badge;
    }
    return result;
}

} // namespace tallyfern
