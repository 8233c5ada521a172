#pragma once

// The Display tab's two preferences, kept in the user defaults for every document and window:
// the period recurring amounts are shown in ("mqyColumn") and whether the sidebar counts each
// folder's items ("showFolderBadges"). Missing or unreadable values read as monthly and on.

#include "Model/Payments/MonthQuarterYear.h"

namespace tallyfern {

class Defaults;

class DisplaySettings {
public:
    static constexpr const char* kColumnKey = "mqyColumn";
    static constexpr const char* kFolderBadgesKey = "showFolderBadges";

    explicit DisplaySettings(Defaults& defaults) : m_defaults(defaults) {}

    [[nodiscard]] MonthQuarterYear::Column column() const;
    void setColumn(MonthQuarterYear::Column column);
    [[nodiscard]] bool showFolderBadges() const;
    void setShowFolderBadges(bool show);

private:
    Defaults& m_defaults;
};

} // namespace tallyfern
