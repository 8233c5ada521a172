#pragma once

// The dashboard editor sheet: name, symbol, colour and layout of one dashboard. The layout fixes
// the column count (6 standard, 4 comfortable); a smaller count reflows the widgets that no
// longer fit. Also the miniature drawn for each layout choice.

#include "Model/Records/Dashboard.h"
#include "Tallyfern/dashboard/logic/DashboardEdits.h"
#include "Tallyfern/dashboard/logic/DashboardLayoutConfig.h"
#include "Tallyfern/dashboard/logic/GridGeometry.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class DashboardEditorSheetModel {
public:
    explicit DashboardEditorSheetModel(Dashboard dashboard);

    std::string name;
    SymbolSetting symbol;
    ColorSetting color;
    DashboardLayout layout;

    // The name without spaces and tabs at either end (line breaks stay).
    [[nodiscard]] std::string trimmedName() const;
    [[nodiscard]] bool canSave() const { return !trimmedName().empty(); }
    // "Widgets will be automatically repositioned…" while the chosen layout has fewer columns.
    [[nodiscard]] bool showsRepositionNote() const;
    // Nothing when the name is refused.
    [[nodiscard]] std::optional<StoreWrites> saveWrites() const;

private:
    Dashboard m_dashboard;
};

// The small drawing of a layout choice: free cells outlined, sample cards filled.
struct LayoutMiniature {
    double gap = 0;
    double inset = 0;
    double cellWidth = 0;
    double cellHeight = 0;
    double cornerRadius = 0;
    double left = 0;
    double top = 0;
    std::int64_t columns = 0;
    std::vector<GridRect> freeCells;
    std::vector<GridRect> cards;

    [[nodiscard]] static LayoutMiniature make(const DashboardLayoutConfig& config,
                                              double frameWidth = 120, double frameHeight = 75,
                                              double referenceWidth = 1200, std::int64_t rows = 4,
                                              double spacingMultiplier = 3);
};

} // namespace tallyfern
