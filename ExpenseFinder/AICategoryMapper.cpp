#include "ExpenseFinder/AICategoryMapper.h"

#include "ExpenseFinder/ModelAnswer.h"
#include "ExpenseFinder/TextOps.h"

#include <algorithm>
#include <set>

namespace tallyfern {
namespace {

constexpr std::string_view kEnumerationName = "ExpenseCategory";

GenerationSchema::Enumeration categoryEnumeration() {
    GenerationSchema::Enumeration enumeration{std::string(kEnumerationName), std::nullopt, {}};
    for (ExpenseCategory category : allExpenseCategories()) {
        enumeration.choices.emplace_back(code(category));
    }
    return enumeration;
}

} // namespace

std::string AICategoryMapper::sanitizeKey(std::string_view text) {
    const icu::UnicodeString lowered = textops::lowercased(textops::fromUtf8(text));
    std::string key;
    for (int32_t i = 0; i < lowered.length();) {
        const UChar32 c = lowered.char32At(i);
        i += U16_LENGTH(c);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        const char next = kept ? static_cast<char>(c) : '_';
        if (next == '_' && !key.empty() && key.back() == '_') {
            continue;
        }
        key.push_back(next);
    }
    const auto first = key.find_first_not_of('_');
    if (first == std::string::npos) {
        return "unknown";
    }
    const auto last = key.find_last_not_of('_');
    return key.substr(first, last - first + 1);
}

LanguageModelRequest AICategoryMapper::batchRequest(const std::vector<std::string>& texts,
                                                    std::vector<std::string>* propertyNames) {
    std::set<std::string> used;
    GenerationSchema::Object root{
        "CategoryMappings", "Maps bank category strings to expense categories", {}};
    std::string prompt = "Map each of these bank category strings to an expense category:\n";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string name = sanitizeKey(texts[i]);
        while (!used.insert(name).second) {
            name += "_";
        }
        root.properties.push_back(
            {name, "Category for '" + texts[i] + "'", std::string(kEnumerationName), false});
        if (propertyNames != nullptr) {
            propertyNames->push_back(name);
        }
        prompt += (i == 0 ? "- " : "\n- ") + texts[i];
    }
    return {std::string(kInstructions), std::move(prompt),
            GenerationSchema::make(std::move(root), {categoryEnumeration()})};
}

AICategoryMapper::Mapping AICategoryMapper::mapBatch(const std::vector<std::string>& texts) const {
    std::vector<std::string> names;
    const auto object = readStringObject(m_model->respond(batchRequest(texts, &names)));
    Mapping mapping;
    if (!object) {
        return mapping;
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto value = object->find(names[i]);
        if (const auto category =
                value == object->end() ? std::nullopt : parseExpenseCategory(value->second)) {
            mapping[texts[i]] = *category;
        }
    }
    return mapping;
}

AICategoryMapper::Mapping
AICategoryMapper::mapCategories(const std::vector<std::string>& texts) const {
    Mapping mapping;
    for (std::size_t start = 0; start < texts.size(); start += kBatchSize) {
        const std::size_t end = std::min(texts.size(), start + kBatchSize);
        const std::vector<std::string> batch(texts.begin() + static_cast<std::ptrdiff_t>(start),
                                             texts.begin() + static_cast<std::ptrdiff_t>(end));
        for (auto& [text, category] : mapBatch(batch)) {
            mapping[text] = category;
        }
    }
    return mapping;
}

} // namespace tallyfern
