#pragma once

// Sections of items (or item snapshots) by the tags a folder's selections pick,
// and each section's share of a total.
//
// - Picked ids (TagGroup::tagIds): the selections in order; a tag selection
// picks its id (the tag
//   list is not consulted), a kind selection the tags of that kind by ascending
//   sortOrder (stable); each id once, at its first appearance.
// - Groups (TagGroup::groups): an element goes to the one group of all the
// picked ids it carries
//   (sorted by text; an id the element carries twice counts once), or to the
//   ungrouped group when it carries none. No picked ids: no groups at all.
//   Group order: ungrouped first, then single-tag groups, then the rest; within
//   each, by the lowest sortOrder of the group's tags (groups whose ids name no
//   tag last), then by identity text.
// - Allocations (TagGroup::allocations): each group's signed sum of values over
// the total of all
//   groups plus an outside amount that has no row of its own; no rows unless
//   that total is positive. Order: single-tag rows, then the rest, then
//   "_other" (the ungrouped row) last; within each, by sortOrder, then
//   identity. Never ordered by value.
// - A tag list that holds one id twice (the scenario forbids it, a damaged
// document may not): the
//   first tag with the id is the one looked up, everywhere.
// Pure functions over values; any thread.

#include "Model/Pipelines/Bucket.h"
#include "Model/Records/GroupBySelection.h"
#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Pipelines/TextOrder.h"
#include "Model/Records/Item.h"
#include "Model/Records/Tag.h"
#include "Platform/Decimal.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tallyfern {

class Clock;

// One section's share of a total.
struct GroupAllocation {
    std::vector<std::string> tagIds;
    std::vector<Tag> tags;
    Decimal value;
    // value ÷ total as a fraction (0.25 is a quarter).
    Decimal percent;

    // The ids joined with "+"; "_other" for the row of untagged elements.
    [[nodiscard]] std::string id() const;
    [[nodiscard]] bool isOther() const { return tagIds.empty(); }

    // One group allocation per allocation, in order, keys taken as tag ids: the
    // tags of the keys, in key order, keys naming no tag left out; the count is
    // not carried.
    [[nodiscard]] static std::vector<GroupAllocation>
    from(const std::vector<Allocation>& allocations, const std::vector<Tag>& tags);

    friend bool operator==(const GroupAllocation&, const GroupAllocation&) = default;
};

// The operations that do not depend on the element type.
struct TagGrouping {
    TagGrouping() = delete;

    // The ids the selections pick, without repeats, in order of first appearance.
    [[nodiscard]] static std::vector<std::string>
    tagIds(const std::vector<Tag>& tags, const std::vector<GroupBySelection>& selections);

    // "+"-joined ids; "_ungrouped" for none.
    [[nodiscard]] static std::string groupId(const std::vector<std::string>& tagIds);

    // Snapshots in `currency` of the balance, liability, investment and asset
    // subtypes, valued at the magnitude of their market value (0 without one).
    [[nodiscard]] static std::vector<GroupAllocation>
    marketValueAllocations(const ItemSnapshotRows& snapshots, Currency currency,
                           const std::vector<Tag>& tags,
                           const std::vector<GroupBySelection>& selections);
    // Expense snapshots in `currency`, valued at the magnitude of their yearly
    // payments as of today (not the snapshot's day).
    [[nodiscard]] static std::vector<GroupAllocation>
    expenseAllocations(const ItemSnapshotRows& snapshots, Currency currency,
                       const std::vector<Tag>& tags,
                       const std::vector<GroupBySelection>& selections, const Clock& clock);

    // Items in `currency` of the same sixteen subtypes, valued by the caller.
    [[nodiscard]] static std::vector<GroupAllocation>
    itemAllocations(const std::vector<Item>& items, Currency currency, const std::vector<Tag>& tags,
                    const std::vector<GroupBySelection>& selections,
                    const std::function<Decimal(const Item&)>& valueOf);

    // The sixteen subtypes whose items have a value (accounts, debts, holdings,
    // assets).
    [[nodiscard]] static bool isValuedSubtype(ItemSubtype subtype);
    // Tag id → first tag with that id.
    [[nodiscard]] static std::unordered_map<std::string, const Tag*>
    tagLookup(const std::vector<Tag>& tags);
    // Tags sorted by sortOrder, equal orders keeping their order.
    static void sortBySortOrder(std::vector<Tag>& tags);
    // Whether allocation row a comes before b.
    [[nodiscard]] static bool allocationBefore(const GroupAllocation& a, const GroupAllocation& b);
    // Whether group a (ids, tags) comes before group b.
    [[nodiscard]] static bool groupBefore(const std::vector<std::string>& aIds,
                                          const std::vector<Tag>& aTags,
                                          const std::vector<std::string>& bIds,
                                          const std::vector<Tag>& bTags);
};

template <class Element> struct TagGroup {
    // The picked ids every element carries, ascending by text; empty for the
    // ungrouped group.
    std::vector<std::string> tagIds;
    // The tags of those ids (ids without a tag skipped), by ascending sortOrder.
    std::vector<Tag> tags;
    std::vector<Element> elements;

    [[nodiscard]] std::string id() const { return TagGrouping::groupId(tagIds); }
    [[nodiscard]] bool isUngrouped() const { return tagIds.empty(); }
    // Tag names joined with " + "; "Ungrouped" without tags.
    [[nodiscard]] std::string label() const;
    [[nodiscard]] ColorSetting color() const {
        return tags.empty() ? ColorSetting::primary : tags.front().color;
    }
    [[nodiscard]] std::optional<TagIcon> icon() const {
        return tags.empty() ? std::nullopt : std::optional<TagIcon>(tags.front().icon);
    }

    // TagIdsOf: const Element& -> const std::vector<std::string>& (or a copy).
    template <class TagIdsOf>
    [[nodiscard]] static std::vector<TagGroup>
    groups(const std::vector<Element>& elements, const std::vector<Tag>& tags,
           const std::vector<GroupBySelection>& selections, TagIdsOf tagIdsOf);

    // ValueOf: const Element& -> Decimal.
    template <class ValueOf>
    [[nodiscard]] static std::vector<GroupAllocation>
    allocations(const std::vector<TagGroup>& groups, ValueOf valueOf, const Decimal& outsideAmount);
};

template <class Element> std::string TagGroup<Element>::label() const {
    if (tags.empty()) {
        return "Ungrouped";
    }
    std::string text;
    for (std::size_t index = 0; index < tags.size(); ++index) {
        text += (index == 0 ? "" : " + ") + tags[index].name;
    }
    return text;
}

template <class Element>
template <class TagIdsOf>
std::vector<TagGroup<Element>>
TagGroup<Element>::groups(const std::vector<Element>& elements, const std::vector<Tag>& tags,
                          const std::vector<GroupBySelection>& selections, TagIdsOf tagIdsOf) {
    const std::vector<std::string> pickedIds = TagGrouping::tagIds(tags, selections);
    if (pickedIds.empty()) {
        return {};
    }
    const std::unordered_set<std::string> picked(pickedIds.begin(), pickedIds.end());
    const auto lookup = TagGrouping::tagLookup(tags);

    std::vector<TagGroup> groups;
    std::unordered_map<std::string, std::size_t> slotOfKey; // keyed by the group's identity
    for (const Element& element : elements) {
        std::vector<std::string> key;
        for (const std::string& tagId : tagIdsOf(element)) {
            if (picked.contains(tagId) && std::find(key.begin(), key.end(), tagId) == key.end()) {
                key.push_back(tagId);
            }
        }
        std::sort(key.begin(), key.end(),
                  [](const std::string& a, const std::string& b) { return textLess(a, b); });
        const auto [slot, inserted] =
            slotOfKey.try_emplace(TagGrouping::groupId(key), groups.size());
        if (inserted) {
            TagGroup group;
            for (const std::string& tagId : key) {
                if (const auto found = lookup.find(tagId); found != lookup.end()) {
                    group.tags.push_back(*found->second);
                }
            }
            TagGrouping::sortBySortOrder(group.tags);
            group.tagIds = std::move(key);
            groups.push_back(std::move(group));
        }
        groups[slot->second].elements.push_back(element);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const TagGroup& a, const TagGroup& b) {
        return TagGrouping::groupBefore(a.tagIds, a.tags, b.tagIds, b.tags);
    });
    return groups;
}

template <class Element>
template <class ValueOf>
std::vector<GroupAllocation> TagGroup<Element>::allocations(const std::vector<TagGroup>& groups,
                                                            ValueOf valueOf,
                                                            const Decimal& outsideAmount) {
    std::vector<GroupAllocation> rows;
    rows.reserve(groups.size());
    Decimal total = outsideAmount;
    for (const TagGroup& group : groups) {
        Decimal value;
        for (const Element& element : group.elements) {
            value += valueOf(element);
        }
        total += value;
        rows.push_back({group.tagIds, group.tags, value, Decimal(0)});
    }
    if (!(total > Decimal(0))) {
        return {};
    }
    for (GroupAllocation& row : rows) {
        row.percent = row.value / total;
    }
    std::stable_sort(rows.begin(), rows.end(), TagGrouping::allocationBefore);
    return rows;
}

} // namespace tallyfern
