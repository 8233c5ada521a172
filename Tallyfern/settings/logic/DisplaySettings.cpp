/*
 * Reads and writes two display preferences directly in the user defaults, keeping no copy, so each
 * getter call sees the current stored value.
 */
#include "Tallyfern/settings/logic/DisplaySettings.h"

#include "Platform/Defaults.h"

namespace tallyfern {

MonthQuarterYear::Column DisplaySettings::column() const {
    const auto text = m_defaults.string(kColumnKey);
    // Both a missing key and text that names no column end as nullopt here, so one fallback covers
    // them.
    const auto column = text ? columnFromRawValue(*text) : std::nullopt;
    return column.value_or(MonthQuarterYear::Column::monthly);
}

void DisplaySettings::setColumn(MonthQuarterYear::Column column) {
    m_defaults.setString(kColumnKey, std::string(rawValue(column)));
}

bool DisplaySettings::showFolderBadges() const {
    return m_defaults.boolean(kFolderBadgesKey).value_or(true);
}

void DisplaySettings::setShowFolderBadges(bool show) {
    m_defaults.setBoolean(kFolderBadgesKey, show);
}

} // namespace tallyfern
