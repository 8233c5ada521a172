/*
 * Presents the parsed expense rows to a tree view as two levels, three fixed group titles with the
 * rows beneath them. The row data stays in the import model; what is kept here is each row's group
 * and, for each group, the sorted file indexes of its members, and these two records must always
 * agree. An index carries kGroupRowId for a title and the group number plus one for a row, which
 * is how a child finds its parent without an object per row. refresh() compares the stored groups
 * with the import model and moves the rows that differ.
 */
#include "Tallyfern/imports/ExpenseRowsModel.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/imports/ImportListParts.h"

#include <QBrush>
#include <QWidget>

#include <algorithm>

namespace tallyfern::ui {
namespace {

using csv::ExpenseRowGroup;

// Indexed by group number, so the order must follow the values of ExpenseRowGroup, as must that of
// the icons set in the constructor.
constexpr const char* kGroupTitles[] = {"Ready to Import", "Errors", "Skipped"};

std::size_t groupNumber(ExpenseRowGroup group) {
    return static_cast<std::size_t>(group);
}

} // namespace

// Colours, icons and fonts are taken from the list widget once, here, and data() then hands out
// the stored ones.
ExpenseRowsModel::ExpenseRowsModel(csv::ExpenseImportModel& model, Currency currency,
                                   const QWidget& list, QObject* parent)
    : QAbstractItemModel(parent), m_model(model), m_currency(currency),
      m_secondary(secondaryTextColor(list)) {
    m_groupIcons = {symbolIcon("checkmark.circle.fill", statusMarkColor(ColorSetting::green, list)),
                    symbolIcon("xmark.octagon.fill", statusMarkColor(ColorSetting::red, list)),
                    symbolIcon("minus.circle", m_secondary)};
    m_groupFont = list.font();
    m_groupFont.setBold(true);
    m_captionFont = list.font();
    m_captionFont.setPointSizeF(m_captionFont.pointSizeF() * 0.9);
    m_issueIcon = issueMarkIcon(list);
    m_infoIcon = symbolIcon("info.circle", m_secondary);
    const auto& rows = m_model.rows();
    m_groupOf.reserve(rows.size());
    // Going through the file in order leaves every member list ascending. The binary searches in
    // moveRow and rowIndex depend on that.
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const std::size_t group = groupNumber(csv::rowGroup(rows[index]));
        m_groupOf.push_back(group);
        m_members[group].push_back(index);
    }
}

// Moves rows one by one instead of resetting the model, so the view keeps its expanded groups and
// scroll position.
void ExpenseRowsModel::refresh() {
    const auto& rows = m_model.rows();
    // The import model may hold fewer rows than at construction once it has let go of them, so
    // both sizes bound the loop.
    for (std::size_t index = 0; index < rows.size() && index < m_groupOf.size(); ++index) {
        const std::size_t group = groupNumber(csv::rowGroup(rows[index]));
        if (group != m_groupOf[index]) {
            moveRow(index, m_groupOf[index], group);
        }
    }
    // The titles contain the counts, which moving rows does not announce by itself, so all three
    // are reported as changed.
    for (std::size_t group = 0; group < kGroupCount; ++group) {
        const QModelIndex title = createIndex(static_cast<int>(group), markColumn, kGroupRowId);
        emit dataChanged(title, title, {Qt::DisplayRole});
    }
}

// Rows keep file order within a group, so a moved row's places are found by its index.
void ExpenseRowsModel::moveRow(std::size_t index, std::size_t from, std::size_t to) {
    auto& source = m_members[from];
    auto& target = m_members[to];
    // With source 0, 2, 5 and target 1, 4, moving file index 2 gives outRow 1 and inRow 1. The
    // lists end as 0, 5 and 1, 2, 4, both still in file order.
    const auto out = std::lower_bound(source.begin(), source.end(), index);
    const auto in = std::lower_bound(target.begin(), target.end(), index);
    const int outRow = static_cast<int>(out - source.begin());
    const int inRow = static_cast<int>(in - target.begin());
    // Qt has to be told before the lists change, with positions as they are at that moment. Source
    // and target are different groups, so taking the row out does not shift the place where it
    // goes in, and the iterator into the target stays valid through the erase.
    beginMoveRows(groupIndex(static_cast<ExpenseRowGroup>(from)), outRow, outRow,
                  groupIndex(static_cast<ExpenseRowGroup>(to)), inRow);
    source.erase(out);
    target.insert(in, index);
    m_groupOf[index] = to;
    endMoveRows();
    // The index is made with the row's new position and group, since the old one no longer
    // describes it. Changing groups can go with a changed tick, so the box is reported too.
    const QModelIndex mark = createIndex(inRow, markColumn, to + 1);
    emit dataChanged(mark, mark, {Qt::CheckStateRole});
}

QModelIndex ExpenseRowsModel::groupIndex(ExpenseRowGroup group) const {
    return createIndex(static_cast<int>(groupNumber(group)), markColumn, kGroupRowId);
}

std::size_t ExpenseRowsModel::groupSize(ExpenseRowGroup group) const {
    return groupCount(groupNumber(group));
}

std::size_t ExpenseRowsModel::groupCount(std::size_t group) const {
    return m_members[group].size();
}

// Finds the id by a scan through the file's rows, then the position inside the group by binary
// search. The column is passed on unchecked.
QModelIndex ExpenseRowsModel::rowIndex(const std::string& id, int column) const {
    const auto& rows = m_model.rows();
    for (std::size_t index = 0; index < rows.size() && index < m_groupOf.size(); ++index) {
        if (rows[index].id == id) {
            const auto& members = m_members[m_groupOf[index]];
            const auto at = std::lower_bound(members.begin(), members.end(), index);
            return createIndex(static_cast<int>(at - members.begin()), column,
                               m_groupOf[index] + 1);
        }
    }
    return {};
}

// Translates a tree position to a row of the file: row 1 of a group whose members are 0, 2, 5 is
// file row 2. Titles and positions out of range give null, also when the import model has dropped
// its rows. The pointer leads into the import model's own rows, so it should not be kept across a
// change to them.
const csv::ParsedExpenseRow* ExpenseRowsModel::rowAt(const QModelIndex& index) const {
    if (!index.isValid() || index.internalId() == kGroupRowId) {
        return nullptr;
    }
    const auto& members = m_members[index.internalId() - 1];
    const auto row = static_cast<std::size_t>(index.row());
    const auto& rows = m_model.rows();
    return row < members.size() && members[row] < rows.size() ? &rows[members[row]] : nullptr;
}

QModelIndex ExpenseRowsModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= kColumnCount) {
        return {};
    }
    if (!parent.isValid()) {
        return row < static_cast<int>(kGroupCount) ? createIndex(row, column, kGroupRowId)
                                                   : QModelIndex();
    }
    // Only a title has children, and by Qt's convention only under its first column. The parent's
    // row number is the group number.
    if (parent.internalId() != kGroupRowId || parent.column() != markColumn ||
        row >= static_cast<int>(groupCount(static_cast<std::size_t>(parent.row())))) {
        return {};
    }
    // One is added to the group, so rows of the first group carry 1 and those of the third carry
    // 3. kGroupRowId has to differ from these.
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex ExpenseRowsModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kGroupRowId) {
        return {};
    }
    // Undoes the addition made in index(): a child carrying 2 belongs to the title in row 1.
    return createIndex(static_cast<int>(child.internalId() - 1), markColumn, kGroupRowId);
}

int ExpenseRowsModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return static_cast<int>(kGroupCount);
    }
    // A row has no children, which ends the tree at the second level.
    if (parent.internalId() != kGroupRowId || parent.column() != markColumn) {
        return 0;
    }
    return static_cast<int>(groupCount(static_cast<std::size_t>(parent.row())));
}

int ExpenseRowsModel::columnCount(const QModelIndex&) const {
    return kColumnCount;
}

QVariant ExpenseRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    if (index.internalId() == kGroupRowId) {
        return groupData(static_cast<std::size_t>(index.row()), index.column(), role);
    }
    const csv::ParsedExpenseRow* row = rowAt(index);
    return row ? rowData(*row, index.column(), role) : QVariant();
}

QVariant ExpenseRowsModel::groupData(std::size_t group, int column, int role) const {
    // The other cells stay empty because the list spans the title over the whole width.
    if (column != markColumn) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return QStringLiteral("%1 (%2)").arg(tr(kGroupTitles[group])).arg(groupCount(group));
    case Qt::DecorationRole:
        return m_groupIcons[group];
    case Qt::FontRole:
        return m_groupFont;
    default:
        return {};
    }
}

// A row with issues shows the issue mark where others have a checkbox, and it alone has the
// information symbol. Every combination of column and role not handled gives an empty variant,
// which leaves the view to its defaults.
QVariant ExpenseRowsModel::rowData(const csv::ParsedExpenseRow& row, int column, int role) const {
    const bool hasIssues = !row.issues.empty();
    switch (column) {
    case markColumn:
        // For a row with issues this role stays empty, and the view then draws no checkbox at all.
        if (role == Qt::CheckStateRole && !hasIssues) {
            return row.isSelected ? Qt::Checked : Qt::Unchecked;
        }
        if (role == Qt::DecorationRole && hasIssues) {
            return m_issueIcon;
        }
        return {};
    case nameColumn:
        if (role == Qt::DisplayRole) {
            return qs(row.name);
        }
        return role == Qt::ToolTipRole ? plainToolTip(row.name) : QVariant();
    case categoryColumn:
        // A missing category gives an empty variant, which becomes empty text in the badge
        // delegate, so no badge is painted.
        return role == Qt::DisplayRole && row.category ? qs(*row.category) : QVariant();
    case frequencyColumn:
        switch (role) {
        case Qt::DisplayRole:
            return qs(csv::frequencyText(row.frequency));
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::ForegroundRole:
            return QBrush(m_secondary);
        case Qt::FontRole:
            return m_captionFont;
        default:
            return {};
        }
    case amountColumn:
        if (role == Qt::DisplayRole) {
            return qs(interfaceFormatter().format(m_currency, row.amount, true));
        }
        return role == Qt::TextAlignmentRole ? int(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case infoColumn:
        if (!hasIssues) {
            return {};
        }
        if (role == Qt::DecorationRole) {
            return m_infoIcon;
        }
        return role == Qt::ToolTipRole ? plainToolTip(tr("Issues for %1").arg(qs(row.name)))
                                       : QVariant();
    default:
        return {};
    }
}

// A click on a row's box hands the new choice to the import model, whose change the list then
// shows through refresh().
bool ExpenseRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const csv::ParsedExpenseRow* row = rowAt(index);
    if (!row || role != Qt::CheckStateRole || index.column() != markColumn ||
        !row->issues.empty()) {
        return false;
    }
    const bool checked = value.toInt() == Qt::Checked;
    // The import model can only be asked to flip the choice, so a value equal to the present one
    // must not reach it, or it would undo the tick. Such a call still counts as handled and
    // returns true.
    if (row->isSelected != checked) {
        // The row pointer is not used after this call, since the change is made to the rows it
        // points into.
        m_model.toggleRow(row->id);
    }
    return true;
}

// A box can be ticked only on a row without issues, matching the test in setData. Titles and rows
// with issues are enabled so that they are not drawn greyed out, and none of the items is
// selectable.
Qt::ItemFlags ExpenseRowsModel::flags(const QModelIndex& index) const {
    const csv::ParsedExpenseRow* row = rowAt(index);
    if (row && row->issues.empty()) {
        return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    }
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

} // namespace tallyfern::ui
