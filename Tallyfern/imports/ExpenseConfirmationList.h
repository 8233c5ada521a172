#pragma once

// What an expense file will add, shown before anything is written: the summary and skipped
// lines, the rows in "Ready to Import", "Errors" and "Skipped (n)" groups (a group without rows
// is hidden), a checkbox on each row without issues, the issues of the others behind their
// information button, and the box that leaves rows with issues out. Ticking a row moves it
// between groups in place; the list only reads the model and changes it through its calls.
// The rows are a view of ExpenseRowsModel, so a file of thousands of rows makes no widget or
// item per row.

#include "Model/Records/Currency.h"
#include "Tallyfern/imports/ExpenseRowsModel.h"

#include <QModelIndex>
#include <QWidget>

#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QTreeView;

namespace tallyfern::csv {
class ExpenseImportModel;
}

namespace tallyfern::ui {

class ExpenseConfirmationList final : public QWidget {
    Q_OBJECT

public:
    enum Column {
        markColumn = ExpenseRowsModel::markColumn,
        nameColumn = ExpenseRowsModel::nameColumn,
        categoryColumn = ExpenseRowsModel::categoryColumn,
        frequencyColumn = ExpenseRowsModel::frequencyColumn,
        amountColumn = ExpenseRowsModel::amountColumn,
        infoColumn = ExpenseRowsModel::infoColumn
    };

    ExpenseConfirmationList(csv::ExpenseImportModel& model, Currency currency,
                            QWidget* parent = nullptr);

    // Brings the groups, counts and boxes in line with the model.
    void refresh();

    [[nodiscard]] QTreeView* tree() const { return m_tree; }
    [[nodiscard]] ExpenseRowsModel* rows() const { return m_rows; }
    [[nodiscard]] QCheckBox* acknowledgement() const { return m_acknowledge; }
    // The row with the id in the column; invalid for an unknown id.
    [[nodiscard]] QModelIndex rowIndex(const std::string& id, int column = markColumn) const;
    // Opens the popup of a row's issues, as pressing its information symbol does.
    QFrame* showIssues(const std::string& id);

private:
    csv::ExpenseImportModel& m_model;
    QLabel* m_summary = nullptr;
    QTreeView* m_tree = nullptr;
    ExpenseRowsModel* m_rows = nullptr;
    QWidget* m_acknowledgeBar = nullptr;
    QWidget* m_acknowledgeDivider = nullptr;
    QCheckBox* m_acknowledge = nullptr;
};

} // namespace tallyfern::ui
