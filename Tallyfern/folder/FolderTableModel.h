#pragma once

// The thin item model under every folder table: sections with a header are top-level rows with
// their item rows as children; the rows of a section without a header stand at the top level.
// It only hands on the texts of a FolderTableView. A new view with the same columns and sections
// changes the rows by item id: rows that left are removed, new ones inserted (neighbouring rows
// in one signal), changed ones reported as changed and nothing else (selection and scroll stay);
// other columns, sections or a new order of the rows reset the model.

#include "Tallyfern/folder/logic/FolderTableView.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QPixmap>

#include <functional>

namespace tallyfern::ui {

class FolderTableModel final : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        IsHeaderRole,
        DetailRole,
        SymbolRole,
        TickerRole,
        BadgesRole,
        ShareRole,
        ValueRole,
    };

    explicit FolderTableModel(QObject* parent = nullptr);

    void setView(FolderTableView view);
    // The icon before an item's name in the first column (Qt::DecorationRole); none when unset.
    void setItemIcon(std::function<QPixmap(const std::string& itemId)> itemIcon);
    [[nodiscard]] bool showsItemIcons() const { return static_cast<bool>(m_itemIcon); }
    // The icons changed (one arrived): the rows draw theirs again.
    void refreshItemIcons();
    [[nodiscard]] const FolderTableView& view() const { return m_view; }

    // The section of a header row; null for item rows.
    [[nodiscard]] const TableSectionView* headerSection(const QModelIndex& index) const;
    // The tag badges of an item cell; null when it has none.
    [[nodiscard]] const std::vector<Tag>* badgesAt(const QModelIndex& index) const;
    // The lines of text an item cell draws: 2 with details, else 1; 0 for a header row. Row
    // heights need only this, read without building any QVariant.
    [[nodiscard]] int textLines(const QModelIndex& index) const;

    // The index of an item's row, or an invalid one.
    [[nodiscard]] QModelIndex indexOfItem(const std::string& itemId, int column = 0) const;
    [[nodiscard]] static QColor toneColor(CellTone tone, const QPalette& palette);
    [[nodiscard]] static QColor workOutToneColor(CellTone tone, const QPalette& palette);

    [[nodiscard]] QModelIndex index(int row, int column,
                                    const QModelIndex& parent = {}) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex& child) const override;
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Node {
        int section = 0;
        int row = -1; // -1: the section's header
    };
    [[nodiscard]] static std::vector<Node> nodesOf(const FolderTableView& view);
    // The same columns and sections, whatever their rows.
    [[nodiscard]] bool sameFrame(const FolderTableView& other) const;
    [[nodiscard]] int firstNodeOf(int section) const;
    // Turns the section's rows into `after` (the same ids in the same order, give or take rows)
    // with the row signals.
    void changeRows(int section, std::vector<TableRowView> after);
    // The section and row an index stands for; row -1 for a header.
    [[nodiscard]] Node nodeAt(const QModelIndex& index) const;
    [[nodiscard]] int headerNodeRow(int section) const;

    FolderTableView m_view;
    std::vector<Node> m_nodes;
    std::function<QPixmap(const std::string& itemId)> m_itemIcon;
};

} // namespace tallyfern::ui
