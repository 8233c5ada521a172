#include "ExpenseFinder/ModelAnswer.h"

#include "ExpenseFinder/TextOps.h"
#include "Platform/Coding/Json.h"

namespace tallyfern {

std::optional<std::unordered_map<std::string, std::string>>
readStringObject(std::string_view json) {
    if (!textops::isValidUtf8(json)) {
        return std::nullopt;
    }
    Value root;
    try {
        root = json::read(json);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const Value::Dictionary* entries = root.asDictionary();
    if (entries == nullptr) {
        return std::nullopt;
    }
    std::unordered_map<std::string, std::string> object;
    for (const auto& entry : *entries) {
        const std::string* text = entry.value.asString();
        if (text == nullptr) {
            return std::nullopt;
        }
        object[entry.key] = *text;
    }
    return object;
}

} // namespace tallyfern
