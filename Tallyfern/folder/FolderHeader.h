#pragma once

// The title bar of the folder page: the folder's symbol, name and notes on the left; "Add Item",
// "Folder Settings", "View Options" and the inspector toggle on the right. View Options opens a
// popup with the period of recurring values, the layout and, when offered, the tag categories to
// group by and "Largest Groups First". The header edits nothing itself: it reports choices.

#include "Model/Records/GroupSortOrder.h"
#include "Model/Records/Folder.h"
#include "Model/Payments/MonthQuarterYear.h"
#include "Tallyfern/folder/logic/FolderColumn.h"
#include "Tallyfern/folder/logic/FolderPageModel.h"

#include <QFrame>
#include <QWidget>

#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace tallyfern::ui {

struct FolderHeaderState {
    Folder folder;
    MonthQuarterYear::Column period = MonthQuarterYear::Column::monthly;
    FolderDisplayMode displayMode = FolderDisplayMode::automatic;
    // Editing controls (add, settings, group by, sorting) are offered only while editable.
    bool editable = true;
    bool hasInspectorToggle = false;
    std::vector<GroupByRow> groupByRows;
    std::optional<GroupSortOption> groupSortOption;
    bool grouped = false;
};

class FolderViewOptions;

class FolderHeader final : public QWidget {
    Q_OBJECT

public:
    explicit FolderHeader(QWidget* parent = nullptr);

    void setState(FolderHeaderState state);
    [[nodiscard]] const FolderHeaderState& state() const { return m_state; }
    // Opens the View Options popup under its button.
    void showViewOptions();
    [[nodiscard]] FolderViewOptions* viewOptions() const { return m_options; }

signals:
    void addItemRequested();
    void folderSettingsRequested();
    void inspectorToggled();
    void periodChosen(MonthQuarterYear::Column period);
    void displayModeChosen(tallyfern::FolderDisplayMode mode);
    void groupByKindToggled(const tallyfern::TagKind& kind);
    void groupSortOrderChosen(tallyfern::GroupSortOrder order);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The folder's name and notes, elided to the room the buttons leave them.
    void showTexts();

    FolderHeaderState m_state;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_notes;
    QToolButton* m_add;
    QToolButton* m_settings;
    QToolButton* m_optionsButton;
    QToolButton* m_inspector;
    FolderViewOptions* m_options = nullptr;
};

// The View Options popup.
class FolderViewOptions final : public QFrame {
    Q_OBJECT

public:
    explicit FolderViewOptions(const FolderHeaderState& state, QWidget* parent = nullptr);

    // Shows the page's state after a choice, without closing.
    void setState(const FolderHeaderState& state);

signals:
    void periodChosen(MonthQuarterYear::Column period);
    void displayModeChosen(tallyfern::FolderDisplayMode mode);
    void groupByKindToggled(const tallyfern::TagKind& kind);
    void groupSortOrderChosen(tallyfern::GroupSortOrder order);

private:
    std::vector<QPushButton*> m_groupBy;
    QLabel* m_sortingHeading = nullptr;
    QCheckBox* m_largest = nullptr;
    std::optional<GroupSortOrder> m_sortOption;
};

} // namespace tallyfern::ui
