#include "ExpenseFinder/StatementSignColumn.h"

#include "ExpenseFinder/TextOps.h"

#include <algorithm>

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

// Whether a header names a debit and a credit marker among its words ("Dr/Cr", "Debit/Credit").
bool namesMarkers(std::string_view name) {
    bool debit = false;
    bool credit = false;
    std::size_t at = 0;
    while (at < name.size()) {
        const auto isLetter = [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        };
        if (!isLetter(name[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < name.size() && isLetter(name[end])) {
            ++end;
        }
        const Marker marker = markerOf(name.substr(at, end - at));
        debit = debit || marker == Marker::letterDebit || marker == Marker::debit;
        credit = credit || marker == Marker::letterCredit || marker == Marker::credit;
        at = end;
    }
    return debit && credit;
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

std::optional<StatementSignColumn::Found>
StatementSignColumn::find(const std::vector<const Row*>& rows, const Row& header,
                          const std::vector<std::size_t>& taken) {
    std::size_t width = 0;
    for (const Row* row : rows) {
        width = std::max(width, row->size());
    }
    std::vector<ColumnMarkers> columns(width);
    for (const Row* row : rows) {
        for (std::size_t column = 0; column < row->size(); ++column) {
            if (!columns[column].other) {
                columns[column].add((*row)[column]);
            }
        }
    }
    std::optional<Found> found;
    for (std::size_t column = 0; column < width; ++column) {
        if (std::find(taken.begin(), taken.end(), column) != taken.end()) {
            continue;
        }
        const bool named = column < header.size() && namesMarkers(header[column]);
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
