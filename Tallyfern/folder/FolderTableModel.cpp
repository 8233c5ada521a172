/*
 * Presents a folder's table view data to Qt as a tree of at most two levels: a section with a
 * header is one top-level row with its items beneath it, while a section without one puts its
 * items at the top level. m_nodes lists the top-level rows and is derived from m_view, so it is
 * rebuilt whenever rows change, before the matching end signal. New data enters through setView,
 * which either resets the model or lets changeRows patch it. Reads turn an index back into section
 * and row through nodeAt.
 */
#include "Tallyfern/folder/FolderTableModel.h"

#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/components/ComponentStyle.h"

#include <QHash>
#include <QPair>

#include <QFontDatabase>
#include <QPalette>

#include <tuple>
#include <unordered_set>

namespace tallyfern::ui {

FolderTableModel::FolderTableModel(QObject* parent) : QAbstractItemModel(parent) {}

// A headed section gives one node with row -1, even when it is empty; a headerless one gives a
// node per item. A headed section of three items followed by a headerless one of two yields {0,
// -1}, {1, 0}, {1, 1}.
std::vector<FolderTableModel::Node> FolderTableModel::nodesOf(const FolderTableView& view) {
    std::vector<Node> nodes;
    for (int section = 0; section < static_cast<int>(view.sections.size()); ++section) {
        const auto& sectionView = view.sections[static_cast<std::size_t>(section)];
        if (sectionView.hasHeader) {
            nodes.push_back({section, -1});
            continue;
        }
        for (int row = 0; row < static_cast<int>(sectionView.rows.size()); ++row) {
            nodes.push_back({section, row});
        }
    }
    return nodes;
}

// Compares identities only. Titles, headings and values may differ, as setView updates those in
// place; a changed hasHeader may not, because it would move the items to another level of the
// tree.
bool FolderTableModel::sameFrame(const FolderTableView& other) const {
    if (other.columns.size() != m_view.columns.size() ||
        other.sections.size() != m_view.sections.size()) {
        return false;
    }
    for (std::size_t index = 0; index < other.columns.size(); ++index) {
        if (other.columns[index].column != m_view.columns[index].column) {
            return false;
        }
    }
    for (std::size_t index = 0; index < other.sections.size(); ++index) {
        if (other.sections[index].id != m_view.sections[index].id ||
            other.sections[index].hasHeader != m_view.sections[index].hasHeader) {
            return false;
        }
    }
    return true;
}

namespace {

// Whether the rows both lists hold keep their order, so that removals and insertions alone turn
// one list into the other.
bool keepsOrder(const std::vector<TableRowView>& before, const std::vector<TableRowView>& after) {
    std::unordered_set<std::string_view> afterIds;
    for (const auto& row : after) {
        afterIds.insert(row.itemId);
    }
    std::unordered_set<std::string_view> beforeIds;
    std::vector<std::string_view> kept;
    for (const auto& row : before) {
        beforeIds.insert(row.itemId);
        if (afterIds.contains(row.itemId)) {
            kept.push_back(row.itemId);
        }
    }
    if (beforeIds.size() != before.size() || afterIds.size() != after.size()) {
        return false; // an id twice: only a reset says that right
    }
    // With A B C before and A X C after, kept is A C and both are met in turn, so the order holds.
    // With C A after, kept is again A C, but C comes first and the answer is false.
    std::size_t next = 0;
    for (const auto& row : after) {
        if (beforeIds.contains(row.itemId)) {
            if (next >= kept.size() || kept[next] != row.itemId) {
                return false;
            }
            ++next;
        }
    }
    return true;
}

} // namespace

// Counts from m_view: after a headed section and a headerless one of three items, section 2 starts
// at 1 + 3 = 4. The sections before it must already hold their new rows, which setView ensures by
// going through them in order.
int FolderTableModel::firstNodeOf(int section) const {
    int first = 0;
    for (int index = 0; index < section; ++index) {
        const auto& sectionView = m_view.sections[static_cast<std::size_t>(index)];
        first += sectionView.hasHeader ? 1 : static_cast<int>(sectionView.rows.size());
    }
    return first;
}

// Turns one section's rows into `after`: removals first, then a forward walk that inserts and
// updates. It relies on what keepsOrder has checked, unique ids and an unchanged relative order;
// without that, a row could take over another item's index. Headerless rows lie at the top level,
// so their signals are shifted by the section's offset.
void FolderTableModel::changeRows(int section, std::vector<TableRowView> after) {
    auto& rows = m_view.sections[static_cast<std::size_t>(section)].rows;
    const bool nested = m_view.sections[static_cast<std::size_t>(section)].hasHeader;
    const QModelIndex parentIndex =
        nested ? createIndex(headerNodeRow(section), 0, quintptr(0)) : QModelIndex();
    const int offset = nested ? 0 : firstNodeOf(section);
    // These views point into `after`, so they serve the removals only; the walk further down moves
    // rows out of it.
    std::unordered_set<std::string_view> afterIds;
    for (const auto& row : after) {
        afterIds.insert(row.itemId);
    }
    const auto leaves = [&](int row) {
        return !afterIds.contains(rows[static_cast<std::size_t>(row)].itemId);
    };
    // Neighbouring rows come and go together, one signal for each run of them: an import of
    // thousands of rows is a few insertions, not thousands of them.
    for (int last = static_cast<int>(rows.size()) - 1; last >= 0; --last) {
        if (!leaves(last)) {
            continue;
        }
        // Going from the back keeps the positions still to be visited valid after an erase. From A
        // B C D E to A D, E leaves as 4..4, then B and C as 1..2.
        int first = last;
        while (first > 0 && leaves(first - 1)) {
            --first;
        }
        beginRemoveRows(parentIndex, offset + first, offset + last);
        rows.erase(rows.begin() + first, rows.begin() + last + 1);
        // Qt reads the new row count once the end signal is sent, so the nodes must match the rows
        // by then.
        m_nodes = nodesOf(m_view);
        endRemoveRows();
        last = first;
    }
    // Copies, not views: the insertions below can move the strings in `rows` to other memory.
    std::unordered_set<std::string> beforeIds;
    for (const auto& row : rows) {
        beforeIds.insert(row.itemId);
    }
    const int lastColumn = columnCount() - 1;
    const int count = static_cast<int>(after.size());
    for (int row = 0; row < count; ++row) {
        auto& wanted = after[static_cast<std::size_t>(row)];
        if (!beforeIds.contains(wanted.itemId)) {
            // Everything before `row` already matches `after`, so the run goes straight to its
            // final place. From A D to A X Y D, X starts a run at 1, end becomes 3, rows 1..2 are
            // inserted, and the walk goes on with D at 3.
            int end = row + 1;
            while (end < count &&
                   !beforeIds.contains(after[static_cast<std::size_t>(end)].itemId)) {
                ++end;
            }
            beginInsertRows(parentIndex, offset + row, offset + end - 1);
            rows.insert(rows.begin() + row, std::make_move_iterator(after.begin() + row),
                        std::make_move_iterator(after.begin() + end));
            m_nodes = nodesOf(m_view);
            endInsertRows();
            row = end - 1;
        } else if (rows[static_cast<std::size_t>(row)] != wanted) {
            // Both lists hold the same item at this position by now, so only its contents change
            // and its index stays valid.
            rows[static_cast<std::size_t>(row)] = std::move(wanted);
            if (lastColumn >= 0) {
                emit dataChanged(index(offset + row, 0, parentIndex),
                                 index(offset + row, lastColumn, parentIndex));
            }
        }
    }
}

// An equal view emits nothing. One with the same frame and its items in order is patched: rows,
// then section headers, then column headings. A single section out of order is enough to reset the
// whole table.
void FolderTableModel::setView(FolderTableView view) {
    if (view == m_view) {
        return;
    }
    // sameFrame must come first: the lambda walks both section lists with one counter and needs
    // them equally long.
    const bool orderKept = sameFrame(view) && [&] {
        for (std::size_t index = 0; index < view.sections.size(); ++index) {
            if (!keepsOrder(m_view.sections[index].rows, view.sections[index].rows)) {
                return false;
            }
        }
        return true;
    }();
    if (!orderKept) {
        // Another folder, other columns or another order: the sort proxy and the view start over.
        beginResetModel();
        m_view = std::move(view);
        m_nodes = nodesOf(m_view);
        endResetModel();
        return;
    }
    // Rows come and go and change by item id, so selection and scroll position stay.
    for (int section = 0; section < static_cast<int>(view.sections.size()); ++section) {
        changeRows(section, std::move(view.sections[static_cast<std::size_t>(section)].rows));
    }
    const int lastColumn = columnCount() - 1;
    for (int section = 0; section < static_cast<int>(view.sections.size()); ++section) {
        auto& shown = m_view.sections[static_cast<std::size_t>(section)];
        auto& wanted = view.sections[static_cast<std::size_t>(section)];
        // The tuple holds references, so one helper serves both to compare the header fields and
        // to assign them. Rows are left out, since changeRows has already taken them from `view`.
        const auto header = [](TableSectionView& s) {
            return std::tie(s.title, s.tags, s.category, s.valueText, s.valueLabel, s.shareText);
        };
        if (header(shown) == header(wanted)) {
            continue;
        }
        header(shown) = header(wanted);
        if (shown.hasHeader && lastColumn >= 0) {
            const int row = headerNodeRow(section);
            emit dataChanged(index(row, 0), index(row, lastColumn));
        }
    }
    // Compared before the columns are moved away. The column identities are known to match here,
    // so new headings need no column insertions or removals.
    const bool headingsChanged = view.columns != m_view.columns;
    m_view.columns = std::move(view.columns);
    m_view.showsHeadings = view.showsHeadings;
    if (headingsChanged && lastColumn >= 0) {
        emit headerDataChanged(Qt::Horizontal, 0, lastColumn);
    }
}

// Searches m_nodes, because headerless sections further up can take any number of rows. A section
// without a header gives -1.
int FolderTableModel::headerNodeRow(int section) const {
    for (int row = 0; row < static_cast<int>(m_nodes.size()); ++row) {
        if (m_nodes[static_cast<std::size_t>(row)].section == section &&
            m_nodes[static_cast<std::size_t>(row)].row == -1) {
            return row;
        }
    }
    return -1;
}

// The internal id tells the levels apart: 0 marks a top-level row, n + 1 an item under the header
// of section n. The fifth item of headed section 2 is thus row 4 with id 3. Children hang from
// column 0 of a header only.
QModelIndex FolderTableModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount()) {
        return {};
    }
    if (!parent.isValid()) {
        if (row >= static_cast<int>(m_nodes.size())) {
            return {};
        }
        return createIndex(row, column, quintptr(0));
    }
    const Node node = nodeAt(parent);
    if (node.row != -1 || parent.column() != 0) {
        return {};
    }
    const auto& rows = m_view.sections[static_cast<std::size_t>(node.section)].rows;
    if (row >= static_cast<int>(rows.size())) {
        return {};
    }
    return createIndex(row, column, quintptr(node.section + 1));
}

QModelIndex FolderTableModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0) {
        return {};
    }
    // Id 3 leads back to section 2. Its header row is looked up each time, as headerless rows
    // above it may have come or gone since.
    const int nodeRow = headerNodeRow(static_cast<int>(child.internalId()) - 1);
    return nodeRow < 0 ? QModelIndex() : createIndex(nodeRow, 0, quintptr(0));
}

// Reverses the numbering of index(). It checks nothing, so the index must be valid, belong to this
// model and match its present rows.
FolderTableModel::Node FolderTableModel::nodeAt(const QModelIndex& index) const {
    if (index.internalId() == 0) {
        return m_nodes[static_cast<std::size_t>(index.row())];
    }
    return {static_cast<int>(index.internalId()) - 1, index.row()};
}

int FolderTableModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return static_cast<int>(m_nodes.size());
    }
    // Nested items have a nonzero id and end here; headerless items have id 0 and are told from
    // headers by their node below.
    if (parent.column() != 0 || parent.internalId() != 0) {
        return 0;
    }
    const Node node = nodeAt(parent);
    if (node.row != -1) {
        return 0;
    }
    return static_cast<int>(m_view.sections[static_cast<std::size_t>(node.section)].rows.size());
}

int FolderTableModel::columnCount(const QModelIndex&) const {
    return static_cast<int>(m_view.columns.size());
}

QColor FolderTableModel::toneColor(CellTone tone, const QPalette& palette) {
    // Asked for at every paint of a cell: each tone is worked out once per palette.
    static QHash<QPair<int, qint64>, QColor> cache;
    // The palette's cache key is part of the key, so a changed palette gets fresh colours instead
    // of stale ones.
    const QPair<int, qint64> key{static_cast<int>(tone), palette.cacheKey()};
    if (const auto found = cache.constFind(key); found != cache.constEnd()) {
        return found.value();
    }
    const QColor color = workOutToneColor(tone, palette);
    cache.insert(key, color);
    return color;
}

QColor FolderTableModel::workOutToneColor(CellTone tone, const QPalette& palette) {
    switch (tone) {
    case CellTone::primary:
        return palette.color(QPalette::Text);
    case CellTone::secondary:
        return palette.color(QPalette::PlaceholderText);
    // Faint and coloured figures are taken only as far toward the text colour as they must go
    // to read on the rows' backgrounds.
    case CellTone::tertiary: {
        QColor color = palette.color(QPalette::Text);
        color.setAlphaF(0.35);
        return readableTextColor(color, palette);
    }
    case CellTone::income:
        return readableTextColor(QColor(0x1e, 0x6f, 0xe0), palette);
    case CellTone::expense:
        return readableTextColor(QColor(0xe0, 0x7b, 0x00), palette);
    case CellTone::gain:
        return readableTextColor(QColor(0x1f, 0x9d, 0x3a), palette);
    case CellTone::loss:
        return readableTextColor(QColor(0xd7, 0x2d, 0x2d), palette);
    }
    return palette.color(QPalette::Text);
}

namespace {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

QStringList badgeNames(const std::vector<Tag>& tags) {
    QStringList names;
    for (const Tag& tag : tags) {
        names << QString::fromStdString(tag.name);
    }
    return names;
}

} // namespace

// A header gives its title in column 0 only, but its value, share and badges in every column. It
// has no item id, which makes that role empty for it. Item rows answer the two row-wide roles
// before a cell is looked up.
QVariant FolderTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const Node node = nodeAt(index);
    const auto& section = m_view.sections[static_cast<std::size_t>(node.section)];
    if (node.row == -1) {
        switch (role) {
        case Qt::DisplayRole:
            return index.column() == 0 ? text(section.title) : QVariant();
        case IsHeaderRole:
            return true;
        case ValueRole:
            return text(section.valueText);
        case ShareRole:
            return text(section.shareText);
        case BadgesRole:
            return badgeNames(section.tags);
        default:
            return {};
        }
    }
    const auto& row = section.rows[static_cast<std::size_t>(node.row)];
    if (role == ItemIdRole) {
        return text(row.itemId);
    }
    if (role == IsHeaderRole) {
        return false;
    }
    // The lookup is unchecked: each row must bring a cell for every column of the view.
    const auto& cell = row.cells[static_cast<std::size_t>(index.column())];
    const auto& column = m_view.columns[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return text(cell.text);
    case Qt::ToolTipRole:
        return cell.detail.empty() ? QVariant()
                                   : QVariant(plainToolTip(cell.text + "\n" + cell.detail));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::Alignment((column.trailing ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    case Qt::ForegroundRole:
        return toneColor(cell.tone, QPalette());
    case Qt::AccessibleTextRole:
        return text(cell.text);
    case DetailRole:
        return text(cell.detail);
    case SymbolRole:
        return text(cell.symbol);
    case TickerRole:
        return text(cell.ticker);
    case BadgesRole:
        return badgeNames(cell.badges);
    case Qt::DecorationRole:
        // The model keeps no icons; the function is asked at each request, so it should answer
        // quickly.
        return index.column() == 0 && m_itemIcon ? QVariant(m_itemIcon(row.itemId)) : QVariant();
    default:
        return {};
    }
}

// Null for item rows and for an index of another model, such as a proxy's, whose row numbers mean
// something else here. The pointer leads into m_view and must not be kept across a setView.
const TableSectionView* FolderTableModel::headerSection(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) {
        return nullptr;
    }
    const Node node = nodeAt(index);
    return node.row == -1 ? &m_view.sections[static_cast<std::size_t>(node.section)] : nullptr;
}

const std::vector<Tag>* FolderTableModel::badgesAt(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) {
        return nullptr;
    }
    const Node node = nodeAt(index);
    if (node.row == -1) {
        return nullptr;
    }
    const auto& cells =
        m_view.sections[static_cast<std::size_t>(node.section)].rows[static_cast<std::size_t>(node.row)].cells;
    const auto& badges = cells[static_cast<std::size_t>(index.column())].badges;
    // Null instead of an empty list lets the delegate choose plain text drawing by testing the
    // pointer alone.
    return badges.empty() ? nullptr : &badges;
}

// Gives the delegate the basis for a row's height: 0 for a header, 2 for a cell with a detail,
// otherwise 1. It answers per cell, and reads m_view directly so that no strings are built.
int FolderTableModel::textLines(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) {
        return 1;
    }
    const Node node = nodeAt(index);
    if (node.row == -1) {
        return 0;
    }
    const auto& cells = m_view.sections[static_cast<std::size_t>(node.section)]
                            .rows[static_cast<std::size_t>(node.row)]
                            .cells;
    return cells[static_cast<std::size_t>(index.column())].detail.empty() ? 1 : 2;
}

// Signals only when icons appear or disappear altogether. Replacing one function with another
// emits nothing; refreshItemIcons is the call that has the icons drawn again.
void FolderTableModel::setItemIcon(std::function<QPixmap(const std::string& itemId)> itemIcon) {
    const bool shownBefore = static_cast<bool>(m_itemIcon);
    m_itemIcon = std::move(itemIcon);
    if (shownBefore != static_cast<bool>(m_itemIcon)) {
        refreshItemIcons();
    }
}

// A dataChanged range must lie under one parent, so each top-level row and each header's children
// are reported separately. Column 0 is enough, as data() gives icons nowhere else.
void FolderTableModel::refreshItemIcons() {
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex top = index(row, 0);
        emit dataChanged(top, top, {Qt::DecorationRole});
        if (const int children = rowCount(top); children > 0) {
            emit dataChanged(index(0, 0, top), index(children - 1, 0, top), {Qt::DecorationRole});
        }
    }
}

QVariant FolderTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return {};
    }
    const auto& column = m_view.columns[static_cast<std::size_t>(section)];
    switch (role) {
    case Qt::DisplayRole:
        return text(column.heading);
    case Qt::AccessibleTextRole:
        return text(column.accessibleName.empty() ? column.heading : column.accessibleName);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::Alignment((column.trailing ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    default:
        return {};
    }
}

// Headers cannot be selected, so a selection holds item rows only. ItemNeverHasChildren spares the
// view from asking an item for its children.
Qt::ItemFlags FolderTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    if (nodeAt(index).row == -1) {
        return Qt::ItemIsEnabled;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QModelIndex FolderTableModel::indexOfItem(const std::string& itemId, int column) const {
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex top = index(row, column);
        if (top.data(ItemIdRole).toString().toStdString() == itemId) {
            return top;
        }
        // Taken from column 0 whatever column was asked for, because rowCount answers 0 for a
        // parent in any other column and the nested items would be missed.
        const QModelIndex header = index(row, 0);
        for (int child = 0; child < rowCount(header); ++child) {
            const QModelIndex candidate = index(child, column, header);
            if (candidate.data(ItemIdRole).toString().toStdString() == itemId) {
                return candidate;
            }
        }
    }
    return {};
}

} // namespace tallyfern::ui
