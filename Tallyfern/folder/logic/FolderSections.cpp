/*
 * Turns a folder's items, already split into groups, into the ordered sections that its tables and
 * card grid draw. Where totals are shown, a builder sums the ungrouped items itself, passes that
 * sum with the groups to TagGroup::allocations, and looks each group's figures up again by group
 * id. The ungrouped section is placed first and the groups follow in input order, until a sort by
 * value rearranges them all. Single-kind and mixed tables are first built as sections of item
 * pointers, which withRows turns into rows, while the investment table makes its rows at once.
 * Nothing is kept between calls: quotes and recurring amounts are read through RowSources.
 */
#include "Tallyfern/folder/logic/FolderSections.h"

#include "Tallyfern/components/logic/SubtypeDescriptions.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/logic/NaturalTextOrder.h"

#include <algorithm>
#include <unordered_map>

namespace tallyfern {
namespace {

// The header over the items in no group of a grouped folder; it shows a total only when the
// caller set one.
template <class Section> void headUngrouped(Section& section) {
    section.title = kUngroupedSectionTitle;
    section.hasHeader = true;
}

// A header hides an absent value, so a total of zero becomes absent and no "0" is drawn beside the
// title.
std::optional<Decimal> nonZero(const Decimal& value) {
    return value.isZero() ? std::nullopt : std::optional<Decimal>(value);
}

// Keyed by group id for the lookups the section builders make. The entries are copies, so the
// index stays valid after the list it was built from, a temporary at the call sites, is gone. If
// an id occurs twice the first entry wins, because try_emplace leaves an existing key alone.
std::unordered_map<std::string, GroupAllocation>
allocationIndex(const std::vector<GroupAllocation>& allocations) {
    std::unordered_map<std::string, GroupAllocation> index;
    for (const GroupAllocation& allocation : allocations) {
        index.try_emplace(allocation.id(), allocation);
    }
    return index;
}

std::set<std::string> idSet(const std::vector<std::string>& ids) {
    return {ids.begin(), ids.end()};
}

// Largest value first, an absent value counting 0; equal values keep their order.
template <class Section> void sortByValue(std::vector<Section>& sections) {
    // The ungrouped section takes part like the others and can lose its first place: totals of
    // 500, absent and 800 come out as 800, 500, absent. The comparison must stay strict, since
    // stable_sort requires that equal values are not "before" each other.
    std::stable_sort(sections.begin(), sections.end(), [](const Section& a, const Section& b) {
        return a.value.value_or(Decimal(0)) > b.value.value_or(Decimal(0));
    });
}

// Works on its own copy of the pointer list, so the caller's group keeps its order. Items whose
// names compare equal stay in the order they came in.
std::vector<const Item*> namedItems(std::vector<const Item*> items, const std::string& localeId) {
    const NaturalTextOrder order(localeId);
    std::stable_sort(items.begin(), items.end(),
                     [&](const Item* a, const Item* b) { return order.less(a->name, b->name); });
    return items;
}

// The items in the order their rows sort in, sorted through their keys alone.
std::vector<const Item*> sortedItems(const std::vector<const Item*>& items,
                                     const std::vector<FolderRowComparator>& order,
                                     const RowSources& sources, const NaturalTextOrder& names) {
    // keys[i] belongs to items[i] throughout; the sort below moves positions only, so both lists
    // must stay in their original order until it is done.
    std::vector<FolderRowSortKeys> keys;
    keys.reserve(items.size());
    for (const Item* item : items) {
        keys.push_back(FolderRow::sortKeysOf(*item, sources));
    }
    std::vector<const Item*> sorted;
    sorted.reserve(items.size());
    // Each position says which item comes next: items C, A, B sorted by name give positions 1, 2,
    // 0, and so A, B, C.
    for (const std::size_t position : stableOrder(items.size(), [&](std::size_t a, std::size_t b) {
             return sortsBefore(order, keys[a], keys[b], names);
         })) {
        sorted.push_back(items[position]);
    }
    return sorted;
}

std::vector<FolderSection> withRows(std::vector<ItemSection> sections, const RowSources& sources) {
    std::vector<FolderSection> made;
    made.reserve(sections.size());
    for (ItemSection& section : sections) {
        FolderSection out;
        // The rows are made before anything is moved out of the section, because folderRows reads
        // its tagIds to decide which badges to leave out. Moving tagIds first would let the
        // group's own tags appear on each of its rows.
        out.rows = folderRows(section, sources);
        out.id = std::move(section.id);
        out.tags = std::move(section.tags);
        out.tagIds = std::move(section.tagIds);
        out.title = std::move(section.title);
        out.value = section.value;
        out.share = section.share;
        out.hasHeader = section.hasHeader;
        out.category = section.category;
        made.push_back(std::move(out));
    }
    return made;
}

} // namespace

// A magnitude, so a holding worth -200 adds 200 to a total. An item with no value at all counts 0,
// just like one in another currency or of a subtype that is not valued.
Decimal marketValueForTotals(const Item& item, Currency currency, const FolderQuotes& quotes) {
    if (item.currency != currency || !TagGrouping::isValuedSubtype(item.subtype)) {
        return Decimal(0);
    }
    return item.value(quotes.marketPrice(item)).value_or(Decimal(0)).abs();
}

std::vector<InvestmentRow> investmentRows(const std::vector<const Item*>& items,
                                          const std::set<std::string>& excludeTagIds,
                                          const InvestmentTableInput& input,
                                          const RowSources& sources) {
    std::vector<InvestmentRow> rows;
    rows.reserve(items.size());
    for (const Item* item : items) {
        InvestmentRow row = InvestmentRow::make(*item, sources, excludeTagIds);
        // With a total of zero the allocation keeps its default and nothing is divided. Otherwise
        // it is a fraction, unlike a section's share: 300 out of 1200 gives 0.25 here, where a
        // header would hold 25.
        if (!input.totalMarketValue.isZero()) {
            row.allocation = row.marketValue.abs() / input.totalMarketValue;
        }
        rows.push_back(std::move(row));
    }
    // Sorting comes last because allocation is itself a sort key and is only filled in by the loop
    // above.
    sortRows(rows, input.sortOrder, NaturalTextOrder(input.localeId));
    return rows;
}

std::vector<InvestmentSection> investmentSections(const InvestmentTableInput& input,
                                                  const RowSources& sources) {
    const auto valueOf = [&](const Item* item) {
        return marketValueForTotals(*item, input.currency, sources.quotes);
    };
    Decimal ungroupedValue;
    for (const Item* item : input.ungroupedItems) {
        ungroupedValue += valueOf(item);
    }
    // The ungrouped total goes in with the groups, so that a group's share is measured against the
    // ungrouped items as well as the other groups.
    const auto index = allocationIndex(
        TagGroup<const Item*>::allocations(input.tagGroups, valueOf, ungroupedValue));

    std::vector<InvestmentSection> sections;
    // The excluded tag set is empty because no header names a tag for these rows, so their badges
    // leave nothing out.
    auto ungroupedRows = investmentRows(input.ungroupedItems, {}, input, sources);
    if (!ungroupedRows.empty()) {
        InvestmentSection section;
        section.id = kUngroupedSectionId;
        section.rows = std::move(ungroupedRows);
        if (!input.tagGroups.empty()) {
            section.value = nonZero(ungroupedValue);
            // Both figures are tested: a zero total must not be divided by, and a zero ungrouped
            // value leaves the share absent, like the value above. With 300 ungrouped in a folder
            // of 1200 the share is 25.
            if (!ungroupedValue.isZero() && !input.totalMarketValue.isZero()) {
                section.share = ungroupedValue / input.totalMarketValue * Decimal(100);
            }
            headUngrouped(section);
        }
        sections.push_back(std::move(section));
    }
    for (const TagGroup<const Item*>& group : input.tagGroups) {
        InvestmentSection section;
        section.id = group.id();
        section.tags = group.tags;
        section.tagIds = group.tagIds;
        section.title = group.label();
        section.rows = investmentRows(group.elements, idSet(group.tagIds), input, sources);
        // A group without an allocation entry still gets its header and rows, only without
        // figures. The entry's percent is a fraction, hence the factor of 100.
        if (const auto found = index.find(group.id()); found != index.end()) {
            section.value = found->second.value;
            section.share = found->second.percent * Decimal(100);
        }
        section.hasHeader = true;
        sections.push_back(std::move(section));
    }
    if (input.groupSortOrder == GroupSortOrder::marketValue) {
        sortByValue(sections);
    }
    return sections;
}

// Uses the column for the period chosen in the sources, so totals change when the table switches
// between monthly, quarterly and yearly. The sign is dropped: -50 and 50 both add 50.
Decimal recurringAmount(const Item& item, Currency currency, const RowSources& sources) {
    if (item.currency != currency) {
        return Decimal(0);
    }
    return sources.store.mqy(item).column(sources.period).abs();
}

// Keeps the order of the section's items, so they must already be sorted. The excluded set is
// built once and shared by all rows of the section.
std::vector<FolderRow> folderRows(const ItemSection& section, const RowSources& sources) {
    const std::set<std::string> exclude = idSet(section.tagIds);
    std::vector<FolderRow> rows;
    rows.reserve(section.rows.size());
    for (const Item* item : section.rows) {
        rows.push_back(FolderRow::make(*item, sources, exclude));
    }
    return rows;
}

std::vector<ItemSection> singularItemSections(const SingularTableInput& input,
                                              const RowSources& sources) {
    const NaturalTextOrder names(input.localeId);
    // An absent item type compares unequal to expense, so such a folder is laid out without
    // totals.
    const bool expense = input.itemType == ItemType::expense;
    const auto amountOf = [&](const Item* item) {
        return recurringAmount(*item, input.currency, sources);
    };
    Decimal ungroupedTotal;
    for (const Item* item : input.ungroupedItems) {
        ungroupedTotal += amountOf(item);
    }
    // Stays empty for kinds other than expense, which is what leaves their group headers without a
    // total or share in the loop below.
    std::unordered_map<std::string, GroupAllocation> index;
    if (expense && !input.tagGroups.empty()) {
        index = allocationIndex(
            TagGroup<const Item*>::allocations(input.tagGroups, amountOf, ungroupedTotal));
    }

    // The groups are built before the ungrouped section, although they are listed after it,
    // because the ungrouped share needs the sum of their totals.
    std::vector<ItemSection> groups;
    Decimal groupsTotal;
    for (const TagGroup<const Item*>& group : input.tagGroups) {
        ItemSection section;
        section.id = group.id();
        section.tags = group.tags;
        section.tagIds = group.tagIds;
        section.title = group.label();
        section.rows = sortedItems(group.elements, input.sortOrder, sources, names);
        if (const auto found = index.find(group.id()); found != index.end()) {
            section.value = found->second.value;
            section.share = found->second.percent * Decimal(100);
            groupsTotal += found->second.value;
        }
        section.hasHeader = true;
        groups.push_back(std::move(section));
    }

    std::vector<ItemSection> sections;
    auto ungroupedRows = sortedItems(input.ungroupedItems, input.sortOrder, sources, names);
    if (!ungroupedRows.empty()) {
        ItemSection section;
        section.id = kUngroupedSectionId;
        section.rows = std::move(ungroupedRows);
        // Only expense folders total their groups; elsewhere the header stays without figures,
        // as the group headers do.
        if (expense && !groups.empty()) {
            section.value = nonZero(ungroupedTotal);
            // The base is the sum of the section totals, not a figure passed in: 100 ungrouped
            // beside groups adding up to 300 gives a share of 25.
            const Decimal all = ungroupedTotal + groupsTotal;
            if (!ungroupedTotal.isZero() && !all.isZero()) {
                section.share = ungroupedTotal / all * Decimal(100);
            }
        }
        if (!groups.empty()) {
            headUngrouped(section);
        }
        sections.push_back(std::move(section));
    }
    // Only now do the groups go behind the ungrouped section. Their contents are moved out, so the
    // groups list must not be read after this.
    sections.insert(sections.end(), std::make_move_iterator(groups.begin()),
                    std::make_move_iterator(groups.end()));
    // Outside expense folders no section has a value, so they all count as 0 and this sort leaves
    // the order as it was.
    if (input.groupSortOrder == GroupSortOrder::payments) {
        sortByValue(sections);
    }
    return sections;
}

std::vector<FolderSection> singularSections(const SingularTableInput& input,
                                            const RowSources& sources) {
    return withRows(singularItemSections(input, sources), sources);
}

std::optional<std::string> singularValueTitle(std::optional<ItemType> type) {
    // An absent type is treated like the kinds with no value column. This test has to come before
    // the switch, which dereferences the type.
    if (!type || *type == ItemType::income || *type == ItemType::expense ||
        *type == ItemType::transfer) {
        return std::nullopt;
    }
    switch (*type) {
    case ItemType::balance:
    case ItemType::liability:
        return "Balance";
    case ItemType::investment:
        return "Market Value";
    default:
        return "Value";
    }
}

std::vector<ItemSection> mixedItemSections(const FolderData& data, const std::string& localeId) {
    std::vector<ItemSection> sections;
    // Category groups take precedence: when there are any, the tag groups and the tag-ungrouped
    // items are not looked at. No section of this table is given a value or share.
    if (!data.typeGroups.empty()) {
        for (const ItemCategoryGroup& group : data.typeGroups) {
            ItemSection section;
            section.id = group.id();
            section.title = group.id();
            section.category = group.category;
            section.rows = namedItems(group.items, localeId);
            section.hasHeader = true;
            sections.push_back(std::move(section));
        }
        return sections;
    }
    if (!data.tagUngroupedItems.empty()) {
        ItemSection section;
        section.id = kUngroupedSectionId;
        section.rows = namedItems(data.tagUngroupedItems, localeId);
        sections.push_back(std::move(section));
    }
    for (const TagGroup<const Item*>& group : data.tagGroups) {
        ItemSection section;
        section.id = group.id();
        section.tags = group.tags;
        section.tagIds = group.tagIds;
        section.title = group.label();
        section.rows = namedItems(group.elements, localeId);
        section.hasHeader = true;
        sections.push_back(std::move(section));
    }
    return sections;
}

std::vector<FolderSection> mixedSections(const FolderData& data, const RowSources& sources,
                                         const std::string& localeId) {
    return withRows(mixedItemSections(data, localeId), sources);
}

std::vector<const Item*> cardOrder(std::vector<const Item*> items, const RowSources& sources,
                                   const std::string& localeId) {
    // The figures are worked out once per item and kept beside its pointer, so the sort does not
    // ask the quotes and the store again at every comparison.
    struct Keyed {
        Decimal value;
        Decimal amount;
        const Item* item;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(items.size());
    for (const Item* item : items) {
        keyed.push_back({item->value(sources.quotes.marketPrice(*item)).value_or(Decimal(0)).abs(),
                         sources.store.mqy(*item).column(sources.period).abs(), item});
    }
    const NaturalTextOrder names(localeId);
    // Each later key only breaks ties of the one before. With values and amounts A 500/0, B 500/20
    // and C 700/0 the order is C, B, A. Both are magnitudes, so a debt of 700 ranks with a holding
    // of 700.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.value != b.value) {
            return a.value > b.value;
        }
        if (a.amount != b.amount) {
            return a.amount > b.amount;
        }
        return names.less(a.item->name, b.item->name);
    });
    items.clear();
    for (const Keyed& entry : keyed) {
        items.push_back(entry.item);
    }
    return items;
}

std::vector<CardSection> cardSections(const CardGridInput& input, const RowSources& sources,
                                      const std::string& localeId) {
    std::vector<CardSection> sections;
    if (!input.typeGroups.empty()) {
        for (const ItemCategoryGroup& group : input.typeGroups) {
            // Filled by position, here and in the other card sections below, so the values must
            // follow the field order of CardSection: id, tags, title, items, value, share,
            // hasHeader, category.
            sections.push_back({group.id(),
                                {},
                                group.id(),
                                cardOrder(group.items, sources, localeId),
                                std::nullopt,
                                std::nullopt,
                                true,
                                group.category});
        }
        return sections;
    }
    // Without tag groups there is a single section with no header or figures, and an empty folder
    // gives no section at all.
    if (input.tagGroups.empty()) {
        if (!input.ungroupedItems.empty()) {
            sections.push_back({kUngroupedCardSectionId,
                                {},
                                "",
                                cardOrder(input.ungroupedItems, sources, localeId),
                                std::nullopt,
                                std::nullopt,
                                false,
                                std::nullopt});
        }
        return sections;
    }
    const auto amountOf = [&](const Item* item) {
        return recurringAmount(*item, input.currency, sources);
    };
    Decimal ungroupedTotal;
    for (const Item* item : input.ungroupedItems) {
        ungroupedTotal += amountOf(item);
    }
    const auto index = allocationIndex(
        TagGroup<const Item*>::allocations(input.tagGroups, amountOf, ungroupedTotal));
    // Covers the ungrouped items and every group's elements; an item listed in two groups is
    // counted in both. It serves only as the base of the ungrouped share, since the groups take
    // theirs from the index.
    Decimal total = ungroupedTotal;
    for (const TagGroup<const Item*>& group : input.tagGroups) {
        for (const Item* item : group.elements) {
            total += amountOf(item);
        }
    }
    if (!input.ungroupedItems.empty()) {
        CardSection section{kUngroupedCardSectionId,
                            {},
                            "",
                            cardOrder(input.ungroupedItems, sources, localeId),
                            nonZero(ungroupedTotal),
                            std::nullopt,
                            false,
                            std::nullopt};
        if (!ungroupedTotal.isZero() && !total.isZero()) {
            section.share = ungroupedTotal / total * Decimal(100);
        }
        // Replaces the empty title and the false header flag given above, and leaves value and
        // share as they are.
        headUngrouped(section);
        sections.push_back(std::move(section));
    }
    for (const TagGroup<const Item*>& group : input.tagGroups) {
        CardSection section{
            group.id(),   group.tags,   group.label(), cardOrder(group.elements, sources, localeId),
            std::nullopt, std::nullopt, true,          std::nullopt};
        if (const auto found = index.find(group.id()); found != index.end()) {
            section.value = found->second.value;
            section.share = found->second.percent * Decimal(100);
        }
        sections.push_back(std::move(section));
    }
    // Any order other than by tag sorts by the section values, which in this grid are recurring
    // amounts.
    if (input.groupSortOrder != GroupSortOrder::tag) {
        sortByValue(sections);
    }
    return sections;
}

std::optional<std::string> movedSelection(const std::vector<std::string>& displayOrder,
                                          const std::set<std::string>& selection,
                                          MoveDirection direction) {
    // Must come first: with no cards, size() - 1 below would wrap round to a huge unsigned number.
    if (displayOrder.empty()) {
        return std::nullopt;
    }
    std::size_t position = 0;
    // Searches in display order, so of several selected cards the one shown first is the starting
    // point. Selected ids that are not on display are passed over.
    for (std::size_t index = 0; index < displayOrder.size(); ++index) {
        if (selection.contains(displayOrder[index])) {
            position = index;
            break;
        }
    }
    // Up and left both step back one card, down and right both step forward one, and the ends do
    // not wrap round. With nothing selected the start is position 0, so down picks the second card
    // and up the first.
    if (direction == MoveDirection::up || direction == MoveDirection::left) {
        position = position == 0 ? 0 : position - 1;
    } else {
        position = std::min(position + 1, displayOrder.size() - 1);
    }
    return displayOrder[position];
}

std::optional<Decimal> cardValue(const Item& item, const FolderQuotes& quotes) {
    if (item.shareHistory == ShareHistory::none) {
        return std::nullopt;
    }
    const Decimal value = item.value(quotes.marketPrice(item)).value_or(Decimal(0));
    // Only allocated and debt subtypes lose their sign, so a debt of -300 shows as 300 while
    // another kind of item at -300 stays negative.
    return SubtypeDescriptions::isAllocatedOrDebtSubtype(item.subtype) ? value.abs() : value;
}

} // namespace tallyfern
