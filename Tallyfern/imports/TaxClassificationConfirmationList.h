#pragma once

// What a tax classification file will change, shown before anything is written: the number of
// rows read and the skipped lines; "Will Apply" with each row's percentages and the number of
// items holding its symbol, "Errors" with each row's error in red, and "Not Found" (closed at
// first) with the symbols no item holds. Warnings show in orange under their row, and the box
// under the list lets the rows with warnings be applied. The list only reads the model and
// changes it through its calls.

#include <QWidget>

#include <map>
#include <string>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace tallyfern::csv {
class TaxClassificationImportModel;
struct ParsedTaxClassification;
} // namespace tallyfern::csv

namespace tallyfern::ui {

class TaxClassificationConfirmationList final : public QWidget {
    Q_OBJECT

public:
    explicit TaxClassificationConfirmationList(csv::TaxClassificationImportModel& model,
                                               QWidget* parent = nullptr);

    void refresh();

    [[nodiscard]] QTreeWidget* tree() const { return m_tree; }
    [[nodiscard]] QTreeWidgetItem* willApply() const { return m_willApply; }
    [[nodiscard]] QTreeWidgetItem* errors() const { return m_errors; }
    [[nodiscard]] QTreeWidgetItem* notFound() const { return m_notFound; }
    [[nodiscard]] QCheckBox* warningsAcknowledgement() const { return m_acknowledge; }
    // The row widget of a parsed row, by its id.
    [[nodiscard]] QWidget* rowWidget(const std::string& id) const;

private:
    QTreeWidgetItem* addSection(const std::string& symbol, const QColor& color,
                                const QString& title);
    void addRow(const csv::ParsedTaxClassification& row, QTreeWidgetItem* section,
                bool withItemCount);

    csv::TaxClassificationImportModel& m_model;
    QTreeWidget* m_tree = nullptr;
    QTreeWidgetItem* m_willApply = nullptr;
    QTreeWidgetItem* m_errors = nullptr;
    QTreeWidgetItem* m_notFound = nullptr;
    QCheckBox* m_acknowledge = nullptr;
    std::map<std::string, QWidget*> m_rows;
};

} // namespace tallyfern::ui
