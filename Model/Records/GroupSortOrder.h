#pragma once

// How a folder orders its tag groups: by tag, by market value or by payments. Stored by its
// code, the case name; a folder leaves the key out for `tag`.

#include "Platform/Coding/EnumCoding.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class GroupSortOrder : std::uint8_t { tag, marketValue, payments };

inline constexpr std::array<GroupSortOrder, 3> kAllGroupSortOrders{
    GroupSortOrder::tag, GroupSortOrder::marketValue, GroupSortOrder::payments};

[[nodiscard]] std::string_view code(GroupSortOrder order);
[[nodiscard]] std::optional<GroupSortOrder> groupSortOrderFromCode(std::string_view text);
// Throws DecodingError "Unknown GroupSortOrder raw value: <text>".
[[nodiscard]] GroupSortOrder parseGroupSortOrder(std::string_view text);

template <> struct Coding<GroupSortOrder> {
    static void encode(GroupSortOrder value, Encoder& encoder) { encoder.encode(code(value)); }
    static GroupSortOrder decode(const Decoder& decoder) {
        return decodeCode<GroupSortOrder>(decoder, "GroupSortOrder", groupSortOrderFromCode);
    }
};

} // namespace tallyfern
