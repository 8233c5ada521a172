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
// Drawn as those are, on a stream of their own, a register with a type column over bare amounts:
// a card's ("Sale", "Interest Charge", "Return", "Payment") or a bank account's ("Debit Card
// Purchase", "Zelle Payment To", "Direct Deposit", "Transfer In"), a running balance beside it on
// some. Its types say which way each amount goes; a card's "Payment" under a column named "Type"
// is left out as no spending.

#include "GeneratedCsvFiles.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern::csv {

class SpreadsheetCsvFiles {
public:
    explicit SpreadsheetCsvFiles(std::uint32_t seed)
        : m_random(seed), m_columns(seed ^ 0x5bd1'e995U), m_exports(seed ^ 0x9e37'79b9U),
          m_registers(seed ^ 0x85eb'ca6bU) {}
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
        m_registerSeed = m_registers.seed();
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
        if (m_export.is(ExportTrait::cardRegister) || m_export.is(ExportTrait::bankRegister)) {
            registerStatement(rows, expected);
            return;
        }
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

    // A card's or a bank account's register: Date, Description, a type column, the amount bare,
    // and a running balance and a memo on some; what is owed on a card rises with its spending,
    // an account's balance falls with it. Its first row says whose register it is: a card's
    // sale, or a purchase by card or a withdrawal from an account. Drawn from the file's own
    // register stream, its figures as the file writes them.
    void registerStatement(std::size_t rows, Outcomes& expected) {
        RandomText random(m_registerSeed);
        const bool card = m_export.is(ExportTrait::cardRegister);
        const std::string typeHeader = random.chance(50) ? "Type" : "Transaction Type";
        const bool balance = random.chance(60);
        const bool memo = random.chance(40);
        m_traits = std::string(card ? ", a card's register" : ", a bank's register") + " under " +
                   typeHeader + (balance ? ", running balance" : "") + (memo ? ", memo" : "");
        std::vector<std::string> header = {"Date", "Description", typeHeader, "Amount"};
        if (balance) {
            header.emplace_back("Balance");
        }
        if (memo) {
            header.emplace_back("Memo");
        }
        m_rows.push_back(header);
        const std::vector<RegisterWord>& words = registerWords(card);
        // In cents: what a card owes, or what an account holds.
        long long held = (card ? 10'000 : 200'000) + static_cast<long long>(random.pick(300'000));
        if (m_cents == Cents::none) {
            held = held / 100 * 100;
        }
        for (std::size_t row = 0; row < rows; ++row) {
            // A card is paid no more than it owes, and an account pays out no more than it holds.
            bool in = row > 0 && random.chance(30);
            if (in == card && held < 100) {
                in = !in;
            }
            std::vector<const RegisterWord*> matching;
            for (const RegisterWord& word : words) {
                if (word.in == in) {
                    matching.push_back(&word);
                }
            }
            // A card's first row a sale, an account's a purchase by its debit card: a card's
            // register writes ATM withdrawals and checks too.
            const RegisterWord& word = *matching[row > 0 ? random.pick(matching.size()) : 0];
            long long cents =
                word.least + static_cast<long long>(
                                 random.pick(static_cast<std::size_t>(word.most - word.least + 1)));
            if (m_cents == Cents::none || (m_cents == Cents::some && random.chance(50))) {
                cents = std::max(100LL, cents / 100 * 100);
            }
            if (in == card) {
                cents = std::min(cents, held);
            }
            held += in == card ? -cents : cents;
            std::vector<std::string> cells = {"03/" + std::to_string(10 + row) + "/2024",
                                              random.oneOf(word.descriptions), word.word,
                                              figureOf(cents)};
            if (balance) {
                cells.push_back(figureOf(held));
            }
            if (memo) {
                cells.push_back(lastColumn({"autopay", "ref A7", "card 4411"}));
            }
            const std::string value = parseAmount(plainDollars(cents))->toString();
            const bool leftOut =
                card && word.word == std::string("Payment") && typeHeader == "Type";
            expected[lineNumber()] = leftOut ? kNotSpending : (in ? "+" : "") + value;
            m_rows.push_back(cells);
        }
    }

    // A register's type word, the way its money goes, its descriptions and its amounts' range.
    struct RegisterWord {
        const char* word;
        bool in;
        std::vector<std::string> descriptions;
        long long least; // in cents
        long long most;
    };
    static const std::vector<RegisterWord>& registerWords(bool card) {
        static const std::vector<RegisterWord> kCard = {
            {"Sale", false, {"GROCERY MART", "FUEL STOP", "ORDER 5, 2 ITEMS"}, 100, 40'000},
            {"Purchase", false, {"ACME, INC", "BOOK NOOK"}, 100, 40'000},
            {"Fee", false, {"LATE FEE", "FOREIGN TRANSACTION FEE"}, 100, 4'000},
            {"Interest Charge", false, {"PURCHASE INTEREST CHARGE"}, 100, 9'000},
            {"Cash Advance", false, {"ATM CASH ADVANCE"}, 2'000, 50'000},
            {"Return", true, {"GROCERY MART", "ACME, INC"}, 100, 40'000},
            {"Refund", true, {"BOOK NOOK", "ORDER 5, 2 ITEMS"}, 100, 40'000},
            {"Payment", true, {"PAYMENT THANK YOU", "AUTOPAY"}, 2'500, 250'000}};
        static const std::vector<RegisterWord> kBank = {
            {"Debit Card Purchase", false, {"GROCERY MART", "ACME, INC"}, 100, 40'000},
            {"ATM Withdrawal", false, {"ATM 0412 MAIN ST"}, 2'000, 40'000},
            {"Check Paid", false, {"CHECK 1043", "CHECK 1044"}, 2'000, 120'000},
            {"Bill Payment", false, {"CITY WATER DEPT", "POWER & LIGHT CO"}, 2'000, 30'000},
            {"Transfer Out", false, {"TO SAVINGS 4821"}, 5'000, 100'000},
            {"Zelle Payment To", false, {"LEE CHEN", "SMITH, JOHN"}, 1'000, 60'000},
            {"Direct Deposit", true, {"ACME CORP PAYROLL"}, 80'000, 400'000},
            {"Check Deposit", true, {"MOBILE DEPOSIT"}, 5'000, 150'000},
            {"Transfer In", true, {"FROM SAVINGS 4821"}, 5'000, 200'000},
            {"Zelle Payment From", true, {"GARCIA, MARIA", "ANNA NOVAK"}, 1'000, 60'000},
            {"Interest Payment", true, {"INTEREST PAYMENT"}, 1, 5'000}};
        return card ? kCard : kBank;
    }

    static std::string plainDollars(long long cents) {
        return std::to_string(cents / 100) + (cents % 100 < 10 ? ".0" : ".") +
               std::to_string(cents % 100);
    }
    // A figure of `cents` as the file writes its figures: "$" and grouping where it writes them,
    // cents unless it writes none.
    [[nodiscard]] std::string figureOf(long long cents) const {
        const std::string digits =
            m_cents == Cents::none ? std::to_string(cents / 100) : plainDollars(cents);
        return (m_dollar ? "$" : "") + (m_grouping ? RandomText::grouped(digits) : digits);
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
    // A register's rows, from a stream of their own: one seed on every file.
    RandomText m_registers;
    std::uint32_t m_registerSeed = 0;
    bool m_quoteAll = false;
    bool m_grouping = true;
    bool m_dollar = false;
    Cents m_cents = Cents::some;
    LastEmpty m_lastEmpty = LastEmpty::never;
    std::string m_traits;
    std::vector<std::vector<std::string>> m_rows;
};

} // namespace tallyfern::csv
