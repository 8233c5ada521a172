#pragma once

// The edit-widget sheet: a working copy of one placed widget (title, size, tax status, accent
// colour, the kind's settings). "Save" writes it back, placed again at the first free cell when
// its size changed; "Delete" (after confirmation) removes it and its dashboard's pin on it.

#include "Model/Records/ColorSetting.h"
#include "Model/Records/DashboardWidget.h"
#include "Tallyfern/dashboard/logic/AddWidgetSheetModel.h"
#include "Tallyfern/dashboard/logic/DashboardEdits.h"

#include <string>
#include <vector>

namespace tallyfern {

class EditWidgetSheetModel {
public:
    EditWidgetSheetModel(DashboardWidget widget, std::int64_t columnCount);

    [[nodiscard]] const WidgetDefinition* definition() const { return m_definition; }
    [[nodiscard]] std::string title() const;
    [[nodiscard]] std::vector<WidgetSize> availableSizes() const;
    [[nodiscard]] std::vector<TaxStatusChoice> taxStatusChoices() const;
    [[nodiscard]] bool offersTitle() const;
    [[nodiscard]] bool offersAccentColor() const;
    // red to black: every colour but primary.
    [[nodiscard]] static std::vector<ColorSetting> accentColors();

    WidgetSize displaySize = WidgetSize::small;
    DashboardWidget draft;
    std::string customTitle;
    std::optional<ColorSetting> accentColor;
    // A click on the chosen swatch clears the colour.
    void chooseAccent(std::optional<ColorSetting> color);

    // The widget "Save" stores, given the dashboard's widgets as they are now.
    [[nodiscard]] DashboardWidget savedWidget(const std::vector<DashboardWidget>& widgets) const;
    [[nodiscard]] StoreWrites saveWrites(const std::vector<DashboardWidget>& widgets) const;
    [[nodiscard]] const DashboardWidget& original() const { return m_widget; }

private:
    DashboardWidget m_widget;
    std::int64_t m_columnCount;
    const WidgetDefinition* m_definition;
};

} // namespace tallyfern
