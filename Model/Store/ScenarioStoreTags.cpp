// Tag edits of the scenario store: tags themselves, the tags items carry, and the folders' grouping
// by tags. Each ends with the plain change step.
//
// Sort orders stay dense: after every add, change or reorder the tags are numbered 1…n, kind by
// kind in the kinds' section order, keeping each kind's own order. Kinds that share a section are
// ordered by case and then by subtype, so that renumbering the same document always gives the same
// numbers (and the same file).

#include "Model/Records/IDGenerator.h"
#include "Model/Records/TagNames.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ScenarioStoreInternal.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <string>
#include <tuple>

namespace tallyfern {

namespace {

constexpr std::array<ColorSetting, 8> kPalette = {
    ColorSetting::blue, ColorSetting::orange, ColorSetting::purple, ColorSetting::green,
    ColorSetting::red,  ColorSetting::teal,   ColorSetting::indigo, ColorSetting::brown,
};

// Where a tag's kind goes among all tags: the section, then case and subtype to break ties.
auto kindOrder(const TagKind& kind) {
    // A kind without a subtype counts as -1, which puts it before subtypes numbered from 0 up.
    const int subtype = kind.subtype() ? static_cast<int>(*kind.subtype()) : -1;
    return std::make_tuple(kind.sectionOrder(), static_cast<int>(kind.kindCase()), subtype);
}

bool holdsKind(const Folder& folder, const TagKind& kind) {
    const GroupBySelection selection = GroupBySelection::kind(kind);
    return std::find(folder.groupBySelections.begin(), folder.groupBySelections.end(), selection) !=
           folder.groupBySelections.end();
}

// Removes the first selection equal to the given one; false when there is none.
bool removeFirst(std::vector<GroupBySelection>& selections, const GroupBySelection& selection) {
    const auto found = std::find(selections.begin(), selections.end(), selection);
    if (found == selections.end()) {
        return false;
    }
    selections.erase(found);
    return true;
}

// Removes all matches, unlike removeFirst. A selection without a tag id stays.
void removeTagSelections(std::vector<GroupBySelection>& selections,
                         const std::vector<std::string>& tagIds) {
    std::erase_if(selections, [&](const GroupBySelection& selection) {
        const auto tagId = selection.tagId();
        return tagId && std::find(tagIds.begin(), tagIds.end(), *tagId) != tagIds.end();
    });
}

} // namespace

// Works out the order first and then writes the numbers by id. If the first kind's tags hold 1 and
// 3 and the second kind's tag holds 2, the order is 1, 3, 2 and the new numbers are 1, 2, 3: the
// first tag is left alone, the other two are stamped. The callers open the change scope and end
// the step.
void ScenarioStore::renumberTags() {
    const Instant at = now();
    std::vector<std::size_t> order(m_tags.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorting indexes leaves m_tags itself in place. Being stable, the sort puts tags with equal
    // keys in list order, on which insertTag relies at the top of the number range.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Tag& x = m_tags[a];
        const Tag& y = m_tags[b];
        return std::make_tuple(kindOrder(x.kind), x.sortOrder) <
               std::make_tuple(kindOrder(y.kind), y.sortOrder);
    });
    std::vector<std::string> ids;
    ids.reserve(order.size());
    for (const std::size_t index : order) {
        ids.push_back(m_tags[index].tagId);
    }
    std::int64_t position = 1;
    for (const std::string& id : ids) {
        Tag* tag = findTag(id);
        if (tag->sortOrder != position) {
            tag->sortOrder = position;
            tag->modified = at;
            announce(StoreField::tags);
        }
        ++position;
    }
}

std::string ScenarioStore::createTag(const TagKind& kind) {
    ChangeScope scope(*this);
    const auto unused = std::find_if(kPalette.begin(), kPalette.end(), [&](ColorSetting color) {
        return std::none_of(m_tags.begin(), m_tags.end(),
                            [color](const Tag& tag) { return tag.color == color; });
    });
    // With all eight colours in use, the number of tags picks the colour: 10 tags give index 2,
    // purple.
    const ColorSetting color =
        unused != kPalette.end() ? *unused : kPalette[m_tags.size() % kPalette.size()];
    Tag tag = Tag::make("New Tag", color, TagIcon::automatic(), 1, kind);
    // A second new tag of the kind is numbered, as two tags of one name would be one tag.
    for (int number = 2; clashingTag(m_tags, tag) != nullptr; ++number) {
        // Starting at 2, the loop goes on until a name is free: with "New Tag" and "New Tag 2"
        // taken, the tag becomes "New Tag 3".
        tag.name = "New Tag " + std::to_string(number);
    }
    insertTag(tag);
    return tag.tagId;
}

void ScenarioStore::insertTag(const Tag& tag) {
    ChangeScope scope(*this);
    // The highest number is taken over the tags of all kinds, so the new tag comes after its own
    // kind's tags in renumberTags. With 1 and 2 in the first kind and 3 in the second, a new tag
    // of the first gets 4; renumbering makes it 3 and moves the second kind's tag to 4.
    std::int64_t highest = 0;
    for (const Tag& existing : m_tags) {
        highest = std::max(highest, existing.sortOrder);
    }
    Tag stored = tag;
    // A stored number at the top of the range stays there instead of overflowing; the new tag
    // still comes last among equals, as it is appended last.
    stored.sortOrder = highest == std::numeric_limits<std::int64_t>::max() ? highest : highest + 1;
    stored.modified = now();
    m_tags.push_back(std::move(stored));
    announce(StoreField::tags);
    renumberTags();
    plainStep();
}

void ScenarioStore::updateTag(const Tag& tag) {
    ChangeScope scope(*this);
    Tag* stored = findTag(tag.tagId);
    // An unknown id changes nothing and ends without a plain step.
    if (stored == nullptr) {
        return;
    }
    const TagKind oldKind = stored->kind;
    const std::string oldName = stored->name;
    const Instant at = now();
    *stored = tag;
    // A new name that another tag of the kind already has, in any letter case, is not taken.
    if (tag.name != oldName && clashingTag(m_tags, tag) != nullptr) {
        // Just the name goes back; the rest of the given tag is kept.
        stored->name = oldName;
    }
    stored->modified = at;
    announce(StoreField::tags);
    // Checks whether this tag was the last one of its old kind. If so, folders grouped by that
    // kind would group by a kind without tags, so they switch to the new kind.
    const bool oldKindRemains = std::any_of(m_tags.begin(), m_tags.end(), [&](const Tag& other) {
        return other.tagId != tag.tagId && other.kind == oldKind;
    });
    if (!(tag.kind == oldKind) && !oldKindRemains) {
        for (Folder& folder : m_folders) {
            if (!removeFirst(folder.groupBySelections, GroupBySelection::kind(oldKind))) {
                continue;
            }
            if (!holdsKind(folder, tag.kind)) {
                folder.groupBySelections.push_back(GroupBySelection::kind(tag.kind));
            }
            folder.modified = at;
            announce(StoreField::folders);
        }
    }
    renumberTags();
    plainStep();
}

// The offsets and the destination are positions in the kind's own list, counted before anything
// moves. With tags a, b, c, d, offsets 0 and 1 and destination 3, the moved tags are a and b, c
// and d stay, and one staying tag (c) lies before the destination, so the result is c, a, b, d.
void ScenarioStore::reorderTagsInCategory(const TagKind& kind, const std::set<std::size_t>& offsets,
                                          std::size_t destination) {
    ChangeScope scope(*this);
    std::vector<std::string> ofKind;
    {
        std::vector<const Tag*> tags;
        for (const Tag& tag : m_tags) {
            if (tag.kind == kind) {
                tags.push_back(&tag);
            }
        }
        std::stable_sort(tags.begin(), tags.end(),
                         [](const Tag* a, const Tag* b) { return a->sortOrder < b->sortOrder; });
        for (const Tag* tag : tags) {
            ofKind.push_back(tag->tagId);
        }
    }
    // The set is sorted, so checking its last offset checks them all. A destination equal to the
    // size is valid and means the end.
    const bool offsetsValid = offsets.empty() || *offsets.rbegin() < ofKind.size();
    if (!offsetsValid || destination > ofKind.size()) {
        return; // positions from another list: refused rather than guessed at
    }
    std::vector<std::string> moved;
    std::vector<std::string> staying;
    std::size_t insertAt = 0;
    for (std::size_t i = 0; i < ofKind.size(); ++i) {
        if (offsets.contains(i)) {
            moved.push_back(ofKind[i]);
        } else {
            staying.push_back(ofKind[i]);
            if (i < destination) {
                ++insertAt;
            }
        }
    }
    staying.insert(staying.begin() + static_cast<std::ptrdiff_t>(insertAt), moved.begin(),
                   moved.end());
    for (std::size_t i = 0; i < staying.size(); ++i) {
        // These numbers start at 0 and serve for the order within the kind; renumberTags, which
        // compares the kind before the number, turns them into the dense ones.
        findTag(staying[i])->sortOrder = static_cast<std::int64_t>(i);
    }
    announce(StoreField::tags);
    renumberTags();
    plainStep();
}

void ScenarioStore::deleteTag(std::string_view tagId) {
    ChangeScope scope(*this);
    const Instant at = now();
    std::optional<TagKind> deletedKind;
    if (const Tag* tag = findTag(tagId)) {
        deletedKind = tag->kind;
    }
    addTombstone(tagId, at);
    store_detail::removeAll(m_tags, tagId,
                            [](const Tag& t) -> const std::string& { return t.tagId; });
    announce(StoreField::tags);
    const std::string removed(tagId);
    for (std::size_t place = 0; place < m_items->size(); ++place) {
        // The item is first looked at without changing it, so that itemsWillChange runs just when
        // a tag has to come off. The reference for writing is taken after that call, from the list
        // as it then stands.
        if (const auto& carried = (*m_items)[place].tagIds;
            std::find(carried.begin(), carried.end(), removed) != carried.end()) {
            itemsWillChange();
            Item& item = (*m_items)[place];
            std::erase(item.tagIds, removed);
            item.modified = at;
            announce(StoreField::items);
        }
    }
    // The whole-kind selection goes when the last tag of the kind is deleted; while others remain,
    // the folder stays grouped by the kind.
    const bool removeKind =
        deletedKind && std::none_of(m_tags.begin(), m_tags.end(),
                                    [&](const Tag& tag) { return tag.kind == *deletedKind; });
    const std::vector<std::string> ids{std::string(tagId)};
    for (Folder& folder : m_folders) {
        const std::size_t before = folder.groupBySelections.size();
        removeTagSelections(folder.groupBySelections, ids);
        if (removeKind) {
            std::erase(folder.groupBySelections, GroupBySelection::kind(*deletedKind));
        }
        // The steps above can do nothing but remove, so an unchanged size means an unchanged
        // folder, which is not stamped.
        if (folder.groupBySelections.size() != before) {
            folder.modified = at;
            announce(StoreField::folders);
        }
    }
    // No renumbering here: deleting 2 from 1, 2, 3 leaves 1 and 3 until the next add, change or
    // reorder.
    plainStep();
}

// Adds the tag to the given items, or takes it off when all of them carry it already. With one
// item carrying it and one not, the first call leaves both with the tag and a second call leaves
// neither with it.
void ScenarioStore::toggleTag(std::string_view tagId, const std::set<std::string>& itemIds) {
    ChangeScope scope(*this);
    const Instant at = now();
    const std::string id(tagId);
    std::optional<std::vector<std::string>> exclusive;
    // For a tag that is not a label, the ids of its whole kind are gathered, itself included, so
    // that an item ends up with one tag of the kind. Labels, and ids without a tag, replace
    // nothing.
    if (const Tag* tag = findTag(tagId); tag != nullptr && !tag->kind.isLabel()) {
        exclusive.emplace();
        for (const Tag& other : m_tags) {
            if (other.kind == tag->kind) {
                exclusive->push_back(other.tagId);
            }
        }
    }
    const auto carries = [&](const Item& item) {
        return std::find(item.tagIds.begin(), item.tagIds.end(), id) != item.tagIds.end();
    };
    const bool allCarry = std::all_of(m_items->begin(), m_items->end(), [&](const Item& item) {
        return !itemIds.contains(item.itemId) || carries(item);
    });
    for (std::size_t place = 0; place < m_items->size(); ++place) {
        // A label already on an item is not added again. For an exclusive kind the carrier is not
        // skipped, since it may hold other tags of the kind that have to go.
        if (const Item& item = (*m_items)[place];
            !itemIds.contains(item.itemId) || (!allCarry && !exclusive && carries(item))) {
            continue;
        }
        itemsWillChange();
        Item& item = (*m_items)[place];
        if (allCarry) {
            std::erase(item.tagIds, id);
        } else if (exclusive) {
            std::erase_if(item.tagIds, [&](const std::string& carried) {
                return std::find(exclusive->begin(), exclusive->end(), carried) != exclusive->end();
            });
            item.tagIds.push_back(id);
        } else {
            item.tagIds.push_back(id);
        }
        item.modified = at;
        announce(StoreField::items);
    }
    plainStep();
}

void ScenarioStore::setTags(std::string_view itemId, std::vector<std::string> tagIds) {
    ChangeScope scope(*this);
    Item* item = findItem(itemId);
    if (item == nullptr) {
        return;
    }
    // The given list replaces the old one as it is, so the one-tag-per-kind rule of toggleTag is
    // up to the caller here.
    item->tagIds = std::move(tagIds);
    item->modified = now();
    announce(StoreField::items);
    plainStep();
}

void ScenarioStore::toggleGroupByTag(std::string_view tagId, std::string_view folderId) {
    ChangeScope scope(*this);
    Folder* folder = findFolder(folderId);
    if (folder == nullptr) {
        return;
    }
    auto& selections = folder->groupBySelections;
    // Taking one tag out of a whole-kind selection means spelling out the others: with tags a, b,
    // c, toggling a turns the kind into b and c. In the other cases the tag's own selection is
    // removed, or added at the end if there was none.
    const Tag* tag = findTag(tagId);
    if (tag != nullptr && removeFirst(selections, GroupBySelection::kind(tag->kind))) {
        // Grouped by the whole kind: now by every other tag of it.
        for (const Tag& other : m_tags) {
            if (other.kind == tag->kind && other.tagId != tag->tagId) {
                selections.push_back(GroupBySelection::tag(other.tagId));
            }
        }
    } else if (!removeFirst(selections, GroupBySelection::tag(std::string(tagId)))) {
        selections.push_back(GroupBySelection::tag(std::string(tagId)));
    }
    folder->modified = now();
    announce(StoreField::folders);
    plainStep();
}

void ScenarioStore::toggleGroupByCategory(const TagKind& kind, std::string_view folderId) {
    ChangeScope scope(*this);
    Folder* folder = findFolder(folderId);
    if (folder == nullptr) {
        return;
    }
    std::vector<std::string> ofKind;
    for (const Tag& tag : m_tags) {
        if (tag.kind == kind) {
            ofKind.push_back(tag.tagId);
        }
    }
    auto& selections = folder->groupBySelections;
    const bool hadKind = removeFirst(selections, GroupBySelection::kind(kind));
    // The single-tag selections go in both directions. Switching on leaves the whole kind to stand
    // for them; switching off leaves nothing of the kind.
    removeTagSelections(selections, ofKind);
    if (!hadKind) {
        selections.push_back(GroupBySelection::kind(kind));
    }
    folder->modified = now();
    announce(StoreField::folders);
    plainStep();
}

void ScenarioStore::setGroupSortOrder(GroupSortOrder order, std::string_view folderId) {
    ChangeScope scope(*this);
    Folder* folder = findFolder(folderId);
    if (folder == nullptr) {
        return;
    }
    folder->groupSortOrder = order;
    folder->modified = now();
    announce(StoreField::folders);
    plainStep();
}

std::vector<Tag> ScenarioStore::groupByTags(std::string_view folderId) const {
    assertOwnerThread();
    std::set<std::string> carried;
    if (const auto found = m_itemsByFolderId.find(std::string(folderId));
        found != m_itemsByFolderId.end()) {
        for (const std::size_t place : found->second) {
            const Item& item = indexedItems()[place];
            carried.insert(item.tagIds.begin(), item.tagIds.end());
        }
    }
    std::vector<Tag> result;
    for (const std::string& tagId : carried) {
        // Ids that match no tag are passed over, and so are labels.
        const auto found = std::find_if(m_tags.begin(), m_tags.end(),
                                        [&](const Tag& tag) { return tag.tagId == tagId; });
        if (found != m_tags.end() && !found->kind.isLabel()) {
            result.push_back(*found);
        }
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const Tag& a, const Tag& b) { return a.sortOrder < b.sortOrder; });
    return result;
}

} // namespace tallyfern
