/*
 * Holds the editable state of one widget beside an untouched copy of it, and merges the two on
 * saving. The widget's registered definition decides which sizes, tax choices and fields are
 * offered; an unregistered kind offers none. savedWidget() builds the result and saveWrites()
 * wraps it as a single update, leaving the store alone.
 */
#include "Tallyfern/dashboard/logic/EditWidgetSheetModel.h"

namespace tallyfern {

// Members initialise in declaration order, so the public fields copy from the argument before
// m_widget moves it away, and m_definition can then read m_widget.type.
EditWidgetSheetModel::EditWidgetSheetModel(DashboardWidget widget, std::int64_t columnCount)
    : displaySize(widgetSizeOrSmall(widget.displaySize)), draft(widget),
      customTitle(widget.title.value_or("")), accentColor(widget.accentColor),
      m_widget(std::move(widget)), m_columnCount(GridPlacement::usableColumnCount(columnCount)),
      m_definition(WidgetRegistry::definition(m_widget.type)) {}

std::string EditWidgetSheetModel::title() const {
    return m_definition ? m_definition->displayName : "Edit Widget";
}

std::vector<WidgetSize> EditWidgetSheetModel::availableSizes() const {
    return m_definition ? m_definition->sizesFitting(m_columnCount) : std::vector<WidgetSize>{};
}

std::vector<TaxStatusChoice> EditWidgetSheetModel::taxStatusChoices() const {
    return m_definition ? tallyfern::taxStatusChoices(m_definition->taxStatusSupport)
                        : std::vector<TaxStatusChoice>{};
}

bool EditWidgetSheetModel::offersTitle() const {
    return m_definition && m_definition->supportsCustomTitle;
}

bool EditWidgetSheetModel::offersAccentColor() const {
    return m_definition && m_definition->supportsAccentColor;
}

std::vector<ColorSetting> EditWidgetSheetModel::accentColors() {
    std::vector<ColorSetting> colors;
    for (const ColorSetting color : allColorSettings()) {
        if (color != ColorSetting::primary) {
            colors.push_back(color);
        }
    }
    return colors;
}

void EditWidgetSheetModel::chooseAccent(std::optional<ColorSetting> color) {
    // Passing no colour also clears the accent.
    accentColor = color && color == accentColor ? std::nullopt : color;
}

DashboardWidget
EditWidgetSheetModel::savedWidget(const std::vector<DashboardWidget>& widgets) const {
    DashboardWidget saved = m_widget;
    // Sizes are compared as text. An unchanged size keeps the widget's cell.
    if (code(displaySize) != m_widget.displaySize) {
        saved.displaySize = std::string(code(displaySize));
        // The widget itself is left out, so its old cells count as free for the new size.
        std::vector<DashboardWidget> others;
        for (const DashboardWidget& other : widgets) {
            if (other.widgetId != m_widget.widgetId) {
                others.push_back(other);
            }
        }
        const GridPosition cell = GridPlacement::firstFreePosition(
            span(displaySize, m_columnCount), m_columnCount, others,
            GridPlacement::standardSpans(m_columnCount));
        saved.column = cell.col;
        saved.row = cell.row;
    }
    // Only these settings come from the draft; changes to its position, size, title or accent
    // colour are ignored, since the sheet's own fields supply those.
    saved.subtypes = draft.subtypes;
    saved.taxStatus = draft.taxStatus;
    saved.config = draft.config;
    saved.period = draft.period;
    saved.taxMode = draft.taxMode;
    saved.minimum = draft.minimum;
    saved.target = draft.target;
    saved.increment = draft.increment;
    saved.notes = draft.notes;
    saved.title = customTitle.empty() ? std::nullopt : std::optional(customTitle);
    saved.accentColor = accentColor;
    return saved;
}

StoreWrites EditWidgetSheetModel::saveWrites(const std::vector<DashboardWidget>& widgets) const {
    return {DashboardWrite::UpdateWidget{savedWidget(widgets)}};
}

} // namespace tallyfern
