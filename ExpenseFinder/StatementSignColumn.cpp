#include "ExpenseFinder/StatementSignColumn.h"

#include "ExpenseFinder/TextOps.h"

#include <algorithm>
#include <array>

namespace tallyfern {
namespace {

enum class Marker { none, empty, letterDebit, letterCredit, debit, credit };

// Markers are ASCII words of at most six letters, so a cell is lower-cased by hand, without ICU:
// this runs over every cell of a statement.
Marker markerOf(std::string_view cell) {
    const std::string_view trimmedCell = textops::trimmed(cell);
    if (trimmedCell.empty()) {
        return Marker::empty;
    }
    if (trimmedCell.size() > 6) {
        return Marker::none;
    }
    std::string text;
    for (const char c : trimmedCell) {
        text.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    if (text == "d") {
        return Marker::letterDebit;
    }
    if (text == "c") {
        return Marker::letterCredit;
    }
    if (text == "dr" || text == "debit") {
        return Marker::debit;
    }
    if (text == "cr" || text == "credit") {
        return Marker::credit;
    }
    return Marker::none;
}

// What one column's cells showed so far.
struct ColumnMarkers {
    bool other = false; // a cell that is no marker rules the column out
    bool longDebit = false;
    bool longCredit = false;
    bool letterDebit = false;
    bool letterCredit = false;

    void add(std::string_view cell) {
        switch (markerOf(cell)) {
        case Marker::empty:
            break;
        case Marker::letterDebit:
            letterDebit = true;
            break;
        case Marker::letterCredit:
            letterCredit = true;
            break;
        case Marker::debit:
            longDebit = true;
            break;
        case Marker::credit:
            longCredit = true;
            break;
        case Marker::none:
            other = true;
            break;
        }
    }
    // Nothing for no sign column; whether both directions occur.
    [[nodiscard]] std::optional<bool> bothWays(bool namedMarkers) const {
        const bool debit = letterDebit || longDebit;
        const bool credit = letterCredit || longCredit;
        if (other || (!debit && !credit)) {
            return std::nullopt;
        }
        const bool letters = letterDebit || letterCredit;
        if (debit && credit && !namedMarkers && letters && !(letterDebit && letterCredit)) {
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
// direction: the kind of card ("Card Type": "Debit", "Credit"), how it was paid ("Payment Method",
// "Tender"), the kind of account, and whether the row has cleared or been reconciled ("Cleared",
// "Clr", "Status", "Reconciled": "C" beside "R" or "X", or alone).
bool namesAFlag(std::string_view word) {
    static constexpr std::array<std::string_view, 14> kFlagWords = {
        "card",       "method",    "tender",         "account", "cleared", "clear",  "clr",
        "reconciled", "reconcile", "reconciliation", "recon",   "rec",     "status", "flag"};
    return std::find(kFlagWords.begin(), kFlagWords.end(), word) != kFlagWords.end();
}

// What a column's header says its cells are.
enum class Heading {
    unnamed,    // nothing of them ("Indicator", "Type", a blank)
    markers,    // a debit and a credit marker among its words ("Dr/Cr", "Debit/Credit")
    otherThing, // a flag of another kind ("Card Type", "Cleared"), whatever else it names
};

Heading headingOf(std::string_view name) {
    bool debit = false;
    bool credit = false;
    for (const std::string& word : headerWords(name)) {
        if (namesAFlag(word)) {
            return Heading::otherThing;
        }
        const Marker marker = markerOf(word);
        debit = debit || marker == Marker::letterDebit || marker == Marker::debit;
        credit = credit || marker == Marker::letterCredit || marker == Marker::credit;
    }
    return debit && credit ? Heading::markers : Heading::unnamed;
}

// What each column's cells show over the rows.
std::vector<ColumnMarkers> columnMarkers(const std::vector<const StatementSignColumn::Row*>& rows) {
    std::size_t width = 0;
    for (const auto* row : rows) {
        width = std::max(width, row->size());
    }
    std::vector<ColumnMarkers> columns(width);
    for (const auto* row : rows) {
        for (std::size_t column = 0; column < row->size(); ++column) {
            if (!columns[column].other) {
                columns[column].add((*row)[column]);
            }
        }
    }
    return columns;
}

} // namespace

std::optional<TransactionSign> StatementSignColumn::markerSign(std::string_view cell) {
    switch (markerOf(cell)) {
    case Marker::letterDebit:
    case Marker::debit:
        return TransactionSign::debit;
    case Marker::letterCredit:
    case Marker::credit:
        return TransactionSign::credit;
    case Marker::none:
    case Marker::empty:
        return std::nullopt;
    }
    return std::nullopt;
}

bool StatementSignColumn::holdsMarkers(const std::vector<const Row*>& rows, std::size_t column) {
    ColumnMarkers markers;
    for (const Row* row : rows) {
        if (column < row->size() && !markers.other) {
            markers.add((*row)[column]);
        }
    }
    return markers.bothWays(true).has_value();
}

std::optional<StatementSignColumn::Found>
StatementSignColumn::find(const std::vector<const Row*>& rows, const Row& header,
                          const std::vector<std::size_t>& taken) {
    const std::vector<ColumnMarkers> columns = columnMarkers(rows);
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
