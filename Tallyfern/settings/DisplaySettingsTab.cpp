#include "Tallyfern/settings/DisplaySettingsTab.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/settings/SettingsForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

DisplaySettingsTab::DisplaySettingsTab(Defaults& defaults, QWidget* parent)
    : QWidget(parent), m_settings(defaults) {
    setObjectName(QStringLiteral("displayTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 12);
    layout->addWidget(settingsHeading(QStringLiteral("Show Recurring Values As"), this));
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* group = new QButtonGroup(this);
    for (const auto column : MonthQuarterYear::kAllColumns) {
        auto* button = new QPushButton(qs(label(column)), this);
        button->setObjectName(QStringLiteral("column.") + qs(rawValue(column)));
        button->setCheckable(true);
        group->addButton(button);
        row->addWidget(button);
        m_columns[static_cast<std::size_t>(column)] = button;
        connect(button, &QPushButton::clicked, this, [this, column] {
            m_settings.setColumn(column);
            refresh();
        });
    }
    layout->addLayout(row);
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
    const auto column = m_settings.column();
    for (const auto each : MonthQuarterYear::kAllColumns) {
        columnButton(each)->setChecked(each == column);
    }
    m_badges->setChecked(m_settings.showFolderBadges());
}

} // namespace tallyfern::ui
