/*
 * Turns the candidates and the stored link into the picker's label and menu in one pass, keeping
 * no reference to the arguments.
 */
#include "Tallyfern/components/logic/LinkPickerModel.h"

#include <algorithm>

namespace tallyfern {

LinkPickerModel LinkPickerModel::make(const std::vector<Item>& candidates,
                                      const std::optional<std::string>& selection) {
    LinkPickerModel model;
    std::optional<std::string> linkedName;
    if (selection) {
        const auto linked =
            std::find_if(candidates.begin(), candidates.end(),
                         [&](const Item& item) { return item.itemId == *selection; });
        if (linked != candidates.end())
            linkedName = linked->name;
    }
    // Tests whether a candidate was found, not its text, so a linked item with an empty name still
    // counts as available.
    model.linksUnavailableItem = selection && !linkedName;
    model.label = "Linked to: " +
                  linkedName.value_or(model.linksUnavailableItem ? "Unavailable item" : "None");
    model.noneChecked = !selection.has_value();
    for (const auto subtype : allItemSubtypes()) {
        LinkMenuSection section{std::string(displayName(subtype)), {}};
        // An empty selection equals no id, so without a link no entry is checked. Subtypes without
        // candidates get no section.
        for (const auto& item : candidates)
            if (item.subtype == subtype)
                section.entries.push_back({item.itemId, item.name, selection == item.itemId});
        if (!section.entries.empty())
            model.sections.push_back(std::move(section));
    }
    return model;
}

} // namespace tallyfern
