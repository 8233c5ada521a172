#pragma once

// Seeded files as spreadsheet programs save them as comma-separated text, for the four readers
// (a statement with a header, expenses, snapshots, tax lots), each with what every row says: the
// figures formatted with grouping or not, and a field quoted only where it holds a comma or every
// field quoted. Each trait is drawn on its own: texts holding commas and digits, notes and memos
// that are codes led by zero ("007"), amounts from 1 to 99,999 with cents or without, "$" on the
// figures, the optional columns (a balance and a memo, a category and notes, the later snapshot
// values, a cost basis and notes) on or off, a last column left empty on some rows or on all, an
// empty column past the named ones that ends every data line (and the header line, or not), a
// byte-order mark, and CRLF line ends; drawn apart, beside a statement's amount, a column of
// debit/credit markers (the amounts bare) or a flag column (a card type, a cleared mark). Drawn
// last, on a stream of their own, a statement kept in a spreadsheet as budgets and registers keep
// it: a Type column of "Income"/"Expense" or "Inflow"/"Outflow" over amounts all bare, money out
// and in in columns under a register's names ("Payment"/"Deposit", "Spent"/"Received") beside
// the balance, or the balance under a name banks abbreviate ("Running Bal.", "Avail. Bal.").

#include "GeneratedCsvFiles.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern::csv {

class SpreadsheetCsvFiles {
public:
    explicit SpreadsheetCsvFiles(std::uint32_t seed)
        : m_random(seed), m_columns(seed ^ 0x5bd1'e995U), m_exports(seed ^ 0x9e37'79b9U) {}
    // Every file a statement with the spreadsheet's export trait `every`.
    SpreadsheetCsvFiles(std::uint32_t seed, ExportTrait every) : SpreadsheetCsvFiles(seed) {
        m_every = every;
    }

    // A statement with a column beside its amount is drawn again from where the one without it
    // began, so that every file after it, and every file without one, stays as it was; and so is
    // one kept as a budget or a register keeps it, around all the others.
    GeneratedFile next() {
        const SideColumn side = SideColumn::draw(m_columns, 15, 15);
        const ExportColumns exports = ExportColumns::draw(m_exports, m_every, kSheetTraits, 5);
        return drawnApart({&m_random, &m_columns, &m_exports}, m_export, exports,
                          exports.trait != ExportTrait::none, [&] {
                              return drawnApart({&m_random}, m_side, side,
                                                side.kind() != SideColumn::Kind::none,
                                                [&] { return draw(); });
                          });
    }

private:
    GeneratedFile draw() {
        GeneratedFile file;
        file.reader = static_cast<ReaderKind>(m_random.pick(4));
        if (!m_export.is(ExportTrait::none)) {
            file.reader = ReaderKind::statement;
        }
        m_quoteAll = m_random.chance(30);
        m_grouping = m_random.chance(80);
        m_dollar = m_random.chance(30);
        m_cents = static_cast<Cents>(m_random.pick(3));
        const bool bom = m_random.chance(30);
        const bool crlf = m_random.chance(40);
        // The last column, where optional: written, empty on some rows, or empty on all.
        m_lastEmpty = static_cast<LastEmpty>(m_random.pick(3));
        const bool blankEnd = m_random.chance(25);
        const bool headerBlank = blankEnd && m_random.chance(50);
        m_rows.clear();
        file.traits = std::string(m_quoteAll ? "every field quoted" : "quoted where a comma is") +
                      (m_grouping ? ", grouped" : ", ungrouped") + (m_dollar ? ", $" : "") +
                      (m_cents == Cents::all    ? ", cents"
                       : m_cents == Cents::none ? ", whole"
                                                : ", some cents") +
                      (m_lastEmpty == LastEmpty::all    ? ", last column empty"
                       : m_lastEmpty == LastEmpty::some ? ", last column empty on some rows"
                                                        : "") +
                      (blankEnd ? headerBlank ? ", every line ending in a blank"
                                              : ", every data line ending in a blank"
                                : "") +
                      (bom ? ", BOM" : "") + (crlf ? ", CRLF" : "");
        const std::size_t rows = 1 + m_random.pick(6);
        switch (file.reader) {
        case ReaderKind::statement:
            statement(rows, file.expected);
            break;
        case ReaderKind::expense:
            expenses(rows, file.expected);
            break;
        case ReaderKind::snapshot:
            snapshots(rows, file.expected);
            break;
        case ReaderKind::taxLot:
            taxLots(rows, file.expected);
            break;
        }
        file.text = bom ? "\xEF\xBB\xBF" : "";
        for (std::size_t index = 0; index < m_rows.size(); ++index) {
            std::string line;
            for (std::size_t at = 0; at < m_rows[index].size(); ++at) {
                line += (at == 0 ? "" : ",") + field(m_rows[index][at]);
            }
            if (blankEnd && (index > 0 || headerBlank)) {
                line += "," + field("");
            }
            file.text += line + (crlf ? "\r\n" : "\n");
        }
        if (crlf) {
            file.expected = crlfLines(file.reader, file.expected);
        }
        file.traits += m_traits;
        return file;
    }

    enum class Cents { none, all, some };
    enum class LastEmpty { never, some, all };

    struct Money {
        std::string text; // the cell's value, before quoting
        std::string value;
    };

    // A cell as the program writes it: in quotes where it holds a comma or a quote, or always.
    [[nodiscard]] std::string field(const std::string& value) const {
        if (!m_quoteAll && value.find_first_of(",\"") == std::string::npos) {
            return value;
        }
        std::string quoted = "\"";
        for (const char c : value) {
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        }
        return quoted + "\"";
    }

    // A figure from 1 to 99,999, with cents or without as the file writes them.
    Money money(const std::string& sign = "", bool dollar = false) {
        const bool cents = m_cents == Cents::all || (m_cents == Cents::some && m_random.chance(50));
        const std::string digits = m_random.number(1, 5, cents);
        return {sign + (dollar ? "$" : "") + (m_grouping ? RandomText::grouped(digits) : digits),
                parseAmount(sign + digits)->toString()};
    }
    // A text of words, or of words with commas and digits.
    std::string text(const std::vector<std::string>& plain) {
        static const std::vector<std::string> kCommas = {
            "ACME, INC",        "ORDER 5, 2 ITEMS", "SMITH, J 1,200", "Suite 4, 100 Main St",
            "paid 1,500, in 2", "12, 500",          "Room 1,234"};
        return m_random.chance(35) ? m_random.oneOf(kCommas) : m_random.oneOf(plain);
    }
    // The value of an optional last column on one row: a text, or a code of digits led by zero
    // ("007") that a text cell keeps.
    std::string lastColumn(const std::vector<std::string>& plain) {
        const bool empty = m_lastEmpty == LastEmpty::all ||
                           (m_lastEmpty == LastEmpty::some && m_random.chance(50));
        if (empty) {
            return {};
        }
        if (m_random.chance(20)) {
            return "0" + std::to_string(m_random.pick(10)) + std::to_string(m_random.pick(10));
        }
        return text(plain);
    }
    std::size_t lineNumber() const { return m_rows.size() + 1; }

    void statement(std::size_t rows, Outcomes& expected) {
        const bool budget = m_export.is(ExportTrait::incomeExpense);
        const bool register_ = m_export.is(ExportTrait::splitPairs);
        const bool split = m_random.chance(30) ? !budget : register_;
        const bool balance =
            m_random.chance(50) || register_ || m_export.is(ExportTrait::balanceNames);
        const bool memo = m_random.chance(50);
        const SideColumn side = split || budget ? SideColumn() : m_side;
        // A register names its money columns its own way, its money in first in some.
        const BankColumns pair = m_export.splitColumns(false);
        const bool creditsFirst = register_ && pair.creditsFirst;
        m_traits = std::string(split ? ", debit and credit" : ", amount") +
                   (balance ? ", balance" : "") + (memo ? ", memo" : "") + side.traits() +
                   (register_ ? ", a register's " + pair.split.first + "/" + pair.split.second +
                                    (creditsFirst ? ", money in first" : "") + ", balance under " +
                                    m_export.balance
                              : m_export.traits());
        std::vector<std::string> header = {"Date", "Description"};
        if (split) {
            header.insert(header.end(), {register_ ? pair.split.first : "Debit",
                                         register_ ? pair.split.second : "Credit"});
            if (creditsFirst) {
                std::swap(header[2], header[3]);
            }
        } else {
            header.emplace_back("Amount");
        }
        if (budget) {
            header.emplace_back("Type");
        }
        if (side.kind() != SideColumn::Kind::none) {
            header.push_back(side.name());
        }
        if (balance) {
            header.emplace_back(m_export.is(ExportTrait::none) ? "Balance" : m_export.balance);
        }
        if (memo) {
            header.emplace_back("Memo");
        }
        m_rows.push_back(header);
        const std::vector<std::string> kPlaces = {"COFFEE", "GROCERY MART", "RENT", "FUEL STOP",
                                                  "TRAIN 12B"};
        std::vector<std::pair<std::size_t, int>> directions; // 0 debit, 1 credit, 2 minus, 3 none
        for (std::size_t row = 0; row < rows; ++row) {
            std::vector<std::string> cells = {"03/" + std::to_string(10 + row) + "/2024",
                                              text(kPlaces)};
            Money amount;
            int direction = 0;
            if (split) {
                amount = money("", m_dollar);
                direction = m_random.chance(70) ? 0 : 1;
                cells.push_back(direction == (creditsFirst ? 1 : 0) ? amount.text : "");
                cells.push_back(direction == (creditsFirst ? 0 : 1) ? amount.text : "");
            } else if (budget) {
                // A budget writes every amount bare, and its type says which way it goes.
                amount = money("", m_dollar);
                direction = m_random.chance(70) ? 0 : 1;
                cells.push_back(amount.text);
                cells.emplace_back(m_export.inflow  ? direction == 0 ? "Outflow" : "Inflow"
                                   : direction == 0 ? "Expense"
                                                    : "Income");
            } else {
                // Beside markers the amount is bare, and its marker gives its direction.
                const bool minus = m_random.chance(75);
                amount = money(minus && !side.markers() ? "-" : "", m_dollar);
                direction = side.markers() ? minus ? 0 : 1 : minus ? 2 : 3;
                cells.push_back(amount.text);
                if (side.kind() != SideColumn::Kind::none) {
                    cells.push_back(side.cell(minus, m_columns));
                }
            }
            if (balance) {
                cells.push_back(money("", m_dollar).text);
            }
            if (memo) {
                cells.push_back(lastColumn({"autopay", "ref A7", "card 4411"}));
            }
            directions.emplace_back(lineNumber(), direction);
            expected[lineNumber()] = parseAmount(amount.value)->abs().toString();
            m_rows.push_back(cells);
        }
        // Amounts with a minus are debits unless fewer are written than without one.
        std::size_t minus = 0;
        std::size_t plain = 0;
        for (const auto& [line, direction] : directions) {
            minus += direction == 2 ? 1 : 0;
            plain += direction == 3 ? 1 : 0;
        }
        for (const auto& [line, direction] : directions) {
            if (direction == 1 || direction == (minus >= plain ? 3 : 2)) {
                expected[line] = "+" + expected[line];
            }
        }
    }

    void expenses(std::size_t rows, Outcomes& expected) {
        const bool category = m_random.chance(50);
        const bool notes = m_random.chance(60);
        m_traits = std::string(category ? ", category" : "") + (notes ? ", notes" : "");
        std::vector<std::string> header = {"Name"};
        if (category) {
            header.emplace_back("Category");
        }
        header.insert(header.end(), {"Frequency", "Amount"});
        if (notes) {
            header.emplace_back("Notes");
        }
        m_rows.push_back(header);
        for (std::size_t row = 0; row < rows; ++row) {
            const Money amount = money("", m_dollar);
            std::vector<std::string> cells = {text({"Rent", "Gym", "Phone bill", "Water"})};
            if (category) {
                cells.emplace_back(text({"Home", "Health"}));
            }
            cells.push_back(m_random.oneOf<std::string>({"Monthly", "Quarterly", "Yearly"}));
            cells.push_back(amount.text);
            if (notes) {
                cells.push_back(lastColumn({"autopay", "flat", "shared"}));
            }
            expected[lineNumber()] = amount.value;
            m_rows.push_back(cells);
        }
    }

    void snapshots(std::size_t rows, Outcomes& expected) {
        const std::vector<std::string> kNames = {"Cash", "Debt", "Investment_Value", "Income",
                                                 "Expenses"};
        const std::vector<std::string> kShown = {"cash", "debt", "value", "income", "expenses"};
        const std::size_t columns = 2 + m_random.pick(4);
        m_traits = ", " + std::to_string(columns) + " values";
        std::vector<std::string> header = {"Date"};
        header.insert(header.end(), kNames.begin(), kNames.begin() + columns);
        m_rows.push_back(header);
        for (std::size_t row = 0; row < rows; ++row) {
            std::vector<std::string> cells = {"2024-0" + std::to_string(1 + row) + "-28"};
            std::string shown;
            for (std::size_t column = 0; column < columns; ++column) {
                // The last value is the optional last column; the others are written.
                const bool empty = column + 1 == columns && column > 0 &&
                                   (m_lastEmpty == LastEmpty::all ||
                                    (m_lastEmpty == LastEmpty::some && m_random.chance(50)));
                const Money cell = empty ? Money{} : money("", m_dollar);
                cells.push_back(cell.text);
                if (!empty) {
                    shown += (shown.empty() ? "" : ", ") + kShown[column] + " " + cell.value;
                }
            }
            expected[lineNumber()] = shown;
            m_rows.push_back(cells);
        }
    }

    void taxLots(std::size_t rows, Outcomes& expected) {
        const bool cost = m_random.chance(50);
        const bool notes = m_random.chance(60);
        m_traits = std::string(cost ? ", cost basis" : "") + (notes ? ", notes" : "");
        std::vector<std::string> header = {"Date", "Symbol", "Shares", "Price"};
        if (cost) {
            header.emplace_back("Cost Basis");
        }
        if (notes) {
            header.emplace_back("Notes");
        }
        m_rows.push_back(header);
        for (std::size_t row = 0; row < rows; ++row) {
            const Money shares = m_random.chance(70)
                                     ? Money{std::to_string(1 + m_random.pick(999)), ""}
                                     : Money{std::to_string(1 + m_random.pick(99)) + ".5", ""};
            const Money price = money("", m_dollar);
            std::vector<std::string> cells = {"2023-0" + std::to_string(1 + row) + "-15",
                                              m_random.oneOf<std::string>({"VTI", "VOO", "BND"}),
                                              shares.text, price.text};
            if (cost) {
                cells.push_back(money("", m_dollar).text);
            }
            std::string note;
            if (notes) {
                note = lastColumn({"rebalanced", "gift", "ref A7"});
                cells.push_back(note);
            }
            expected[lineNumber()] = parseAmount(shares.text)->toString() + " @ " + price.value +
                                     (note.empty() ? "" : " (" + note + ")");
            m_rows.push_back(cells);
        }
    }

    // The export traits of a spreadsheet drawn on some files: each once the reader reads it as
    // written, until then only in a test of its own.
    static inline const std::vector<ExportTrait> kSheetTraits = {ExportTrait::incomeExpense,
                                                                 ExportTrait::balanceNames};

    RandomText m_random;
    RandomText m_columns; // the column beside a statement's amount, drawn apart
    SideColumn m_side;    // that of the file being drawn
    // A budget's or a register's columns, from a stream of their own: on some files, or on every
    // one where `m_every` names one.
    RandomText m_exports;
    std::optional<ExportTrait> m_every;
    ExportColumns m_export;
    bool m_quoteAll = false;
    bool m_grouping = true;
    bool m_dollar = false;
    Cents m_cents = Cents::some;
    LastEmpty m_lastEmpty = LastEmpty::never;
    std::string m_traits;
    std::vector<std::vector<std::string>> m_rows;
};

} // namespace tallyfern::csv
