#pragma once

// What a balance-history file will store, shown before anything is written: the summary with the
// years it spans and the skipped lines; a table of the rows in "Ready to Import" (with a box
// each, deselected rows staying in place) and "Errors" (the red mark opens the row's issues);
// the days whose stored snapshot would be replaced; and the boxes that leave rows with issues out
// and that allow replacing captured snapshots. The list only reads the model and changes it
// through its calls.

#include "Model/Records/Currency.h"
#include "Platform/Decimal.h"

#include <QWidget>

#include <map>
#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace tallyfern::csv {
class SnapshotImportModel;
struct ParsedSnapshotRow;
} // namespace tallyfern::csv

namespace tallyfern::ui {

class SnapshotConfirmationList final : public QWidget {
    Q_OBJECT

public:
    enum Column {
        markColumn,
        dateColumn,
        netWorthColumn,
        cashColumn,
        debtColumn,
        investmentColumn,
        assetColumn,
        incomeColumn,
        expensesColumn,
    };

    SnapshotConfirmationList(csv::SnapshotImportModel& model, Currency currency,
                             QWidget* parent = nullptr);

    void refresh();

    [[nodiscard]] QTreeWidget* tree() const { return m_tree; }
    [[nodiscard]] QCheckBox* errorsAcknowledgement() const { return m_acknowledgeErrors; }
    [[nodiscard]] QCheckBox* capturedAcknowledgement() const { return m_acknowledgeCaptured; }
    [[nodiscard]] QLabel* replacedDays() const { return m_replaced; }
    [[nodiscard]] QTreeWidgetItem* rowItem(const std::string& id) const;
    // Opens the popup of a row's issues, as pressing its red mark does.
    QFrame* showIssues(const std::string& id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitFigureColumns();
    QTreeWidgetItem* addRow(const csv::ParsedSnapshotRow& row, QTreeWidgetItem* section);
    void setValue(QTreeWidgetItem* item, int column, const Decimal& value);

    csv::SnapshotImportModel& m_model;
    Currency m_currency;
    QLabel* m_summary = nullptr;
    QTreeWidget* m_tree = nullptr;
    QTreeWidgetItem* m_ready = nullptr;
    QTreeWidgetItem* m_errors = nullptr;
    QWidget* m_footer = nullptr;
    QLabel* m_replaced = nullptr;
    QCheckBox* m_acknowledgeErrors = nullptr;
    QCheckBox* m_acknowledgeCaptured = nullptr;
    std::map<std::string, QTreeWidgetItem*> m_items;
};

} // namespace tallyfern::ui
