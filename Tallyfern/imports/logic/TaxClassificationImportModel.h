#pragma once

// One run of the dividend tax classification import: the parsed rows and skipped lines, the items
// of the document holding each symbol, and the write of each applicable row's tax rule into
// those items.
//
// - A row applies when it has no error and some item holds its symbol (item symbols compared
//   trimmed and upper-cased). Rows with warnings (cells read as 0) apply only once the user has
//   acknowledged them.
// - Applying re-reads every item by id at that moment and changes its tax rule alone, so edits
//   made to the item since the file was read are kept; an item deleted meanwhile is passed over.
//   A row whose percentages are all 0 clears the rule. The whole import is one store batch, so
//   it is one step of Undo. The caller passes the write through the edit lock.
// - The phase's importing state is the applying progress.
// Main thread only, like the store. Every change calls the change handler.

#include "Tallyfern/imports/logic/ImportRun.h"
#include "Tallyfern/imports/logic/TaxClassificationCsvReader.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {
class ScenarioStore;
}

namespace tallyfern::csv {

class TaxClassificationImportModel : public ImportRun {
public:
    static constexpr std::string_view kNoRowsMessage = "No valid rows found in the CSV file.";
    static constexpr std::string_view kUndoName = "Import Tax Classifications";

    explicit TaxClassificationImportModel(ScenarioStore& store);

    [[nodiscard]] const std::vector<ParsedTaxClassification>& rows() const { return m_rows; }
    // Distinct symbols of rows without an error that no item holds, in code point order.
    [[nodiscard]] const std::vector<std::string>& unmatchedSymbols() const { return m_unmatched; }
    // Every held symbol to the ids of the items holding it, in the store's order.
    [[nodiscard]] const std::map<std::string, std::vector<std::string>>& symbolToItems() const {
        return m_symbolToItems;
    }
    [[nodiscard]] bool warningsAcknowledged() const { return m_warningsAcknowledged; }
    void setWarningsAcknowledged(bool acknowledged);

    // Reads the file's text: confirming with rows, else error with the reader's message or
    // kNoRowsMessage.
    void parse(std::string_view text);

    // Rows without an error whose symbol some item holds, in row order.
    [[nodiscard]] std::vector<ParsedTaxClassification> matchedRows() const;
    [[nodiscard]] std::vector<ParsedTaxClassification> errorRows() const;
    // The matched rows that carry warnings.
    [[nodiscard]] std::size_t matchedRowsWithWarnings() const;
    // The number of items holding the symbol.
    [[nodiscard]] std::size_t itemCount(const std::string& symbol) const;
    // The items the matched rows are written to, counted once per row (the apply button's N).
    [[nodiscard]] std::size_t itemsToApply() const;
    [[nodiscard]] std::set<std::string> itemIdsToApply() const;
    // Something to apply, and rows with warnings acknowledged.
    [[nodiscard]] bool canApply() const;

    // Writes the rules and ends done; does nothing unless confirming and canApply().
    void apply();

private:
    ScenarioStore& m_store;
    std::vector<ParsedTaxClassification> m_rows;
    std::vector<std::string> m_unmatched;
    std::map<std::string, std::vector<std::string>> m_symbolToItems;
    bool m_warningsAcknowledged = false;
};

// "3 rows parsed": the plural whatever the count.
[[nodiscard]] std::string rowsParsedText(std::size_t count);
// "1 item", "2 items".
[[nodiscard]] std::string itemCountText(std::size_t count);
// "Apply to 5 Items": the plural whatever the count.
[[nodiscard]] std::string applyButtonText(std::size_t items);
// "1 symbol applied, 0 skipped.", "3 symbols applied, 2 skipped."
[[nodiscard]] std::string appliedSummaryText(std::size_t applied, std::size_t skipped);
// "2 of 5 symbols".
[[nodiscard]] std::string symbolProgressText(std::size_t progress, std::size_t total);
// "Apply 1 symbol with warnings", "Apply 2 symbols with warnings".
[[nodiscard]] std::string applyWithWarningsText(std::size_t count);
// The whole part of a percentage and "%": 33.9 gives "33%".
[[nodiscard]] std::string wholePercentText(const Decimal& percent);

} // namespace tallyfern::csv
