#include "Tallyfern/settings/DisplaySettingsTab.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/settings/SettingsForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {

namespace {

// The segment of a period: the periods' order, first to last.
int columnIndex(MonthQuarterYear::Column column) {
    const auto& all = MonthQuarterYear::kAllColumns;
    return static_cast<int>(std::find(all.begin(), all.end(), column) - all.begin());
}

} // namespace

DisplaySettingsTab::DisplaySettingsTab(Defaults& defaults, QWidget* parent)
    : QWidget(parent), m_settings(defaults) {
    setObjectName(QStringLiteral("displayTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 12);
    layout->addWidget(settingsHeading(QStringLiteral("Show Recurring Values As"), this));
    m_columns = new SegmentedControl(this);
    m_columns->setObjectName(QStringLiteral("columnPicker"));
    for (const auto column : MonthQuarterYear::kAllColumns) {
        m_columns->addSegment(qs(label(column)))
            ->setObjectName(QStringLiteral("column.") + qs(rawValue(column)));
    }
    connect(m_columns, &SegmentedControl::activated, this, [this](int index) {
        m_settings.setColumn(MonthQuarterYear::kAllColumns[static_cast<std::size_t>(index)]);
        refresh();
    });
    layout->addWidget(m_columns);
    layout->addSpacing(16);
    m_badges = new QCheckBox(QStringLiteral("Show Folder Item Counts"), this);
    m_badges->setObjectName(QStringLiteral("showFolderBadges"));
    layout->addWidget(m_badges);
    layout->addWidget(
        settingsFooter(QStringLiteral("Show a count badge next to each folder in the sidebar."),
                       this));
    layout->addStretch(1);
    connect(m_badges, &QCheckBox::clicked, this, [this](bool on) {
        m_settings.setShowFolderBadges(on);
        refresh();
    });
    refresh();
}

void DisplaySettingsTab::refresh() {
    m_columns->setCurrentIndex(columnIndex(m_settings.column()));
    m_badges->setChecked(m_settings.showFolderBadges());
}

QAbstractButton* DisplaySettingsTab::columnButton(MonthQuarterYear::Column column) const {
    return m_columns->segment(columnIndex(column));
}

} // namespace tallyfern::ui
