#pragma once

// How the statement review compares texts: aliases are matched lower-cased (full Unicode case
// mapping, no locale), canonically equivalent texts are equal, and lists of aliases are ordered by
// Unicode scalar values of the composed forms, without locale rules.

#include "Model/Pipelines/TextOrder.h"

#include <string>
#include <string_view>

namespace tallyfern::review_text {

// The order of a map or sorted list of texts; it treats canonically equivalent texts as one.
struct Less {
    bool operator()(std::string_view a, std::string_view b) const { return textLess(a, b); }
};

[[nodiscard]] inline bool same(std::string_view a, std::string_view b) {
    return a == b || (!textLess(a, b) && !textLess(b, a));
}

} // namespace tallyfern::review_text
