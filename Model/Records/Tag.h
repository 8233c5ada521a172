#pragma once

// A named, coloured, ordered label with an icon and a kind. Items carry the ids of their tags.
//
// Stored form, keys in writing order: "id", "n", "c" (colour code), "i" (icon text), "so",
// "cat" (kind), "lm" (only when not the distant past). Reading fails on a missing or mistyped
// "id", "n", "c", "i" or "so" and on an unknown colour code; an unreadable icon text gives the
// letter icon "?"; the kind never fails a tag: what cannot be read as a kind, first as stored and
// then as a legacy text, is the expense category.
// Equality and hashing cover all seven fields, modified included.

#include "Model/Records/ColorSetting.h"
#include "Model/Records/TagIcon.h"
#include "Model/Records/TagKind.h"
#include "Platform/Instant.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tallyfern {

struct Tag {
    std::string tagId;
    std::string name;
    ColorSetting color = ColorSetting::primary;
    TagIcon icon = TagIcon::automatic();
    std::int64_t sortOrder = 0;
    TagKind kind = TagKind::category(ItemSubtype::expense);
    Instant modified = Instant::distantPast();

    // A new tag with a fresh id; an absent icon is automatic, modified is the distant past.
    [[nodiscard]] static Tag make(std::string name, ColorSetting color, std::optional<TagIcon> icon,
                                  std::int64_t sortOrder, TagKind kind);

    // The icon to draw: an automatic icon becomes the letters of the name.
    [[nodiscard]] TagIcon iconEffective() const;

    void encode(KeyedEncoder& encoder) const;
    static Tag decode(const KeyedDecoder& decoder);

    friend bool operator==(const Tag&, const Tag&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::Tag> {
    std::size_t operator()(const tallyfern::Tag& tag) const noexcept;
};
