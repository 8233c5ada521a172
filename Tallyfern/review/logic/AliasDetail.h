#pragma once

// One raw statement description gathered under a candidate merchant, with its spend. `rawAlias`
// is the lower-cased description; `name` is what the list shows for it: the description itself,
// or a merchant's name for the entry that stands for a merchant's own transactions after a
// merge. Told apart by `id` alone, which is fresh for every detail made.

#include "Model/Taxes/Uuid.h"
#include "Platform/Decimal.h"

#include <string>

namespace tallyfern {

struct AliasDetail {
    Uuid id{};
    std::string name{};
    std::string rawAlias{};
    Decimal totalSpend{};
    int transactionCount = 0;
};

} // namespace tallyfern
