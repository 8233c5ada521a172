#pragma once

// Reads the text of one bank or card statement in two stages.
//
// Parsing splits the text into rows of fields (commas, double quotes, any line break), takes the
// first row as the header and finds the date, description, amount, credit and category columns,
// first with the column detector and, when that fails and the on-device model is available, by
// asking the model. A first row that reads as a transaction in the columns found (a date and an
// amount) is kept as data under a header of blank names: some banks export no header row.
// Extraction turns the data rows under a column layout into transactions: one date pattern and
// one sign convention and decimal mark are chosen per file, a column of debit/credit markers
// ("DR"/"CR") gives each row its own direction, and rows that are not spending (card payments,
// deposits, daily cash adjustments) are left out. A row that cannot be read is left out too, but
// named: read() gives its line and the reason (StatementRowProblem).
//
// A row reads by position, as written, unless the file itself says otherwise; where two readings
// fit and the file does not decide, the row is named; a reading the file contradicts is never
// taken. The file speaks by its one decision (CsvRowShape: its width, its quotes, whether it
// groups, so that "-$1,234.50" split in two is joined again), and above all by its running
// balance (RunningBalance): where a row reads more than one way (which pieces are its
// description, its amount and its balance), the reading whose balance steps by its amount from a
// neighbouring row is taken, and a row the balance cannot settle is named or read as the
// decision reads it. No row fills both a debit and a credit. A line that holds a date and an
// amount is a transaction, never a header, and a description with a comma moves the columns of
// that line only. A file without a header row takes its columns from the order in which its
// balance steps, else from its values whole; where they stay in doubt, the user chooses them.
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

    struct DatePattern {
        std::string_view pattern;
        char separator;
    };
    // At most eight: the patterns that read a sample are kept as the bits of one byte.
    static constexpr std::array<DatePattern, 7> kDatePatterns = {{
        {"yyyy-MM-dd", '-'},
        {"yyyy/MM/dd", '/'},
        {"dd.MM.yyyy", '.'},
        {"dd/MM/yyyy", '/'},
        {"MM/dd/yyyy", '/'},
        {"M/d/yyyy", '/'},
        {"dd-MM-yyyy", '-'},
    }};
    static constexpr std::string_view kFallbackDatePattern = "MM/dd/yy";
    static constexpr std::size_t kSampleRows = 10;

    explicit CSVImporter(const Clock& clock,
                         std::shared_ptr<LanguageModel> model = defaultLanguageModel());

    // Header, complete layout (or none) and data rows; the empty result for fewer than two rows
    // or a text past the limits.
    [[nodiscard]] CSVParseResult parse(std::string_view text) const;
    // Nothing when the text is past the limits.
    [[nodiscard]] std::optional<CSVParseResult> parseWithinLimits(std::string_view text) const;

    // The transactions of the result's rows under the layout, with every row left out for a
    // reason named; nothing for an incomplete layout.
    [[nodiscard]] CSVReading read(const CSVParseResult& result, const Layout& layout) const;
    [[nodiscard]] std::vector<CSVTransaction>
    transactions(const std::vector<Row>& rows, const Layout& layout, const Row& header) const;
    [[nodiscard]] std::vector<CSVTransaction> transactions(const CSVParseResult& result) const;
    [[nodiscard]] std::vector<CSVTransaction> transactions(const CSVParseResult& result,
                                                           const Layout& layout) const;
    [[nodiscard]] std::vector<CSVTransaction> parseTransactions(std::string_view text) const;

    // The steps, exposed for tests.

    // Rows of fields; a row whose fields are all empty is dropped. Nothing past the limits.
    [[nodiscard]] static std::optional<std::vector<Row>> tokenize(std::string_view text,
                                                                  const Limits& limits = {});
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
    // Moves the header row to the front of the data rows, leaving a header of blank names.
    static void keepHeaderAsRow(CSVParseResult& result);
    [[nodiscard]] static bool negativeAmountsAreDebits(const std::vector<Row>& rows,
                                                       std::optional<std::size_t> amountColumn,
                                                       std::optional<std::size_t> creditColumn,
                                                       std::optional<std::size_t> typeColumn,
                                                       DecimalMark mark = DecimalMark::period);
    // The pattern every date of the file is read with.
    [[nodiscard]] std::string chooseDatePattern(const std::vector<Row>& rows,
                                                std::optional<std::size_t> dateColumn) const;
    [[nodiscard]] StatementDateFormat
    makeDateFormatter(const std::vector<Row>& rows, std::optional<std::size_t> dateColumn) const;
    [[nodiscard]] static std::optional<std::string_view>
    preferredDateFormat(const std::vector<std::string_view>& candidates,
                        const std::vector<std::string_view>& samples);
    [[nodiscard]] static bool isNonSpending(const std::optional<std::string>& type,
                                            std::string_view description);
    [[nodiscard]] static std::optional<std::pair<Decimal, TransactionSign>>
    parseSignedAmount(std::string_view text, bool negativeIsDebit,
                      DecimalMark mark = DecimalMark::period);
    // The magnitude of the cell, in the direction a debit/credit marker column gave its row.
    [[nodiscard]] static std::optional<std::pair<Decimal, TransactionSign>>
    parseMarkedAmount(std::string_view text, TransactionSign sign,
                      DecimalMark mark = DecimalMark::period);
    [[nodiscard]] static std::optional<std::pair<Decimal, TransactionSign>>
    parseSplitAmount(std::string_view debit, std::string_view credit,
                     DecimalMark mark = DecimalMark::period);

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
