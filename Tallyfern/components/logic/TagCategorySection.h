#pragma once

// Tags listed for choosing, in one section per tag kind: expense categories, expense labels,
// stock and crypto categories and labels, the other subtypes' categories and labels, then the
// owner tags. Sections of equal rank share their identity (the rank); the kind tells them apart.

#include "Model/Records/Tag.h"
#include "Model/Records/TagKind.h"

#include <vector>

namespace tallyfern {

struct TagCategorySection {
    TagKind category;
    std::vector<Tag> tags; // by sort order, equal ones in the given order

    [[nodiscard]] int id() const { return category.sectionOrder(); }

    // Sections by rank; equal ranks in the order their kind first appears in the input.
    [[nodiscard]] static std::vector<TagCategorySection> sections(const std::vector<Tag>& tags);
};

} // namespace tallyfern
