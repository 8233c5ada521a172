#pragma once

// What the link picker shows: "Linked to: " and the linked item's name (or "None"), and a menu of
// the candidates in one section per subtype, the sections in subtype order and the items in the
// caller's order. A link to an item outside the candidates reads as "None" and checks no entry,
// while the stored link stays until the user picks.

#include "Model/Records/Item.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

struct LinkMenuEntry {
    std::string itemId;
    std::string name;
    bool checked = false;
};

struct LinkMenuSection {
    std::string title; // the subtype's display name
    std::vector<LinkMenuEntry> entries;
};

struct LinkPickerModel {
    std::string label; // "Linked to: Name"
    bool noneChecked = false;
    std::vector<LinkMenuSection> sections;

    [[nodiscard]] static LinkPickerModel make(const std::vector<Item>& candidates,
                                              const std::optional<std::string>& selection);
};

} // namespace tallyfern
