#pragma once

// The rows of an expense file as the confirmation list shows them: three group rows at the top
// level ("Ready to Import (n)", "Errors (n)", "Skipped (n)"), each holding its rows in file order.
// Cells are made from the import model's rows when a view asks for them, so a file of any length
// costs a few integers a row here. A click on a row's box goes to the import model, and
// `refresh()` then moves each row whose group changed, in place, through the row signals.

#include "Model/Records/Currency.h"
#include "Tallyfern/imports/logic/ExpenseImportModel.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QFont>
#include <QIcon>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class QWidget;

namespace tallyfern::ui {

class ExpenseRowsModel final : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Column {
        markColumn,
        nameColumn,
        categoryColumn,
        frequencyColumn,
        amountColumn,
        infoColumn
    };
    static constexpr int kColumnCount = 6;

    // `list` gives the colours, fonts and icons the cells are drawn with.
    ExpenseRowsModel(csv::ExpenseImportModel& model, Currency currency, const QWidget& list,
                     QObject* parent = nullptr);

    // Moves the rows whose group changed and updates the group titles.
    void refresh();

    [[nodiscard]] QModelIndex groupIndex(csv::ExpenseRowGroup group) const;
    [[nodiscard]] std::size_t groupSize(csv::ExpenseRowGroup group) const;
    // The index of the row with the id in the column; invalid for an unknown id.
    [[nodiscard]] QModelIndex rowIndex(const std::string& id, int column = markColumn) const;
    // The import model's row an index shows; null for a group row.
    [[nodiscard]] const csv::ParsedExpenseRow* rowAt(const QModelIndex& index) const;

    [[nodiscard]] QModelIndex index(int row, int column,
                                    const QModelIndex& parent = {}) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex& child) const override;
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    static constexpr std::size_t kGroupCount = 3;
    // An index's internal id: 0 for a group row, else one more than its group.
    static constexpr quintptr kGroupRowId = 0;

    [[nodiscard]] QVariant groupData(std::size_t group, int column, int role) const;
    [[nodiscard]] QVariant rowData(const csv::ParsedExpenseRow& row, int column, int role) const;
    void moveRow(std::size_t index, std::size_t from, std::size_t to);
    [[nodiscard]] std::size_t groupCount(std::size_t group) const;

    csv::ExpenseImportModel& m_model;
    Currency m_currency;
    // The indexes of the import model's rows in each group, in file order.
    std::array<std::vector<std::size_t>, kGroupCount> m_members;
    // Each row's group as last shown.
    std::vector<std::size_t> m_groupOf;
    std::array<QIcon, kGroupCount> m_groupIcons;
    QFont m_groupFont;
    QFont m_captionFont;
    QColor m_secondary;
    QIcon m_issueIcon;
    QIcon m_infoIcon;
};

} // namespace tallyfern::ui
