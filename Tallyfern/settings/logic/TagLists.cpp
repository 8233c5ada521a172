/*
 * Derives the tag sheet's rows from the full tag list with functions that hold no state. The
 * listed and the addable subtypes both start from the same set of subtypes in use, so no subtype
 * appears in both.
 */
#include "Tallyfern/settings/logic/TagLists.h"

#include <algorithm>

namespace tallyfern {

namespace TagLists {

namespace {

// Only the order of the ranks matters, not their values. A subtype not named here falls into the
// last group.
int groupRank(ItemSubtype subtype) {
    switch (subtype) {
    case ItemSubtype::expense:
    case ItemSubtype::expenseLog: return 0;
    case ItemSubtype::stock:
    case ItemSubtype::crypto: return 2;
    default: return 4;
    }
}

std::set<ItemSubtype> subtypesWithTags(const std::vector<Tag>& tags) {
    std::set<ItemSubtype> subtypes;
    for (const Tag& tag : tags) {
        // Labels count as use too, so a subtype with labels alone is still listed.
        if ((tag.kind.isCategory() || tag.kind.isLabel()) && tag.kind.subtype()) {
            subtypes.insert(*tag.kind.subtype());
        }
    }
    return subtypes;
}

} // namespace

std::vector<Tag> tagsOfKind(const std::vector<Tag>& tags, const TagKind& kind) {
    std::vector<Tag> result;
    std::copy_if(tags.begin(), tags.end(), std::back_inserter(result),
                 [&](const Tag& tag) { return tag.kind == kind; });
    // A stable sort keeps tags with equal sortOrder in the order they were passed in.
    std::stable_sort(result.begin(), result.end(),
                     [](const Tag& a, const Tag& b) { return a.sortOrder < b.sortOrder; });
    return result;
}

std::vector<TaggedSubtypeRow> taggedSubtypes(const std::vector<Tag>& tags) {
    // std::set walks the subtypes in declaration order, which orders each group.
    std::vector<TaggedSubtypeRow> rows;
    for (const ItemSubtype subtype : subtypesWithTags(tags)) {
        const auto count = std::count_if(tags.begin(), tags.end(), [&](const Tag& tag) {
            // Labels are left out of the count, so a subtype that has only labels gets a row with
            // 0.
            return tag.kind == TagKind::category(subtype);
        });
        rows.push_back({subtype, static_cast<std::size_t>(count)});
    }
    // Must be stable, or the set's order within each group would be lost.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return groupRank(a.subtype) < groupRank(b.subtype);
    });
    return rows;
}

std::vector<ItemSubtype> addableSubtypes(const std::vector<Tag>& tags) {
    const auto taken = subtypesWithTags(tags);
    std::vector<ItemSubtype> result;
    for (const ItemSubtype subtype : allItemSubtypes()) {
        if (supportsTagging(subtype) && !taken.contains(subtype)) {
            result.push_back(subtype);
        }
    }
    return result;
}

std::string deleteTitle(const std::string& tagName) { return "Delete \"" + tagName + "\"?"; }

} // namespace TagLists

} // namespace tallyfern
