#pragma once

// The header bar of a group of rows or cards in a folder, as the tables and the card grid show
// it: a category's badge, the group's tag badges and names, or (for the items in no group) the
// section's title; then the group's total with what it is ("market value", "monthly") and its
// share.

#include "Model/Records/Tag.h"
#include "Tallyfern/components/logic/ItemCategory.h"

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace tallyfern::ui {

struct FolderGroupHeaderTexts {
    std::vector<Tag> tags;
    std::optional<ItemCategory> category;
    std::string valueText;
    std::string valueLabel;
    std::string shareText;
    // The title of a header without tags or category ("Other").
    std::string title;

    friend bool operator==(const FolderGroupHeaderTexts&, const FolderGroupHeaderTexts&) = default;
};

[[nodiscard]] QWidget* makeFolderGroupHeader(const FolderGroupHeaderTexts& texts,
                                             QWidget* parent);

} // namespace tallyfern::ui
