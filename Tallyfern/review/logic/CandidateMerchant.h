#pragma once

// One merchant as found in the statements of a review. `aliases` are the lower-cased raw
// descriptions gathered under it (applied as the merchant's aliases); `existingMerchantId` names
// the document merchant it was matched to. `aliasDetails`, when present, breaks the spend down by
// description: at least two entries whose figures add up to the merchant's, largest first.
// Amounts are exact decimals, never rounded. Told apart by `id` alone.

#include "ExpenseFinder/ExpenseCategory.h"
#include "Model/Taxes/Uuid.h"
#include "Platform/Decimal.h"
#include "Tallyfern/review/logic/AliasDetail.h"
#include "Tallyfern/review/logic/CandidateStatus.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

struct CandidateMerchant {
    Uuid id{};
    std::string name{};
    std::vector<std::string> aliases{};
    Decimal totalSpend{};
    int transactionCount = 0;
    std::optional<std::string> existingMerchantId{};
    ExpenseCategory categoryHint = ExpenseCategory::uncategorized;
    CandidateStatus status = CandidateStatus::newProposal;
    std::optional<std::vector<AliasDetail>> aliasDetails{};
};

} // namespace tallyfern
