/*
 * Turns investments into the slices of an allocation chart. The query groups them by tag and sums
 * their market value; once it is evaluated elsewhere, the answer is joined with the tags into
 * groups, and these are sorted, coloured and cut down to slices. The tags given to the query and
 * to the grouping should be the same list. A value along the chart is mapped back to a slice by
 * adding up the slices in the order they were returned.
 */
#include "Tallyfern/widgets/logic/AllocationFigures.h"

#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include "Model/Records/GroupBySelection.h"

#include <algorithm>

namespace tallyfern {

namespace {

// A group of several tags reads "A + B"; one without tags gets an empty label.
std::string sliceLabel(const GroupAllocation& allocation) {
    if (allocation.isOther())
        return "Other";
    std::string label;
    for (const auto& tag : allocation.tags) {
        if (!label.empty())
            label += " + ";
        label += tag.name;
    }
    return label;
}

} // namespace

ItemPipeline allocationQuery(const DashboardWidget& widget, const std::vector<Tag>& tags,
                             const Day& day, Currency currency) {
    const std::vector<GroupBySelection> selections{
        GroupBySelection::kind(TagKind::category(ItemSubtype::stock)),
        GroupBySelection::kind(TagKind::category(ItemSubtype::crypto))};
    ItemPipeline query = widgetItemQuery(Timeframe::day(day), currency);
    query.filter = ItemPipelineFilter(ItemPipelineFilter::ItemTypes{{ItemType::investment}})
                       .merged(widget.configurationFilter());
    query.groupBy = ItemPipelineGroupBy::tags(TagGrouping::tagIds(tags, selections));
    // Largest groups first; allocationSlices() sorts again and does not rely on this order.
    query.groupSort = GroupSort::value();
    query.groupSortDescending = true;
    query.aggregate = ItemAggregate::sum(ItemPipelineColumn::marketValue);
    return query;
}

std::vector<GroupAllocation> allocationGroups(const ItemPipelineEvaluation& answer,
                                              const std::vector<Tag>& tags) {
    return GroupAllocation::from(answer.allocations(), tags);
}

Rgba allocationGray() {
    return {0.557, 0.557, 0.576, 1};
}

const std::vector<SystemColor>& allocationPalette() {
    static const std::vector<SystemColor> kPalette{
        SystemColor::blue, SystemColor::green, SystemColor::orange, SystemColor::purple,
        SystemColor::teal, SystemColor::red,   SystemColor::indigo, SystemColor::cyan,
        SystemColor::mint, SystemColor::brown};
    return kPalette;
}

// A tag's own colour wins, unless it is the primary one, which counts as no choice. Otherwise the
// group's place in the sorted list picks from the palette, starting over after ten: position 12
// gives 12 % 10 = 2, orange. Groups with their own colour still take up a place, so the list must
// be in the order shown.
Rgba allocationColor(const GroupAllocation& allocation,
                     const std::vector<GroupAllocation>& sorted) {
    if (allocation.isOther())
        return allocationGray();
    if (!allocation.tags.empty() && allocation.tags.front().color != ColorSetting::primary)
        return colorOf(allocation.tags.front().color);
    const std::string id = allocation.id();
    const auto found = std::find_if(sorted.begin(), sorted.end(),
                                    [&](const GroupAllocation& other) { return other.id() == id; });
    if (found == sorted.end())
        return systemColor(SystemColor::blue);
    const auto position = static_cast<std::size_t>(found - sorted.begin());
    return systemColor(allocationPalette()[position % allocationPalette().size()]);
}

std::vector<ChartSlice> allocationSlices(std::vector<GroupAllocation> allocations) {
    // A stable sort keeps equal values in their incoming order, so they do not trade places and
    // palette colours between refreshes.
    std::stable_sort(
        allocations.begin(), allocations.end(),
        [](const GroupAllocation& a, const GroupAllocation& b) { return a.value > b.value; });
    // One group over the limit is still shown as itself, since a rollup of a single group would
    // save no slice. Two over the limit are folded together.
    const bool rollsUp = allocations.size() > kAllocationMaxVisibleSlices + 1;
    const std::size_t own = rollsUp ? kAllocationMaxVisibleSlices : allocations.size();
    std::vector<ChartSlice> slices;
    for (std::size_t index = 0; index < own; ++index) {
        const auto& allocation = allocations[index];
        slices.push_back({allocation.id(), sliceLabel(allocation), allocation.value,
                          allocation.percent, allocationColor(allocation, allocations),
                          allocation.tags, false});
    }
    if (rollsUp) {
        ChartSlice rollup{"_rollup", "...", {}, {}, withAlpha(allocationGray(), 0.5), {}, true};
        for (std::size_t index = own; index < allocations.size(); ++index) {
            // Value and percent are both added up, so the slices still total what the groups did.
            rollup.value = rollup.value + allocations[index].value;
            rollup.percent = rollup.percent + allocations[index].percent;
        }
        slices.push_back(std::move(rollup));
    }
    return slices;
}

std::optional<std::string> sliceIdForAngleValue(const std::vector<ChartSlice>& slices,
                                                double value) {
    double running = 0;
    for (const auto& slice : slices) {
        running += slice.value.toDouble();
        // With slices of 50, 30 and 20, a value of 60 passes the first total of 50 and stops at
        // 80, the second slice. A value exactly on a border, such as 50, belongs to the slice that
        // ends there.
        if (!(running < value))
            return slice.id;
    }
    if (slices.empty())
        return std::nullopt;
    // A value beyond the total, as rounding may give at the end of the circle, counts as the last
    // slice.
    return slices.back().id;
}

} // namespace tallyfern
