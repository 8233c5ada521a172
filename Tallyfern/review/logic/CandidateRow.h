#pragma once

// What a row of the review outline shows: the name, the transaction count ("12x"), the spend per
// statement month in the document currency (the view adds "/mo"), and on an expense the review
// recognised, a note when the statements disagree by more than 5 % with the amount the expense
// already has. Figures divide exactly and are rounded only by the currency's formatter; an
// expense's own override amount never enters a row. Rows also tell how their tag shows: a menu
// on a new expense, a read-only badge on a recognised one, nothing without a known tag.
//
// Pure functions over copies of the review's records.

#include "Model/Records/Currency.h"
#include "Model/Records/Item.h"
#include "Model/Records/Tag.h"
#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"
#include "Tallyfern/review/logic/CandidateItem.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class CurrencyFormatter;

struct CandidateRowTexts {
    std::string name;
    std::string countText;   // "12x"
    std::string monthlyText; // "$100.00", the per-month figure without its "/mo"
    // "Current: $100.00/mo" under the note's rule; only on expense rows.
    std::optional<std::string> noteText;
    // The statements show more spending than the expense's current amount.
    bool noteSpendsMore = false;
};

[[nodiscard]] CandidateRowTexts itemRowTexts(const CandidateItem& item, int monthCount,
                                             Currency currency, const CurrencyFormatter& formatter,
                                             const std::optional<Decimal>& existingMonthlyAmount);
[[nodiscard]] CandidateRowTexts merchantRowTexts(const CandidateMerchant& merchant, int monthCount,
                                                 Currency currency,
                                                 const CurrencyFormatter& formatter);
[[nodiscard]] CandidateRowTexts aliasRowTexts(const AliasDetail& alias, int monthCount,
                                              Currency currency,
                                              const CurrencyFormatter& formatter);

// The monthly amount today of the document expense a recognised item stands for: its payments
// active today, shares counted as zero. None without a link or when the expense is gone.
[[nodiscard]] std::optional<Decimal> existingMonthlyAmount(const CandidateItem& item,
                                                           const std::vector<Item>& storeItems,
                                                           Currency currency, const Day& today);

enum class CandidateTagControl : std::uint8_t { none, badge, menu };

struct CandidateRowTag {
    CandidateTagControl control = CandidateTagControl::none;
    // The item's tag when found among the expense tags.
    std::optional<Tag> tag;
};

// `editable` is true for new expenses, whose tag the user may change.
[[nodiscard]] CandidateRowTag itemRowTag(const CandidateItem& item,
                                         const std::vector<Tag>& expenseTags, bool editable);

} // namespace tallyfern
