#include "Model/Records/TagNames.h"

#include "Model/Records/UnicodeText.h"

#include <string>
#include <string_view>

namespace tallyfern {
namespace {

// The form two names share when they name one tag.
std::string nameKey(std::string_view name) {
    return unicode_text::caseFolded(unicode_text::trimmingSpacesAndTabs(name));
}

} // namespace

const Tag* clashingTag(const std::vector<Tag>& tags, const Tag& candidate) {
    const std::string key = nameKey(candidate.name);
    if (key.empty()) {
        return nullptr;
    }
    for (const Tag& tag : tags) {
        if (tag.tagId != candidate.tagId && tag.kind == candidate.kind && nameKey(tag.name) == key) {
            return &tag;
        }
    }
    return nullptr;
}

} // namespace tallyfern
