#pragma once

// The columns a user picks by hand for a statement whose columns were not recognised: which one
// holds the date, the description and the amount (all three needed), and optionally a separate
// credit amount and the bank's category. A column serves one field at a time: giving it to a
// field takes it from the field that had it. The choice becomes the layout the expense finder
// reads the file with (FileParseResult::applyMapping).
//
// Column titles and sample cells come from the file and are shown as plain text: from the header
// the reader holds the rows to, which is a later line where a summary block (opening and closing
// balances, totals) stands above it, and from the rows under that header. A plain value.

#include "ExpenseFinder/ColumnDetector.h"
#include "ExpenseFinder/FileParseResult.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class StatementStagingMapping {
public:
    enum class Field : std::uint8_t { date, description, amount, credit, category };
    static constexpr std::array<Field, 5> kFields = {Field::date, Field::description, Field::amount,
                                                     Field::credit, Field::category};
    static constexpr std::size_t kSampleRows = 5;

    explicit StatementStagingMapping(const FileParseResult& result);

    // "Date", "Description", "Amount", "Credit", "Category".
    [[nodiscard]] static std::string_view title(Field field);
    [[nodiscard]] static bool isRequired(Field field);

    [[nodiscard]] const std::string& fileName() const { return m_fileName; }
    // One title per column: the name in the rows' header, or "Column N" where its cell is blank.
    [[nodiscard]] const std::vector<std::string>& columnTitles() const { return m_titles; }
    // The line of the text the column names come from where a summary block stands above it
    // (the first line is 1); nothing where the first line names the columns.
    [[nodiscard]] std::optional<std::size_t> namesLine() const { return m_namesLine; }
    // The first data rows under that header, trimmed, each as wide as the column list.
    [[nodiscard]] const std::vector<std::vector<std::string>>& sampleRows() const {
        return m_samples;
    }
    static constexpr const char* kNoRowsReason =
        "It has no rows under its header, so there are no transactions to read.";
    static constexpr const char* kTooFewColumnsReason =
        "It has fewer than three columns, so it cannot be read as a statement.";

    // Fewer than three columns cannot hold a date, a description and an amount.
    [[nodiscard]] bool canBeMapped() const { return m_titles.size() >= 3; }
    // Why no choice of columns can make the file readable, or nothing when one can: a file
    // without data rows under its header (a header alone), or with fewer than three columns.
    [[nodiscard]] std::optional<std::string> refusal() const;

    [[nodiscard]] std::optional<std::size_t> column(Field field) const;
    // A column out of range is taken as none.
    void setColumn(Field field, std::optional<std::size_t> column);
    [[nodiscard]] bool isComplete() const;
    [[nodiscard]] ColumnDetector::ColumnLayout layout() const;

private:
    std::string m_fileName;
    std::vector<std::string> m_titles;
    std::optional<std::size_t> m_namesLine;
    std::vector<std::vector<std::string>> m_samples;
    std::array<std::optional<std::size_t>, 5> m_columns{};
    bool m_hasRows = false;
};

} // namespace tallyfern
