#pragma once

// The add-widget sheet: first a choice of kind, then the kind's size, tax-status filter and
// settings; "Add" stores the widget at the clicked cell when it fits there, else at the first
// free cell in reading order.

#include "Model/Records/AccountTaxStatus.h"
#include "Model/Records/DashboardWidget.h"
#include "Tallyfern/dashboard/logic/DashboardEdits.h"
#include "Tallyfern/dashboard/logic/GridPlacement.h"
#include "Tallyfern/widgets/logic/WidgetDefinition.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

// The three choices of a "Tax Status" picker; the first one's label depends on the kind.
struct TaxStatusChoice {
    std::optional<AccountTaxStatus> status;
    std::string label;
};
[[nodiscard]] std::vector<TaxStatusChoice> taxStatusChoices(TaxStatusSupport support);

class AddWidgetSheetModel {
public:
    AddWidgetSheetModel(std::string dashboardId, std::int64_t columnCount,
                        std::optional<GridPosition> preferredCell, bool hasTaxProfile);

    [[nodiscard]] const std::vector<const WidgetDefinition*>& availableDefinitions() const {
        return m_available;
    }
    [[nodiscard]] const WidgetDefinition* selectedDefinition() const { return m_selected; }
    [[nodiscard]] std::vector<WidgetSize> availableSizes() const;
    [[nodiscard]] WidgetSize displaySize() const { return m_size; }
    void setDisplaySize(WidgetSize size) { m_size = size; }
    [[nodiscard]] const std::optional<AccountTaxStatus>& selectedTaxStatus() const {
        return m_taxStatus;
    }
    void setTaxStatus(std::optional<AccountTaxStatus> status) { m_taxStatus = status; }
    [[nodiscard]] const std::optional<DashboardWidget>& draftWidget() const { return m_draft; }
    [[nodiscard]] std::optional<DashboardWidget>& draftWidget() { return m_draft; }

    void selectDefinition(const WidgetDefinition& kind);
    // Back to the choice of kind; the draft is forgotten.
    void back();
    [[nodiscard]] bool canAdd() const;
    // The widget to store, or nothing when "Add" must do nothing.
    [[nodiscard]] std::optional<DashboardWidget>
    makeWidget(const std::vector<DashboardWidget>& widgets) const;

private:
    std::string m_dashboardId;
    std::int64_t m_columnCount;
    std::optional<GridPosition> m_preferred;
    std::vector<const WidgetDefinition*> m_available;
    const WidgetDefinition* m_selected = nullptr;
    WidgetSize m_size = WidgetSize::small;
    std::optional<DashboardWidget> m_draft;
    std::optional<AccountTaxStatus> m_taxStatus;
};

} // namespace tallyfern
