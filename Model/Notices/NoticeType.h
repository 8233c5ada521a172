#pragma once

// The four kinds of notice an item can be watched for. The two-letter code is the stored form and
// the identity of a kind.

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <array>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class NoticeType { billDue, dividendChange, balanceUpdate, transferDue };

inline constexpr std::array kAllNoticeTypes = {NoticeType::billDue, NoticeType::dividendChange,
                                               NoticeType::balanceUpdate, NoticeType::transferDue};

// "bd", "dc", "bu", "td".
[[nodiscard]] std::string_view code(NoticeType type);
// Exactly the four codes, case-sensitive; nothing for any other text.
[[nodiscard]] std::optional<NoticeType> noticeTypeFromCode(std::string_view text);
// As above, failing with "Unknown NoticeType raw value: <text>" (a data-corruption error).
[[nodiscard]] NoticeType parseNoticeType(std::string_view text);
// Whether notices of this kind can carry a proposed change.
[[nodiscard]] bool proposesChange(NoticeType type);

template <> struct Coding<NoticeType> {
    static void encode(NoticeType type, Encoder& encoder) { encoder.encode(code(type)); }
    static NoticeType decode(const Decoder& decoder);
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::NoticeType> {
    std::size_t operator()(tallyfern::NoticeType type) const noexcept {
        return std::hash<std::string_view>{}(tallyfern::code(type));
    }
};
