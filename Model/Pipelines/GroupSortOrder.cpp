#include "Model/Pipelines/GroupSortOrder.h"

namespace tallyfern {
namespace {

constexpr std::array<std::string_view, 3> kCodes{"tag", "marketValue", "payments"};

} // namespace

std::string_view code(GroupSortOrder order) {
    return kCodes[static_cast<std::size_t>(order)];
}

std::optional<GroupSortOrder> groupSortOrderFromCode(std::string_view text) {
    for (std::size_t i = 0; i < kCodes.size(); ++i) {
        if (kCodes[i] == text) {
            return kAllGroupSortOrders[i];
        }
    }
    return std::nullopt;
}

GroupSortOrder parseGroupSortOrder(std::string_view text) {
    if (auto order = groupSortOrderFromCode(text)) {
        return *order;
    }
    throwUnknownRawValue("GroupSortOrder", text);
}

} // namespace tallyfern
