#pragma once

// The rows of the tag sheet, derived from the store's tags on every change: the owner tags, the
// subtypes listed on the Categories tab, the subtypes its "Add Tags for…" menu offers, and one
// subtype's category tags. Lists keep the tags' sort order; equal sort orders keep the store's
// order.

#include "Model/Records/ItemSubtype.h"
#include "Model/Records/Tag.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace tallyfern {

struct TaggedSubtypeRow {
    ItemSubtype subtype;
    std::size_t categoryTagCount = 0;
};

namespace TagLists {

[[nodiscard]] std::vector<Tag> tagsOfKind(const std::vector<Tag>& tags, const TagKind& kind);
[[nodiscard]] inline std::vector<Tag> ownerTags(const std::vector<Tag>& tags) {
    return tagsOfKind(tags, TagKind::people());
}
// The subtypes that have category or label tags: expense kinds first, then stock and crypto,
// then the others, each group in declaration order. Counts are of category tags only.
[[nodiscard]] std::vector<TaggedSubtypeRow> taggedSubtypes(const std::vector<Tag>& tags);
// The subtypes that take category tags and have neither category nor label tags yet, in
// declaration order.
[[nodiscard]] std::vector<ItemSubtype> addableSubtypes(const std::vector<Tag>& tags);
// "Delete "<name>"?"
[[nodiscard]] std::string deleteTitle(const std::string& tagName);

} // namespace TagLists

} // namespace tallyfern
