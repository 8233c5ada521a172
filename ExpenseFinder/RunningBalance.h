#pragma once

// A statement's running balance as the judge of its rows.
//
// An unquoted comma splits a value, so a row may read more than one way: which of its pieces make
// the description ("ACME, INC"), the amount ("-$1,234.50") and the balance is then open. A row's
// readings are the ways its pieces fill the file's columns, each with a value of its kind: a
// quoted field is a value whole, a text no figure, a word no number, and no reading fills both a
// debit and a credit. Readings that give a transaction the same values are one.
//
// The balance tells the readings apart by its steps alone: a reading steps where its balance lies
// its amount away from a neighbour's, in the one relation the file keeps throughout (the amount
// the step or its opposite, in the file's order or newest first). It never says which way is
// spending. A row takes the one reading that steps; where the settled rows show the balance
// running and it does not step with the reading the file's own decision takes, while another
// fits, the row is named. A balance that steps on no row tells nothing: the decision holds, unless
// it joins a row's pieces that could stand apart beside balances the rows show, or gives a row a
// balance that a file without a header shows nowhere; then the row reads the one way the file
// allows, or is named. A row whose pieces fill the columns one way only reads so where the
// decision does not, unless the balance speaks against it or the reading cuts a figure short.

#include "ExpenseFinder/StatementAmount.h"
#include "Platform/Decimal.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tallyfern {

// A statement's columns, as a row's readings fill them.
struct StatementColumns {
    std::size_t width = 0;    // the file's columns
    std::size_t required = 0; // the fewest a row fills: up to the last one read
    std::size_t date = 0;
    std::size_t description = 0;
    std::size_t amount = 0;
    std::optional<std::size_t> credit;
    std::size_t balance = 0;
    // A column of debit/credit markers ("DR", "CR"), which no description goes on over. Where it
    // shows both directions, amounts are magnitudes the balance steps by as their markers say.
    std::optional<std::size_t> marker;
    bool markerSigns = false;
    // Sorted: the other columns that hold a text (a memo), which no figure written as amounts are
    // ("$5.00") fills, and those that hold a word (a category, a type), which no number fills.
    std::vector<std::size_t> texts;
    std::vector<std::size_t> words;
    // Sorted: the other columns a transaction takes a value from (a category, a type, a
    // debit/credit marker). Readings that differ elsewhere only (a balance, a memo) read alike.
    std::vector<std::size_t> taken;
    // A row holding more values than this has one a comma split: only its description may go on
    // over the pieces after it. Without a header, a row may leave off the columns after those read.
    std::size_t values = 0;
    // Whether the file's own decision lets a figure's pieces join. Where it does not, a joined
    // reading is still one the balance may confirm, but none that it only fails to contradict.
    bool joins = true;
    // Whether the file quotes every value that holds a comma, as spreadsheets do: a bare comma
    // then parts two values, and no description goes on over it.
    bool quoted = false;
    // Whether no amount carries a sign: the balance then steps by each either way.
    bool bare = false;
};

class RunningBalance {
public:
    using Row = std::vector<std::string>;

    struct Verdict {
        enum class Kind {
            keep, // the balance says nothing: the row reads as the file's decision reads it
            take, // the one reading the balance confirms
            name, // the balance speaks against the reading the file's decision takes
        };
        Kind kind = Kind::keep;
        Row fields; // taken: the row's values, column by column
    };

    // A row as the file's own decision reads it, column by column; none where it names the row.
    using Decided = const Row*;

    // Each row's quoted fields, sorted; no entry, or none, for a row that quotes none.
    using QuotedFields = std::vector<const std::vector<std::size_t>*>;

    // One verdict per row; `decided` holds each row's reading by the file's decision.
    [[nodiscard]] static std::vector<Verdict> judge(const std::vector<Row>& rows,
                                                    const QuotedFields& quotedFields,
                                                    const std::vector<Decided>& decided,
                                                    const StatementColumns& columns);

    struct Reading {
        Row fields; // the row's values, column by column
        // Where each value's pieces start, and how many it takes.
        std::vector<std::pair<std::size_t, std::size_t>> cells;
        bool joined = false;         // a figure's pieces were joined
        bool absorbed = false;       // a description went on over the pieces after it
        bool absorbedDigits = false; // the description holds bare digits, maybe a figure's group
        bool cutFigure = false;      // an amount leaves off the pieces of its figure after it
        // What the balance weighs: the amount the row steps by (a credit above zero and a debit
        // below, by its columns or its marker, or the figure as written; a file's balance may step
        // by it either way round), and the balance written.
        std::optional<Decimal> amount;
        std::optional<Decimal> balance;
    };
    // The ways a row may read; nothing where they, or its pieces, are too many to weigh.
    [[nodiscard]] static std::optional<std::vector<Reading>>
    readings(const Row& pieces, const std::vector<std::size_t>& quotedFields,
             const StatementColumns& columns);

    // How far a file's rows fit the columns.
    struct Fit {
        std::size_t read = 0;    // the rows that read some way
        std::size_t checked = 0; // the neighbouring rows that show a balance each
        std::size_t steps = 0;   // of those, the rows whose balances step with some readings
    };
    [[nodiscard]] static Fit fit(const std::vector<Row>& rows, const QuotedFields& quotedFields,
                                 const StatementColumns& columns);

    // How the balance in column `balance` steps by the figures beside it, row by row: +1 where it
    // rose by the row's figure (the first of `figures` the row fills) from the row before it in
    // time, -1 where it fell by it, 0 where nothing shows (the first row, a balance or a figure
    // left off, a step by another sum). It tells which rows go the same way, never which way is
    // spending. Nothing where it steps so between too few neighbouring rows that show one: fewer
    // than two, or not most of them, or not most among the first.
    [[nodiscard]] static std::optional<std::vector<int>>
    steps(std::span<const Row> rows, std::size_t balance, const std::vector<std::size_t>& figures,
          DecimalMark mark = DecimalMark::period);
};

} // namespace tallyfern
