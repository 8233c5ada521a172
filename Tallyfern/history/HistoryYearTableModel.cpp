/*
 * Keeps one year's rows and hands them to Qt views as text, alignment, font and id. The rows
 * change in setRows alone, which asks keepsOrder whether the step from old to new can be told row
 * by row, and otherwise resets the model. The sort model leaves this order alone and reads whole
 * rows through rowAt, so it compares values, not the text shown.
 */
#include "Tallyfern/history/HistoryYearTableModel.h"

#include <QFont>

#include <unordered_set>

namespace tallyfern::ui {

const HistoryYearRow* HistoryYearTableModel::rowAt(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        return nullptr;
    }
    return &m_rows[static_cast<std::size_t>(row)];
}

int HistoryYearTableModel::rowOf(const std::string& id) const {
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].id == id) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

// Whether the rows that stay keep their relative order and no id appears twice, so the change
// can be told as removals, insertions and changed rows.
bool HistoryYearTableModel::keepsOrder(const std::vector<HistoryYearRow>& rows) const {
    std::unordered_set<std::string> wanted;
    for (const auto& row : rows) {
        if (!wanted.insert(row.id).second) {
            return false;
        }
    }
    std::unordered_set<std::string> shown;
    // The ids that stay, in their present order. Walking the new rows must meet them in the same
    // order: with A, B, C shown, the new rows A, D, C pass, since D is new and skipped, but C, A
    // fail at C, where A is due. The pointers stay good because m_rows does not change here.
    std::vector<const std::string*> kept;
    for (const auto& row : m_rows) {
        if (!shown.insert(row.id).second) {
            return false;
        }
        if (wanted.contains(row.id)) {
            kept.push_back(&row.id);
        }
    }
    std::size_t next = 0;
    for (const auto& row : rows) {
        if (shown.contains(row.id)) {
            if (next >= kept.size() || *kept[next] != row.id) {
                return false;
            }
            ++next;
        }
    }
    return true;
}

void HistoryYearTableModel::setRows(std::vector<HistoryYearRow> rows) {
    if (rows == m_rows) {
        return;
    }
    // A reset makes views drop their selection, so it is left for changes that single steps cannot
    // express.
    if (!keepsOrder(rows)) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    std::unordered_set<std::string> wanted;
    for (const auto& row : rows) {
        wanted.insert(row.id);
    }
    // Goes from the bottom up, so an erased row does not shift those still to be visited.
    // Afterwards m_rows holds just the ids that stay, in the order of the new rows.
    for (int row = static_cast<int>(m_rows.size()) - 1; row >= 0; --row) {
        if (!wanted.contains(m_rows[static_cast<std::size_t>(row)].id)) {
            beginRemoveRows({}, row, row);
            m_rows.erase(m_rows.begin() + row);
            endRemoveRows();
        }
    }
    // Rows above the current one already match the new list. As the kept ids are in order, a
    // differing id here can only be a new one: with A, C left and A, D, C wanted, D goes in at row
    // 1 and C then matches at row 2.
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        auto& next = rows[static_cast<std::size_t>(row)];
        // The length is tested first: past the end the row is appended, and m_rows must not be
        // indexed.
        if (row >= static_cast<int>(m_rows.size()) ||
            m_rows[static_cast<std::size_t>(row)].id != next.id) {
            beginInsertRows({}, row, row);
            m_rows.insert(m_rows.begin() + row, std::move(next));
            endInsertRows();
        } else if (m_rows[static_cast<std::size_t>(row)] != next) {
            m_rows[static_cast<std::size_t>(row)] = std::move(next);
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        }
    }
}

// A row has no children, so a valid parent gets 0.
int HistoryYearTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int HistoryYearTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kHistoryColumnCount);
}

QVariant HistoryYearTableModel::data(const QModelIndex& index, int role) const {
    const HistoryYearRow* row = rowAt(index.row());
    if (!row || index.column() < 0 || index.column() >= columnCount()) {
        return {};
    }
    const auto column = static_cast<HistoryColumn>(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(row->text(column));
    case Qt::TextAlignmentRole:
        return column == HistoryColumn::date ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                             : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
        if (row->isToday) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    // The id also comes through the sort model, so a view can identify a row without mapping its
    // index.
    case Qt::UserRole:
        return QString::fromStdString(row->id);
    default:
        return {};
    }
}

QVariant HistoryYearTableModel::headerData(int section, Qt::Orientation orientation,
                                           int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return QString::fromUtf8(historyColumnTitle(static_cast<HistoryColumn>(section)).data());
    }
    if (role == Qt::TextAlignmentRole) {
        return section == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                            : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

// A missing row or a tie gives false both ways round, which counts as equal, and Qt's stable sort
// then keeps the source order.
bool HistoryYearSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const auto* source = qobject_cast<const HistoryYearTableModel*>(sourceModel());
    const HistoryYearRow* a = source ? source->rowAt(left.row()) : nullptr;
    const HistoryYearRow* b = source ? source->rowAt(right.row()) : nullptr;
    if (!a || !b) {
        return false;
    }
    return compareHistoryRows(*a, *b, static_cast<HistoryColumn>(left.column())) < 0;
}

} // namespace tallyfern::ui
