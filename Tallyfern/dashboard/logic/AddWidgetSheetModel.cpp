/*
 * Turns a chosen widget kind, size and tax status into a widget record with a cell on the
 * dashboard grid. Choosing a kind starts a fresh draft, whose settings the sheet may edit;
 * building the widget later takes the size and tax status from the model and the other settings
 * from that draft. Nothing is stored here: the record is returned, and the model stays as it was.
 */
#include "Tallyfern/dashboard/logic/AddWidgetSheetModel.h"

namespace tallyfern {

// The first choice carries no status. For a kind that requires one it is only a prompt, and
// canAdd() refuses while it is selected; otherwise it is a real choice.
std::vector<TaxStatusChoice> taxStatusChoices(TaxStatusSupport support) {
    if (support == TaxStatusSupport::none) {
        return {};
    }
    return {{std::nullopt,
             support == TaxStatusSupport::required ? "Select a tax status\u2026" : "All"},
            {AccountTaxStatus::standardDefault, "Standard"},
            {AccountTaxStatus::taxAdvantaged, "Tax-Advantaged"}};
}

AddWidgetSheetModel::AddWidgetSheetModel(std::string dashboardId, std::int64_t columnCount,
                                         std::optional<GridPosition> preferredCell,
                                         bool hasTaxProfile)
    : m_dashboardId(std::move(dashboardId)), m_columnCount(columnCount),
      m_preferred(preferredCell), m_available(WidgetRegistry::pickerDefinitions(hasTaxProfile)) {}

std::vector<WidgetSize> AddWidgetSheetModel::availableSizes() const {
    return m_selected ? m_selected->sizesFitting(m_columnCount) : std::vector<WidgetSize>{};
}

void AddWidgetSheetModel::selectDefinition(const WidgetDefinition& kind) {
    // Only the address is kept, so the definition must outlive the selection.
    m_selected = &kind;
    const auto sizes = availableSizes();
    m_size = sizes.empty() ? WidgetSize::small : sizes.front();
    // The size "small" and cell 0, 0 are fillers: makeWidget takes the size from m_size and works
    // out the cell itself.
    DashboardWidget draft = DashboardWidget::make(m_dashboardId, kind.typeId, "small",
                                                  std::nullopt, std::nullopt, std::nullopt,
                                                  std::nullopt, 0, 0);
    kind.applyDefaultsTo(draft);
    m_draft = draft;
    m_taxStatus.reset();
}

void AddWidgetSheetModel::back() {
    m_selected = nullptr;
    m_size = WidgetSize::small;
    m_draft.reset();
    m_taxStatus.reset();
}

bool AddWidgetSheetModel::canAdd() const {
    return m_selected &&
           !(m_selected->taxStatusSupport == TaxStatusSupport::required && !m_taxStatus);
}

std::optional<DashboardWidget>
AddWidgetSheetModel::makeWidget(const std::vector<DashboardWidget>& widgets) const {
    // setDisplaySize takes any size unchecked, so support by the kind is tested here.
    if (!canAdd() || !m_selected->supports(m_size)) {
        return std::nullopt;
    }
    const std::int64_t columns = GridPlacement::usableColumnCount(m_columnCount);
    const WidgetSpan wanted = span(m_size, columns);
    const auto firstFree = [&] { return GridPlacement::firstFreePosition(wanted, columns, widgets); };
    GridPosition cell;
    // A clicked cell too near the right edge is given up: with 4 columns, a card 2 wide at column
    // 3 would need 5.
    if (!m_preferred || m_preferred->col + wanted.columns > columns) {
        cell = firstFree();
    } else {
        const GridPosition at = *m_preferred;
        const bool blocked = std::any_of(widgets.begin(), widgets.end(), [&](const auto& other) {
            const WidgetSpan s = spanOfSizeText(other.displaySize, columns);
            // Cards that only touch do not overlap: one at column 0, 2 wide, leaves column 2 free
            // because 2 < 2 is false.
            return other.column < at.col + wanted.columns && at.col < other.column + s.columns &&
                   other.row < at.row + wanted.rows && at.row < other.row + s.rows;
        });
        cell = blocked ? firstFree() : at;
    }
    DashboardWidget widget =
        DashboardWidget::make(m_dashboardId, m_selected->typeId, std::string(code(m_size)),
                              std::nullopt, std::nullopt, std::nullopt, std::nullopt, cell.col,
                              cell.row);
    widget.taxStatus = m_taxStatus;
    // Settings are copied one by one so that the draft's filler size and cell stay behind.
    if (m_draft) {
        widget.subtypes = m_draft->subtypes;
        widget.config = m_draft->config;
        widget.period = m_draft->period;
        widget.taxMode = m_draft->taxMode;
        widget.minimum = m_draft->minimum;
        widget.target = m_draft->target;
        widget.increment = m_draft->increment;
        widget.notes = m_draft->notes;
    } else {
        m_selected->applyDefaultsTo(widget);
    }
    return widget;
}

} // namespace tallyfern
