#include "Model/Records/EditRule.h"

#include <array>

namespace tallyfern {
namespace {

constexpr std::array<std::string_view, 2> kCodes{"ro", "io"};

} // namespace

std::string_view code(EditRule rule) {
    return kCodes[static_cast<std::size_t>(rule)];
}

std::optional<EditRule> editRuleFromCode(std::string_view text) {
    return caseForCode<EditRule>(kCodes, text);
}

EditRule parseEditRule(std::string_view text) {
    return parseCode("EditRule", text, editRuleFromCode);
}

bool blocksBalance(EditRule rule, const Decimal& oldValue, const Decimal& newValue) {
    if (rule == EditRule::readOnly) {
        return true;
    }
    return !(oldValue < newValue);
}

} // namespace tallyfern
