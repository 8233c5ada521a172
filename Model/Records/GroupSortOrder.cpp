#include "Model/Records/GroupSortOrder.h"

namespace tallyfern {
namespace {

constexpr std::array<std::string_view, 3> kCodes{"tag", "marketValue", "payments"};

} // namespace

std::string_view code(GroupSortOrder order) {
    return kCodes[static_cast<std::size_t>(order)];
}

std::optional<GroupSortOrder> groupSortOrderFromCode(std::string_view text) {
    return caseForCode<GroupSortOrder>(kCodes, text);
}

GroupSortOrder parseGroupSortOrder(std::string_view text) {
    return parseCode("GroupSortOrder", text, groupSortOrderFromCode);
}

} // namespace tallyfern
