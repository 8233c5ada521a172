#pragma once

// What each column of a statement holds beyond the date, description, amount, credit and category
// the column detector hands out, decided once per file from each column's name and all its cells;
// every reading of the file (its columns found, found on its values without a header, or chosen by
// the user) reads its rows by that one decision.
//
// - Money: two columns named for the two directions ("Money Out"/"Money In", "Payment"/"Deposit",
//   "Spent"/"Received", "Debit Amount"/"Credit Amount") are the debit and the credit column where
//   they hold figures, whatever their first rows hold; a column named for the balance under any
//   name ("Running Bal."), a column of zeros, or one of identifiers of long digits (a reference, a
//   check number) is never an amount. A credit column whose cells are debit/credit markers holds
//   no amounts: it is the file's marker column.
// - Markers: some banks write every amount as a magnitude and give its direction in a column of
//   its own: "DR"/"CR", "D"/"C" or "Debit"/"Credit", in any letter case, under a header that varies
//   ("DR/CR", "Debit/Credit Flag", "Indicator", none at all). Every non-empty cell must be a
//   marker. A column that names one direction on every row may be something else: a card type says
//   "Debit" on every row, deposits and refunds included, and a one-letter "C" is also how some
//   exports mark a cleared row (so one-letter markers count as both directions only where the
//   column holds both letters). A header that names both directions names markers whatever other
//   word it holds ("DR/CR Flag"); one that names a card or another flag ("Card Type", "Cleared",
//   "Status") is that thing, whatever its cells.
// - Type phrases: a bank's or a card's "Type" or "Transaction Type" column ("Sale", "Return",
//   "Bill Payment", "DEP"). Where no amount of the file is written with a sign, the phrase gives
//   the row its direction; a minus the file writes stands.

#include "ExpenseFinder/ColumnDetector.h"
#include "ExpenseFinder/ParsedTransaction.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class FileColumns {
public:
    using Row = std::vector<std::string>;
    using Layout = ColumnDetector::ColumnLayout;

    struct Found {
        std::size_t column = 0;
        bool bothWays = false; // both directions occur
        bool named = false;    // its header names the markers
    };

    // What a bank's, a card's or a budget's type phrases ("Sale", "Bill Payment", "Check Deposit",
    // "INT", "Expense", "Zelle Payment From") say of each row's direction.
    class TypePhrases {
    public:
        // No sign for a phrase that names no direction ("Transfer", "Adjustment"), read by the
        // count of the file's signs, or one whose direction the file cannot settle (`unsettled`).
        // `weak`: a direction only the channel or whose file it is gives (a payment, interest, an
        // ATM), which a sign the file writes may overrule.
        struct Said {
            std::optional<TransactionSign> sign;
            bool unsettled = false;
            bool weak = false;
        };
        // Whose file it is, an account's or a card's, weighed over all its phrases: a payment is
        // money paid out of an account and money received on a card, interest earned on an
        // account and charged on a card. Where the phrases cannot settle it, neither acts.
        enum class Whose { unknown, account, card };
        [[nodiscard]] static Whose whoseFile(std::span<const Row> rows, std::size_t column);

        TypePhrases(std::span<const Row> rows, std::size_t column)
            : m_whose(whoseFile(rows, column)) {}
        // Phrases read without a file's own (a description): nothing depends on whose it is.
        TypePhrases() = default;
        [[nodiscard]] Said of(std::string_view phrase) const;
        [[nodiscard]] bool ofAccount() const { return m_whose == Whose::account; }

    private:
        // The direction of what happened: by its words, else whose file it is, else the channel.
        [[nodiscard]] Said happened(const std::vector<std::string>& words, bool out, bool in) const;
        Whose m_whose = Whose::unknown;
    };

    // The detected columns read as their names say: the debit and credit columns two names give,
    // and no amount in a balance or an identifier column.
    [[nodiscard]] static Layout moneyColumns(const Row& header, std::span<const Row> rows,
                                             Layout detected);
    // Whether the cells of `column` are digits alone, one of them `kIdentifierDigits` long at
    // least: a reference, a check or an account number, no sum of money.
    [[nodiscard]] static bool holdsIdentifiers(std::span<const Row> rows, std::size_t column);
    static constexpr std::size_t kIdentifierDigits = 8;
    // The layout with its credit column read as what its cells are: a column of markers (chosen as
    // the credit column under a header such as "Debit/Credit") is no credit column. The cells that
    // count are those of rows that stand in the header's named columns, and no piece of a grouped
    // amount that a comma moved there.
    [[nodiscard]] static Layout creditAsWritten(const std::vector<Row>& rows, const Row& header,
                                                Layout layout);

    // The first column, not among `taken` nor under a header that names another thing, whose
    // cells in `rows` are all markers (empty cells aside) of both directions; else the first of
    // one direction. Where a row's amount goes on in the fields after the column `amount`, its
    // marker may stand after the amount's pieces. The rows `marking` add the markers they show
    // and nothing else.
    [[nodiscard]] static std::optional<Found> markers(const std::vector<const Row*>& rows,
                                                      const std::vector<const Row*>& marking,
                                                      const Row& header, std::size_t amount,
                                                      const std::vector<std::size_t>& taken);
    // The column of the bank's type phrases, by its name ("Type", "Transaction Type", "TxnType").
    // `alone`: it is named "Type" and nothing more, as the files are whose rows typed "Payment"
    // are a card's payments, no spending, and show by their sign which way money comes in.
    struct TypeColumn {
        std::size_t column = 0;
        bool alone = false;
    };
    [[nodiscard]] static std::optional<TypeColumn> typeColumn(const Row& header);
    // A ledger's columns of the accounts money went to and came from ("Debit", "Credit Account"
    // over account names), and the account every row names in one of them: the file's own, whose
    // column says each row's direction; nothing where there are none.
    struct Accounts {
        std::size_t debit = 0;
        std::size_t credit = 0;
        std::string own;
    };
    [[nodiscard]] static std::optional<Accounts> ledgerAccounts(const Row& header,
                                                                std::span<const Row> rows);
    // The first column, not one `read`, that the header names for the balance.
    template <typename Read>
    [[nodiscard]] static std::optional<std::size_t> balanceColumn(const Row& header,
                                                                  std::size_t width, Read read) {
        for (std::size_t column = 0; column < width && column < header.size(); ++column) {
            if (!read(column) && namesBalance(header[column])) {
                return column;
            }
        }
        return std::nullopt;
    }

private:
    [[nodiscard]] static bool namesBalance(std::string_view name);
    // The layout with no amount in a column of identifiers found by its cells alone, in the column
    // the header names for the balance or in a column of zeros, nor a credit in the balance: the
    // amount is then the column of sums of money beside them, or none is known.
    [[nodiscard]] static Layout amountAsWritten(const Row& header, std::span<const Row> rows,
                                                Layout layout);
    // The layout with no amount in a running balance under a name on no list ("Running Total"),
    // nor in one of two columns a balance steps by: where the amount taken steps by another
    // column's figures that every row fills, and that column by none of its, that is the amount;
    // where the balance (the one `named`, else the amount taken or a column beside it) steps by
    // two columns of which each row fills one, they are the debit and the credit as their names
    // tell, or the user chooses.
    [[nodiscard]] static Layout balanceUnnamed(const Row& header, std::span<const Row> rows,
                                               Layout layout, std::optional<std::size_t> named);
};

} // namespace tallyfern
