// Reads arbitrary bytes the way the expense and balance-history imports read a file the user
// picks: checked as UTF-8, then parsed by both readers, and the first line split (with its quote
// and field-count issues) and read as an amount. A refused file must say why; a row must keep to
// what its reader promises.

#include "ImportFuzzText.h"

#include "Tallyfern/imports/logic/CsvText.h"
#include "Tallyfern/imports/logic/ExpenseCsvReader.h"
#include "Tallyfern/imports/logic/SnapshotCsvReader.h"

#include <cstdint>
#include <cstdlib>

using namespace tallyfern;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzzing::importText(data, size);
    if (!text) {
        return 0;
    }
    const auto expenses = csv::parseExpenseRows(*text);
    // A file is refused for its length exactly when it has more lines than the limit.
    if (!csv::fileLines(*text).has_value() != (expenses.error == csv::tooManyLinesMessage())) {
        std::abort();
    }
    for (const auto& row : expenses.rows) {
        if (row.name.empty() || row.amount.isNegative() || row.amount.isNaN()) {
            std::abort();
        }
    }
    const auto snapshots = csv::parseSnapshotRows(*text);
    for (std::size_t i = 1; i < snapshots.rows.size(); ++i) {
        if (snapshots.rows[i].day < snapshots.rows[i - 1].day ||
            snapshots.rows[i].income.isNegative() || snapshots.rows[i].expenses.isNegative()) {
            std::abort();
        }
    }
    const auto lines = csv::splitLines(*text, 4);
    const csv::CsvLine line = csv::splitCSVLine(lines.front(), 8);
    if (line.fields.empty() || line.fields.size() > 8 ||
        line.fields != csv::parseCSVLine(lines.front(), 8)) {
        std::abort();
    }
    (void)csv::lineIssues(line, 2);
    // An amount is a number as a whole: only digits, signs, "$", grouping commas, one point and
    // the parentheses of a negative can stand in a field that reads as one.
    if (const auto amount = csv::parseAmount(lines.front())) {
        const std::string field = csv::trimmed(lines.front());
        if (amount->isNaN() ||
            field.find_first_not_of("0123456789,.$+-()") != std::string::npos) {
            std::abort();
        }
    }
    return 0;
}
