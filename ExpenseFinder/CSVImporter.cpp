#include "ExpenseFinder/CSVImporter.h"

#include "ExpenseFinder/AITransactionParser.h"
#include "ExpenseFinder/CsvRowShape.h"
#include "ExpenseFinder/CsvTokenizer.h"
#include "ExpenseFinder/FileColumns.h"
#include "ExpenseFinder/RunningBalance.h"
#include "ExpenseFinder/TextOps.h"
#include "Platform/AmountLimit.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <tuple>
#include <unordered_map>

namespace tallyfern {
namespace {

std::optional<std::size_t> columnNamed(const CSVImporter::Row& header, std::string_view name) {
    const auto named = std::find_if(header.begin(), header.end(), [&](const std::string& cell) {
        return textops::trimmed(textops::lowercased(cell)) == name;
    });
    return named == header.end() ? std::nullopt
                                 : std::optional<std::size_t>(named - header.begin());
}

// The trimmed cell, empty past the row's end.
std::string_view cellAt(const CSVImporter::Row& row, std::size_t column) {
    return column < row.size() ? textops::trimmed(row[column]) : std::string_view();
}

// The trimmed cell, or nothing when it is empty, or the column absent or past the row's end.
std::optional<std::string> writtenCell(const CSVImporter::Row& row,
                                       std::optional<std::size_t> column) {
    const std::string_view text = column ? cellAt(row, *column) : std::string_view();
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// A date with a slash or a dash between its parts ("12.50" looks like a date to the detector).
bool looksLikeDateCell(std::string_view cell) {
    const std::string_view text = textops::trimmed(cell);
    return ColumnDetector::looksLikeDate(text) &&
           text.find_first_of("/-", 1) != std::string_view::npos;
}

// Digits led by zero ("007"): a code, no figure.
bool isCode(std::string_view cell) {
    const std::string_view text = textops::trimmed(cell);
    return text.size() > 1 && text.front() == '0' &&
           std::all_of(text.begin(), text.end(), textops::isDigit);
}

const std::vector<std::size_t> kNoFields;

// The columns of a layout that hold amounts: the amount's, and the credit's where it has one.
std::vector<std::size_t> amountColumnsOf(const CSVImporter::Layout& layout) {
    std::vector<std::size_t> columns{*layout.amountColumn};
    if (layout.creditColumn) {
        columns.push_back(*layout.creditColumn);
    }
    return columns;
}

// The first rows, which show how a file writes its values.
std::span<const CSVImporter::Row> samplesOf(const std::vector<CSVImporter::Row>& rows) {
    return std::span(rows).first(std::min(rows.size(), CSVImporter::kSampleRows));
}

// The fields of row `index` its quotes kept whole; none for a row without an origin.
const std::vector<std::size_t>& quotedIn(const std::vector<CSVRowOrigin>& origins,
                                         std::size_t index) {
    return index < origins.size() ? origins[index].quotedFields : kNoFields;
}

RunningBalance::QuotedFields quotedFields(const std::vector<CSVRowOrigin>& origins) {
    RunningBalance::QuotedFields quoted;
    quoted.reserve(origins.size());
    for (const CSVRowOrigin& origin : origins) {
        quoted.push_back(&origin.quotedFields);
    }
    return quoted;
}

// The direction a figure's own mark after it gives ("54.20 DR", "$12.00CR"), as a marker column's
// would.
std::optional<TransactionSign> markAfter(std::string_view cell) {
    const std::string_view text = textops::trimmed(cell);
    const std::size_t last = text.find_last_of("0123456789");
    if (last == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string tail = textops::lowercased(textops::trimmed(text.substr(last + 1)));
    return tail == "dr"   ? std::optional(TransactionSign::debit)
           : tail == "cr" ? std::optional(TransactionSign::credit)
                          : std::nullopt;
}

// The sign a cell writes its figure with, whether the reader reads it or not: a minus or
// parentheses before its digits (a piece of a grouped amount, "-$1", too), or a minus, a closing
// parenthesis or DR after them, are money the other way (true) from a figure marked CR (false);
// nothing for a figure written without one.
std::optional<bool> writtenSign(std::string_view cell) {
    const std::string_view text = textops::trimmed(cell);
    const std::size_t first = text.find_first_of("0123456789");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view tail =
        textops::trimmed(text.substr(text.find_last_of("0123456789") + 1));
    if (text.substr(0, first).find_first_of("-(") != std::string_view::npos ||
        tail.starts_with('-') || tail == ")") {
        return true;
    }
    const auto mark = markAfter(text);
    return mark ? std::optional(*mark == TransactionSign::debit) : std::nullopt;
}

// How a running balance may step from one row to the next: by the later row's amount, plus or
// minus, or, in a file that lists its newest row first, by the earlier row's, minus or plus. A
// file keeps one way throughout.
constexpr unsigned kEveryStep = 0b1111;

// The ways the value of the column `balance` steps from row `earlier` to row `later` by the
// amounts of the column `amount`; nothing when either row shows no balance.
std::optional<unsigned> balanceStep(const CSVImporter::Row& earlier, const CSVImporter::Row& later,
                                    std::size_t amount, std::size_t balance) {
    const auto before = StatementAmount::read(cellAt(earlier, balance));
    const auto after = StatementAmount::read(cellAt(later, balance));
    if (!before || !after) {
        return std::nullopt;
    }
    const Decimal step = *after - *before;
    const auto laterAmount = StatementAmount::read(cellAt(later, amount));
    const auto earlierAmount = StatementAmount::read(cellAt(earlier, amount));
    return (laterAmount && step == *laterAmount ? 0b0001u : 0u) |
           (laterAmount && step == -*laterAmount ? 0b0010u : 0u) |
           (earlierAmount && step == -*earlierAmount ? 0b0100u : 0u) |
           (earlierAmount && step == *earlierAmount ? 0b1000u : 0u);
}

// The ways the values of `balance` run as the balance of the amounts of `amount` over every two
// neighbouring rows that both show one (rows `skipped` are none); nothing when no two do.
template <typename Rows>
std::optional<unsigned> balanceSteps(const Rows& rows, std::size_t amount, std::size_t balance,
                                     const std::vector<bool>& skipped = {}) {
    const auto skip = [&](std::size_t index) { return index < skipped.size() && skipped[index]; };
    std::optional<unsigned> ways;
    for (std::size_t index = 1; index < rows.size(); ++index) {
        if (skip(index - 1) || skip(index)) {
            continue;
        }
        if (const auto step = balanceStep(rows[index - 1], rows[index], amount, balance)) {
            ways = ways.value_or(kEveryStep) & *step;
        }
    }
    return ways;
}

// The rows as the shared row rule sees them, each with what its quotes did.
std::vector<CsvRowView> rowViews(const std::vector<CSVImporter::Row>& rows,
                                 const std::vector<CSVRowOrigin>& origins) {
    std::vector<CsvRowView> views;
    views.reserve(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const CSVRowOrigin* origin = index < origins.size() ? &origins[index] : nullptr;
        views.push_back({rows[index], origin ? CsvQuotes{origin->strayQuote, origin->unclosedQuote,
                                                         origin->quotedFields}
                                             : CsvQuotes{}});
    }
    return views;
}

// A description with a comma moves the columns of its own line only: the words an unquoted comma
// and a space parted ("ACME" and " INC", "TACO" and " 007": digits led by zero are a code, no
// figure) are one text again, so that the line's columns line up with the other rows'. A file that
// writes a space after every comma (its numbers too) parts its values so, and keeps them apart.
bool partsTexts(const std::vector<CSVImporter::Row>& rows) {
    for (const CSVImporter::Row& row : rows) {
        for (std::size_t at = 1; at < row.size(); ++at) {
            if (row[at].starts_with(' ') && !isCode(row[at]) &&
                StatementAmount::read(textops::trimmed(row[at]))) {
                return false;
            }
        }
    }
    return true;
}

// Whether the unquoted comma before field `at` parted the words of one text.
bool partedText(const CSVImporter::Row& row, const std::vector<std::size_t>& quoted,
                std::size_t at) {
    const auto loose = [&](std::size_t field) {
        return !std::binary_search(quoted.begin(), quoted.end(), field);
    };
    return loose(at - 1) && loose(at) && row[at].starts_with(' ') &&
           textops::containsLetter(row[at - 1]) &&
           (textops::containsLetter(row[at]) || isCode(row[at])) && !looksLikeDateCell(row[at - 1]);
}

// The rows with the words of each text a comma parted one text again; nothing, and no row copied,
// where no row has any.
std::optional<std::pair<std::vector<CSVImporter::Row>, std::vector<CSVRowOrigin>>>
withSplitTextsJoined(const std::vector<CSVImporter::Row>& rows,
                     const std::vector<CSVRowOrigin>& origins) {
    if (!partsTexts(rows)) {
        return std::nullopt;
    }
    std::optional<std::pair<std::vector<CSVImporter::Row>, std::vector<CSVRowOrigin>>> joined;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        for (std::size_t at = 1; at < (joined ? joined->first : rows)[index].size();) {
            if (!partedText((joined ? joined->first : rows)[index],
                            quotedIn(joined ? joined->second : origins, index), at)) {
                ++at;
                continue;
            }
            if (!joined) {
                joined.emplace(rows, origins);
            }
            CSVImporter::Row& row = joined->first[index];
            row[at - 1] += "," + row[at];
            row.erase(row.begin() + static_cast<std::ptrdiff_t>(at));
            if (index < joined->second.size()) {
                for (std::size_t& field : joined->second[index].quotedFields) {
                    field -= field > at ? 1 : 0;
                }
            }
        }
    }
    return joined;
}

// Moves the header row to the front of the data rows, leaving a header of blank names.
void keepHeaderAsRow(CSVParseResult& result) {
    // Origins are one per row or none at all.
    if (!result.dataOrigins.empty() || result.dataRows.empty()) {
        result.dataOrigins.insert(result.dataOrigins.begin(), result.headerOrigin);
    }
    result.dataRows.insert(result.dataRows.begin(), std::move(result.header));
    result.header = CSVImporter::Row(result.dataRows.front().size());
    result.headerOrigin = {};
}

} // namespace

CSVImporter::CSVImporter(const Clock& clock, std::shared_ptr<LanguageModel> model)
    : m_clock(&clock), m_model(model ? std::move(model) : defaultLanguageModel()) {}

std::optional<CSVImporter::TokenizedRows> CSVImporter::tokenizeWithOrigins(std::string_view text,
                                                                           const Limits& limits) {
    TokenizedRows tokenized;
    std::size_t cells = 0;
    // One field past the limit tells a row that is too wide from one that just fits.
    CsvTokenizer tokenizer(text, std::min(limits.maxFieldsPerRow, SIZE_MAX - 1) + 1);
    while (!tokenizer.atEnd()) {
        CsvRecord record = tokenizer.next();
        if (record.fields.size() > limits.maxFieldsPerRow) {
            return std::nullopt;
        }
        if (std::all_of(record.fields.begin(), record.fields.end(),
                        [](const std::string& field) { return field.empty(); })) {
            continue;
        }
        cells += record.fields.size();
        if (tokenized.rows.size() >= limits.maxRows || cells > limits.maxCells) {
            return std::nullopt;
        }
        tokenized.origins.push_back({tokenizer.lineNumber(), record.strayQuote,
                                     record.unclosedQuote, std::move(record.quotedFields)});
        // A statement may hold a million rows: each keeps no room past its fields.
        record.fields.shrink_to_fit();
        tokenized.rows.push_back(std::move(record.fields));
    }
    return tokenized;
}

std::optional<std::vector<CSVImporter::Row>> CSVImporter::tokenize(std::string_view text,
                                                                   const Limits& limits) {
    if (auto tokenized = tokenizeWithOrigins(text, limits)) {
        return std::move(tokenized->rows);
    }
    return std::nullopt;
}

std::optional<CSVParseResult> CSVImporter::parseWithinLimits(std::string_view text) const {
    auto tokenized = tokenizeWithOrigins(text);
    if (!tokenized) {
        return std::nullopt;
    }
    auto& rows = tokenized->rows;
    CSVParseResult result;
    if (rows.size() < 2) {
        return result;
    }
    result.header = std::move(rows.front());
    result.headerOrigin = tokenized->origins.front();
    result.dataRows.assign(std::make_move_iterator(rows.begin() + 1),
                           std::make_move_iterator(rows.end()));
    result.dataOrigins.assign(tokenized->origins.begin() + 1, tokenized->origins.end());
    const Layout layout = FileColumns::creditAsWritten(
        result.dataRows, result.header,
        FileColumns::moneyColumns(result.header, result.dataRows,
                                  resolveLayout(result.header, samplesOf(result.dataRows))));
    if (layout.isComplete()) {
        result.detectedLayout = layout;
        if (takeHeaderAsTransaction(result, layout)) {
            result.detectedLayout = valueLayout(result).layout;
            return result;
        }
    }
    // A first row of values whose amounts' pieces misled the columns found: they are found
    // again on its values whole.
    if (std::any_of(result.header.begin(), result.header.end(), looksLikeDateCell)) {
        CSVParseResult headerless = result;
        keepHeaderAsRow(headerless);
        // Read as values, it is a transaction: its columns are those found, or the user's. So is
        // a first line that holds an amount beside a date that reads as the file's dates do,
        // whatever columns its pieces leave to the detector: where its own fields leave the
        // columns in doubt ("ACME, INC"), it takes those the rows after it show on their values,
        // and is read under them or named.
        const ValueLayout found = valueLayout(headerless);
        if (found.firstRowRead || holdsDateAndAmount(headerless)) {
            const ValueLayout taken = found.firstRowRead ? found : valueLayout(result);
            headerless.detectedLayout = taken.firstRowRead ? taken.layout : std::nullopt;
            return headerless;
        }
    }
    return result;
}

bool CSVImporter::holdsDateAndAmount(const CSVParseResult& result) const {
    const std::vector<Row>& rows = result.dataRows;
    const Row& first = rows.front();
    const auto date = std::find_if(first.begin(), first.end(), looksLikeDateCell);
    if (date == first.end() ||
        !makeDateFormatter(rows, static_cast<std::size_t>(date - first.begin()))
             .read(textops::trimmed(*date))) {
        return false;
    }
    // An amount whole, or one an unquoted comma split ("($88" and "676.36)").
    for (std::size_t at = 0; at < first.size(); ++at) {
        const std::string_view text = textops::trimmed(first[at]);
        const auto start = CsvRowShape::amountStart(first, at, quotedIn(result.dataOrigins, 0));
        if ((!looksLikeDateCell(text) && StatementAmount::read(text)) ||
            (start && StatementAmount::read(textops::trimmed(
                          CsvRowShape::joinedPieces(first, *start, at - *start + 1))))) {
            return true;
        }
    }
    return false;
}

// Whether the amount column of a file without a header is the running balance of another column's
// figures: they are its steps, and it is none of theirs. The columns are then the user's.
bool balanceOfAnother(const std::vector<CSVImporter::Row>& rows,
                      const CSVImporter::Layout& layout) {
    const std::size_t amount = *layout.amountColumn;
    for (std::size_t column = 0; column < CSVImporter::Limits{}.maxFieldsPerRow; ++column) {
        if (column != *layout.dateColumn && column != *layout.descriptionColumn &&
            column != amount && balanceSteps(rows, column, amount).value_or(0) != 0 &&
            balanceSteps(rows, amount, column).value_or(0) == 0) {
            return true;
        }
    }
    return false;
}

// The columns of a statement as its rows' readings fill them, decided here for every reading of a
// file: the layout's date, description, amount and credit, and the file's column of debit/credit
// markers (a "Debit" column the detector took for a category is theirs) among or after them, which
// holds words, no figures. A header names its balance among its named columns (`namedWidth`);
// without one, the columns after those read may be left off, and the balance stands right after
// them and the markers.
StatementColumns statementColumns(const CSVImporter::Layout& layout,
                                  const std::optional<FileColumns::Found>& markers,
                                  std::optional<std::size_t> namedWidth,
                                  std::vector<std::size_t> words = {}) {
    StatementColumns columns;
    columns.words = std::move(words);
    columns.date = *layout.dateColumn;
    columns.description = *layout.descriptionColumn;
    columns.amount = *layout.amountColumn;
    columns.credit = layout.creditColumn;
    columns.required = std::max({columns.date, columns.description, columns.amount}) + 1;
    columns.width = std::max({columns.required, namedWidth.value_or(0),
                              namedWidth ? 0 : layout.creditColumn.value_or(0) + 1});
    columns.values = namedWidth ? columns.width : columns.required;
    const std::size_t at = markers ? markers->column : SIZE_MAX;
    if (at < columns.width + (namedWidth ? 0 : 1) && at != columns.date &&
        at != columns.description && at != columns.amount && at != columns.credit) {
        columns.words.insert(std::upper_bound(columns.words.begin(), columns.words.end(), at), at);
        columns.marker = at;
        columns.markerSigns = markers->bothWays;
    }
    if (!namedWidth) {
        columns.balance = columns.width + (columns.marker == columns.width ? 1 : 0);
        columns.width = columns.balance + 1;
    }
    return columns;
}

// The first debit/credit marker a row writes after its date.
std::optional<TransactionSign> markerIn(const CSVImporter::Row& row) {
    for (std::size_t at = 1; at < row.size(); ++at) {
        if (const auto marker = StatementAmount::markerSign(row[at])) {
            return marker;
        }
    }
    return std::nullopt;
}

// The width of the narrowest row that writes a marker, SIZE_MAX where none does.
template <typename Rows> std::size_t narrowestMarked(const Rows& rows) {
    std::size_t narrowest = SIZE_MAX;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (markerIn(rows[index])) {
            narrowest = std::min(narrowest, rows[index].size());
        }
    }
    return narrowest;
}

// The columns of a file without a header where a running balance shows them: the date first,
// the description and the amount after it in one order or the other, with a column of debit/credit
// markers among them where every row writes one, then the balance. The order whose readings step
// the balance between most neighbouring rows that show one (one at least), and more often than
// every other order; none where none does. Whether it reads the first row too.
std::optional<std::pair<CSVImporter::Layout, bool>>
balanceLayout(const std::vector<CSVImporter::Row>& rows, const std::vector<CSVRowOrigin>& origins) {
    if (rows.size() < 3 || !std::all_of(rows.begin(), rows.end(), [](const CSVImporter::Row& row) {
            return !row.empty() && looksLikeDateCell(row.front());
        })) {
        return std::nullopt;
    }
    const RunningBalance::QuotedFields quoted = quotedFields(origins);
    // A file whose every row writes a debit/credit marker is weighed with them as a column of words
    // first, in any order among the description and the amount ("1,615.01,DR,RENT",
    // "AIRFARE,DR,891.66"). A row without one has no say where it is narrower than every row with
    // one (a closing balance's line, a short one: the reader names it), or holds no figure before
    // its last field (no amount).
    std::array<bool, 2> directions{}; // debits, credits
    std::size_t marked = 0;
    for (const CSVImporter::Row& row : rows) {
        if (const auto marker = markerIn(row)) {
            directions[*marker == TransactionSign::credit] = true;
            ++marked;
        }
    }
    const std::size_t narrowest = narrowestMarked(rows);
    const bool markers = std::all_of(rows.begin(), rows.end(), [&](const CSVImporter::Row& row) {
        return markerIn(row) || row.size() < narrowest ||
               std::none_of(row.begin() + 1, row.end() - 1, [](const std::string& cell) {
                   return StatementAmount::read(textops::trimmed(cell)).has_value();
               });
    });
    struct Order {
        std::size_t description, amount;
        std::optional<std::size_t> marker;
    };
    const auto columnsOf = [&](const Order& order) {
        const auto markers =
            order.marker
                ? std::optional(FileColumns::Found{*order.marker, directions[0] && directions[1]})
                : std::nullopt;
        return statementColumns({0, order.description, order.amount, std::nullopt, std::nullopt},
                                markers, std::nullopt);
    };
    // A balance that steps in no order (each day's closing balance) tells nothing of them: then
    // the order in which every row with a say reads some way, balances beside, and none of the
    // others; where every row writes a marker, the others may read some rows, a description taking
    // the marker and what follows it, but not every row.
    const auto runs = [](const RunningBalance::Fit& fit) {
        return fit.steps > 0 && 2 * fit.steps > fit.checked;
    };
    const auto better = [&](const RunningBalance::Fit& fit, const RunningBalance::Fit& other,
                            bool marked, std::size_t voters) {
        return runs(fit) ? !runs(other) || fit.steps > other.steps
                         : !runs(other) && fit.read >= voters && fit.checked > 0 &&
                               other.read < (marked ? fit.read : 1);
    };
    // The one order of `orders` better than each of the others, or none.
    const auto bestOf = [&](const std::vector<Order>& orders,
                            std::size_t voters) -> std::optional<Order> {
        std::vector<RunningBalance::Fit> fits;
        for (const Order& order : orders) {
            fits.push_back(RunningBalance::fit(rows, quoted, columnsOf(order)));
        }
        for (std::size_t choice = 0; choice < orders.size(); ++choice) {
            bool best = true;
            for (std::size_t other = 0; other < orders.size() && best; ++other) {
                best = other == choice ||
                       better(fits[choice], fits[other], orders[0].marker.has_value(), voters);
            }
            if (best) {
                return orders[choice];
            }
        }
        return std::nullopt;
    };
    std::optional<Order> best;
    if (markers && narrowest < SIZE_MAX) {
        best = bestOf({{1, 2, 3}, {3, 1, 2}, {2, 1, 3}, {1, 3, 2}, {3, 2, 1}, {2, 3, 1}}, marked);
    }
    if (!best) {
        best = bestOf({{1, 2, std::nullopt}, {2, 1, std::nullopt}}, rows.size());
    }
    if (!best) {
        return std::nullopt;
    }
    const CSVImporter::Layout layout{0, best->description, best->amount, std::nullopt,
                                     std::nullopt};
    // Where the balance steps in no order, the amount taken may be another column's balance: the
    // user then chooses the columns.
    if (!runs(RunningBalance::fit(rows, quoted, columnsOf(*best))) &&
        balanceOfAnother(rows, layout)) {
        return std::nullopt;
    }
    const auto first =
        RunningBalance::readings(rows.front(), quotedIn(origins, 0), columnsOf(*best));
    return std::pair{layout, first && !first->empty()};
}

// A file without a header has its columns found again on its first rows as its decision reads
// them, each amount whole: the pieces of a split amount look like amounts of a column of their
// own. A layout that no longer reads the first row, or leaves an earlier column of amounts
// beside the one it takes, leaves the columns to the user.
CSVImporter::ValueLayout CSVImporter::valueLayout(const CSVParseResult& result) const {
    const auto sampled = std::min(std::ssize(result.dataRows), std::ptrdiff_t{kSampleRows});
    std::vector<Row> samples(result.dataRows.begin(), result.dataRows.begin() + sampled);
    std::vector<CSVRowOrigin> origins(result.dataOrigins.begin(),
                                      result.dataOrigins.begin() +
                                          std::min(sampled, std::ssize(result.dataOrigins)));
    if (auto joined = withSplitTextsJoined(samples, origins)) {
        std::tie(samples, origins) = std::move(*joined);
    }
    // A running balance shows the columns: where the rows' readings step it under one order of
    // the description and the amount, those are the columns.
    if (const auto stepped = balanceLayout(samples, origins)) {
        return {stepped->first, stepped->second};
    }
    // Every column without a word or a date may hold an amount.
    std::vector<bool> worded;
    for (const Row& row : samples) {
        worded.resize(std::max(worded.size(), row.size()));
        for (std::size_t column = 0; column < row.size(); ++column) {
            worded[column] = worded[column] || textops::containsLetter(row[column]) ||
                             looksLikeDateCell(row[column]);
        }
    }
    CsvColumns columns;
    for (std::size_t column = 0; column < worded.size(); ++column) {
        if (!worded[column]) {
            columns.amountColumns.push_back(column);
        }
    }
    const std::vector<CsvRowView> views = rowViews(samples, origins);
    const CsvRowShape shape(columns, views);
    // A row that reads two ways is no sample; the first row stays, as the transaction it is.
    std::vector<Row> read;
    std::size_t readWidth = 0;
    for (std::size_t index = 0; index < samples.size(); ++index) {
        CsvRowAlignment alignment = shape.align(samples[index], views[index].quotes);
        if (alignment.fit == CsvRowFit::ambiguousAmount && index > 0) {
            continue;
        }
        read.push_back(alignment.fit == CsvRowFit::regrouped ? std::move(alignment.joinedFields)
                                                             : samples[index]);
        // The detector's pattern takes one sign or "$" before the digits: an amount it does not
        // know ("-$4.50", "$-4.50", "($4.50)") is shown to it as the number it is.
        for (std::string& cell : read.back()) {
            const std::string_view text = textops::trimmed(cell);
            const auto value = StatementAmount::read(text);
            if (value && !textops::containsLetter(cell) && !ColumnDetector::looksLikeAmount(text)) {
                cell = value->toString();
            }
        }
        readWidth = std::max(readWidth, read.back().size());
    }
    // The first row is a transaction: the rows after it are the samples, as in any file.
    const Layout layout = FileColumns::moneyColumns(
        Row(readWidth), read,
        ColumnDetector::detect(Row(readWidth),
                               std::span<const Row>(read).subspan(read.empty() ? 0 : 1)));
    if (!layout.isComplete() || read.empty() ||
        !readsAsTransaction(read.front(), layout, std::span<const Row>(read))) {
        return {};
    }
    // A column of amounts before the one taken, or of the first pieces of amounts the file left
    // split ("($765" of "($765,977.95)"), may be the amount, and the later one its running
    // balance.
    for (std::size_t column = 0; column < *layout.amountColumn; ++column) {
        const bool taken = column == *layout.dateColumn || column == *layout.descriptionColumn;
        const auto amounts = [&](const Row& row) {
            const std::string_view cell = cellAt(row, column);
            return cell.empty() || StatementAmount::read(cell).has_value() ||
                   CsvRowShape::amountStart(row, column + 1) == column;
        };
        const bool written = std::any_of(
            read.begin(), read.end(), [&](const Row& row) { return !cellAt(row, column).empty(); });
        if (!taken && written && std::all_of(read.begin(), read.end(), amounts) &&
            !FileColumns::holdsIdentifiers(read, column)) {
            return {std::nullopt, true};
        }
    }
    return {balanceOfAnother(read, layout) ? std::nullopt : std::optional(layout), true};
}

// A file without a header row: its first line is its first transaction, and its columns have no
// names.
bool CSVImporter::takeHeaderAsTransaction(CSVParseResult& result, const Layout& layout) const {
    if (result.header.empty() ||
        !readsAsTransaction(result.header, layout, samplesOf(result.dataRows))) {
        return false;
    }
    keepHeaderAsRow(result);
    return true;
}

bool CSVImporter::readsAsTransaction(const Row& row, const Layout& layout,
                                     std::span<const Row> sampleRows) const {
    if (!layout.isComplete() || *layout.dateColumn >= row.size() ||
        *layout.amountColumn >= row.size()) {
        return false;
    }
    const std::string_view dateText = textops::trimmed(row[*layout.dateColumn]);
    // Most first lines are headers; the cheap shape test spares them the date formatters.
    if (!ColumnDetector::looksLikeDate(dateText)) {
        return false;
    }
    const std::vector<Row> samples(sampleRows.begin(), sampleRows.end());
    if (!makeDateFormatter(samples, layout.dateColumn).read(dateText)) {
        return false;
    }
    const std::vector<std::size_t> amountColumns = amountColumnsOf(layout);
    const DecimalMark mark = StatementAmount::decimalMarkOf(samples, amountColumns);
    return std::any_of(amountColumns.begin(), amountColumns.end(), [&](std::size_t column) {
        return StatementAmount::read(cellAt(row, column), mark).has_value();
    });
}

CSVParseResult CSVImporter::parse(std::string_view text) const {
    return parseWithinLimits(text).value_or(CSVParseResult{});
}

CSVImporter::Layout CSVImporter::resolveLayout(const Row& header,
                                               std::span<const Row> sampleRows) const {
    const Layout detected = ColumnDetector::detect(header, sampleRows);
    if (detected.isComplete() || !m_model->isAvailable()) {
        return detected;
    }
    try {
        const Layout answered = AITransactionParser(*m_model).mapColumns(header, {});
        return answered.isComplete() ? answered : detected;
    } catch (const std::exception&) {
        return detected;
    }
}

namespace {

// Transaction types whose amount sign reveals the file's convention.
bool isPaymentType(std::string_view cell) {
    const std::string lowered = textops::lowercased(cell);
    const std::string_view type = textops::trimmed(lowered);
    return type == "payment" || type == "credit" || type == "return";
}

// A card's payment, an incoming deposit or a daily cash adjustment: no spending.
bool isNonSpending(const std::optional<std::string>& type, std::string_view description) {
    if (type && textops::lowercased(*type) == "payment") {
        return true;
    }
    const std::string lowered = textops::lowercased(description);
    return lowered.starts_with("ach deposit") || lowered.starts_with("automatic payment") ||
           lowered == "daily cash adjustment";
}

// Why the row's fields cannot be taken column by column, or nothing when they can.
std::optional<StatementRowProblem> shapeProblem(const CSVImporter::Row& row,
                                                const CSVRowOrigin& origin, CsvRowFit fit,
                                                std::size_t neededWidth) {
    if (fit == CsvRowFit::ambiguousAmount) {
        return StatementRowProblem::ambiguousAmount;
    }
    const bool tooMany = fit == CsvRowFit::extraValues;
    if (!tooMany && row.size() >= neededWidth) {
        return std::nullopt;
    }
    if (origin.unclosedQuote) {
        return StatementRowProblem::unclosedQuote;
    }
    if (origin.strayQuote) {
        return StatementRowProblem::strayQuote;
    }
    return tooMany ? StatementRowProblem::tooManyFields : StatementRowProblem::tooFewFields;
}

// The rows as a file's decision lines them up: as written, but for those whose amount's pieces it
// joined, which alone are kept apart (a statement may hold a million rows).
class AlignedRows {
public:
    explicit AlignedRows(const std::vector<CSVImporter::Row>& written) : m_written(&written) {}

    const CSVImporter::Row& operator[](std::size_t index) const {
        const auto found = std::lower_bound(
            m_joined.begin(), m_joined.end(), index,
            [](const auto& joined, std::size_t row) { return joined.first < row; });
        return found != m_joined.end() && found->first == index ? found->second
                                                                : (*m_written)[index];
    }
    [[nodiscard]] std::size_t size() const { return m_written->size(); }
    // Rows are joined in their order.
    void join(std::size_t index, CSVImporter::Row fields) {
        m_joined.emplace_back(index, std::move(fields));
    }
    // The rows joined, for good.
    [[nodiscard]] std::vector<std::pair<std::size_t, CSVImporter::Row>> takeJoined() {
        return std::move(m_joined);
    }

private:
    const std::vector<CSVImporter::Row>* m_written;
    std::vector<std::pair<std::size_t, CSVImporter::Row>> m_joined;
};

// The rows lined up with the header's columns (CsvRowShape), with each row's fit and the fields a
// row needs.
struct RowAlignment {
    explicit RowAlignment(const std::vector<CSVImporter::Row>& rows) : aligned(rows) {}

    AlignedRows aligned;
    std::vector<CsvRowFit> fits;
    std::size_t neededWidth = 0;
    // Whether the file lets a figure's pieces join: it quotes no grouped amount, and writes none
    // of 1,000 or more whole unless a cell of it cannot stand as written.
    bool joins = false;
    // Whether it quotes its grouped amounts, as spreadsheets quote every value with a comma.
    bool quoted = false;
    // Whether a description's comma stands bare in some row ("ACME, INC"): such a file does not
    // quote every value that holds a comma, whatever it does with its amounts.
    bool bareTexts = false;
    // Sorted: the columns besides the description that hold a text (a memo) or a word (a
    // category, a type), and those besides the date, description and amounts that a transaction
    // takes a value from.
    std::vector<std::size_t> texts;
    std::vector<std::size_t> words;
    std::vector<std::size_t> taken;
};

// Whether a header names the file's columns: a header of blank names, or a first row holding a
// date where the names would be (a transaction its unquoted commas kept from reading), says
// nothing of them.
bool namesColumns(const CSVImporter::Row& header, const CSVImporter::Layout& layout) {
    const std::size_t dateColumn = *layout.dateColumn;
    return !std::all_of(header.begin(), header.end(), textops::isBlank) &&
           !(dateColumn < header.size() &&
             ColumnDetector::looksLikeDate(textops::trimmed(header[dateColumn])));
}

// `wordColumns`: the columns the header names a type or a purchaser, which hold words.
RowAlignment alignRows(const std::vector<CSVImporter::Row>& rows,
                       const std::vector<CSVRowOrigin>& origins, const CSVImporter::Row& header,
                       const CSVImporter::Layout& layout,
                       const std::vector<std::optional<std::size_t>>& wordColumns) {
    RowAlignment alignment(rows);
    CsvColumns columns;
    columns.requiredFields =
        std::max({*layout.dateColumn, *layout.descriptionColumn, *layout.amountColumn}) + 1;
    columns.amountColumns = amountColumnsOf(layout);
    if (!layout.creditColumn) {
        columns.neededAmounts = {*layout.amountColumn};
    }
    columns.textColumns = {*layout.descriptionColumn};
    // A column the header names as a text (a memo, a reference) holds words and codes ("007").
    for (std::size_t column = 0; column < header.size(); ++column) {
        const std::string lowered = textops::lowercased(header[column]);
        if (column != *layout.amountColumn && column != layout.creditColumn &&
            ColumnDetector::descriptionHeaderScore(textops::trimmed(lowered)) > 0) {
            columns.textColumns.push_back(column);
        }
    }
    columns.namesExtraValues = true;
    // The columns a transaction takes a value from; a row whose readings differ only elsewhere
    // (a balance) reads the same every way. A column that holds a "DR"/"CR" marker anywhere may
    // give the rows their direction.
    columns.readColumns = {*layout.dateColumn, *layout.descriptionColumn, *layout.amountColumn};
    for (const auto& column : {layout.creditColumn, layout.categoryColumn}) {
        if (column) {
            columns.readColumns.push_back(*column);
        }
    }
    for (const auto& column : wordColumns) {
        if (column) {
            columns.readColumns.push_back(*column);
            alignment.words.push_back(*column);
        }
    }
    for (const CSVImporter::Row& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            if (StatementAmount::markerSign(row[column]) &&
                std::find(columns.readColumns.begin(), columns.readColumns.end(), column) ==
                    columns.readColumns.end()) {
                columns.readColumns.push_back(column);
            }
        }
    }
    // A file without a header row has one of blank names, as wide as its first row: its width is
    // its rows'.
    if (namesColumns(header, layout)) {
        // The header's named columns are the width; a row needs those the layout reads, so a
        // balance may be left off.
        CsvHeaderWidth width = CsvHeaderWidth::of(header);
        width.named = std::max(width.named, columns.requiredFields);
        columns.header = width;
    }
    const std::vector<CsvRowView> views = rowViews(rows, origins);
    const CsvRowShape shape(columns, views);
    alignment.neededWidth = columns.requiredFields;
    const auto sortedOthers = [&](std::vector<std::size_t> found) {
        std::erase_if(found, [&](std::size_t column) {
            return column == *layout.dateColumn || column == *layout.descriptionColumn ||
                   column == *layout.amountColumn || column == layout.creditColumn;
        });
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    };
    alignment.taken = sortedOthers(columns.readColumns);
    // A column the header names a category holds words; one found a category by its values alone
    // may be a memo.
    std::vector<std::size_t> texts = columns.textColumns;
    if (layout.categoryColumn) {
        const bool named = *layout.categoryColumn < header.size() &&
                           ColumnDetector::categoryHeaderScore(textops::trimmed(
                               textops::lowercased(header[*layout.categoryColumn]))) > 0;
        (named ? alignment.words : texts).push_back(*layout.categoryColumn);
    }
    alignment.words = sortedOthers(std::move(alignment.words));
    alignment.texts = sortedOthers(std::move(texts));
    const CsvFileDecision& decision = shape.decision();
    alignment.quoted = decision.quoted;
    alignment.joins = !decision.quoted && !decision.joinable.empty() &&
                      (!decision.ungrouped || decision.unstandable);
    alignment.fits.reserve(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        CsvRowAlignment row = shape.align(rows[index], views[index].quotes);
        if (row.fit == CsvRowFit::regrouped) {
            alignment.aligned.join(index, std::move(row.joinedFields));
        }
        alignment.fits.push_back(row.fit);
    }
    return alignment;
}

// The columns a running balance weighs the rows' readings in (statementColumns), with what the
// file's decision says of them; nothing where its header names no balance column.
std::optional<StatementColumns> balanceColumns(const CSVImporter::Row& header,
                                               const CSVImporter::Layout& layout,
                                               const RowAlignment& alignment,
                                               const std::optional<FileColumns::Found>& markers) {
    const bool headed = namesColumns(header, layout);
    StatementColumns columns = statementColumns(
        layout, markers, headed ? std::optional(CsvHeaderWidth::of(header).named) : std::nullopt,
        alignment.words);
    columns.joins = alignment.joins;
    columns.quoted = alignment.quoted && !alignment.bareTexts;
    columns.bare = !layout.creditColumn && !columns.marker;
    for (std::size_t index = 0; index < alignment.aligned.size() && columns.bare; ++index) {
        columns.bare = !writtenSign(cellAt(alignment.aligned[index], columns.amount));
    }
    columns.texts = alignment.texts;
    columns.taken = alignment.taken;
    if (!headed) {
        return columns;
    }
    const auto balance = FileColumns::balanceColumn(header, columns.width, [&](std::size_t column) {
        return column == columns.date || column == columns.description ||
               column == columns.amount || column == layout.creditColumn ||
               column == layout.categoryColumn;
    });
    if (!balance) {
        return std::nullopt;
    }
    columns.balance = *balance;
    return columns;
}

// What the file's running balance says of each row (RunningBalance); every row is kept as the
// file's decision reads it where the file has none.
std::vector<RunningBalance::Verdict>
balanceVerdicts(const std::vector<CSVImporter::Row>& rows, const std::vector<CSVRowOrigin>& origins,
                const std::vector<RunningBalance::Decided>& decided,
                const std::optional<StatementColumns>& columns) {
    if (!columns) {
        return std::vector<RunningBalance::Verdict>(rows.size());
    }
    std::vector<RunningBalance::Verdict> verdicts =
        RunningBalance::judge(rows, quotedFields(origins), decided, *columns);
    // A row whose quotes are out of place is weighed as its neighbours' neighbour only.
    for (std::size_t index = 0; index < origins.size() && index < verdicts.size(); ++index) {
        if (origins[index].strayQuote || origins[index].unclosedQuote) {
            verdicts[index] = {};
        }
    }
    return verdicts;
}

// In a file without a header that does not quote its grouped figures, the rows read as written
// whose amount may be the first group of an amount the next field continues ("-$1" of
// "-$1,350.31", its balance left off): where the other rows keep a running balance, each reads
// two ways unless that balance takes a step from or to a neighbour that is the row's amount as
// written; without one, each reads two ways where the file splits another figure too, where no
// other row writes a value after its amount, or where its pieces are written as one sum of money
// is ("$" before, cents after). Those rows.
std::vector<bool> splitsInDoubt(const AlignedRows& rows, const std::vector<CSVRowOrigin>& origins,
                                const RowAlignment& alignment, const CSVImporter::Layout& layout) {
    if (alignment.quoted) {
        return {};
    }
    const std::vector<CsvRowFit>& fits = alignment.fits;
    const std::size_t amount = *layout.amountColumn;
    std::vector<bool> inQuestion(rows.size());
    // Rows in question, and rows whose fields do not line up with the columns, show no steps.
    // Quoted fields are whole: no piece of an amount.
    std::vector<bool> stepless(rows.size());
    bool any = false;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        inQuestion[index] =
            fits[index] == CsvRowFit::asWritten &&
            CsvRowShape::amountStart(rows[index], amount + 1, quotedIn(origins, index)) == amount;
        stepless[index] = inQuestion[index] || (fits[index] != CsvRowFit::asWritten &&
                                                fits[index] != CsvRowFit::regrouped);
        any = any || inQuestion[index];
    }
    if (!any || layout.creditColumn) {
        return {};
    }
    // Without a balance to step by, a file that splits no other figure reads them as written,
    // the later piece as the value of the column after the amount; unless no other row writes one
    // there (it is the amount's own group, or a value a comma moved: the file has no such column,
    // or one of debit/credit markers, which takes no figure).
    bool joins = false;
    bool after = false;
    for (std::size_t index = 0; index < rows.size() && !joins; ++index) {
        const CSVImporter::Row& row = rows[index];
        after = after || (!inQuestion[index] && !cellAt(row, amount + 1).empty() &&
                          !StatementAmount::markerSign(cellAt(row, amount + 1)));
        joins = fits[index] == CsvRowFit::regrouped || fits[index] == CsvRowFit::ambiguousAmount;
        for (std::size_t column = 0; column + 1 < row.size() && !joins && !inQuestion[index];
             ++column) {
            joins = CsvRowShape::amountStart(row, column + 1) == column;
        }
    }
    std::vector<bool> doubted = joins || !after ? inQuestion : std::vector<bool>(rows.size());
    // The balance stands where the file's columns have it, after a column of markers there.
    std::size_t balance = statementColumns(layout, std::nullopt, std::nullopt).balance;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (balance < rows[index].size() && StatementAmount::markerSign(rows[index][balance])) {
            balance = statementColumns(layout, FileColumns::Found{balance}, std::nullopt).balance;
            break;
        }
    }
    const unsigned ways = balanceSteps(rows, amount, balance, stepless).value_or(0);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // Without steps, pieces written as one sum of money is ("$1" and "127.23") read both ways.
        const CSVImporter::Row& row = rows[index];
        if (!inQuestion[index] || ways == 0) {
            doubted[index] = doubted[index] ||
                             (inQuestion[index] && row[amount].find('$') != std::string::npos &&
                              row[amount + 1].find('.') != std::string::npos);
            continue;
        }
        // The steps to and from the neighbours that show one, in the file's way.
        unsigned kept = ways;
        bool stepped = false;
        for (const std::size_t neighbour : {index - 1, index + 1}) {
            if (neighbour >= rows.size() || stepless[neighbour]) {
                continue;
            }
            if (const auto step = neighbour < index
                                      ? balanceStep(rows[neighbour], row, amount, balance)
                                      : balanceStep(row, rows[neighbour], amount, balance)) {
                kept &= *step;
                stepped = true;
            }
        }
        doubted[index] = !(stepped && kept != 0);
    }
    return doubted;
}

// Whether a row fills both the debit and the credit column with values a comma may have parted or
// moved there (the credit the later piece of the debit's amount, "48" and "270.68" of "48,270.68";
// or a piece of the description in the debit, ", 007"): no row fills both, so it reads two ways,
// or none.
bool fillsDebitAndCredit(const CSVImporter::Row& row, const CSVRowOrigin& origin,
                         const CSVImporter::Layout& layout) {
    if (!layout.creditColumn || *layout.creditColumn >= row.size()) {
        return false;
    }
    const auto filled = [&](std::size_t column) {
        const auto value = StatementAmount::read(textops::trimmed(row[column]));
        return value && !value->isZero() &&
               !std::binary_search(origin.quotedFields.begin(), origin.quotedFields.end(), column);
    };
    return filled(*layout.amountColumn) && filled(*layout.creditColumn);
}

// Why the amount of a row gave no value: the debit cell is read first, then the credit cell.
StatementRowProblem amountProblem(std::string_view amountText,
                                  std::optional<std::string_view> credit, DecimalMark mark) {
    if (!credit) {
        return StatementAmount::problemOf(amountText, mark);
    }
    for (const std::string_view cell : {amountText, *credit}) {
        if (!cell.empty() && !StatementAmount::read(cell, mark)) {
            return StatementAmount::problemOf(cell, mark);
        }
    }
    return StatementRowProblem::noAmount;
}

// Whether a date cell starts with a date, in whatever form: "02/20/2024 as of 02/18/2024" and
// "2024-02-20T10:00" do, a "Transactions Total" trailer or a summary's "Beginning balance as of
// 07/01/2024" do not.
bool startsWithDate(std::string_view cell) {
    const std::string_view text = textops::trimmed(cell);
    return looksLikeDateCell(text.substr(0, text.find_first_not_of("0123456789/-.")));
}

// Each distinct date text of a file read once: statements repeat their dates from row to row.
class DateCache {
public:
    explicit DateCache(StatementDateFormat format) : m_format(std::move(format)) {}
    std::optional<Instant> of(std::string_view text) const {
        auto known = m_read.find(text);
        if (known == m_read.end()) {
            known = m_read.emplace(text, m_format.read(text)).first;
        }
        return known->second;
    }

private:
    StatementDateFormat m_format;
    mutable std::unordered_map<std::string_view, std::optional<Instant>> m_read;
};

// A file's rows lined up with its columns (each as the file's decision or its running balance
// reads it), with what the balance said of each and the columns found beyond the layout's.
struct FileView {
    const std::vector<CSVImporter::Row>& rows;
    const std::vector<CSVRowOrigin>& origins;
    const CSVImporter::Layout& layout;
    std::optional<FileColumns::TypeColumn> typeWords;
    bool headerless;
    const std::vector<RunningBalance::Verdict>& verdicts;
    // The sign a row the balance names shows, where every way it reads gives its amount one.
    const std::vector<std::optional<std::string_view>>& namedSigns;
    const std::vector<CsvRowFit>& fits;
    std::size_t neededWidth;
    const std::optional<FileColumns::Found>& markers;
    const std::optional<StatementColumns>& balanced;
    DecimalMark mark;
    DateCache dates;

    [[nodiscard]] std::size_t amount() const { return *layout.amountColumn; }
    [[nodiscard]] std::optional<Instant> dateOf(const CSVImporter::Row& row) const {
        return dates.of(textops::trimmed(row[*layout.dateColumn]));
    }
    // Whether a row's fields stand in the columns, one value to each.
    [[nodiscard]] bool stands(std::size_t index) const {
        return (fits[index] == CsvRowFit::asWritten || fits[index] == CsvRowFit::regrouped) &&
               rows[index].size() >= neededWidth;
    }
    [[nodiscard]] bool named(std::size_t index) const {
        return verdicts[index].kind == RunningBalance::Verdict::Kind::name;
    }
};

// How the rows of a file's one amount column come by their directions, decided once for the file:
// the debit/credit markers it writes, its type phrases, the signs it writes its amounts with and,
// where they carry none, how its running balance steps; and each row's direction by it.
class Convention {
public:
    using Said = FileColumns::TypePhrases::Said;

    // The row's direction where the file gives it one (else its sign under the file's count
    // does), and the reason it is named: always, or unless its amount reads with `check`.
    struct Direction {
        std::optional<TransactionSign> sign;
        std::optional<TransactionSign> check{};
        std::optional<StatementRowProblem> problem{};
    };

    explicit Convention(const FileView& file);

    [[nodiscard]] bool negativeIsDebit() const { return m_negativeIsDebit; }
    [[nodiscard]] bool ofAccount() const { return m_phrases && m_phrases->ofAccount(); }
    [[nodiscard]] Direction of(std::size_t index) const;

private:
    // How the amounts are written: in columns of their own or beside markers, where the file's
    // signs give no row its direction; without a sign; every one with a minus; with both signs.
    enum class Signs { given, bare, minus, written };

    // The signs the file writes its amounts with, each row's vote counted once by the amount cell
    // it shows, and the rows whose type phrase names a direction for negative debits or against.
    struct Count {
        std::size_t negatives = 0;
        std::size_t positives = 0;
        std::size_t phrasedFor = 0;
        std::size_t phrasedAgainst = 0;
        // Whether the first payment, credit or return of the Type column is positive: the
        // direction of money received on a card.
        std::optional<bool> paymentPositive;
    };
    [[nodiscard]] Count count() const;
    [[nodiscard]] std::optional<std::string_view> voteOf(std::size_t index) const;
    [[nodiscard]] Said saidOf(std::size_t index) const {
        return index < m_said.size() ? m_said[index] : Said{};
    }
    // Over bare amounts beside a running balance that steps by them: which rows go the same way,
    // and which way spending steps.
    void weighSteps();
    [[nodiscard]] std::optional<Direction> stepDirection(std::size_t index, const Said& said) const;

    const FileView& m_file;
    std::optional<FileColumns::TypePhrases> m_phrases;
    std::vector<Said> m_said; // by row, where the file has type phrases
    Signs m_signs = Signs::given;
    bool m_negativeIsDebit = true;
    std::size_t m_markerColumn = SIZE_MAX;
    bool m_markerInDoubt = false;
    bool m_markersBothWays = false;
    std::vector<int> m_steps; // by row; none where the balance does not step by bare amounts
    int m_spending = 0;       // the step spending takes; 0 where nothing says
    bool m_phrasesSaySpending = false;
};

Convention::Convention(const FileView& file) : m_file(file) {
    if (file.typeWords) {
        const std::size_t column = file.typeWords->column;
        m_phrases.emplace(file.rows, column);
        // Each distinct phrase is read once.
        std::unordered_map<std::string_view, Said> read;
        m_said.reserve(file.rows.size());
        for (const CSVImporter::Row& row : file.rows) {
            const std::string_view phrase = cellAt(row, column);
            auto known = read.find(phrase);
            if (known == read.end()) {
                known = read.emplace(phrase, m_phrases->of(phrase)).first;
            }
            m_said.push_back(known->second);
        }
    }
    const Count counted = count();
    const bool negatives = counted.negatives > 0;
    const bool positives = counted.positives > 0;
    // A column of one marker gives no direction to amounts that carry both signs; to amounts of
    // one sign it gives theirs where its header names the markers. Where its header names neither
    // them nor another thing (a card type, a cleared flag: no marker column), a row it marks
    // otherwise than the file's count of signs is named.
    const auto& markers = file.markers;
    const bool marked = markers && (markers->bothWays || !(negatives && positives));
    m_markerInDoubt = marked && !markers->bothWays && !markers->named;
    m_markersBothWays = marked && markers->bothWays;
    m_markerColumn = marked ? markers->column : SIZE_MAX;
    const bool written = std::any_of(file.rows.begin(), file.rows.end(), [&](const auto& row) {
        return writtenSign(cellAt(row, file.amount())).has_value();
    });
    m_signs = marked || file.layout.creditColumn ? Signs::given
              : !written                         ? Signs::bare
              : negatives && !positives          ? Signs::minus
                                                 : Signs::written;
    // Bare amounts beside type phrases read by them, else by the count; signed ones by the phrases'
    // weight, where they say more one way than the other, else by a card's payment, else by the
    // count.
    const bool weighed =
        counted.phrasedFor != counted.phrasedAgainst
            ? counted.phrasedFor > counted.phrasedAgainst
            : counted.paymentPositive.value_or(counted.negatives >= counted.positives);
    m_negativeIsDebit = file.layout.creditColumn || m_signs == Signs::minus ||
                        (m_signs == Signs::bare && m_phrases ? negatives || !positives : weighed);
    // A minus on every amount tells no more than none.
    if (m_signs == Signs::bare || m_signs == Signs::minus) {
        weighSteps();
    }
}

std::optional<std::string_view> Convention::voteOf(std::size_t index) const {
    const CSVImporter::Row& row = m_file.rows[index];
    const std::size_t amount = m_file.amount();
    // A line whose date cell holds no date at all (a total, a footer) casts no vote; a row whose
    // date is written in a form the file's pattern does not take is a transaction all the same.
    if (row.size() <= std::max(amount, *m_file.layout.dateColumn) ||
        (!m_file.dateOf(row) && !startsWithDate(row[*m_file.layout.dateColumn]))) {
        return std::nullopt;
    }
    if (m_file.named(index)) {
        return m_file.namedSigns[index];
    }
    // An amount cell that may be the first group of an amount the next field continues ("(3" of
    // "(3,017.54)", which reads as no amount) shows its sign alone; a row whose columns a comma in
    // its text moved ("ACME, INC", "TACO, 007") shows it by the first figure from its amount's
    // column on.
    const auto figureSign = [&](std::size_t at) -> std::optional<std::string_view> {
        if (CsvRowShape::amountStart(row, at + 1) == at) {
            std::size_t last = at + 1;
            while (last + 1 < row.size() && CsvRowShape::amountStart(row, last + 1) == at) {
                ++last;
            }
            return row[at].find_first_of("-(") != std::string::npos ||
                           writtenSign(row[last]).value_or(false)
                       ? "-1"
                       : "1";
        }
        const std::string_view text = textops::trimmed(row[at]);
        if (textops::containsLetter(text) || isCode(text)) {
            return std::nullopt;
        }
        const auto value = StatementAmount::read(text, m_file.mark);
        return value ? std::optional(value->sign() < 0 ? "-1" : "1") : std::nullopt;
    };
    if (CsvRowShape::amountStart(row, amount + 1) == amount) {
        return figureSign(amount);
    }
    // A sign the reader cannot read ("54.20-", "(USD 7.75)") is a sign written all the same.
    const auto written = writtenSign(row[amount]);
    if (written && !StatementAmount::read(textops::trimmed(row[amount]), m_file.mark)) {
        return *written ? "-1" : "1";
    }
    if (m_file.stands(index)) {
        return row[amount];
    }
    for (std::size_t at = amount; at < row.size(); ++at) {
        if (const auto sign = figureSign(at)) {
            return sign;
        }
    }
    return std::nullopt;
}

Convention::Count Convention::count() const {
    Count counted;
    const auto& typeWords = m_file.typeWords;
    for (std::size_t index = 0; index < m_file.rows.size(); ++index) {
        const auto text = voteOf(index);
        const auto value = text ? StatementAmount::read(*text, m_file.mark) : std::nullopt;
        if (!value || value->isZero()) {
            continue;
        }
        const bool positive = value->sign() > 0;
        ++(positive ? counted.positives : counted.negatives);
        const CSVImporter::Row& row = m_file.rows[index];
        if (typeWords && typeWords->alone && !counted.paymentPositive &&
            isPaymentType(cellAt(row, typeWords->column))) {
            counted.paymentPositive = positive;
        }
        if (const auto said = saidOf(index).sign) {
            ++((*said == TransactionSign::credit) == positive ? counted.phrasedFor
                                                              : counted.phrasedAgainst);
        }
    }
    return counted;
}

void Convention::weighSteps() {
    const std::size_t amount = m_file.amount();
    const CSVImporter::Layout& layout = m_file.layout;
    // The balance the header names, else one found by its steps under any name.
    std::optional<std::vector<int>> steps;
    if (m_file.balanced) {
        steps = RunningBalance::steps(m_file.rows, m_file.balanced->balance, {amount}, m_file.mark);
    }
    const std::size_t width = m_file.rows.empty() ? 0 : m_file.rows.front().size();
    for (std::size_t column = 0; !steps && !m_file.balanced && column < width; ++column) {
        if (column != amount && column != *layout.dateColumn &&
            column != *layout.descriptionColumn) {
            steps = RunningBalance::steps(m_file.rows, column, {amount}, m_file.mark);
        }
    }
    if (!steps) {
        return;
    }
    m_steps = std::move(*steps);
    // The rows whose phrases settle a direction say which way spending steps; else the larger
    // group, as the count of signs reads every bare amount as spending; where the groups are
    // even, the descriptions' words, where more than one says so.
    const auto weigh = [&](auto said) {
        std::array<std::size_t, 2> votes{}; // spending falls, spending rises
        for (std::size_t index = 0; index < m_steps.size(); ++index) {
            if (const auto sign = said(index); sign && m_steps[index] != 0) {
                ++votes[(*sign == TransactionSign::debit) == (m_steps[index] > 0) ? 1 : 0];
            }
        }
        return votes;
    };
    const auto phrased = weigh([&](std::size_t index) { return saidOf(index).sign; });
    m_phrasesSaySpending = phrased[0] != phrased[1];
    const auto groups = weigh([](std::size_t) { return std::optional(TransactionSign::debit); });
    const auto spending = [](const std::array<std::size_t, 2>& votes, std::size_t margin) {
        return votes[0] >= votes[1] + margin ? -1 : votes[1] >= votes[0] + margin ? 1 : 0;
    };
    if (m_phrasesSaySpending || groups[0] != groups[1]) {
        m_spending = spending(m_phrasesSaySpending ? phrased : groups, 1);
        return;
    }
    const FileColumns::TypePhrases words;
    m_spending =
        spending(weigh([&](std::size_t index) {
                     return words.of(cellAt(m_file.rows[index], *layout.descriptionColumn)).sign;
                 }),
                 2);
}

std::optional<Convention::Direction> Convention::stepDirection(std::size_t index,
                                                               const Said& said) const {
    if (m_steps.empty()) {
        return std::nullopt;
    }
    // A row's step says which way it went, whatever its phrase or the count says, once the file
    // says which way spending steps; where the file cannot say, a row that only the count would
    // give a direction is named.
    const int step = m_steps[index];
    if (said.unsettled && !m_phrasesSaySpending) {
        return Direction{{}, {}, StatementRowProblem::unclearType};
    }
    if (step != 0 && m_spending != 0) {
        return Direction{step == m_spending ? TransactionSign::debit : TransactionSign::credit};
    }
    if (!said.sign && !said.unsettled && m_spending == 0) {
        return Direction{{}, {}, StatementRowProblem::unclearSides};
    }
    return std::nullopt;
}

Convention::Direction Convention::of(std::size_t index) const {
    const CSVImporter::Row& row = m_file.rows[index];
    if (const auto marker = StatementAmount::markerSign(cellAt(row, m_markerColumn))) {
        return m_markerInDoubt ? Direction{{}, marker, StatementRowProblem::unclearDirection}
                               : Direction{marker};
    }
    if (const auto mark = markAfter(row[m_file.amount()])) {
        return {mark};
    }
    // Where the markers give both directions, a row without one has none the file gives; nor has
    // a header-less row that stops short of the markers (a closing balance's line).
    if (m_markerColumn < SIZE_MAX &&
        (m_markersBothWays || (m_file.headerless && row.size() <= m_markerColumn))) {
        return {{}, {}, StatementRowProblem::unclearDirection};
    }
    const Said said = saidOf(index);
    if (m_signs == Signs::given) {
        return {};
    }
    // A minus the file writes stands; a phrase that names the other way, beyond a channel or
    // whose file it is, names the row.
    if (m_signs == Signs::written) {
        return said.sign && !said.weak
                   ? Direction{{}, said.sign, StatementRowProblem::typeAgainstSign}
                   : Direction{};
    }
    // No sign, or a minus on every amount, which says no more: the row's step, else its phrase
    // (all is money out but what one names coming back or in), else the count. A minus stands
    // for a payment whose file says nothing of whose it is, not for a transfer.
    const bool named = said.unsettled && (m_signs == Signs::bare || !said.weak);
    return stepDirection(index, said)
        .value_or(named ? Direction{{}, {}, StatementRowProblem::unclearType}
                        : Direction{said.sign});
}

// Whether a row is a balance brought forward ("Opening Balance", "Balance Forward"): a
// description that names a balance beside a figure its balance shows too.
bool broughtForward(const CSVImporter::Row& row, std::string_view description,
                    const CSVImporter::Layout& layout, std::size_t balance) {
    constexpr std::string_view kBalance = "balance";
    const auto named =
        std::search(description.begin(), description.end(), kBalance.begin(), kBalance.end(),
                    [](char written, char letter) { return (written | 0x20) == letter; });
    if (named == description.end()) {
        return false;
    }
    const auto shown = StatementAmount::read(cellAt(row, balance));
    const std::vector<std::size_t> amounts = amountColumnsOf(layout);
    return shown && std::any_of(amounts.begin(), amounts.end(), [&](std::size_t column) {
               const auto value = StatementAmount::read(cellAt(row, column));
               return value && !value->isZero() && value->abs() == shown->abs();
           });
}

// One row: a transaction, no spending, or left out for a reason named.
void readRow(const FileView& file, const Convention& convention, std::size_t index,
             const std::vector<bool>& twoWays, std::optional<std::size_t> purchaserColumn,
             CSVReading& reading) {
    const CSVImporter::Row& row = file.rows[index];
    const CSVImporter::Layout& layout = file.layout;
    const CSVRowOrigin origin = index < file.origins.size() ? file.origins[index] : CSVRowOrigin{};
    // A result built by hand has no origins: its rows follow the header line by line.
    const std::size_t line = index < file.origins.size() ? origin.line : index + 2;
    const auto leaveOut = [&](StatementRowProblem problem) {
        reading.leftOut.push_back({line, problem});
    };
    if (file.named(index)) {
        return leaveOut(StatementRowProblem::ambiguousAmount);
    }
    if (const auto problem = shapeProblem(row, origin, file.fits[index], file.neededWidth)) {
        return leaveOut(*problem);
    }
    const std::optional<Instant> date = file.dateOf(row);
    if (!date) {
        return leaveOut(StatementRowProblem::unreadableDate);
    }
    std::string description(textops::trimmed(row[*layout.descriptionColumn]));
    const std::string_view amountText = textops::trimmed(row[file.amount()]);
    if (file.balanced && broughtForward(row, description, layout, file.balanced->balance)) {
        return leaveOut(StatementRowProblem::balanceBroughtForward);
    }
    const auto& typeWords = file.typeWords;
    auto type = writtenCell(row, typeWords && typeWords->alone ? std::optional(typeWords->column)
                                                               : std::nullopt);
    // A payment is a card's, no spending, only where the file is no account's.
    if (isNonSpending(convention.ofAccount() ? std::nullopt : type, description)) {
        reading.notSpending.push_back(line);
        return;
    }
    // Its amount alone is in doubt: no spending is none whichever it is.
    if (file.verdicts[index].kind == RunningBalance::Verdict::Kind::keep &&
        ((index < twoWays.size() && twoWays[index]) || fillsDebitAndCredit(row, origin, layout))) {
        return leaveOut(StatementRowProblem::ambiguousAmount);
    }
    // A row that stops short of the credit column leaves that cell empty: its figure in the
    // debit column is a debit however far the row reaches.
    const auto credit =
        layout.creditColumn ? std::optional(cellAt(row, *layout.creditColumn)) : std::nullopt;
    if (isCode(amountText)) {
        return leaveOut(StatementRowProblem::unreadableAmount);
    }
    const Convention::Direction direction = convention.of(index);
    const auto amount =
        credit ? CSVImporter::parseSplitAmount(amountText, *credit, file.mark)
               : CSVImporter::parseSignedAmount(amountText, direction.sign,
                                                convention.negativeIsDebit(), file.mark);
    if (!amount) {
        return leaveOut(amountProblem(amountText, credit, file.mark));
    }
    if (direction.problem && (!direction.check || amount->second != *direction.check)) {
        return leaveOut(*direction.problem);
    }
    if (isAmountTooLarge(amount->first)) {
        return leaveOut(StatementRowProblem::tooLargeAmount);
    }
    reading.transactions.push_back(CSVTransaction{
        ParsedTransaction{*date, std::move(description), amount->first, amount->second},
        writtenCell(row, layout.categoryColumn), std::move(type),
        writtenCell(row, purchaserColumn)});
}

} // namespace

std::optional<std::size_t> CSVImporter::headerAmongRows(const std::vector<Row>& rows,
                                                        const Row& firstLine) {
    const std::size_t named = CsvHeaderWidth::of(firstLine).named;
    for (std::size_t index = 0; index < rows.size() && index < kSampleRows; ++index) {
        const Row& row = rows[index];
        const std::size_t width = CsvHeaderWidth::of(row).named;
        const bool names = std::none_of(row.begin(), row.end(), [](const std::string& cell) {
            return cell.find_first_of("0123456789") != std::string::npos;
        });
        if (!names || width <= named) {
            continue;
        }
        const auto reaching =
            std::count_if(rows.begin() + static_cast<std::ptrdiff_t>(index) + 1, rows.end(),
                          [&](const Row& after) { return after.size() >= width; });
        if (2 * static_cast<std::size_t>(reaching) > rows.size() - index - 1) {
            return index;
        }
    }
    return std::nullopt;
}

CSVReading CSVImporter::readRows(const std::vector<Row>& givenRows,
                                 const std::vector<CSVRowOrigin>& givenOrigins,
                                 const Layout& givenLayout, const Row& firstLine) const {
    CSVReading reading;
    if (!givenLayout.isComplete()) {
        return reading;
    }
    const auto later = headerAmongRows(givenRows, firstLine);
    const Row& header = later ? givenRows[*later] : firstLine;
    const Layout layout = FileColumns::creditAsWritten(givenRows, header, givenLayout);
    const std::size_t amountColumn = *layout.amountColumn;
    const std::size_t dateColumn = *layout.dateColumn;
    const auto typeWords = FileColumns::typeColumn(header);
    const auto purchaserColumn = columnNamed(header, "purchased by");
    const bool headerless = std::all_of(header.begin(), header.end(), textops::isBlank);
    // Without a header, the words of a description a comma parted are one text again, as they
    // were when the columns were found.
    auto joinedTexts = headerless ? withSplitTextsJoined(givenRows, givenOrigins) : std::nullopt;
    const bool joined = joinedTexts.has_value();
    const std::vector<Row>& rawRows = joined ? joinedTexts->first : givenRows;
    const std::vector<CSVRowOrigin>& origins = joined ? joinedTexts->second : givenOrigins;
    RowAlignment alignment =
        alignRows(rawRows, origins, header, layout,
                  {typeWords ? std::optional(typeWords->column) : std::nullopt, purchaserColumn});
    alignment.bareTexts = joined;
    const std::vector<bool> twoWays =
        headerless ? splitsInDoubt(alignment.aligned, origins, alignment, layout)
                   : std::vector<bool>();
    // Whether a row's fields stand in the columns, one value to each.
    const auto stands = [&](std::size_t index, const Row& row) {
        return (alignment.fits[index] == CsvRowFit::asWritten ||
                alignment.fits[index] == CsvRowFit::regrouped) &&
               row.size() >= alignment.neededWidth;
    };
    // Where a row reads more than one way, a running balance decides between its readings.
    // The file's column of debit/credit markers is found once on the rows whose values stand in
    // their columns, or whose amount goes on in the fields after it, with an amount in the
    // amount's column (a code led by zero there is a value a comma in the text moved). A row whose
    // values may not stand in their columns (a comma in its balance or its text) adds the markers
    // it shows, and nothing against them. Where one column holds every amount the markers give
    // each row its direction, and the running balance steps by it so.
    using Verdict = RunningBalance::Verdict;
    std::vector<RunningBalance::Decided> decided(rawRows.size());
    std::vector<const Row*> standing;
    std::vector<const Row*> marking;
    // Without a header, a line that writes no marker and is narrower than every line that writes
    // one (a closing balance's) has no say in which column holds them.
    const std::size_t markedWidth = headerless ? narrowestMarked(alignment.aligned) : SIZE_MAX;
    for (std::size_t index = 0; index < rawRows.size(); ++index) {
        const Row& row = alignment.aligned[index];
        const auto figure = [&](std::optional<std::size_t> column) {
            return column && StatementAmount::read(cellAt(row, *column)).has_value();
        };
        const bool reads = stands(index, row) && !(index < twoWays.size() && twoWays[index]) &&
                           (figure(layout.amountColumn) || figure(layout.creditColumn));
        decided[index] = reads ? &row : nullptr;
        if (layout.creditColumn || amountColumn >= row.size() || isCode(row[amountColumn]) ||
            (row.size() < markedWidth && markedWidth < SIZE_MAX && !markerIn(row))) {
            continue;
        }
        if (reads || CsvRowShape::amountStart(row, amountColumn + 1) == amountColumn) {
            standing.push_back(&row);
        } else if (figure(amountColumn)) {
            marking.push_back(&row);
        }
    }
    const auto signColumn =
        FileColumns::markers(standing, marking, header, amountColumn,
                             {dateColumn, *layout.descriptionColumn, amountColumn});
    const auto balanced = balanceColumns(header, layout, alignment, signColumn);
    std::vector<Verdict> verdicts = balanceVerdicts(rawRows, origins, decided, balanced);
    // A row that stands in its columns as written with an amount that is no figure ("N/A",
    // "-EUR 75.03"), or whose amount is a signed figure the reader cannot read ("(USD 7.75)",
    // wherever a comma in its balance moves the rest), is named for it: no other reading of its
    // pieces makes its balance the amount. (A description's comma is followed by a space: "ACME,
    // INC" moves the row's columns.)
    std::vector<std::optional<std::string_view>> namedSigns(verdicts.size());
    for (std::size_t index = 0; index < verdicts.size(); ++index) {
        const Row& row = rawRows[index];
        if (verdicts[index].kind == Verdict::Kind::take && amountColumn < row.size() &&
            !row[amountColumn].empty() && !row[amountColumn].starts_with(' ') &&
            (alignment.fits[index] == CsvRowFit::asWritten || writtenSign(row[amountColumn])) &&
            !StatementAmount::read(textops::trimmed(row[amountColumn])) &&
            !CsvRowShape::isAmountPiece(row, amountColumn)) {
            verdicts[index] = {};
        }
        // A row the balance names shows a sign where every way it reads gives its amount that one.
        if (verdicts[index].kind != Verdict::Kind::name) {
            continue;
        }
        const auto readings = RunningBalance::readings(row, quotedIn(origins, index), *balanced);
        const auto signOf = [](const RunningBalance::Reading& reading) {
            return reading.amount ? reading.amount->sign() : 0;
        };
        if (readings && !readings->empty() && signOf(readings->front()) != 0 &&
            std::all_of(readings->begin(), readings->end(), [&](const auto& reading) {
                return signOf(reading) == signOf(readings->front());
            })) {
            namedSigns[index] = signOf(readings->front()) < 0 ? "-1" : "1";
        }
    }
    // The rows read, each as the file's decision or its balance lines it up: a copy of the rows as
    // written only where one of them differs.
    auto joinedFields = alignment.aligned.takeJoined();
    const bool taken = std::any_of(verdicts.begin(), verdicts.end(), [](const Verdict& verdict) {
        return verdict.kind == Verdict::Kind::take;
    });
    std::vector<Row> linedUp;
    if (!joinedFields.empty() || taken) {
        linedUp = joined ? std::move(joinedTexts->first) : givenRows;
        for (auto& [index, fields] : joinedFields) {
            linedUp[index] = std::move(fields);
        }
    }
    for (std::size_t index = 0; index < verdicts.size(); ++index) {
        if (verdicts[index].kind == Verdict::Kind::take) {
            linedUp[index] = std::move(verdicts[index].fields);
            alignment.fits[index] = CsvRowFit::asWritten;
        }
    }
    const std::vector<Row>& rows = linedUp.empty() ? rawRows : linedUp;
    const DecimalMark mark = StatementAmount::decimalMarkOf(rows, amountColumnsOf(layout));
    const FileView file{rows,
                        origins,
                        layout,
                        typeWords,
                        headerless,
                        verdicts,
                        namedSigns,
                        alignment.fits,
                        alignment.neededWidth,
                        signColumn,
                        balanced,
                        mark,
                        DateCache(makeDateFormatter(rows, layout.dateColumn))};
    const Convention convention(file);
    reading.transactions.reserve(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        readRow(file, convention, index, twoWays, purchaserColumn, reading);
    }
    return reading;
}

CSVReading CSVImporter::read(const CSVParseResult& result, const Layout& layout) const {
    return readRows(result.dataRows, result.dataOrigins, layout, result.header);
}

std::vector<CSVTransaction> CSVImporter::transactions(const std::vector<Row>& rows,
                                                      const Layout& layout,
                                                      const Row& header) const {
    return readRows(rows, {}, layout, header).transactions;
}

std::vector<CSVTransaction> CSVImporter::transactions(const CSVParseResult& result) const {
    return result.detectedLayout ? transactions(result, *result.detectedLayout)
                                 : std::vector<CSVTransaction>();
}

std::vector<CSVTransaction> CSVImporter::transactions(const CSVParseResult& result,
                                                      const Layout& layout) const {
    return transactions(result.dataRows, layout, result.header);
}

std::vector<CSVTransaction> CSVImporter::parseTransactions(std::string_view text) const {
    return transactions(parse(text));
}

} // namespace tallyfern
