/*
 * Sorts a scenario's tags into the groups of an item's tag editor, and breaks a row of chips into
 * lines. make filters the tags first, lets TagCategorySection group what is left, then marks each
 * tag by looking for its id in the item's list. flowLines shares nothing with this and works on
 * bare widths.
 */
#include "Tallyfern/item/logic/ItemTagEditor.h"

#include "Model/Records/ItemSubtype.h"
#include "Tallyfern/components/logic/TagCategorySection.h"

#include <algorithm>

namespace tallyfern {

namespace {

bool offeredFor(const Tag& tag, ItemSubtype subtype) {
    return tag.kind.isPeople() || tag.kind.subtype() == subtype;
}

std::string headingOf(const TagKind& kind) {
    if (const auto subtype = kind.subtype())
        return std::string(displayName(*subtype));
    return "Owner";
}

TagMark markOf(const Tag& tag, bool carried) {
    if (!carried)
        return TagMark::off;
    return tag.kind.isLabel() ? TagMark::checked : TagMark::chosen;
}

} // namespace

TagEditorContent TagEditorContent::make(const std::vector<Tag>& scenarioTags, const Item& item) {
    TagEditorContent content;
    if (scenarioTags.empty()) {
        content.emptyText = "No tags defined yet.";
        return content;
    }
    std::vector<Tag> offered;
    std::copy_if(scenarioTags.begin(), scenarioTags.end(), std::back_inserter(offered),
                 [&](const Tag& tag) { return offeredFor(tag, item.subtype); });
    // Tags exist but suit other subtypes, so the text names the item's subtype instead of claiming
    // there are no tags.
    if (offered.empty()) {
        content.emptyText = "No tags defined for '" + std::string(displayName(item.subtype)) + "'.";
        return content;
    }
    for (const auto& section : TagCategorySection::sections(offered)) {
        TagEditorGroup group{headingOf(section.category), {}};
        for (const Tag& tag : section.tags) {
            const bool carried =
                std::find(item.tagIds.begin(), item.tagIds.end(), tag.tagId) != item.tagIds.end();
            group.rows.push_back({tag, carried, markOf(tag, carried)});
        }
        content.groups.push_back(std::move(group));
    }
    return content;
}

std::vector<std::vector<std::size_t>> flowLines(const std::vector<int>& widths, int availableWidth,
                                                int spacing) {
    std::vector<std::vector<std::size_t>> lines(1);
    long x = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // Widths 40, 50 and 30 with 100 available and spacing 10: the second child ends at 50 + 50
        // = 100 and still fits, the third would end at 140 and starts a new line. The check for a
        // non-empty line lets a child wider than the row stand alone without leaving an empty line
        // before it.
        if (x + widths[i] > availableWidth && !lines.back().empty()) {
            lines.emplace_back();
            x = 0;
        }
        lines.back().push_back(i);
        x += widths[i] + spacing;
    }
    return lines;
}

} // namespace tallyfern
