#pragma once

// Reads the text of one bank or card statement in two stages.
//
// Parsing splits the text into rows of fields (commas, double quotes, any line break), takes the
// first row as the header and finds the date, description, amount, credit and category columns,
// first with the column detector and, when that fails and the on-device model is available, by
// asking the model; a first row that reads as a transaction under those columns is kept as data
// (some banks export no header row). Extraction turns the data rows into transactions under one
// date pattern, one decimal mark and one sign convention chosen per file, and leaves out the rows
// that are no spending (card payments, deposits, daily cash adjustments), telling their lines.
//
// A row reads by position, as written, unless the file itself says otherwise; where two readings
// fit and the file does not decide, the row is named with its line and reason (read() gives them);
// a reading the file contradicts is never taken. The file speaks once, before any row is read: its
// width, quotes and grouping (CsvRowShape) and its running balance (RunningBalance) say which
// pieces of a row are its amount, its balance and its description; a payment in its Type column,
// else the count of its signs, says which way is spending, and a column of debit/credit markers
// says it for each row. The balance never says which way is spending: a card's balance, what is
// owed, rises with its purchases, an account's with its income.
//
// Statement texts are outside input: the tokeniser (CsvTokenizer, the quoting rule the CSV
// imports share) caps the rows, the fields per row and the cells of a text (parse() then gives
// the empty result); NUL bytes are ordinary characters.
// Nothing here throws. An importer holds only its clock and model; parse() and transactions()
// may run on any thread (the model's own thread rules apply).

#include "ExpenseFinder/CSVParseResult.h"
#include "ExpenseFinder/CSVTransaction.h"
#include "ExpenseFinder/ColumnDetector.h"
#include "ExpenseFinder/LanguageModel.h"
#include "ExpenseFinder/StatementAmount.h"
#include "ExpenseFinder/StatementDateFormat.h"
#include "ExpenseFinder/StatementRowProblem.h"
#include "Platform/Clock.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyfern {

// The most a statement text may hold; past any of them it is not read.
struct CSVLimits {
    std::size_t maxRows = 1'000'000;
    std::size_t maxFieldsPerRow = 1'000;
    std::size_t maxCells = 4'000'000;
};

// The transactions of a file's data rows, the rows that could not be read, and the lines of the
// rows left out as no spending (card payments, deposits): every data row is one of the three.
struct CSVReading {
    std::vector<CSVTransaction> transactions;
    std::vector<LeftOutRow> leftOut;
    std::vector<std::size_t> notSpending;
};

class CSVImporter {
public:
    using Row = std::vector<std::string>;
    using Layout = ColumnDetector::ColumnLayout;
    using Limits = CSVLimits;

    // At most eight: the patterns that read a sample are kept as the bits of one byte.
    static constexpr std::array<std::string_view, 7> kDatePatterns = {
        "yyyy-MM-dd", "yyyy/MM/dd", "dd.MM.yyyy", "dd/MM/yyyy",
        "MM/dd/yyyy", "M/d/yyyy",   "dd-MM-yyyy"};
    static constexpr std::string_view kFallbackDatePattern = "MM/dd/yy";
    static constexpr std::size_t kSampleRows = 10;

    explicit CSVImporter(const Clock& clock,
                         std::shared_ptr<LanguageModel> model = defaultLanguageModel())
        : m_clock(&clock), m_model(model ? std::move(model) : defaultLanguageModel()) {}

    // Header, complete layout (or none) and data rows; the empty result for fewer than two rows
    // or a text past the limits.
    [[nodiscard]] CSVParseResult parse(std::string_view text) const {
        return parseWithinLimits(text).value_or(CSVParseResult{});
    }
    // Nothing when the text is past the limits.
    [[nodiscard]] std::optional<CSVParseResult> parseWithinLimits(std::string_view text) const;

    // The transactions of the result's rows under the layout, with every row left out for a
    // reason named; nothing for an incomplete layout.
    [[nodiscard]] CSVReading read(const CSVParseResult& result, const Layout& layout) const {
        return readRows(result.dataRows, result.dataOrigins, layout, result.header);
    }
    [[nodiscard]] std::vector<CSVTransaction>
    transactions(const std::vector<Row>& rows, const Layout& layout, const Row& header) const {
        return readRows(rows, {}, layout, header).transactions;
    }
    [[nodiscard]] std::vector<CSVTransaction> transactions(const CSVParseResult& result) const {
        return result.detectedLayout ? transactions(result, *result.detectedLayout)
                                     : std::vector<CSVTransaction>();
    }
    [[nodiscard]] std::vector<CSVTransaction> transactions(const CSVParseResult& result,
                                                           const Layout& layout) const {
        return transactions(result.dataRows, layout, result.header);
    }
    [[nodiscard]] std::vector<CSVTransaction> parseTransactions(std::string_view text) const {
        return transactions(parse(text));
    }

    // The steps, exposed for tests.

    // Rows of fields; a row whose fields are all empty is dropped. Nothing past the limits.
    [[nodiscard]] static std::optional<std::vector<Row>> tokenize(std::string_view text,
                                                                  const Limits& limits = {}) {
        auto tokenized = tokenizeWithOrigins(text, limits);
        return tokenized ? std::optional(std::move(tokenized->rows)) : std::nullopt;
    }
    struct TokenizedRows {
        std::vector<Row> rows;
        std::vector<CSVRowOrigin> origins; // one per row
    };
    [[nodiscard]] static std::optional<TokenizedRows>
    tokenizeWithOrigins(std::string_view text, const Limits& limits = {});
    [[nodiscard]] Layout resolveLayout(const Row& header, std::span<const Row> sampleRows) const;
    // Whether a row holds a date and an amount in the layout's columns, read the way the sample
    // rows are read; a first line that does is a transaction, not a header.
    [[nodiscard]] bool readsAsTransaction(const Row& row, const Layout& layout,
                                          std::span<const Row> sampleRows) const;
    // Moves the header row to the front of the data rows when it reads as a transaction under
    // the layout, leaving a header of blank names as wide as it; whether it did.
    bool takeHeaderAsTransaction(CSVParseResult& result, const Layout& layout) const;
    // The pattern every date of the file is read with.
    [[nodiscard]] std::string chooseDatePattern(const std::vector<Row>& rows,
                                                std::optional<std::size_t> dateColumn) const;
    [[nodiscard]] StatementDateFormat
    makeDateFormatter(const std::vector<Row>& rows, std::optional<std::size_t> dateColumn) const {
        return StatementDateFormat(chooseDatePattern(rows, dateColumn), *m_clock);
    }
    [[nodiscard]] static std::optional<std::string_view>
    preferredDateFormat(const std::vector<std::string_view>& candidates,
                        const std::vector<std::string_view>& samples);
    // A summary block above the header (a bank's opening and closing balances and its totals)
    // makes the first line no header of the rows: their header is then a later line of names
    // alone, among the first ones, wider than the first line and as wide as most rows after it.
    // Its index among `rows`; nothing where the first line is their header.
    [[nodiscard]] static std::optional<std::size_t> headerAmongRows(const std::vector<Row>& rows,
                                                                    const Row& firstLine);

private:
    // The columns of a file without a header, found on its values whole; none when its first
    // rows leave them in doubt. Whether they read its first row as a transaction.
    struct ValueLayout {
        std::optional<Layout> layout;
        bool firstRowRead = false;
    };
    [[nodiscard]] ValueLayout valueLayout(const CSVParseResult& result) const;
    // Whether the first of the result's rows holds a date that reads as the rows' dates do, and an
    // amount beside it, whole or split by its unquoted grouping commas.
    [[nodiscard]] bool holdsDateAndAmount(const CSVParseResult& result) const;
    // `origins` holds one entry per row, or none.
    [[nodiscard]] CSVReading readRows(const std::vector<Row>& rows,
                                      const std::vector<CSVRowOrigin>& origins,
                                      const Layout& layout, const Row& header) const;

    const Clock* m_clock;
    std::shared_ptr<LanguageModel> m_model;
};

} // namespace tallyfern
