#include "ExpenseFinder/LanguageModel.h"

#include <algorithm>
#include <set>

namespace tallyfern {

GenerationSchema GenerationSchema::make(Object root, std::vector<Enumeration> dependencies) {
    for (const auto& enumeration : dependencies) {
        if (enumeration.choices.empty()) {
            throw LanguageModelError("The enumeration " + enumeration.name + " has no choices.");
        }
    }
    std::set<std::string> names;
    for (const auto& property : root.properties) {
        if (!names.insert(property.name).second) {
            throw LanguageModelError("The property " + property.name + " appears twice.");
        }
        if (std::none_of(dependencies.begin(), dependencies.end(), [&](const Enumeration& e) {
                return e.name == property.schemaReference;
            })) {
            throw LanguageModelError("The schema " + property.schemaReference + " is not defined.");
        }
    }
    return GenerationSchema{std::move(root), std::move(dependencies)};
}

std::shared_ptr<LanguageModel> defaultLanguageModel() {
    static const auto model = std::make_shared<UnavailableLanguageModel>();
    return model;
}

} // namespace tallyfern
