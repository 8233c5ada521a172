#include "Model/Notices/NoticeType.h"

#include "Platform/Coding/EnumCoding.h"

#include <string>

namespace tallyfern {

std::string_view code(NoticeType type) {
    switch (type) {
    case NoticeType::billDue:
        return "bd";
    case NoticeType::dividendChange:
        return "dc";
    case NoticeType::balanceUpdate:
        return "bu";
    case NoticeType::transferDue:
        return "td";
    }
    return "bd";
}

std::optional<NoticeType> noticeTypeFromCode(std::string_view text) {
    for (const NoticeType type : kAllNoticeTypes) {
        if (code(type) == text) {
            return type;
        }
    }
    return std::nullopt;
}

NoticeType parseNoticeType(std::string_view text) {
    return parseCode("NoticeType", text, noticeTypeFromCode);
}

bool proposesChange(NoticeType type) {
    return type == NoticeType::dividendChange || type == NoticeType::transferDue;
}

NoticeType Coding<NoticeType>::decode(const Decoder& decoder) {
    return decodeCode<NoticeType>(decoder, "NoticeType", noticeTypeFromCode);
}

} // namespace tallyfern
