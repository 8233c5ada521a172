#pragma once

// The tree view that shows one folder table: section header rows spanning all columns (each
// covered by its group header bar, rebuilt only when its texts change), item rows
// below them, column headings that sort on a click (the page sorts its view model, not a proxy),
// and the keys and clicks the page turns into commands. Selection and scroll position are kept
// by item id across updates.

#include "Tallyfern/folder/FolderGroupHeader.h"
#include "Tallyfern/folder/FolderTableModel.h"

#include <QPointer>
#include <QTreeView>

#include <map>
#include <optional>
#include <set>
#include <string>

namespace tallyfern::ui {

class FolderItemTable final : public QTreeView {
    Q_OBJECT

public:
    explicit FolderItemTable(QWidget* parent = nullptr);

    void setTableView(FolderTableView view);
    // Shows which column sorts, and in which direction.
    void setSortIndicator(std::optional<FolderColumn> column, bool ascending);
    [[nodiscard]] FolderTableModel& tableModel() { return *m_model; }
    // The header bar over a section's header row; null when the section has none.
    [[nodiscard]] QWidget* groupHeader(const std::string& sectionId) const;

    [[nodiscard]] std::set<std::string> selectedItemIds() const;
    void selectItems(const std::set<std::string>& itemIds);
    // Scrolls the item's row to the middle of the view; false when no row shows it.
    bool scrollToItem(const std::string& itemId);

signals:
    void sortRequested(tallyfern::FolderColumn column);
    void openRequested(const std::set<std::string>& itemIds);
    // True when the page handled the key.
    void returnPressed(bool* handled);
    void deletePressed();
    void contextMenuRequested(const std::set<std::string>& itemIds, const QPoint& globalPos);
    void itemSelectionChanged(const std::set<std::string>& itemIds);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void applySpansAndWidths(bool resizeColumns);
    void syncGroupHeaders();
    [[nodiscard]] std::set<std::string> idsOf(const QModelIndexList& indexes) const;

    struct GroupHeader {
        FolderGroupHeaderTexts texts;
        QPointer<QWidget> widget;
    };

    FolderTableModel* m_model;
    std::map<std::string, GroupHeader> m_groupHeaders;
    bool m_restoring = false;
};

} // namespace tallyfern::ui
