#pragma once

// The rows of the history's year table as a Qt table, in the order the year's file holds them;
// HistoryYearSortModel sorts them by exact value. New rows are applied by row id: rows that stay
// are changed in place, others inserted or removed, so selection and scroll position survive a
// save that adds today's snapshot.

#include "Tallyfern/history/logic/HistoryYearRows.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <optional>
#include <vector>

namespace tallyfern::ui {

class HistoryYearTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<HistoryYearRow> rows);
    [[nodiscard]] const std::vector<HistoryYearRow>& rows() const { return m_rows; }
    [[nodiscard]] const HistoryYearRow* rowAt(int row) const;
    // The row index of an id, or -1.
    [[nodiscard]] int rowOf(const std::string& id) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

private:
    [[nodiscard]] bool keepsOrder(const std::vector<HistoryYearRow>& rows) const;

    std::vector<HistoryYearRow> m_rows;
};

// Sorts the year table by the exact value of a column (days by date, amounts as decimals); rows
// that tie keep the file's order.
class HistoryYearSortModel final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    [[nodiscard]] bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

} // namespace tallyfern::ui
