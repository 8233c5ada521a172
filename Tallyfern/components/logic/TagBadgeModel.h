#pragma once

// The rules of the small badges that show tags and item subtypes: what a tag's icon badge shows
// and at which scale, which colours its layers take, the text of a tag chip, which of an item's
// tags follow its name, and the colour of a subtype badge. The widgets (TagIconBadge,
// TagChipBadge, ItemNameWithBadges, ItemSubtypeBadge) only draw what these return.

#include "Model/Records/ColorSetting.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Records/SymbolSetting.h"
#include "Model/Records/Tag.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

// The symbol a badge draws for a choice: the filled variant, except for the choices whose
// symbol reads better (or only exists) as drawn.
[[nodiscard]] std::string badgeSymbolName(SymbolSetting symbol);

// What the centre of a tag icon badge shows.
struct TagBadgeContent {
    enum class Kind { nothing, letters, symbol };
    Kind kind = Kind::nothing;
    std::string text; // the upper-cased letters, or the symbol name
    double scale = 1.0;

    friend bool operator==(const TagBadgeContent&, const TagBadgeContent&) = default;
};
// An automatic icon shows nothing (badges built from a tag never hold one, see badgeIcon).
[[nodiscard]] TagBadgeContent tagBadgeContent(std::string_view name, const TagIcon& icon);

// The icon a badge built from a tag shows: an automatic icon becomes the tag's derived letters.
[[nodiscard]] TagIcon badgeIcon(const Tag& tag);
// Owner tags are circles, the others rounded squares.
[[nodiscard]] bool isCircleBadge(const Tag& tag);

// How each layer of a tag icon badge is painted.
enum class BadgePaint {
    clear,
    gradient,       // the colour's one-colour gradient
    contrasting,    // black or white, whichever reads on the colour
    color,          // the colour itself
    colorSecondary, // a lighter tint of the colour
    primaryLabel,   // the text colour of the surroundings
};
struct TagBadgeStyle {
    BadgePaint fill;
    BadgePaint content;
    BadgePaint outline;

    friend bool operator==(const TagBadgeStyle&, const TagBadgeStyle&) = default;
};
// `emphasised` is true on a selected row, where the badge gives up its colour.
[[nodiscard]] TagBadgeStyle tagBadgeStyle(bool prominent, bool emphasised);

// The chip of a label tag: a symbol before the name, or the name padded so that short names
// still make a round chip.
struct TagChipText {
    std::optional<std::string> symbol;
    std::string text;

    friend bool operator==(const TagChipText&, const TagChipText&) = default;
};
[[nodiscard]] TagChipText tagChipText(std::string_view name, const TagIcon& icon);

// The tags shown after an item's name: owner tags, then labels, each by sort order (stable);
// category tags and the excluded ids never.
[[nodiscard]] std::vector<Tag> visibleNameTags(const std::vector<Tag>& tags,
                                               const std::set<std::string>& excludeTagIds);

// The subtype badge: the display name upper-cased, in the colour of the subtype's type.
[[nodiscard]] std::string subtypeBadgeText(ItemSubtype subtype);
[[nodiscard]] ColorSetting subtypeBadgeColor(ItemSubtype subtype);

} // namespace tallyfern
