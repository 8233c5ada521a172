#pragma once

// What the link picker shows: "Linked to: " and the linked item's name (or "None"), and a menu of
// the candidates in one section per subtype, the sections in subtype order and the items in the
// caller's order. A link to an item outside the candidates (deleted, or no longer a possible
// target) reads "Unavailable item" rather than "None", so the user sees that a link is stored; it
// checks no entry and stays until the user picks, "None" clearing it.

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
    // A link is stored but names none of the candidates.
    bool linksUnavailableItem = false;
    std::vector<LinkMenuSection> sections;

    [[nodiscard]] static LinkPickerModel make(const std::vector<Item>& candidates,
                                              const std::optional<std::string>& selection);
};

} // namespace tallyfern
