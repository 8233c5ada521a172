#pragma once

// The user's part of the United States tax settings: filing status, dependents, optional state
// brackets and optional deductions.
//
// Stored keys: "fs" (always, the status code), "dep" (when not 0), "sb" (when present and not
// empty), "ad" (whenever present, 0 included), "ded" (when present and not empty). Every key is
// optional on reading; a present key of the wrong kind, or an unknown status code, fails the read.
// So a present but empty list reads back absent.

#include "Model/Taxes/Deduction.h"
#include "Model/Taxes/FilingStatus.h"
#include "Model/Taxes/TaxBracketRow.h"
#include "Platform/Decimal.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tallyfern {

struct USTaxProfile {
    FilingStatus filingStatus = FilingStatus::single;
    std::int64_t dependents = 0;
    std::optional<std::vector<TaxBracketRow>> stateBrackets;
    // One amount of deductions, used only when `deductions` is absent or empty.
    std::optional<Decimal> additionalDeductions;
    std::optional<std::vector<Deduction>> deductions;

    // The listed deductions summed when there is at least one, else `additionalDeductions`,
    // else 0. Negative amounts add as they are.
    [[nodiscard]] Decimal totalDeductions() const;

    void encode(KeyedEncoder& encoder) const;
    static USTaxProfile decode(const KeyedDecoder& decoder);

    friend bool operator==(const USTaxProfile&, const USTaxProfile&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::USTaxProfile> {
    std::size_t operator()(const tallyfern::USTaxProfile& profile) const noexcept;
};
