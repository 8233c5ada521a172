#pragma once

// The Display tab of the settings sheet: the period recurring amounts are shown in and whether the
// sidebar counts each folder's items. Both are user defaults, written at once; the tab follows
// changes made elsewhere (the View menu) in place.

#include "Tallyfern/settings/logic/DisplaySettings.h"

#include <QWidget>

class QAbstractButton;
class QCheckBox;

namespace tallyfern::ui {

class SegmentedControl;

class DisplaySettingsTab final : public QWidget {
    Q_OBJECT
public:
    explicit DisplaySettingsTab(Defaults& defaults, QWidget* parent = nullptr);

    // Shows the stored values.
    void refresh();

    [[nodiscard]] SegmentedControl* columnPicker() const { return m_columns; }
    [[nodiscard]] QAbstractButton* columnButton(MonthQuarterYear::Column column) const;
    [[nodiscard]] QCheckBox* folderBadgesToggle() const { return m_badges; }

private:
    DisplaySettings m_settings;
    SegmentedControl* m_columns = nullptr;
    QCheckBox* m_badges = nullptr;
};

} // namespace tallyfern::ui
