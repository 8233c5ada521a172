#include "Model/Records/EditRule.h"

namespace tallyfern {

std::string_view code(EditRule rule) {
    return rule == EditRule::readOnly ? "ro" : "io";
}

std::optional<EditRule> editRuleFromCode(std::string_view text) {
    if (text == "ro") {
        return EditRule::readOnly;
    }
    if (text == "io") {
        return EditRule::increaseOnly;
    }
    return std::nullopt;
}

EditRule parseEditRule(std::string_view text) {
    if (auto rule = editRuleFromCode(text)) {
        return *rule;
    }
    throwUnknownRawValue("EditRule", text);
}

bool blocksBalance(EditRule rule, const Decimal& oldValue, const Decimal& newValue) {
    if (rule == EditRule::readOnly) {
        return true;
    }
    return !(oldValue < newValue);
}

} // namespace tallyfern
