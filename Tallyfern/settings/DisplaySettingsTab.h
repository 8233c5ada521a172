#pragma once

// The Display tab of the settings sheet: the period recurring amounts are shown in and whether the
// sidebar counts each folder's items. Both are user defaults, written at once; the tab follows
// changes made elsewhere (the View menu) in place.

#include "Tallyfern/settings/logic/DisplaySettings.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QPushButton;

namespace tallyfern::ui {

class DisplaySettingsTab final : public QWidget {
    Q_OBJECT
public:
    explicit DisplaySettingsTab(Defaults& defaults, QWidget* parent = nullptr);

    // Shows the stored values.
    void refresh();

    [[nodiscard]] QPushButton* columnButton(MonthQuarterYear::Column column) const {
        return m_columns[static_cast<std::size_t>(column)];
    }
    [[nodiscard]] QCheckBox* folderBadgesToggle() const { return m_badges; }

private:
    DisplaySettings m_settings;
    std::array<QPushButton*, 3> m_columns{};
    QCheckBox* m_badges = nullptr;
};

} // namespace tallyfern::ui
