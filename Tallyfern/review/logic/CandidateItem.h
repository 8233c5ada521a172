#pragma once

// One expense item a statement review proposes, with the candidate merchants whose spending it
// gathers, in the order they were added. A recognized item stands for the document item
// `existingItemId` (its name, tag and folder only describe that item); a new one carries what the
// user chose for the expense to make: tag, folder, frequency and an amount that replaces the one
// derived from the statements. The totals are summed on each use, exactly, from zero.

#include "Model/Records/Item.h"
#include "Model/Taxes/Uuid.h"
#include "Platform/Decimal.h"
#include "Tallyfern/review/logic/CandidateMerchant.h"
#include "Tallyfern/review/logic/SimpleFrequency.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

struct CandidateItem {
    Uuid id{};
    std::string name{};
    std::optional<std::string> existingItemId{};
    std::optional<std::string> tagId{};
    std::vector<CandidateMerchant> merchants{};
    CandidateStatus status = CandidateStatus::newProposal;
    std::optional<std::string> folderId{};
    std::optional<SimpleFrequency> frequency{};
    std::optional<Decimal> overrideAmount{};

    [[nodiscard]] Decimal totalSpend() const;
    [[nodiscard]] int transactionCount() const;
};

// The tag a proposal for a document item shows: the item's first tag, if any.
[[nodiscard]] std::optional<std::string> firstTag(const Item& item);

} // namespace tallyfern
