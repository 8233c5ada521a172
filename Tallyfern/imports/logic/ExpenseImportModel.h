#pragma once

// One run of the expense import, from the chosen file's text to the items it adds: the parsed
// rows and skipped lines, the user's choices (selected rows, rows with issues acknowledged as
// left out) and the write.
//
// The write adds one expense item with one payment per selected row without issues, in the
// model's folder and the document currency, tagged with its category. A category matches an
// existing tag of any kind by name, ignoring letter case and the spaces around it ("Food",
// "food" and " FOOD " are one tag); categories that match none become new expense-category tags,
// one per name in that sense, and a folder that gains such tags groups by expense category. The
// whole import is one store batch, so it is one step of Undo. The caller passes the write
// through the edit lock.
// Main thread only, like the store. Every change of the phase, the rows or the acknowledgement
// calls the change handler.

#include "Tallyfern/imports/logic/ExpenseCsvReader.h"
#include "Tallyfern/imports/logic/ImportRun.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tallyfern {
class ScenarioStore;
}

namespace tallyfern::csv {

// Where the confirmation list shows a row: ready to import (selected, without issues), with
// errors (any issue; never imported), or skipped (cleared by the user).
enum class ExpenseRowGroup { ready, errors, skipped };
[[nodiscard]] ExpenseRowGroup rowGroup(const ParsedExpenseRow& row);

struct ExpenseRowCounts {
    std::size_t ready = 0;
    std::size_t errors = 0;
    std::size_t skipped = 0;
};

class ExpenseImportModel : public ImportRun {
public:
    static constexpr std::string_view kNoRowsMessage =
        "No valid expense rows found in the CSV file.";

    ExpenseImportModel(ScenarioStore& store, std::string folderId);

    // The file's rows, in file order; none once the import has run.
    [[nodiscard]] const std::vector<ParsedExpenseRow>& rows() const { return m_rows; }
    [[nodiscard]] const std::string& folderId() const { return m_folderId; }
    [[nodiscard]] bool errorsAcknowledged() const { return m_errorsAcknowledged; }
    void setErrorsAcknowledged(bool acknowledged);

    // Reads the file's text: confirming with rows, else error with the reader's message or
    // kNoRowsMessage.
    void parse(std::string_view text);
    // Flips the selection of the row with the id; nothing for an unknown id.
    void toggleRow(std::string_view id);

    [[nodiscard]] std::vector<ParsedExpenseRow> rowsWithIssues() const;
    // Selected rows without issues: the rows the import writes.
    [[nodiscard]] std::vector<ParsedExpenseRow> rowsToImport() const;
    [[nodiscard]] std::vector<ParsedExpenseRow> deselectedRows() const;
    // How many rows each of those three holds, counted without copying a row.
    [[nodiscard]] ExpenseRowCounts rowCounts() const;
    // The import button's rule: something to import, and rows with issues acknowledged.
    [[nodiscard]] bool canImport() const;

    // Writes the rows to import (nothing when there are none) and ends done. The write is one
    // store batch that nothing paints during, so the importing phase is announced once, not per
    // row. The run is then over and the model lets go of its rows: the done phase holds the
    // counts the summary shows.
    void importRows();

private:
    // Tag ids by the category as the rows write it, making the missing tags.
    std::unordered_map<std::string, std::string>
    resolveCategoryTags(const std::vector<ParsedExpenseRow*>& rows);
    // Makes a tag for each of the names, in order, adding its id to `byKey` under its folded
    // name, and has the folder group by expense category.
    void makeCategoryTags(const std::vector<std::string>& names,
                          std::map<std::string, std::string>& byKey);

    ScenarioStore& m_store;
    std::string m_folderId;
    std::vector<ParsedExpenseRow> m_rows;
    bool m_errorsAcknowledged = false;
};

// "4 expenses, 2 categories": every row, and the distinct categories, counted as the import makes
// tags of them ("Food" and "food" are one); left out when no row has one. Always plural.
[[nodiscard]] std::string expenseSummaryText(const std::vector<ParsedExpenseRow>& rows);
// "Monthly", "Quarterly", "Yearly", or "Custom" for any other rule.
[[nodiscard]] std::string frequencyText(const PaymentOccurs& occurs);

} // namespace tallyfern::csv
