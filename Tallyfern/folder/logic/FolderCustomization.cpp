/*
 * Keeps one folder's table choices, stores them as JSON in the user's defaults, and works out from
 * them which columns show and how. load reads and checks the stored text, then adds the default
 * sort and the data-driven columns, which aren't saved and so must be supplied each time.
 * Visibility and emphasis are both worked out from the shown, hidden and muted sets, which
 * setEmphasis edits in memory; a change lasts only once save is called.
 */
#include "Tallyfern/folder/logic/FolderCustomization.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tallyfern {
namespace {

using nlohmann::json;

// An empty set becomes an empty array and not a missing key, which fromJson would reject. The
// set's order is fixed, so equal choices give equal text.
json columnList(const std::set<FolderColumn>& columns) {
    json list = json::array();
    for (const FolderColumn column : columns) {
        list.push_back(std::string(code(column)));
    }
    return list;
}

// Nothing unless the value is an array of known column names.
std::optional<std::set<FolderColumn>> readColumns(const json& value) {
    // One bad element rejects the list as a whole, and through fromJson the entire customization.
    // Repeated names merge into one.
    if (!value.is_array()) {
        return std::nullopt;
    }
    std::set<FolderColumn> columns;
    for (const json& element : value) {
        if (!element.is_string()) {
            return std::nullopt;
        }
        const auto column = folderColumnFromCode(element.get<std::string>());
        if (!column) {
            return std::nullopt;
        }
        columns.insert(*column);
    }
    return columns;
}

// Sorts by name because the set iterates in enum order: {value, nav} gives "nav,value", and
// rearranging the enum wouldn't change that. An empty set gives an empty text.
std::string joinedSorted(const std::set<FolderColumn>& columns) {
    std::vector<std::string> names;
    for (const FolderColumn column : columns) {
        names.emplace_back(code(column));
    }
    std::sort(names.begin(), names.end());
    std::string text;
    for (std::size_t index = 0; index < names.size(); ++index) {
        text += (index == 0 ? "" : ",") + names[index];
    }
    return text;
}

} // namespace

// load and save both go through this key; changing the prefix would leave earlier settings unread.
std::string FolderCustomization::defaultsKey(const std::string& folderId) {
    return "folderCustomization." + folderId;
}

std::string FolderCustomization::toJson() const {
    json object = json::object();
    object["displayMode"] = std::string(code(displayMode));
    object["shownColumns"] = columnList(shownColumns);
    object["hiddenColumns"] = columnList(hiddenColumns);
    object["mutedColumns"] = columnList(mutedColumns);
    // An unset sort is left out and not written as null, since fromJson accepts a missing key but
    // rejects a null one.
    if (sortColumn) {
        object["sortColumn"] = std::string(code(*sortColumn));
    }
    if (sortAscending) {
        object["sortAscending"] = *sortAscending;
    }
    return object.dump();
}

std::optional<FolderCustomization> FolderCustomization::fromJson(const std::string& text) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value,
    // tested next.
    const json object = json::parse(text, nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
        return std::nullopt;
    }
    const auto mode = object.find("displayMode");
    if (mode == object.end() || !mode->is_string()) {
        return std::nullopt;
    }
    FolderCustomization result;
    const auto displayMode = folderDisplayModeFromCode(mode->get<std::string>());
    if (!displayMode) {
        return std::nullopt;
    }
    result.displayMode = *displayMode;
    // All three lists are required. Each pointer aims at a field of the local result, so a failure
    // halfway discards what was already filled in.
    for (const auto& [key, target] : {std::pair{"shownColumns", &result.shownColumns},
                                      std::pair{"hiddenColumns", &result.hiddenColumns},
                                      std::pair{"mutedColumns", &result.mutedColumns}}) {
        const auto found = object.find(key);
        if (found == object.end()) {
            return std::nullopt;
        }
        auto columns = readColumns(*found);
        if (!columns) {
            return std::nullopt;
        }
        *target = std::move(*columns);
    }
    if (const auto found = object.find("sortColumn"); found != object.end()) {
        if (!found->is_string()) {
            return std::nullopt;
        }
        // A missing sort column is fine, but an unknown one must fail, or it would pass for no
        // choice made.
        result.sortColumn = folderColumnFromCode(found->get<std::string>());
        if (!result.sortColumn) {
            return std::nullopt;
        }
    }
    if (const auto found = object.find("sortAscending"); found != object.end()) {
        if (!found->is_boolean()) {
            return std::nullopt;
        }
        result.sortAscending = found->get<bool>();
    }
    return result;
}

// Always gives a usable result: absent or unreadable settings become the defaults.
FolderCustomization FolderCustomization::load(const Defaults& defaults, const std::string& folderId,
                                              std::set<FolderColumn> dataDrivenColumns,
                                              std::optional<ItemType> itemType) {
    FolderCustomization result;
    if (const auto stored = defaults.string(defaultsKey(folderId))) {
        result = fromJson(*stored).value_or(FolderCustomization{});
    }
    // Without a stored sort column the type's own is used, so an investment folder sorts by value,
    // descending. The direction is set along with it, replacing a stored one. With no item type
    // the sort stays unset.
    if (!result.sortColumn && itemType) {
        result.sortColumn = FolderColumns::forItemType(*itemType).defaultSortColumn;
        result.sortAscending = false;
    }
    result.dataDrivenColumns = std::move(dataDrivenColumns);
    return result;
}

void FolderCustomization::save(Defaults& defaults, const std::string& folderId) const {
    defaults.setString(defaultsKey(folderId), toJson());
}

// Follows the order of the set's columns. A data-driven column needs its data and must not be
// hidden; being in shownColumns doesn't help it. For the others hidden wins over shown, and the
// default decides when neither holds the column. An investment folder with no choices and no
// data-driven columns shows symbol, name, shares, price, change, yield, value and payment.
std::vector<FolderColumn> FolderCustomization::visibleColumns(const FolderColumns& set) const {
    std::vector<FolderColumn> result;
    for (const FolderColumn column : set.columns) {
        bool shown = false;
        if (set.dataDriven.contains(column)) {
            shown = dataDrivenColumns.contains(column) && !hiddenColumns.contains(column);
        } else if (hiddenColumns.contains(column)) {
            shown = false;
        } else if (shownColumns.contains(column)) {
            shown = true;
        } else {
            shown = !isOffByDefault(column);
        }
        if (shown) {
            result.push_back(column);
        }
    }
    return result;
}

// Only columns that are showing now and that the set doesn't fix in place; an income folder
// therefore gives none.
std::set<FolderColumn> FolderCustomization::toggleableColumns(const FolderColumns& set) const {
    std::set<FolderColumn> result;
    for (const FolderColumn column : visibleColumns(set)) {
        if (!set.alwaysVisible.contains(column)) {
            result.insert(column);
        }
    }
    return result;
}

// Equal views give equal texts, and a change of mode, switched columns or muting gives a new one.
// That investment folder in automatic mode gives "auto-change,price,shares,value,yield-", ending
// in the empty muted list. The sort isn't part of it, so sorting keeps the identity.
std::string FolderCustomization::viewIdentity(const std::optional<FolderColumns>& set) const {
    const std::string mode(code(displayMode));
    if (!set) {
        return mode + "-mixed";
    }
    return mode + "-" + joinedSorted(toggleableColumns(*set)) + "-" + joinedSorted(mutedColumns);
}

ColumnEmphasis FolderCustomization::emphasis(FolderColumn column, const FolderColumns& set) const {
    bool off = false;
    if (set.alwaysVisible.contains(column)) {
        off = false;
    } else if (set.dataDriven.contains(column)) {
        off = !dataDrivenColumns.contains(column) || hiddenColumns.contains(column);
    } else {
        off = hiddenColumns.contains(column) ||
              (isOffByDefault(column) && !shownColumns.contains(column));
    }
    // Off is tested before muted, so a column that is off reads as off even if mutedColumns still
    // holds it.
    if (off) {
        return ColumnEmphasis::off;
    }
    return mutedColumns.contains(column) ? ColumnEmphasis::muted : ColumnEmphasis::normal;
}

// Whatever the choice, the column never ends up in both the shown and the hidden set. Turning nav
// to normal adds it to shownColumns, as it is off by default; turning price to normal only removes
// it from the hidden and muted sets.
void FolderCustomization::setEmphasis(ColumnEmphasis emphasis, FolderColumn column,
                                      const FolderColumns& set) {
    switch (emphasis) {
    case ColumnEmphasis::off:
        shownColumns.erase(column);
        hiddenColumns.insert(column);
        mutedColumns.erase(column);
        break;
    case ColumnEmphasis::normal:
        hiddenColumns.erase(column);
        if (isOffByDefault(column)) {
            shownColumns.insert(column);
        }
        mutedColumns.erase(column);
        break;
    case ColumnEmphasis::muted:
        hiddenColumns.erase(column);
        // Muting also turns the column on, so one that is off by default needs its shown entry, or
        // emphasis would still answer off.
        if (isOffByDefault(column) && !set.alwaysVisible.contains(column)) {
            shownColumns.insert(column);
        }
        mutedColumns.insert(column);
        break;
    }
}

} // namespace tallyfern
