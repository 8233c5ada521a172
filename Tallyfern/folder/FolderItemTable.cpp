/*
 * Shows a folder's items as a tree in which each group is a top-level row with a header widget
 * laid across it. setTableView is the way in for new content: it swaps the model's view, then
 * restores spans, expansion, header widgets, selection and scroll position, in that order. The
 * table neither sorts nor opens or deletes anything itself; clicks and keys go out as signals that
 * carry item ids. Ids are used because, unlike model indexes, they still identify an item after
 * the model is reset.
 */
#include "Tallyfern/folder/FolderItemTable.h"

#include "Tallyfern/folder/FolderTableDelegate.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>

namespace tallyfern::ui {

FolderItemTable::FolderItemTable(QWidget* parent)
    : QTreeView(parent), m_model(new FolderTableModel(this)) {
    setObjectName(QStringLiteral("folderTable"));
    setModel(m_model);
    setItemDelegate(new FolderTableDelegate(this));
    // Groups are kept open: there are no arrows and the user cannot collapse a row, while a double
    // click is left free for opening items.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setUniformRowHeights(false);
    setAllColumnsShowFocus(true);
    setAlternatingRowColors(false);
    setIndentation(0);
    header()->setStretchLastSection(false);
    header()->setSortIndicatorShown(true);
    header()->setSectionsMovable(false);

    connect(header(), &QHeaderView::sectionClicked, this, [this](int logical) {
        const auto& columns = m_model->view().columns;
        // The range is checked because the header's index is used directly to look up the column
        // in the current view.
        if (logical >= 0 && logical < static_cast<int>(columns.size()) &&
            columns[static_cast<std::size_t>(logical)].sortable) {
            emit sortRequested(columns[static_cast<std::size_t>(logical)].column);
        }
    });
    connect(this, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        const QString id = index.data(FolderTableModel::ItemIdRole).toString();
        if (id.isEmpty()) {
            return;
        }
        // A double click inside the selection opens all of it, one outside opens only that row:
        // with a and b selected, a opens both and c opens c alone. Rows without an item id do
        // nothing.
        std::set<std::string> ids = selectedItemIds();
        if (!ids.contains(id.toStdString())) {
            ids = {id.toStdString()};
        }
        emit openRequested(ids);
    });
    // Rows can change under the view without a new view (a reset drops index widgets).
    connect(m_model, &QAbstractItemModel::modelReset, this, &FolderItemTable::syncGroupHeaders);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &FolderItemTable::syncGroupHeaders);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &FolderItemTable::syncGroupHeaders);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Changes caused by rebuilding the table in setTableView are not reported as the user's
        // choice.
        if (!m_restoring) {
            emit itemSelectionChanged(selectedItemIds());
        }
    });
}

void FolderItemTable::setTableView(FolderTableView view) {
    // This, the selection and the scroll position must be read before setView, which replaces the
    // columns and rows they are taken from.
    const bool firstView = m_model->view().columns.empty();
    const std::set<std::string> selected = selectedItemIds();
    const int scroll = verticalScrollBar()->value();
    m_restoring = true;
    m_model->setView(std::move(view));
    header()->setVisible(m_model->view().showsHeadings);
    header()->setSectionsClickable(m_model->view().showsHeadings);
    // Widths are set only if there were no columns before, so later updates do not put back the
    // ideal widths over those the user dragged.
    applySpansAndWidths(firstView);
    syncGroupHeaders();
    // Items that are no longer in the table drop out of the selection here. The scroll position
    // follows last, since selecting moves the current index and that can scroll the view.
    selectItems(selected);
    verticalScrollBar()->setValue(scroll);
    m_restoring = false;
}

void FolderItemTable::applySpansAndWidths(bool resizeColumns) {
    // Only the rows whose span changes are touched, and the headers are expanded in one layout
    // afterwards: each span or expansion on its own lays out and measures the rows above it.
    std::vector<QModelIndex> collapsed;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        const bool isHeader = m_model->headerSection(index) != nullptr;
        if (isFirstColumnSpanned(row, {}) != isHeader) {
            setFirstColumnSpanned(row, {}, isHeader);
        }
        if (isHeader && !isExpanded(index)) {
            collapsed.push_back(index);
        }
    }
    if (!collapsed.empty()) {
        // While a layout is pending, expand only records the row as open. The call after the loop
        // then lays everything out once instead of once for each header.
        scheduleDelayedItemsLayout();
        for (const QModelIndex& index : collapsed) {
            expand(index);
        }
        executeDelayedItemsLayout();
    }
    if (!resizeColumns) {
        return;
    }
    const auto& columns = m_model->view().columns;
    int stretchColumn = -1;
    for (int index = 0; index < static_cast<int>(columns.size()); ++index) {
        const auto& column = columns[static_cast<std::size_t>(index)];
        header()->resizeSection(index, column.idealWidth);
        // The first column without a maximum width takes the spare room. Given limits of 80 to 0,
        // 120 to 120 and 80 to 0, the first stretches, the second is fixed and the third can be
        // dragged.
        if (column.maxWidth == 0 && stretchColumn < 0) {
            stretchColumn = index;
        }
        header()->setSectionResizeMode(index, column.minWidth == column.maxWidth
                                                  ? QHeaderView::Fixed
                                                  : QHeaderView::Interactive);
    }
    if (stretchColumn >= 0) {
        // Set after the loop so that it replaces the mode the loop gave this column.
        header()->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
    }
    header()->setMinimumSectionSize(40);
}

// Can run at any time and repeatedly: it replaces only header widgets that are missing or whose
// texts have changed. That matters because model signals trigger it as well as setTableView.
void FolderItemTable::syncGroupHeaders() {
    std::set<std::string> present;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        const TableSectionView* section = m_model->headerSection(index);
        if (!section) {
            continue;
        }
        present.insert(section->id);
        const FolderGroupHeaderTexts texts{section->tags, section->category, section->valueText,
                                           section->valueLabel, section->shareText,
                                           section->title};
        GroupHeader& shown = m_groupHeaders[section->id];
        // Equal texts are not enough to keep a widget. After a reset the row has lost it, so the
        // widget must also still be the one the view shows there.
        if (shown.widget && indexWidget(index) == shown.widget && shown.texts == texts) {
            continue;
        }
        shown.texts = texts;
        shown.widget = makeFolderGroupHeader(texts, viewport());
        shown.widget->setObjectName(QStringLiteral("groupHeader"));
        // The view takes ownership of the widget and deletes the one it replaces.
        setIndexWidget(index, shown.widget);
    }
    // Forgets sections that are gone, so that groupHeader does not answer for them.
    std::erase_if(m_groupHeaders, [&](const auto& entry) { return !present.contains(entry.first); });
}

QWidget* FolderItemTable::groupHeader(const std::string& sectionId) const {
    const auto found = m_groupHeaders.find(sectionId);
    return found == m_groupHeaders.end() ? nullptr : found->second.widget.data();
}

void FolderItemTable::setSortIndicator(std::optional<FolderColumn> column, bool ascending) {
    const auto& columns = m_model->view().columns;
    for (int index = 0; index < static_cast<int>(columns.size()); ++index) {
        if (column && columns[static_cast<std::size_t>(index)].column == *column) {
            header()->setSortIndicator(index, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
            return;
        }
    }
    // Without a column, or with one this view does not show, -1 removes the sort arrow.
    header()->setSortIndicator(-1, Qt::AscendingOrder);
}

// Group header rows have no item id and are left out, so a selection that includes them still
// yields only items.
std::set<std::string> FolderItemTable::idsOf(const QModelIndexList& indexes) const {
    std::set<std::string> ids;
    for (const QModelIndex& index : indexes) {
        const QString id = index.data(FolderTableModel::ItemIdRole).toString();
        if (!id.isEmpty()) {
            ids.insert(id.toStdString());
        }
    }
    return ids;
}

std::set<std::string> FolderItemTable::selectedItemIds() const {
    return idsOf(selectionModel()->selectedRows());
}

void FolderItemTable::selectItems(const std::set<std::string>& itemIds) {
    QItemSelection selection;
    for (const std::string& id : itemIds) {
        const QModelIndex index = m_model->indexOfItem(id);
        // Ids not found in the table are skipped. If none is found, the empty selection below
        // clears whatever was selected.
        if (index.isValid()) {
            selection.select(index, index.siblingAtColumn(m_model->columnCount() - 1));
        }
    }
    selectionModel()->select(selection,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!selection.isEmpty()) {
        // Moves the keyboard position to a selected row; NoUpdate leaves the selection just made
        // untouched.
        selectionModel()->setCurrentIndex(selection.indexes().first(),
                                          QItemSelectionModel::NoUpdate);
    }
}

bool FolderItemTable::scrollToItem(const std::string& itemId) {
    const QModelIndex index = m_model->indexOfItem(itemId);
    if (!index.isValid()) {
        return false;
    }
    scrollTo(index, QAbstractItemView::PositionAtCenter);
    return true;
}

void FolderItemTable::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        bool handled = false;
        // The receiver answers through the pointer to this local variable, so it has to be
        // connected directly: a queued call would come after the answer is read and the variable
        // is gone.
        emit returnPressed(&handled);
        if (handled) {
            event->accept();
            return;
        }
        // An unhandled Return is passed up to the parent widget and does not reach the tree view's
        // own key handling.
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        emit deletePressed();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void FolderItemTable::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    const QString id = index.data(FolderTableModel::ItemIdRole).toString();
    // Group headers and the empty area below the rows give no id, so no menu is requested there.
    if (id.isEmpty()) {
        return;
    }
    std::set<std::string> ids = selectedItemIds();
    if (!ids.contains(id.toStdString())) {
        ids = {id.toStdString()};
        // A right click outside the selection selects that row first, so that the highlighted rows
        // are the ones the menu acts on.
        selectItems(ids);
    }
    emit contextMenuRequested(ids, event->globalPos());
}

} // namespace tallyfern::ui
