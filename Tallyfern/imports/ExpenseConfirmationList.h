#pragma once

// What an expense file will add, shown before anything is written: the summary and skipped
// lines, the rows in "Ready to Import", "Errors" and "Skipped (n)" groups (a group without rows
// is hidden), a checkbox on each row without issues, the issues of the others behind their
// information button, and the box that leaves rows with issues out. Ticking a row moves it
// between groups in place; the list only reads the model and changes it through its calls.

#include "Model/Records/Currency.h"

#include <QWidget>

#include <map>
#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace tallyfern::csv {
class ExpenseImportModel;
}

namespace tallyfern::ui {

class ExpenseConfirmationList final : public QWidget {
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

    ExpenseConfirmationList(csv::ExpenseImportModel& model, Currency currency,
                            QWidget* parent = nullptr);

    // Brings the groups, counts and boxes in line with the model.
    void refresh();

    [[nodiscard]] QTreeWidget* tree() const { return m_tree; }
    [[nodiscard]] QCheckBox* acknowledgement() const { return m_acknowledge; }
    [[nodiscard]] QTreeWidgetItem* rowItem(const std::string& id) const;
    // Opens the popup of a row's issues, as pressing its information symbol does.
    QFrame* showIssues(const std::string& id);

private:
    enum Group { ready, errors, deselected };

    void addRow(std::size_t index);
    [[nodiscard]] Group groupOf(std::size_t index) const;
    void placeRows();

    csv::ExpenseImportModel& m_model;
    Currency m_currency;
    QLabel* m_summary = nullptr;
    QTreeWidget* m_tree = nullptr;
    QTreeWidgetItem* m_groups[3] = {};
    QWidget* m_acknowledgeBar = nullptr;
    QWidget* m_acknowledgeDivider = nullptr;
    QCheckBox* m_acknowledge = nullptr;
    std::map<std::string, QTreeWidgetItem*> m_items;
};

} // namespace tallyfern::ui
