#pragma once

// A named, ordered group of the scenario's items (each item names its folder by id), with notes,
// colour and symbol, an opaque setup text, how its page groups items by tags and orders the
// groups, and the time of its last change.
//
// Stored form, keys in writing order: "id", "n", "notes" (when present), "so" (a real), "c",
// "sym", "setup" (when present), "gbs" (when not empty), "gso" (when not `tag`), "lm" (when not
// the distant past). Without "gbs", reading takes the legacy "gbt" (a list of tag ids, each a tag
// selection); "gbs" wins even when empty, and "gbt" is never written.
// Equality compares all ten fields (sortOrder as a double: NaN is unequal to itself); hashing
// covers the same fields.

#include "Model/Records/GroupBySelection.h"
#include "Model/Records/GroupSortOrder.h"
#include "Model/Records/ColorSetting.h"
#include "Model/Records/SymbolSetting.h"
#include "Platform/Instant.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

struct Folder {
    std::string folderId;
    std::string name;
    std::optional<std::string> notes;
    double sortOrder = 1.0;
    ColorSetting color = ColorSetting::primary;
    SymbolSetting symbol = SymbolSetting::folder;
    std::optional<std::string> setup;
    std::vector<GroupBySelection> groupBySelections;
    GroupSortOrder groupSortOrder = GroupSortOrder::tag;
    Instant modified = Instant::distantPast();

    // A new folder with a fresh id, sort order 1, colour primary, no grouping, sorted by tag.
    [[nodiscard]] static Folder make(std::string name, SymbolSetting symbol,
                                     std::optional<std::string> setup,
                                     std::optional<std::string> notes);

    [[nodiscard]] bool hasNotes() const { return notes && !notes->empty(); }

    void encode(KeyedEncoder& encoder) const;
    static Folder decode(const KeyedDecoder& decoder);

    friend bool operator==(const Folder&, const Folder&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::Folder> {
    std::size_t operator()(const tallyfern::Folder& folder) const noexcept;
};
