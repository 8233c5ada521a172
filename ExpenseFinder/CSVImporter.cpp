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

using Row = CSVImporter::Row;
using Rows = std::vector<Row>;
using Layout = CSVImporter::Layout;
using Origins = std::vector<CSVRowOrigin>;
using Verdict = RunningBalance::Verdict;

std::optional<std::size_t> columnNamed(const Row& header, std::string_view name) {
    const auto named = std::find_if(header.begin(), header.end(), [&](const std::string& cell) {
        return textops::trimmed(textops::lowercased(cell)) == name;
    });
    return named == header.end() ? std::nullopt
                                 : std::optional<std::size_t>(named - header.begin());
}

// The trimmed cell, empty past the row's end.
std::string_view cellAt(const Row& row, std::size_t column) {
    return column < row.size() ? textops::trimmed(row[column]) : std::string_view();
}

// The trimmed cell, or nothing when it is empty, or the column absent or past the row's end.
std::optional<std::string> writtenCell(const Row& row, std::optional<std::size_t> column) {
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

// The columns of a layout that hold amounts: the amount's, and the credit's where it has one.
std::vector<std::size_t> amountColumnsOf(const Layout& layout) {
    return layout.creditColumn ? std::vector{*layout.amountColumn, *layout.creditColumn}
                               : std::vector{*layout.amountColumn};
}

// The first rows, which show how a file writes its values.
std::span<const Row> samplesOf(const Rows& rows) {
    return std::span(rows).first(std::min(rows.size(), CSVImporter::kSampleRows));
}

// The fields of row `index` its quotes kept whole; none for a row without an origin.
const std::vector<std::size_t>& quotedIn(const Origins& origins, std::size_t index) {
    static const std::vector<std::size_t> none;
    return index < origins.size() ? origins[index].quotedFields : none;
}

RunningBalance::QuotedFields quotedFields(const Origins& origins) {
    RunningBalance::QuotedFields quoted(origins.size());
    std::transform(origins.begin(), origins.end(), quoted.begin(),
                   [](const CSVRowOrigin& origin) { return &origin.quotedFields; });
    return quoted;
}

// The direction a figure's own mark after it gives ("54.20 DR", "$12.00CR"), as a marker would.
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

// The sign a cell writes its figure with, read or not: a minus or parentheses before its digits
// ("-$1" of a grouped amount too), or a minus, ")" or DR after them, are money the other way (true)
// from a figure marked CR (false); nothing for a figure written without one.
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
std::optional<unsigned> balanceStep(const Row& earlier, const Row& later, std::size_t amount,
                                    std::size_t balance) {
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
template <typename RowList>
std::optional<unsigned> balanceSteps(const RowList& rows, std::size_t amount, std::size_t balance,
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
std::vector<CsvRowView> rowViews(const Rows& rows, const Origins& origins) {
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
bool partsTexts(const Rows& rows) {
    return std::none_of(rows.begin(), rows.end(), [](const Row& row) {
        return std::any_of(row.begin() + (row.empty() ? 0 : 1), row.end(), [](const auto& cell) {
            return cell.starts_with(' ') && !isCode(cell) &&
                   StatementAmount::read(textops::trimmed(cell)).has_value();
        });
    });
}

// Whether the unquoted comma before field `at` parted the words of one text.
bool partedText(const Row& row, const std::vector<std::size_t>& quoted, std::size_t at) {
    const auto loose = [&](std::size_t field) {
        return !std::binary_search(quoted.begin(), quoted.end(), field);
    };
    return loose(at - 1) && loose(at) && row[at].starts_with(' ') &&
           textops::containsLetter(row[at - 1]) &&
           (textops::containsLetter(row[at]) || isCode(row[at])) && !looksLikeDateCell(row[at - 1]);
}

// The rows with each text a comma parted whole again; nothing, and no copy, where none is.
std::optional<std::pair<Rows, Origins>> withSplitTextsJoined(const Rows& rows,
                                                             const Origins& origins) {
    if (!partsTexts(rows)) {
        return std::nullopt;
    }
    std::optional<std::pair<Rows, Origins>> joined;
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
            Row& row = joined->first[index];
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
    result.header = Row(result.dataRows.front().size());
    result.headerOrigin = {};
}

// Whether the amount column of a file without a header is the running balance of another column's
// figures: they are its steps, and it is none of theirs. The columns are then the user's.
bool balanceOfAnother(const Rows& rows, const Layout& layout) {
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

// The columns of a statement as its rows' readings fill them, for every reading of a file: the
// layout's date, description, amount and credit, the file's debit/credit markers (a "Debit" column
// the detector took for a category) among or after them, holding words, no figures, and `columns`'
// others. A header names its balance among its named columns (`namedWidth`); without one, the
// columns after those read may be left off, and the balance follows them and the markers.
StatementColumns statementColumns(const Layout& layout,
                                  const std::optional<FileColumns::Found>& markers,
                                  std::optional<std::size_t> namedWidth,
                                  StatementColumns columns = {}) {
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
std::optional<TransactionSign> markerIn(const Row& row) {
    for (std::size_t at = 1; at < row.size(); ++at) {
        if (const auto marker = StatementAmount::markerSign(row[at])) {
            return marker;
        }
    }
    return std::nullopt;
}

// The debit/credit markers the rows of a file without a header write, each row's first after its
// date. A row that writes none has no say in which column holds them where it is narrower than
// every row that writes one (a closing balance's line, a short one).
struct WrittenMarkers {
    WrittenMarkers() = default;
    template <typename RowList> explicit WrittenMarkers(const RowList& rows) {
        for (std::size_t index = 0; index < rows.size(); ++index) {
            if (const auto marker = markerIn(rows[index])) {
                ++marked;
                directions[*marker == TransactionSign::credit] = true;
                narrowest = std::min(narrowest, rows[index].size());
            }
        }
    }
    [[nodiscard]] bool haveSay(const Row& row) const {
        return marked == 0 || row.size() >= narrowest;
    }

    std::size_t marked = 0;           // rows that write one
    std::array<bool, 2> directions{}; // debits, credits
    std::size_t narrowest = SIZE_MAX;
};

// The columns of a file without a header where a running balance shows them: the date first,
// the description and the amount after it in one order or the other, with a column of debit/credit
// markers among them where every row writes one, then the balance. The order whose readings step
// the balance between most neighbouring rows that show one (one at least), and more often than
// every other order; none where none does. Whether it reads the first row too.
std::optional<std::pair<Layout, bool>> balanceLayout(const Rows& rows, const Origins& origins) {
    if (rows.size() < 3 || !std::all_of(rows.begin(), rows.end(), [](const Row& row) {
            return !row.empty() && looksLikeDateCell(row.front());
        })) {
        return std::nullopt;
    }
    const RunningBalance::QuotedFields quoted = quotedFields(origins);
    // A file whose every row writes a debit/credit marker is weighed with them as a column of words
    // first, in any order among the description and the amount ("1,615.01,DR,RENT",
    // "AIRFARE,DR,891.66"). A row without a say, or that holds no figure before its last field (no
    // amount), need write none.
    const WrittenMarkers written(rows);
    const bool markers =
        written.marked > 0 && std::all_of(rows.begin(), rows.end(), [&](const Row& row) {
            return markerIn(row) || !written.haveSay(row) ||
                   std::none_of(row.begin() + 1, row.end() - 1, [](const std::string& cell) {
                       return StatementAmount::read(textops::trimmed(cell)).has_value();
                   });
        });
    struct Order {
        std::size_t description, amount;
        std::optional<std::size_t> marker;
    };
    const auto columnsOf = [&](const Order& order) {
        const FileColumns::Found found{order.marker.value_or(0),
                                       written.directions[0] && written.directions[1]};
        return statementColumns({0, order.description, order.amount, std::nullopt, std::nullopt},
                                order.marker ? std::optional(found) : std::nullopt, std::nullopt);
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
    if (markers) {
        best = bestOf({{1, 2, 3}, {3, 1, 2}, {2, 1, 3}, {1, 3, 2}, {3, 2, 1}, {2, 3, 1}},
                      written.marked);
    }
    if (!best) {
        best = bestOf({{1, 2, std::nullopt}, {2, 1, std::nullopt}}, rows.size());
    }
    if (!best) {
        return std::nullopt;
    }
    const Layout layout{0, best->description, best->amount, std::nullopt, std::nullopt};
    // Where the balance steps in no order, the amount may be another column's balance: the user
    // then chooses.
    if (!runs(RunningBalance::fit(rows, quoted, columnsOf(*best))) &&
        balanceOfAnother(rows, layout)) {
        return std::nullopt;
    }
    const auto first =
        RunningBalance::readings(rows.front(), quotedIn(origins, 0), columnsOf(*best));
    return std::pair{layout, first && !first->empty()};
}

// Transaction types whose amount sign reveals the file's convention.
bool isPaymentType(std::string_view cell) {
    return textops::isOneOf(textops::lowercased(cell), {"payment", "credit", "return"});
}

// A card's payment, an incoming deposit or a daily cash adjustment: no spending.
bool isNonSpending(const std::optional<std::string>& type, std::string_view description) {
    const std::string lowered = textops::lowercased(description);
    return (type && textops::lowercased(*type) == "payment") ||
           lowered.starts_with("ach deposit") || lowered.starts_with("automatic payment") ||
           lowered == "daily cash adjustment";
}

// Why the row's fields cannot be taken column by column, or nothing when they can.
std::optional<StatementRowProblem> shapeProblem(const Row& row, const CSVRowOrigin& origin,
                                                CsvRowFit fit, std::size_t neededWidth) {
    if (fit == CsvRowFit::ambiguousAmount) {
        return StatementRowProblem::ambiguousAmount;
    }
    const bool tooMany = fit == CsvRowFit::extraValues;
    if (!tooMany && row.size() >= neededWidth) {
        return std::nullopt;
    }
    return origin.unclosedQuote ? StatementRowProblem::unclosedQuote
           : origin.strayQuote  ? StatementRowProblem::strayQuote
           : tooMany            ? StatementRowProblem::tooManyFields
                                : StatementRowProblem::tooFewFields;
}

// The rows lined up with the header's columns (CsvRowShape): as written, but for those whose
// amount's pieces the file's decision joined, which alone are kept apart (a statement may hold a
// million rows); with each row's fit and the fields a row needs.
struct RowAlignment {
    explicit RowAlignment(const Rows& rows) : written(&rows) {}

    const Row& operator[](std::size_t index) const {
        const auto found =
            std::lower_bound(joined.begin(), joined.end(), index,
                             [](const auto& entry, std::size_t row) { return entry.first < row; });
        return found != joined.end() && found->first == index ? found->second : (*written)[index];
    }
    [[nodiscard]] std::size_t size() const { return written->size(); }
    // Whether the fields of row `index`, as lined up, stand in the columns, one value to each.
    [[nodiscard]] bool stands(std::size_t index, const Row& row) const {
        return (fits[index] == CsvRowFit::asWritten || fits[index] == CsvRowFit::regrouped) &&
               row.size() >= neededWidth;
    }

    const Rows* written;
    std::vector<std::pair<std::size_t, Row>> joined; // by row, in their order
    std::vector<CsvRowFit> fits;
    std::size_t neededWidth = 0;
    // Whether the file quotes its grouped amounts, as spreadsheets quote every value with a comma.
    bool quoted = false;
    // What the file's decision says of the other columns and a figure's pieces (statementColumns).
    StatementColumns columns;
};

// Whether a header names the file's columns: a blank one does not, nor a first row with a date
// where the names would be (a transaction its unquoted commas kept from reading).
bool namesColumns(const Row& header, const Layout& layout) {
    return !std::all_of(header.begin(), header.end(), textops::isBlank) &&
           !ColumnDetector::looksLikeDate(cellAt(header, *layout.dateColumn));
}

// `wordColumns`: the columns the header names a type or a purchaser, which hold words.
RowAlignment alignRows(const Rows& rows, const Origins& origins, const Row& header,
                       const Layout& layout,
                       const std::vector<std::optional<std::size_t>>& wordColumns) {
    RowAlignment alignment(rows);
    CsvColumns columns{
        .header = std::nullopt,
        .requiredFields =
            std::max({*layout.dateColumn, *layout.descriptionColumn, *layout.amountColumn}) + 1,
        .amountColumns = amountColumnsOf(layout),
        .neededAmounts =
            layout.creditColumn ? std::vector<std::size_t>() : std::vector{*layout.amountColumn},
        .textColumns = {*layout.descriptionColumn},
        // The columns a transaction takes a value from: readings that differ elsewhere read alike.
        .readColumns = {*layout.dateColumn, *layout.descriptionColumn, *layout.amountColumn},
        .namesExtraValues = true};
    // A column the header names as a text (a memo, a reference) holds words and codes ("007").
    for (std::size_t column = 0; column < header.size(); ++column) {
        const std::string lowered = textops::lowercased(header[column]);
        if (column != *layout.amountColumn && column != layout.creditColumn &&
            ColumnDetector::descriptionHeaderScore(textops::trimmed(lowered)) > 0) {
            columns.textColumns.push_back(column);
        }
    }
    for (const auto& column : {layout.creditColumn, layout.categoryColumn}) {
        if (column) {
            columns.readColumns.push_back(*column);
        }
    }
    for (const auto& column : wordColumns) {
        if (column) {
            columns.readColumns.push_back(*column);
            alignment.columns.words.push_back(*column);
        }
    }
    // A column that holds a "DR"/"CR" marker anywhere may give the rows their direction.
    for (const Row& row : rows) {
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
    alignment.columns.taken = sortedOthers(columns.readColumns);
    // A column the header names a category holds words; one found a category by its values alone
    // may be a memo.
    std::vector<std::size_t> texts = columns.textColumns;
    if (layout.categoryColumn) {
        const bool named = *layout.categoryColumn < header.size() &&
                           ColumnDetector::categoryHeaderScore(textops::trimmed(
                               textops::lowercased(header[*layout.categoryColumn]))) > 0;
        (named ? alignment.columns.words : texts).push_back(*layout.categoryColumn);
    }
    alignment.columns.words = sortedOthers(std::move(alignment.columns.words));
    alignment.columns.texts = sortedOthers(std::move(texts));
    const CsvFileDecision& decision = shape.decision();
    alignment.quoted = decision.quoted;
    // A figure's pieces join where the file quotes no grouped amount, and writes none of 1,000 or
    // more whole unless a cell of it cannot stand as written.
    alignment.columns.joins = !decision.quoted && !decision.joinable.empty() &&
                              (!decision.ungrouped || decision.unstandable);
    alignment.fits.reserve(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        CsvRowAlignment row = shape.align(rows[index], views[index].quotes);
        if (row.fit == CsvRowFit::regrouped) {
            alignment.joined.emplace_back(index, std::move(row.joinedFields));
        }
        alignment.fits.push_back(row.fit);
    }
    return alignment;
}

// The columns a running balance weighs the rows' readings in (statementColumns), with what the
// file's decision says of them; nothing where its header names no balance column.
std::optional<StatementColumns> balanceColumns(const Row& header, const Layout& layout,
                                               const RowAlignment& alignment,
                                               const std::optional<FileColumns::Found>& markers) {
    const bool headed = namesColumns(header, layout);
    StatementColumns columns = statementColumns(
        layout, markers, headed ? std::optional(CsvHeaderWidth::of(header).named) : std::nullopt,
        alignment.columns);
    columns.bare = !layout.creditColumn && !columns.marker;
    for (std::size_t index = 0; index < alignment.size() && columns.bare; ++index) {
        columns.bare = !writtenSign(cellAt(alignment[index], columns.amount));
    }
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
std::vector<Verdict> balanceVerdicts(const Rows& rows, const Origins& origins,
                                     const std::vector<RunningBalance::Decided>& decided,
                                     const std::optional<StatementColumns>& columns,
                                     const std::vector<CsvRowFit>& fits) {
    if (!columns) {
        return std::vector<Verdict>(rows.size());
    }
    std::vector<Verdict> verdicts =
        RunningBalance::judge(rows, quotedFields(origins), decided, *columns);
    const std::size_t amount = columns->amount;
    for (std::size_t index = 0; index < verdicts.size(); ++index) {
        const Row& row = rows[index];
        // A row whose quotes are out of place is weighed as its neighbours' neighbour only.
        const bool misquoted =
            index < origins.size() && (origins[index].strayQuote || origins[index].unclosedQuote);
        // A row that stands in its columns as written with an amount that is no figure ("N/A",
        // "-EUR 75.03"), or whose amount is a signed figure the reader cannot read ("(USD 7.75)",
        // wherever a comma in its balance moves the rest), is named for it: no other reading of
        // its pieces makes its balance the amount. (A description's comma is followed by a space:
        // "ACME, INC" moves the row's columns.)
        const bool unreadable = verdicts[index].kind == Verdict::Kind::take &&
                                amount < row.size() && !row[amount].empty() &&
                                !row[amount].starts_with(' ') &&
                                (fits[index] == CsvRowFit::asWritten || writtenSign(row[amount])) &&
                                !StatementAmount::read(textops::trimmed(row[amount])) &&
                                !CsvRowShape::isAmountPiece(row, amount);
        if (misquoted || unreadable) {
            verdicts[index] = {};
        }
    }
    return verdicts;
}

// The sign each row the balance names shows, where every way it reads gives its amount that one.
std::vector<std::optional<std::string_view>>
namedSigns(const Rows& rows, const Origins& origins, const std::vector<Verdict>& verdicts,
           const std::optional<StatementColumns>& columns) {
    std::vector<std::optional<std::string_view>> signs(verdicts.size());
    const auto signOf = [](const RunningBalance::Reading& reading) {
        return reading.amount ? reading.amount->sign() : 0;
    };
    for (std::size_t index = 0; index < verdicts.size(); ++index) {
        if (verdicts[index].kind != Verdict::Kind::name) {
            continue;
        }
        const auto readings =
            RunningBalance::readings(rows[index], quotedIn(origins, index), *columns);
        if (readings && !readings->empty() && signOf(readings->front()) != 0 &&
            std::all_of(readings->begin(), readings->end(), [&](const auto& reading) {
                return signOf(reading) == signOf(readings->front());
            })) {
            signs[index] = signOf(readings->front()) < 0 ? "-1" : "1";
        }
    }
    return signs;
}

// In a file without a header that does not quote its grouped figures, the rows read as written
// whose amount may be the first group of one the next field continues ("-$1" of "-$1,350.31", its
// balance left off): where the other rows keep a running balance (in the column `balance`), each
// reads two ways unless it steps from or to a neighbour by the row's amount as written; without
// one, where the file splits another figure too, where no other row writes a value after its
// amount, or where its pieces are written as one sum of money is ("$" before, cents after).
std::vector<bool> splitsInDoubt(const RowAlignment& alignment, const Origins& origins,
                                const Layout& layout, std::size_t balance) {
    if (alignment.quoted || layout.creditColumn) {
        return {};
    }
    const RowAlignment& rows = alignment;
    const std::vector<CsvRowFit>& fits = alignment.fits;
    const std::size_t amount = *layout.amountColumn;
    std::vector<bool> inQuestion(rows.size());
    // Rows in question, and rows whose fields do not line up with the columns, show no steps.
    // Quoted fields are whole: no piece of an amount.
    std::vector<bool> stepless(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        inQuestion[index] =
            fits[index] == CsvRowFit::asWritten &&
            CsvRowShape::amountStart(rows[index], amount + 1, quotedIn(origins, index)) == amount;
        stepless[index] = inQuestion[index] || (fits[index] != CsvRowFit::asWritten &&
                                                fits[index] != CsvRowFit::regrouped);
    }
    if (std::find(inQuestion.begin(), inQuestion.end(), true) == inQuestion.end()) {
        return {};
    }
    // Without a balance to step by, a file that splits no other figure reads them as written,
    // the later piece as the value of the column after the amount; unless no other row writes one
    // there (it is the amount's own group, or a value a comma moved: the file has no such column,
    // or one of debit/credit markers, which takes no figure).
    bool joins = false;
    bool after = false;
    for (std::size_t index = 0; index < rows.size() && !joins; ++index) {
        const Row& row = rows[index];
        after = after || (!inQuestion[index] && !cellAt(row, amount + 1).empty() &&
                          !StatementAmount::markerSign(cellAt(row, amount + 1)));
        joins = fits[index] == CsvRowFit::regrouped || fits[index] == CsvRowFit::ambiguousAmount;
        for (std::size_t column = 0; column + 1 < row.size() && !joins && !inQuestion[index];
             ++column) {
            joins = CsvRowShape::amountStart(row, column + 1) == column;
        }
    }
    std::vector<bool> doubted = joins || !after ? inQuestion : std::vector<bool>(rows.size());
    const unsigned ways = balanceSteps(rows, amount, balance, stepless).value_or(0);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // Without steps, pieces written as one sum of money is ("$1" and "127.23") read both ways.
        const Row& row = rows[index];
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

// The rows the file's decision reads one way, for the running balance to weigh: those that stand in
// their columns with a figure for an amount (those in doubt aside, splitsInDoubt).
std::vector<RunningBalance::Decided> readableRows(const RowAlignment& rows, const Layout& layout) {
    std::vector<RunningBalance::Decided> readable(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const Row& row = rows[index];
        const auto figure = [&](std::optional<std::size_t> column) {
            return column && StatementAmount::read(cellAt(row, *column)).has_value();
        };
        if (rows.stands(index, row) &&
            (figure(layout.amountColumn) || figure(layout.creditColumn))) {
            readable[index] = &row;
        }
    }
    return readable;
}

// The file's column of debit/credit markers, found on the rows `readable` and those whose amount
// goes on in the fields after it, with no code in the amount's column (a code led by zero there is
// a value a comma in the text moved); another row with a figure there (a comma in its balance or
// its text) adds the markers it shows, and nothing against them. Without a header, a row without a
// say (WrittenMarkers) has none.
std::optional<FileColumns::Found> markerColumn(const RowAlignment& rows,
                                               const std::vector<RunningBalance::Decided>& readable,
                                               const Row& header, const Layout& layout,
                                               bool headerless) {
    if (layout.creditColumn) {
        return std::nullopt;
    }
    const std::size_t amount = *layout.amountColumn;
    const WrittenMarkers written = headerless ? WrittenMarkers(rows) : WrittenMarkers();
    std::vector<const Row*> standing;
    std::vector<const Row*> marking;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const Row& row = rows[index];
        if (amount >= row.size() || isCode(row[amount]) || !written.haveSay(row)) {
            continue;
        }
        if (readable[index] || CsvRowShape::amountStart(row, amount + 1) == amount) {
            standing.push_back(&row);
        } else if (StatementAmount::read(textops::trimmed(row[amount]))) {
            marking.push_back(&row);
        }
    }
    return FileColumns::markers(standing, marking, header, amount,
                                {*layout.dateColumn, *layout.descriptionColumn, amount});
}

// The rows read, each as the file's decision or its balance lines it up (moved from `own`, the
// reader's copy, where there is one); none, and no copy, where every row reads as `written`. A row
// the balance takes stands as written from then on.
Rows linedUp(const Rows& written, Rows* own, RowAlignment& alignment,
             std::vector<Verdict>& verdicts) {
    auto joinedFields = std::move(alignment.joined);
    const auto taken = [](const Verdict& verdict) { return verdict.kind == Verdict::Kind::take; };
    if (joinedFields.empty() && std::none_of(verdicts.begin(), verdicts.end(), taken)) {
        return {};
    }
    Rows rows = own ? std::move(*own) : written;
    for (auto& [index, fields] : joinedFields) {
        rows[index] = std::move(fields);
    }
    for (std::size_t index = 0; index < verdicts.size(); ++index) {
        if (taken(verdicts[index])) {
            rows[index] = std::move(verdicts[index].fields);
            alignment.fits[index] = CsvRowFit::asWritten;
        }
    }
    return rows;
}

// Whether a row fills both the debit and the credit column with values a comma may have parted or
// moved there ("48" and "270.68" of "48,270.68"; ", 007" of a description): no row fills both, so
// it reads two ways, or none.
bool fillsDebitAndCredit(const Row& row, const CSVRowOrigin& origin, const Layout& layout) {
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

// The magnitude of the cell, in the direction a debit/credit marker gave its row, else in the one
// its sign gives under the file's convention (a zero is a credit under either).
std::optional<std::pair<Decimal, TransactionSign>>
signedAmount(std::string_view text, std::optional<TransactionSign> marked, bool negativeIsDebit,
             DecimalMark mark) {
    const auto value = StatementAmount::read(text, mark);
    if (!value) {
        return std::nullopt;
    }
    const bool debit = negativeIsDebit ? value->sign() < 0 : value->sign() > 0;
    return std::pair{value->abs(),
                     marked.value_or(debit ? TransactionSign::debit : TransactionSign::credit)};
}

// The figure of the debit cell, else of the credit cell; a zero is none.
std::optional<std::pair<Decimal, TransactionSign>>
splitAmount(std::string_view debit, std::string_view credit, DecimalMark mark) {
    for (const auto& [cell, sign] :
         {std::pair{debit, TransactionSign::debit}, std::pair{credit, TransactionSign::credit}}) {
        if (const auto value = StatementAmount::read(cell, mark); value && !value->isZero()) {
            return std::pair{value->abs(), sign};
        }
    }
    return std::nullopt;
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

// A file's rows lined up with its columns (each as the file's decision or its running balance
// reads it), with what the balance said of each and the columns found beyond the layout's.
struct FileView {
    const Rows& rows;
    const Origins& origins;
    const Layout& layout;
    const Row& header;
    std::optional<FileColumns::TypeColumn> typeWords;
    bool headerless;
    const std::vector<Verdict>& verdicts;
    const std::vector<std::optional<std::string_view>>& namedSigns; // by row (namedSigns)
    const RowAlignment& alignment;
    const std::optional<FileColumns::Found>& markers;
    const std::optional<StatementColumns>& balanced;
    DecimalMark mark;
    const StatementDateFormat& dateFormat;
    // Each distinct date text read once: statements repeat their dates from row to row.
    mutable std::unordered_map<std::string_view, std::optional<Instant>> dates{};

    [[nodiscard]] std::size_t amount() const { return *layout.amountColumn; }
    [[nodiscard]] std::optional<Instant> dateOf(const Row& row) const {
        const std::string_view text = textops::trimmed(row[*layout.dateColumn]);
        const auto [known, added] = dates.try_emplace(text);
        if (added) {
            known->second = dateFormat.read(text);
        }
        return known->second;
    }
    [[nodiscard]] bool named(std::size_t index) const {
        return verdicts[index].kind == Verdict::Kind::name;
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
        std::size_t negatives = 0, positives = 0;
        std::size_t phrasedFor = 0, phrasedAgainst = 0;
        std::optional<bool> paymentPositive; // the Type column's first payment, credit or return
    };
    [[nodiscard]] Count count() const;
    [[nodiscard]] std::optional<std::string_view> voteOf(std::size_t index) const;
    [[nodiscard]] Said saidOf(std::size_t index) const {
        return index < m_said.size() ? m_said[index] : Said{};
    }
    void weighSteps(); // which rows go the same way by the running balance, and which is spending
    [[nodiscard]] std::optional<Direction> stepDirection(std::size_t index, const Said& said) const;

    const FileView& m_file;
    std::optional<FileColumns::TypePhrases> m_phrases;
    std::vector<Said> m_said; // by row, where the file has type phrases
    Signs m_signs = Signs::given;
    bool m_negativeIsDebit = true;
    std::optional<FileColumns::Found> m_markers;   // where they give directions
    std::optional<FileColumns::Accounts> m_ledger; // a ledger's, over amounts of no sign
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
        for (const Row& row : file.rows) {
            const std::string_view phrase = cellAt(row, column);
            const auto [known, added] = read.try_emplace(phrase);
            if (added) {
                known->second = m_phrases->of(phrase);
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
    if (file.markers && (file.markers->bothWays || !(negatives && positives))) {
        m_markers = file.markers;
    }
    const bool written = std::any_of(file.rows.begin(), file.rows.end(), [&](const auto& row) {
        return writtenSign(cellAt(row, file.amount())).has_value();
    });
    m_signs = m_markers || file.layout.creditColumn ? Signs::given
              : !written                            ? Signs::bare
              : negatives && !positives             ? Signs::minus
                                                    : Signs::written;
    // Bare amounts beside type phrases read by them, else by the count; signed ones by the phrases'
    // weight where they lean one way, else by a card's payment, else by the count.
    const bool weighed =
        counted.phrasedFor != counted.phrasedAgainst
            ? counted.phrasedFor > counted.phrasedAgainst
            : counted.paymentPositive.value_or(counted.negatives >= counted.positives);
    m_negativeIsDebit = file.layout.creditColumn || m_signs == Signs::minus ||
                        (m_signs == Signs::bare && m_phrases ? negatives || !positives : weighed);
    // A minus on every amount tells no more than none.
    if (m_signs == Signs::bare || m_signs == Signs::minus) {
        m_ledger = FileColumns::ledgerAccounts(file.header, file.rows);
        weighSteps();
    }
}

std::optional<std::string_view> Convention::voteOf(std::size_t index) const {
    const Row& row = m_file.rows[index];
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
    if (m_file.alignment.stands(index, row)) {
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
        if (typeWords && typeWords->alone && !counted.paymentPositive &&
            isPaymentType(cellAt(m_file.rows[index], typeWords->column))) {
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
    const Layout& layout = m_file.layout;
    // The balance the header names, else one found by its steps under any name.
    std::optional<std::vector<int>> steps;
    const auto& named = m_file.balanced;
    const std::size_t width = named                 ? named->balance + 1
                              : m_file.rows.empty() ? 0
                                                    : m_file.rows.front().size();
    for (std::size_t column = 0; !steps && column < width; ++column) {
        if (named ? column == named->balance
                  : column != amount && column != *layout.dateColumn &&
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
    if (said.unsettled && !m_phrasesSaySpending) {
        return Direction{{}, {}, StatementRowProblem::unclearType};
    }
    if (m_steps[index] != 0 && m_spending != 0) {
        return Direction{m_steps[index] == m_spending ? TransactionSign::debit
                                                      : TransactionSign::credit};
    }
    if (!said.sign && !said.unsettled && m_spending == 0) {
        return Direction{{}, {}, StatementRowProblem::unclearSides};
    }
    return std::nullopt;
}

Convention::Direction Convention::of(std::size_t index) const {
    const Row& row = m_file.rows[index];
    const std::size_t markerColumn = m_markers ? m_markers->column : SIZE_MAX;
    if (const auto marker = StatementAmount::markerSign(cellAt(row, markerColumn))) {
        return !m_markers->bothWays && !m_markers->named
                   ? Direction{{}, marker, StatementRowProblem::unclearDirection}
                   : Direction{marker};
    }
    if (const auto mark = markAfter(row[m_file.amount()])) {
        return {mark};
    }
    // Where the markers give both directions, a row without one has none the file gives; nor has
    // a header-less row that stops short of the markers (a closing balance's line).
    if (m_markers && (m_markers->bothWays || (m_file.headerless && row.size() <= markerColumn))) {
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
    // A ledger's own account takes money in where it is debited.
    if (m_ledger) {
        return {cellAt(row, m_ledger->debit) == m_ledger->own ? TransactionSign::credit
                                                              : TransactionSign::debit};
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
bool broughtForward(const Row& row, std::string_view description, const Layout& layout,
                    std::size_t balance) {
    if (textops::lowercased(description).find("balance") == std::string::npos) {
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
    const Row& row = file.rows[index];
    const Layout& layout = file.layout;
    // A result built by hand has no origins: its rows follow the header line by line.
    static const CSVRowOrigin none;
    const CSVRowOrigin& origin = index < file.origins.size() ? file.origins[index] : none;
    const std::size_t line = index < file.origins.size() ? origin.line : index + 2;
    const auto leaveOut = [&](StatementRowProblem problem) {
        reading.leftOut.push_back({line, problem});
    };
    if (file.named(index)) {
        return leaveOut(StatementRowProblem::ambiguousAmount);
    }
    if (const auto problem =
            shapeProblem(row, origin, file.alignment.fits[index], file.alignment.neededWidth)) {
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
    if (file.verdicts[index].kind == Verdict::Kind::keep &&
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
        credit ? splitAmount(amountText, *credit, file.mark)
               : signedAmount(amountText, direction.sign, convention.negativeIsDebit(), file.mark);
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
    result.detectedLayout = layout.isComplete() ? std::optional(layout) : std::nullopt;
    if (takeHeaderAsTransaction(result, layout)) {
        result.detectedLayout = valueLayout(result).layout;
        return result;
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
    const Rows& rows = result.dataRows;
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

// A file without a header has its columns found again on its first rows as its decision reads
// them, each amount whole: the pieces of a split amount look like amounts of a column of their
// own. A layout that no longer reads the first row, or leaves an earlier column of amounts
// beside the one it takes, leaves the columns to the user.
CSVImporter::ValueLayout CSVImporter::valueLayout(const CSVParseResult& result) const {
    const auto sampled = std::min(std::ssize(result.dataRows), std::ptrdiff_t{kSampleRows});
    Rows samples(result.dataRows.begin(), result.dataRows.begin() + sampled);
    Origins origins(result.dataOrigins.begin(),
                    result.dataOrigins.begin() + std::min(sampled, std::ssize(result.dataOrigins)));
    if (auto joined = withSplitTextsJoined(samples, origins)) {
        std::tie(samples, origins) = std::move(*joined);
    }
    // A running balance shows the columns: those of the order under which the readings step it.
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
    Rows read;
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
    // A column of amounts before the one taken, or of the first pieces of amounts left split
    // ("($765" of "($765,977.95)"), may be the amount, and the later one its running balance.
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

// A file without a header row: its first line is its first transaction; its columns have no names.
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
    const Rows samples(sampleRows.begin(), sampleRows.end());
    const std::vector<std::size_t> amountColumns = amountColumnsOf(layout);
    const DecimalMark mark = StatementAmount::decimalMarkOf(samples, amountColumns);
    return makeDateFormatter(samples, layout.dateColumn).read(dateText) &&
           std::any_of(amountColumns.begin(), amountColumns.end(), [&](std::size_t column) {
               return StatementAmount::read(cellAt(row, column), mark).has_value();
           });
}

Layout CSVImporter::resolveLayout(const Row& header, std::span<const Row> sampleRows) const {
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

std::optional<std::size_t> CSVImporter::headerAmongRows(const Rows& rows, const Row& firstLine) {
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

CSVReading CSVImporter::readRows(const Rows& givenRows, const Origins& givenOrigins,
                                 const Layout& givenLayout, const Row& firstLine) const {
    if (!givenLayout.isComplete()) {
        return {};
    }
    const auto later = headerAmongRows(givenRows, firstLine);
    const Row& header = later ? givenRows[*later] : firstLine;
    const Layout layout = FileColumns::creditAsWritten(givenRows, header, givenLayout);
    const auto typeWords = FileColumns::typeColumn(header);
    const auto purchaserColumn = columnNamed(header, "purchased by");
    const bool headerless = std::all_of(header.begin(), header.end(), textops::isBlank);
    // Without a header, the words of a description a comma parted are one text again, as they
    // were when the columns were found.
    auto joinedTexts = headerless ? withSplitTextsJoined(givenRows, givenOrigins) : std::nullopt;
    const Rows& written = joinedTexts ? joinedTexts->first : givenRows;
    const Origins& origins = joinedTexts ? joinedTexts->second : givenOrigins;
    RowAlignment alignment =
        alignRows(written, origins, header, layout,
                  {typeWords ? std::optional(typeWords->column) : std::nullopt, purchaserColumn});
    // A description's comma that stands bare ("ACME, INC") shows a file that does not quote every
    // value holding a comma, whatever it does with its amounts.
    alignment.columns.quoted = alignment.quoted && !joinedTexts;
    // Where a row reads more than one way, a running balance decides between its readings.
    std::vector<RunningBalance::Decided> decided = readableRows(alignment, layout);
    const auto markers = markerColumn(alignment, decided, header, layout, headerless);
    const auto balanced = balanceColumns(header, layout, alignment, markers);
    // Without a header, the balance always has a column (statementColumns).
    const std::vector<bool> twoWays =
        headerless ? splitsInDoubt(alignment, origins, layout, balanced->balance)
                   : std::vector<bool>();
    for (std::size_t index = 0; index < twoWays.size(); ++index) {
        decided[index] = twoWays[index] ? nullptr : decided[index];
    }
    std::vector<Verdict> verdicts =
        balanceVerdicts(written, origins, decided, balanced, alignment.fits);
    const auto signs = namedSigns(written, origins, verdicts, balanced);
    const Rows lined =
        linedUp(written, joinedTexts ? &joinedTexts->first : nullptr, alignment, verdicts);
    const Rows& rows = lined.empty() ? written : lined;
    const DecimalMark mark = StatementAmount::decimalMarkOf(rows, amountColumnsOf(layout));
    const StatementDateFormat dateFormat = makeDateFormatter(rows, layout.dateColumn);
    const FileView file{rows,  origins,   layout,  header,   typeWords, headerless, verdicts,
                        signs, alignment, markers, balanced, mark,      dateFormat};
    const Convention convention(file);
    CSVReading reading;
    reading.transactions.reserve(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        readRow(file, convention, index, twoWays, purchaserColumn, reading);
    }
    return reading;
}

} // namespace tallyfern
