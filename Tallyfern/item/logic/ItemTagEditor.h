#pragma once

// What the item's tag editor lists: the tags that apply to the item, one group per kind with its
// heading, each with the mark of whether the item carries it; or, with nothing to list, the text
// that says why. And where the chips of the tag row break onto further lines.
//
// Tags offered: the people tags and the category and label tags of the item's own subtype, in
// stored order, grouped by kind (categories, labels, people), each group by sort order. A
// category or label group is headed by its subtype's name, the people group by "Owner".

#include "Model/Records/Item.h"
#include "Model/Records/Tag.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

// The mark beside a tag: a filled ring for a carried category or owner tag (one of each at most),
// a check for a carried label (any number), an empty circle for a tag not carried.
enum class TagMark { chosen, checked, off };

struct TagEditorRow {
    Tag tag;
    bool carried = false;
    TagMark mark = TagMark::off;
};

struct TagEditorGroup {
    std::string heading;
    std::vector<TagEditorRow> rows;
};

struct TagEditorContent {
    // "No tags defined yet." or "No tags defined for 'Checking Account'."; none when listing.
    std::optional<std::string> emptyText;
    std::vector<TagEditorGroup> groups;

    [[nodiscard]] static TagEditorContent make(const std::vector<Tag>& scenarioTags,
                                               const Item& item);
};

// The lines of a row of children of the given widths, left to right: a child starts a new line
// when its right edge, after the gaps before it, would pass `availableWidth` and its line already
// holds a child. Each line lists the children's indexes.
[[nodiscard]] std::vector<std::vector<std::size_t>> flowLines(const std::vector<int>& widths,
                                                              int availableWidth, int spacing);

} // namespace tallyfern
