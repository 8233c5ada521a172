#include "Model/Pipelines/TagGroup.h"

#include "Model/Pipelines/TwelveMonthTotals.h"

namespace tallyfern {

namespace {

std::string joined(const std::vector<std::string>& ids) {
    std::string text;
    for (std::size_t index = 0; index < ids.size(); ++index) {
        text += (index == 0 ? "" : "+") + ids[index];
    }
    return text;
}

std::int64_t firstSortOrder(const std::vector<Tag>& tags) {
    return tags.empty() ? std::numeric_limits<std::int64_t>::max() : tags.front().sortOrder;
}

// Rules 2 to 4 shared by groups and allocation rows: single-tag first, then the
// first tag's sort order, then the identity text.
bool sizeThenOrderThenIdentity(const std::vector<std::string>& aIds, const std::vector<Tag>& aTags,
                               const std::string& aIdentity, const std::vector<std::string>& bIds,
                               const std::vector<Tag>& bTags, const std::string& bIdentity) {
    const bool aSingle = aIds.size() == 1;
    const bool bSingle = bIds.size() == 1;
    if (aSingle != bSingle) {
        return aSingle;
    }
    const std::int64_t aOrder = firstSortOrder(aTags);
    const std::int64_t bOrder = firstSortOrder(bTags);
    if (aOrder != bOrder) {
        return aOrder < bOrder;
    }
    return textLess(aIdentity, bIdentity);
}

template <class Keep, class ValueOf>
std::vector<GroupAllocation>
presetAllocations(const ItemSnapshotRows& snapshots, const std::vector<Tag>& tags,
                  const std::vector<GroupBySelection>& selections, Keep keep, ValueOf valueOf) {
    ItemSnapshotRows kept;
    for (const ItemSnapshotRef& row : snapshots) {
        if (row && keep(*row)) {
            kept.push_back(row);
        }
    }
    const auto groups = TagGroup<ItemSnapshotRef>::groups(
        kept, tags, selections, [](const ItemSnapshotRef& row) -> const std::vector<std::string>& {
            return row->tagIds();
        });
    return TagGroup<ItemSnapshotRef>::allocations(
        groups, [&](const ItemSnapshotRef& row) { return valueOf(*row); }, Decimal(0));
}

} // namespace

std::string GroupAllocation::id() const {
    return tagIds.empty() ? std::string("_other") : joined(tagIds);
}

std::vector<GroupAllocation> GroupAllocation::from(const std::vector<Allocation>& allocations,
                                                   const std::vector<Tag>& tags) {
    const auto lookup = TagGrouping::tagLookup(tags);
    std::vector<GroupAllocation> result;
    result.reserve(allocations.size());
    for (const Allocation& allocation : allocations) {
        GroupAllocation row{allocation.keys, {}, allocation.value, allocation.percent};
        for (const std::string& key : allocation.keys) {
            if (const auto found = lookup.find(key); found != lookup.end()) {
                row.tags.push_back(*found->second);
            }
        }
        result.push_back(std::move(row));
    }
    return result;
}

std::vector<std::string> TagGrouping::tagIds(const std::vector<Tag>& tags,
                                             const std::vector<GroupBySelection>& selections) {
    std::vector<std::string> ids;
    std::unordered_set<std::string> seen;
    const auto append = [&](const std::string& id) {
        if (seen.insert(id).second) {
            ids.push_back(id);
        }
    };
    for (const GroupBySelection& selection : selections) {
        if (const auto tagId = selection.tagId()) {
            append(*tagId);
        } else if (const auto kind = selection.tagKind()) {
            std::vector<Tag> ofKind;
            for (const Tag& tag : tags) {
                if (tag.kind == *kind) {
                    ofKind.push_back(tag);
                }
            }
            sortBySortOrder(ofKind);
            for (const Tag& tag : ofKind) {
                append(tag.tagId);
            }
        }
    }
    return ids;
}

std::string TagGrouping::groupId(const std::vector<std::string>& tagIds) {
    return tagIds.empty() ? std::string("_ungrouped") : joined(tagIds);
}

std::vector<GroupAllocation>
TagGrouping::marketValueAllocations(const ItemSnapshotRows& snapshots, Currency currency,
                                    const std::vector<Tag>& tags,
                                    const std::vector<GroupBySelection>& selections) {
    return presetAllocations(
        snapshots, tags, selections,
        [&](const ItemSnapshot& row) {
            return row.currency() == currency && isValuedSubtype(row.subtype());
        },
        [](const ItemSnapshot& row) { return row.marketValue().value_or(Decimal(0)).abs(); });
}

std::vector<GroupAllocation> TagGrouping::expenseAllocations(
    const ItemSnapshotRows& snapshots, Currency currency, const std::vector<Tag>& tags,
    const std::vector<GroupBySelection>& selections, const Clock& clock) {
    const Day today = Day::today(clock);
    return presetAllocations(
        snapshots, tags, selections,
        [&](const ItemSnapshot& row) {
            return row.currency() == currency && (row.subtype() == ItemSubtype::expense ||
                                                  row.subtype() == ItemSubtype::expenseLog);
        },
        [&](const ItemSnapshot& row) {
            return paymentAmounts(row.payments(), row.shareCount(), row.currency(), today)
                .yearly()
                .abs();
        });
}

std::vector<GroupAllocation>
TagGrouping::itemAllocations(const std::vector<Item>& items, Currency currency,
                             const std::vector<Tag>& tags,
                             const std::vector<GroupBySelection>& selections,
                             const std::function<Decimal(const Item&)>& valueOf) {
    std::vector<const Item*> kept;
    for (const Item& item : items) {
        if (item.currency == currency && isValuedSubtype(item.subtype)) {
            kept.push_back(&item);
        }
    }
    const auto groups = TagGroup<const Item*>::groups(
        kept, tags, selections,
        [](const Item* item) -> const std::vector<std::string>& { return item->tagIds; });
    return TagGroup<const Item*>::allocations(
        groups, [&](const Item* item) { return valueOf(*item); }, Decimal(0));
}

bool TagGrouping::isValuedSubtype(ItemSubtype subtype) {
    return isBalanceKind(subtype) || subtype == ItemSubtype::stock ||
           subtype == ItemSubtype::crypto;
}

std::unordered_map<std::string, const Tag*> TagGrouping::tagLookup(const std::vector<Tag>& tags) {
    std::unordered_map<std::string, const Tag*> lookup;
    lookup.reserve(tags.size());
    for (const Tag& tag : tags) {
        lookup.try_emplace(tag.tagId, &tag);
    }
    return lookup;
}

void TagGrouping::sortBySortOrder(std::vector<Tag>& tags) {
    std::stable_sort(tags.begin(), tags.end(),
                     [](const Tag& a, const Tag& b) { return a.sortOrder < b.sortOrder; });
}

bool TagGrouping::allocationBefore(const GroupAllocation& a, const GroupAllocation& b) {
    if (a.isOther() != b.isOther()) {
        return !a.isOther();
    }
    return sizeThenOrderThenIdentity(a.tagIds, a.tags, a.id(), b.tagIds, b.tags, b.id());
}

bool TagGrouping::groupBefore(const std::vector<std::string>& aIds, const std::vector<Tag>& aTags,
                              const std::vector<std::string>& bIds, const std::vector<Tag>& bTags) {
    if (aIds.empty() != bIds.empty()) {
        return aIds.empty();
    }
    return sizeThenOrderThenIdentity(aIds, aTags, groupId(aIds), bIds, bTags, groupId(bIds));
}

} // namespace tallyfern
