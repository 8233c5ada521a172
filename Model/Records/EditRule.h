#pragma once

// The restriction a document can place on editing an item's values: read-only, or increases
// only. No rule (an absent EditRule) means edits are free. Stored by its code, "ro" or "io".

#include "Platform/Coding/EnumCoding.h"
#include "Platform/Decimal.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class EditRule : std::uint8_t { readOnly, increaseOnly };

[[nodiscard]] std::string_view code(EditRule rule);
[[nodiscard]] std::optional<EditRule> editRuleFromCode(std::string_view text);
// Throws DecodingError "Unknown EditRule raw value: <text>".
[[nodiscard]] EditRule parseEditRule(std::string_view text);

// Whether changing a guarded value from oldValue to newValue needs the edit lock opened:
// always for readOnly; for increaseOnly unless the new value is strictly greater.
[[nodiscard]] bool blocksBalance(EditRule rule, const Decimal& oldValue, const Decimal& newValue);

template <> struct Coding<EditRule> {
    static void encode(EditRule value, Encoder& encoder) { encoder.encode(code(value)); }
    static EditRule decode(const Decoder& decoder) {
        return decodeCode<EditRule>(decoder, "EditRule", editRuleFromCode);
    }
};

} // namespace tallyfern
