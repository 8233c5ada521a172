#pragma once

// When two tags are one: tags of one kind whose names differ only in letter case (full Unicode
// case folding, so "Straße" is "STRASSE") or in the spaces and tabs around them name the same
// thing, so the application never gives a second tag such a name.

#include "Model/Records/Tag.h"

#include <vector>

namespace tallyfern {

// The tag among `tags`, other than `candidate` itself (by id), that has `candidate`'s kind and the
// same name in that sense; none when the name is free. A blank name names nothing and is free.
[[nodiscard]] const Tag* clashingTag(const std::vector<Tag>& tags, const Tag& candidate);

} // namespace tallyfern
