#pragma once

// The scope a dashboard's widgets read, built the same way for the page and for the sidebar's
// pinned card: today's live items in the dashboard's display currency followed by its what-if
// items, the tags, today, and evaluators that ask the snapshot provider with the what-if items as
// overlay. The evaluators answer `unavailable` once `alive` has expired.

#include "Tallyfern/widgets/logic/WidgetScopeData.h"

#include <memory>
#include <optional>
#include <string>

namespace tallyfern::ui {

class DocumentContext;

[[nodiscard]] WidgetScopeData dashboardScope(DocumentContext& context,
                                             const std::optional<std::string>& dashboardId,
                                             const std::weak_ptr<bool>& alive);

} // namespace tallyfern::ui
