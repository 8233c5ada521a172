/*
 * Groups tags by kind in one pass, then orders the groups by rank and the tags inside each group
 * by sort order.
 */
#include "Tallyfern/components/logic/TagCategorySection.h"

#include <algorithm>

namespace tallyfern {

std::vector<TagCategorySection> TagCategorySection::sections(const std::vector<Tag>& tags) {
    std::vector<TagCategorySection> result;
    for (const auto& tag : tags) {
        auto section = std::find_if(result.begin(), result.end(), [&](const auto& candidate) {
            return candidate.category == tag.kind;
        });
        if (section == result.end())
            result.push_back({tag.kind, {tag}});
        else
            section->tags.push_back(tag);
    }
    // The sort must be stable: different kinds can share a rank, and a plain sort could lose the
    // order of first appearance that the grouping set up.
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a.id() < b.id(); });
    for (auto& section : result)
        std::stable_sort(section.tags.begin(), section.tags.end(),
                         [](const Tag& a, const Tag& b) { return a.sortOrder < b.sortOrder; });
    return result;
}

} // namespace tallyfern
