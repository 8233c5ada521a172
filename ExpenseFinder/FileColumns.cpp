#include "ExpenseFinder/FileColumns.h"

#include "ExpenseFinder/CsvRowShape.h"
#include "ExpenseFinder/StatementAmount.h"
#include "ExpenseFinder/TextOps.h"

#include <algorithm>
#include <initializer_list>

namespace tallyfern {
namespace {

bool isOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// What a cell says as a marker: one of these bits, or none for an empty cell.
enum Marker : unsigned {
    kLetterDebit = 1,
    kLetterCredit = 2,
    kWordDebit = 4,
    kWordCredit = 8,
    kNoMarker = 16,
    kDebit = kLetterDebit | kWordDebit,
    kCredit = kLetterCredit | kWordCredit,
    kLetters = kLetterDebit | kLetterCredit,
};

// What a cell says as a marker, a letter apart from a word; an empty cell says nothing.
unsigned markerOf(std::string_view cell) {
    const std::string_view text = textops::trimmed(cell);
    const auto sign = StatementAmount::markerSign(text);
    if (!sign) {
        return text.empty() ? 0u : kNoMarker;
    }
    const unsigned letter = *sign == TransactionSign::debit ? kLetterDebit : kLetterCredit;
    return text.size() == 1 ? letter : letter << 2;
}

// What one column's cells showed so far; a cell that is no marker rules the column out.
struct ColumnMarkers {
    unsigned seen = 0;

    void add(std::string_view cell) { seen |= markerOf(cell); }
    [[nodiscard]] bool other() const { return (seen & kNoMarker) != 0; }
    // Nothing for no sign column; whether both directions occur.
    [[nodiscard]] std::optional<bool> bothWays(bool namedMarkers) const {
        const bool debit = (seen & kDebit) != 0;
        const bool credit = (seen & kCredit) != 0;
        if (other() || (!debit && !credit)) {
            return std::nullopt;
        }
        // One letter alone beside words ("C" beside "Debit") may be a cleared mark.
        const bool oneLetter = (seen & kLetters) != 0 && (seen & kLetters) != kLetters;
        if (debit && credit && !namedMarkers && oneLetter) {
            return std::nullopt;
        }
        return debit && credit;
    }
};

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The words of a header name, lower-cased: its runs of letters, parted also where a capital
// follows a small letter ("CardType", "CreditDebitIndicator").
std::vector<std::string> headerWords(std::string_view name) {
    std::vector<std::string> words(1);
    char previous = 0;
    for (const char c : name) {
        const bool capitalAfterSmall = c >= 'A' && c <= 'Z' && previous >= 'a' && previous <= 'z';
        if ((!isLetter(c) || capitalAfterSmall) && !words.back().empty()) {
            words.emplace_back();
        }
        if (isLetter(c)) {
            words.back().push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        }
        previous = c;
    }
    if (words.back().empty()) {
        words.pop_back();
    }
    return words;
}

// Words of the headers exports give a column that marks rows with a letter or a word that is no
// direction: how it was paid ("Payment Method", "Tender"), the kind of account, and whether the row
// has cleared or been reconciled ("Cleared", "Clr", "Status", "Reconciled": "C" beside "R" or
// "X", or alone).
bool namesAFlag(std::string_view word) {
    return isOneOf(word, {"method", "tender", "account", "cleared", "clear", "clr", "reconciled",
                          "reconcile", "reconciliation", "recon", "rec", "status", "flag"});
}

// What a column's header says its cells are.
enum class Heading {
    unnamed,    // nothing of them ("Indicator", "Type", a blank)
    markers,    // a debit and a credit marker among its words ("Dr/Cr", "Debit/Credit Flag")
    otherThing, // a card's type ("Card Type", "Debit/Credit Card"), or a flag of another kind
    debits,     // money of one direction: "Money Out", "Withdrawals", "Debit Amount"
    credits,    // "Money In", "Deposits", "Credit Amount"
};

// The direction a header word names money of ("Withdrawals", "Money Out"; "Deposits", "Paid In"),
// as a marker's bits; none for any other word.
unsigned moneyOf(std::string_view word, std::string_view next) {
    const bool flow = isOneOf(word, {"money", "paid", "funds"});
    if (isOneOf(word, {"debits", "withdrawal", "withdrawals", "outflow", "outflows"}) ||
        (flow && next == "out")) {
        return kDebit;
    }
    if (isOneOf(word, {"credits", "deposit", "deposits", "inflow", "inflows"}) ||
        (flow && next == "in")) {
        return kCredit;
    }
    return 0;
}

Heading headingOf(std::string_view name) {
    unsigned markers = 0;
    unsigned money = 0;
    bool flag = false;
    bool dated = false;
    const std::vector<std::string> words = headerWords(name);
    for (std::size_t at = 0; at < words.size(); ++at) {
        const std::string& word = words[at];
        if (word == "card" || word == "balance") {
            return Heading::otherThing;
        }
        flag = flag || namesAFlag(word);
        dated = dated || word == "date";
        markers |= markerOf(word);
        money |= moneyOf(word, at + 1 < words.size() ? std::string_view(words[at + 1])
                                                     : std::string_view());
    }
    if ((markers & kDebit) != 0 && (markers & kCredit) != 0) {
        return Heading::markers;
    }
    if (flag) {
        return Heading::otherThing;
    }
    // "Debit", "Credit" alone name a column of one direction's amounts too, unless its cells are
    // the markers.
    money |= markers & (kDebit | kCredit);
    const bool debits = (money & kDebit) != 0;
    if (dated || debits == ((money & kCredit) != 0)) {
        return Heading::unnamed;
    }
    return debits ? Heading::debits : Heading::credits;
}

// What each column's cells show over the rows. Where a row's amount (in the column `amount`) goes
// on in the fields after it ("1" and "532" of "1,532"), a column after it shows the first marker
// from there on, or nothing.
std::vector<ColumnMarkers> columnMarkers(const std::vector<const FileColumns::Row*>& rows,
                                         std::optional<std::size_t> amount) {
    std::size_t width = 0;
    for (const auto* row : rows) {
        width = std::max(width, row->size());
    }
    std::vector<ColumnMarkers> columns(width);
    for (const auto* row : rows) {
        const bool goesOn = amount && CsvRowShape::amountStart(*row, *amount + 1) == amount;
        for (std::size_t column = 0; column < row->size(); ++column) {
            if (columns[column].other()) {
                continue;
            }
            if (!goesOn || column <= *amount) {
                columns[column].add((*row)[column]);
                continue;
            }
            const auto marker =
                std::find_if(row->begin() + static_cast<std::ptrdiff_t>(column), row->end(),
                             [](const std::string& cell) {
                                 return StatementAmount::markerSign(cell).has_value();
                             });
            if (marker != row->end()) {
                columns[column].add(*marker);
            }
        }
    }
    return columns;
}

// A row's trimmed cell in `column`, empty past its end.
std::string_view cellAt(const FileColumns::Row& row, std::size_t column) {
    return column < row.size() ? textops::trimmed(row[column]) : std::string_view();
}
std::string_view cellAt(const FileColumns::Row* row, std::size_t column) {
    return cellAt(*row, column);
}

// Whether every non-empty cell of `column` passes `test`, and one at least is written.
template <typename Rows, typename Test>
bool everyCell(const Rows& rows, std::size_t column, Test test) {
    bool written = false;
    for (const auto& row : rows) {
        const std::string_view cell = cellAt(row, column);
        if (!cell.empty() && !test(cell)) {
            return false;
        }
        written = written || !cell.empty();
    }
    return written;
}

// Whether the cells of `column` in `rows` are all markers, empty cells aside, and one at least.
bool holdsMarkers(const std::vector<const FileColumns::Row*>& rows, std::size_t column) {
    ColumnMarkers markers;
    for (const auto* row : rows) {
        if (column < row->size() && !markers.other()) {
            markers.add((*row)[column]);
        }
    }
    return markers.bothWays(true).has_value();
}

} // namespace

std::optional<TransactionSign> FileColumns::typeSign(std::string_view cell) {
    bool debit = false;
    bool credit = false;
    for (const std::string& word : headerWords(cell)) {
        // A transfer goes either way.
        if (isOneOf(word, {"transfer", "xfer"})) {
            return std::nullopt;
        }
        debit = debit ||
                isOneOf(word, {"sale", "sales", "purchase", "purchases", "debit", "fee", "fees",
                               "charge", "atm", "pos", "withdrawal", "check", "cheque", "dr"});
        // A payment is money received, as a card's statement shows it.
        credit = credit ||
                 isOneOf(word, {"return", "returns", "refund", "credit", "deposit", "dep", "int",
                                "interest", "dividend", "cr", "payment", "payments", "pmt"});
    }
    if (debit == credit) {
        return std::nullopt;
    }
    return debit ? TransactionSign::debit : TransactionSign::credit;
}

std::optional<std::size_t> FileColumns::typeColumn(const Row& header) {
    for (std::size_t column = 0; column < header.size(); ++column) {
        const std::vector<std::string> words = headerWords(header[column]);
        const bool type = !words.empty() && words.back() == "type" &&
                          std::all_of(words.begin(), words.end() - 1, [](const std::string& word) {
                              return isOneOf(word, {"transaction", "trans", "tran", "txn"});
                          });
        if (type) {
            return column;
        }
    }
    return std::nullopt;
}

bool FileColumns::namesBalance(std::string_view name) {
    const std::vector<std::string> words = headerWords(name);
    return std::find(words.begin(), words.end(), "balance") != words.end();
}

FileColumns::Layout FileColumns::moneyColumns(const Row& header, std::span<const Row> rows,
                                              Layout layout) {
    std::optional<std::size_t> debits;
    std::optional<std::size_t> credits;
    for (std::size_t column = 0; column < header.size(); ++column) {
        const Heading heading = headingOf(header[column]);
        if (heading != Heading::debits && heading != Heading::credits) {
            continue;
        }
        auto& side = heading == Heading::debits ? debits : credits;
        if (side) {
            // Two columns of one direction: the names decide nothing.
            return withoutIdentifier(header, rows, layout);
        }
        side = column;
    }
    if (!debits || !credits) {
        return withoutIdentifier(header, rows, layout);
    }
    // "Debit" and "Credit" over markers are no money columns.
    std::vector<const Row*> all;
    for (const Row& row : rows) {
        all.push_back(&row);
    }
    for (const auto column : {*debits, *credits}) {
        if (holdsMarkers(all, column) || column == layout.dateColumn ||
            column == layout.descriptionColumn) {
            return withoutIdentifier(header, rows, layout);
        }
    }
    // A piece of a description a comma moved there ("ETC" of "BOOKS, ETC") made no category of it.
    if (layout.categoryColumn == debits || layout.categoryColumn == credits) {
        layout.categoryColumn.reset();
    }
    layout.amountColumn = debits;
    layout.creditColumn = credits;
    return layout;
}

bool FileColumns::holdsIdentifiers(std::span<const Row> rows, std::size_t column) {
    const auto digits = [](std::string_view cell) {
        return std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return everyCell(rows, column, digits) &&
           std::any_of(rows.begin(), rows.end(), [&](const Row& row) {
               return cellAt(row, column).size() >= kIdentifierDigits;
           });
}

FileColumns::Layout FileColumns::withoutIdentifier(const Row& header, std::span<const Row> rows,
                                                   Layout layout) {
    // A column its header names an amount holds amounts, however long.
    if (!layout.amountColumn || !holdsIdentifiers(rows, *layout.amountColumn) ||
        (*layout.amountColumn < header.size() &&
         ColumnDetector::amountHeaderScore(
             textops::trimmed(textops::lowercased(header[*layout.amountColumn]))) > 0)) {
        return layout;
    }
    // The amount is the first other column whose cells are all sums of money, or none is known.
    layout.amountColumn.reset();
    std::size_t width = 0;
    for (const Row& row : rows) {
        width = std::max(width, row.size());
    }
    for (std::size_t column = 0; column < width; ++column) {
        if (column == layout.dateColumn || column == layout.descriptionColumn ||
            column == layout.creditColumn || column == layout.categoryColumn ||
            holdsIdentifiers(rows, column)) {
            continue;
        }
        if (everyCell(rows, column, [](std::string_view cell) {
                return StatementAmount::read(cell).has_value();
            })) {
            layout.amountColumn = column;
            break;
        }
    }
    return layout;
}

FileColumns::Layout FileColumns::creditAsWritten(const std::vector<Row>& rows, const Row& header,
                                                 Layout layout) {
    if (!layout.creditColumn) {
        return layout;
    }
    const std::size_t named = CsvHeaderWidth::of(header).named;
    const std::size_t column = *layout.creditColumn;
    std::vector<const Row*> standing;
    for (const Row& row : rows) {
        const bool marker = column < row.size() && StatementAmount::markerSign(row[column]);
        if ((marker || !CsvRowShape::hasValuesPast(row, named)) &&
            !CsvRowShape::isAmountPiece(row, column)) {
            standing.push_back(&row);
        }
    }
    if (holdsMarkers(standing, column)) {
        layout.creditColumn.reset();
        return layout;
    }
    // A column of words and no figure ("Visa" under "Credit Type") holds no credits either: it is
    // the category where its words look like one and the file has none. Words among figures
    // ("N/A" beside credits) leave it the credit column.
    const auto word = [](std::string_view cell) {
        return textops::containsLetter(cell) &&
               StatementAmount::problemOf(cell) == StatementRowProblem::unreadableAmount;
    };
    if (!everyCell(standing, column, word)) {
        return layout;
    }
    layout.creditColumn.reset();
    std::size_t categories = 0;
    for (std::size_t index = 0; index < standing.size() && index < ColumnDetector::kSampledRows;
         ++index) {
        categories += ColumnDetector::looksLikeCategory(cellAt(standing[index], column)) ? 1 : 0;
    }
    if (!layout.categoryColumn && categories >= 2) {
        layout.categoryColumn = column;
    }
    return layout;
}

std::optional<FileColumns::Found> FileColumns::markers(const std::vector<const Row*>& rows,
                                                       const std::vector<const Row*>& marking,
                                                       const Row& header, std::size_t amount,
                                                       const std::vector<std::size_t>& taken) {
    std::vector<ColumnMarkers> columns = columnMarkers(rows, amount);
    for (const Row* row : marking) {
        for (std::size_t column = 0; column < row->size() && column < columns.size(); ++column) {
            if (StatementAmount::markerSign((*row)[column])) {
                columns[column].add((*row)[column]);
            }
        }
    }
    std::optional<Found> found;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        if (std::find(taken.begin(), taken.end(), column) != taken.end()) {
            continue;
        }
        const Heading heading =
            column < header.size() ? headingOf(header[column]) : Heading::unnamed;
        if (heading == Heading::otherThing) {
            continue;
        }
        const bool named = heading == Heading::markers;
        const auto bothWays = columns[column].bothWays(named);
        if (bothWays && *bothWays) {
            return Found{column, true, named};
        }
        if (bothWays && !found) {
            found = Found{column, false, named};
        }
    }
    return found;
}

} // namespace tallyfern
