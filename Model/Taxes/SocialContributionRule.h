#pragma once

// A contribution charged at `rate` on the earnings of one scope, between an optional floor and an
// optional cap. Stored keys: "id", "l", "r", "s" always; "fl" and "ca" only when present. Missing
// keys read as a new id, "", 0 %, `allEarned` and absent.

#include "Model/Records/Percent.h"
#include "Model/Taxes/SocialContributionScope.h"
#include "Model/Taxes/Uuid.h"
#include "Platform/Decimal.h"

#include <optional>
#include <string>

namespace tallyfern {

struct SocialContributionRule {
    Uuid id;
    std::string label;
    Percent rate;
    SocialContributionScope scope = SocialContributionScope::allEarned;
    std::optional<Decimal> floor;
    std::optional<Decimal> cap;

    void encode(KeyedEncoder& encoder) const;
    static SocialContributionRule decode(const KeyedDecoder& decoder);

    friend bool operator==(const SocialContributionRule&, const SocialContributionRule&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::SocialContributionRule> {
    std::size_t operator()(const tallyfern::SocialContributionRule& rule) const noexcept;
};
