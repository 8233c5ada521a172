#pragma once

// The figures of the allocation widget: the day's investment value grouped by the stock and crypto
// category tags, turned into at most seven donut slices (the six largest groups and one slice that
// rolls up the rest once there are eight or more), each with its colour, legend label and
// percentage, and the slice that a selected angle value falls on.
//
// Colours: the untagged group is gray; a group whose first tag has a colour of its own takes it;
// every other group takes the palette colour of its position among all groups by value, wrapping
// after ten. Plain values and pure functions.

#include "Model/Pipelines/ItemPipeline.h"
#include "Model/Pipelines/TagGroup.h"
#include "Model/Records/DashboardWidget.h"
#include "Model/Records/Tag.h"
#include "Tallyfern/components/logic/InterfaceColor.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

struct ChartSlice {
    std::string id; // the group's id, or "_rollup"
    std::string label;
    Decimal value;
    Decimal percent; // a fraction of the total
    Rgba color;
    std::vector<Tag> tags;
    bool isRollup = false;
};

inline constexpr std::size_t kAllocationMaxVisibleSlices = 6;

[[nodiscard]] ItemPipeline allocationQuery(const DashboardWidget& widget,
                                           const std::vector<Tag>& tags, const Day& day,
                                           Currency currency);
[[nodiscard]] std::vector<GroupAllocation> allocationGroups(const ItemPipelineEvaluation& answer,
                                                            const std::vector<Tag>& tags);
[[nodiscard]] Rgba allocationGray();
[[nodiscard]] const std::vector<SystemColor>& allocationPalette();
// The colour of one allocation among the list sorted by value, largest first.
[[nodiscard]] Rgba allocationColor(const GroupAllocation& allocation,
                                   const std::vector<GroupAllocation>& sorted);
[[nodiscard]] std::vector<ChartSlice> allocationSlices(std::vector<GroupAllocation> allocations);
// The slice on which a running total of slice values first reaches the value (a boundary selects
// the earlier slice); the last slice beyond the total; none without slices.
[[nodiscard]] std::optional<std::string> sliceIdForAngleValue(const std::vector<ChartSlice>& slices,
                                                              double value);

} // namespace tallyfern
