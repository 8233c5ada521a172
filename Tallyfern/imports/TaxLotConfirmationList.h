#pragma once

// What a tax lot file will add, shown before anything is written: the number of symbols and
// lots, the skipped lines, the box that watches the new holdings for dividend changes, and one
// row per symbol in "Looks Good", "Missing Name", "No Shares", "Errors" (open at first) and
// "Skipped (n)". A row has its box (or the red mark of a symbol with errors), its symbol, its
// name (a field to type one when none was found), its lots in short, and an information mark
// that lists its issues. Ticking a row moves it between sections in place, and the box under the
// list leaves the symbols with errors out. The list only reads the model and changes it through
// its calls.

#include "Model/Records/Currency.h"

#include <QWidget>

#include <map>
#include <string>

class QCheckBox;
class QFrame;
class QTreeWidget;
class QTreeWidgetItem;

namespace tallyfern::csv {
class TaxLotImportModel;
struct ParsedSymbolGroup;
} // namespace tallyfern::csv

namespace tallyfern::ui {

class TaxLotConfirmationList final : public QWidget {
    Q_OBJECT

public:
    enum Column { markColumn, symbolColumn, nameColumn, summaryColumn, infoColumn };
    enum Section { clean, missingName, noShares, errors, deselected };

    TaxLotConfirmationList(csv::TaxLotImportModel& model, Currency currency,
                           QWidget* parent = nullptr);

    // Brings the sections, counts and boxes in line with the model.
    void refresh();

    [[nodiscard]] QTreeWidget* tree() const { return m_tree; }
    [[nodiscard]] QTreeWidgetItem* section(Section section) const { return m_sections[section]; }
    [[nodiscard]] QCheckBox* watchDividends() const { return m_watch; }
    [[nodiscard]] QCheckBox* errorsAcknowledgement() const { return m_acknowledge; }
    [[nodiscard]] QTreeWidgetItem* groupItem(const std::string& symbol) const;
    // Opens the issues of a group's row, as its information mark does.
    QFrame* showIssues(const std::string& symbol);

private:
    void addGroup(const csv::ParsedSymbolGroup& group);
    // The name field of a group without a found name; a moved row gets it back.
    void openNameField(QTreeWidgetItem* item, const csv::ParsedSymbolGroup& group);
    [[nodiscard]] static Section sectionOf(const csv::ParsedSymbolGroup& group);
    void placeGroups();

    csv::TaxLotImportModel& m_model;
    Currency m_currency;
    QTreeWidget* m_tree = nullptr;
    QTreeWidgetItem* m_sections[5] = {};
    QCheckBox* m_watch = nullptr;
    QWidget* m_acknowledgeBar = nullptr;
    QWidget* m_acknowledgeDivider = nullptr;
    QCheckBox* m_acknowledge = nullptr;
    std::map<std::string, QTreeWidgetItem*> m_items;
};

} // namespace tallyfern::ui
