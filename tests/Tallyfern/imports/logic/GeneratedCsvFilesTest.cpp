// Generated files through the four comma-separated readers: a plain file reads every row as
// written, and a file with grouped amounts reads each row right or names it, never a figure the
// file does not hold.

#include "GeneratedCsvFiles.h"
#include "GeneratedCsvChecks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace tallyfern::csv {
namespace {

// Every row of a plain file reads as written in every reader, and none is named, whatever its
// trailing commas, left-off columns, "$" signs and notes, a statement's column of debit/credit
// markers or of flags (under a header that joins a direction word and a flag word, "DR/CR Flag",
// or a card type's "Debit/Credit Card" too), its debit rows that stop short of the credit column,
// its rows without a description, or the columns the user chose for it.
TEST(GeneratedCsvFiles, APlainFileReadsEveryRowAsWritten) {
    CsvFiles files(87'2024, Grouping::none);
    checkFiles(
        6000, [&] { return files.next(); }, notAsWritten);
}

// A file that groups its amounts of 1,000 and more without quotes, on every row or beside
// ungrouped ones: each row reads the value written or is named.
TEST(GeneratedCsvFiles, AGroupedFileReadsEachRowRightOrNamesIt) {
    const std::function<std::string(const GeneratedFile&)> wrong = [](const GeneratedFile& file) {
        return wrongRows(file, readFile(file));
    };
    CsvFiles everyRow(87'1001, Grouping::all);
    checkFiles(
        4000, [&] { return everyRow.next(); }, wrong);
    CsvFiles someRows(87'1002, Grouping::some);
    checkFiles(
        4000, [&] { return someRows.next(); }, wrong);
}

// The lines read whose amount is not the step it made the running balance take: every amount taken
// steps it by its size, and all of them in one relation, the file's (an account's balance rises
// with its credits, what a card owes falls with them), whichever way round its lines run.
std::string unsteppedRows(const std::vector<BalanceStatements::Line>& lines, const Outcomes& read) {
    std::string wrong;
    std::optional<bool> creditsRise;
    for (const BalanceStatements::Line& line : lines) {
        const auto outcome = read.find(line.number);
        if (!line.step || outcome == read.end() ||
            !readsValues(ReaderKind::statement, outcome->second)) {
            continue;
        }
        const bool credit = outcome->second.starts_with('+');
        const Decimal amount = *Decimal::parse(outcome->second.substr(credit ? 1 : 0));
        const bool rises = line.step->sign() > 0;
        if (amount != line.step->abs() ||
            creditsRise.value_or(credit == rises) != (credit == rises)) {
            wrong += "line " + std::to_string(line.number) + " read " + outcome->second +
                     ", the balance steps by " + line.step->toString() + "; ";
        }
        creditsRise = credit == rises;
    }
    return wrong;
}

// The lines read with another description than their own: never a piece of an amount or of the
// balance, and a description with a comma whole.
std::string otherDescriptions(const std::vector<BalanceStatements::Line>& lines,
                              const StatementLines& read) {
    std::string wrong;
    for (const BalanceStatements::Line& line : lines) {
        const auto description = read.descriptions.find(line.number);
        if (description != read.descriptions.end() && description->second != line.description) {
            wrong += "line " + std::to_string(line.number) + " described \"" + description->second +
                     "\"; ";
        }
    }
    return wrong;
}

// A statement whose rows carry a balance, an account's, a card's or a loan's, with a header or
// without: every amount and its direction read as its writer meant it or named, or the file goes
// to the column chooser; never a balance or an amount's first group, and never a first line lost,
// whatever the mark before it or the line ends, a column of markers or flags beside the amount, or
// amounts written whole; nor where it splits its money into columns named as banks name them, has
// a Type column whose words give each amount's direction, or writes its markers anywhere in the
// line. Every amount taken steps a running balance in the file's one relation, and every line read
// has its own description.
TEST(GeneratedCsvFiles, AStatementWithABalanceReadsItsAmountsOrNamesThem) {
    BalanceStatements files(87'0312);
    checkFiles(
        2000, [&] { return files.next(); },
        [&](const GeneratedFile& file) {
            const StatementLines read = readStatement(file);
            return wrongRows(file, read.outcomes) + figuresBesideRows(file, read.outcomes) +
                   unsteppedRows(files.lines(), read.outcomes) +
                   otherDescriptions(files.lines(), read);
        });
}

// A statement as banks and card issuers export it reads every row as its writer meant it, each
// trait on every file of its own run and with none of the traits that may leave a row in doubt:
// money out and money in in columns of their own under the names banks give them ("Paid Out",
// "Withdrawal Amount", "Debits"), the money in's first or the first lines deposits, the other side
// "0.00" or blank; a Type column whose words say which way every amount, all written bare, goes
// (a "Sale", "Fee" or "POS" is spending, a "Return", "Refund", "DEP" or "INT" money in, a card's
// "Payment" money in, or left out under a column named "Type"); debit/credit markers before,
// between or after the description and the amount, with a header or without; and markers under a
// header that joins a direction word and a flag word ("CR/DR Flag", "CreditDebitFlag", "Account
// Dr/Cr"), where a card type named "Debit/Credit Card" still says only which card was used. Every
// amount steps the running balance in the file's one relation, and every line has its own
// description.
TEST(GeneratedCsvFiles, AStatementInTheColumnsBanksWriteReadsEveryRowAsWritten) {
    struct TraitCase {
        const char* name;
        BankTrait trait;
        std::uint32_t seed;
    };
    const TraitCase kCases[] = {
        {"split money columns under a bank's names", BankTrait::splitColumns, 88'0101},
        {"a Type column's words over amounts all bare", BankTrait::typeWords, 88'0102},
        {"markers before, between or after the description and amount", BankTrait::markerPlaces,
         88'0103},
        {"markers under a name that joins a direction word and a flag word", BankTrait::joinedNames,
         88'0104},
    };
    for (const TraitCase& c : kCases) {
        SCOPED_TRACE(c.name);
        BalanceStatements files(c.seed, c.trait);
        checkFiles(
            1500, [&] { return files.next(); },
            [&](const GeneratedFile& file) {
                const StatementLines read = readStatementLines(file.text, true);
                return (read.outcomes == file.expected
                            ? std::string()
                            : "read" + outcomesText(read.outcomes) + "\nwritten" +
                                  outcomesText(file.expected) + "\n") +
                       unsteppedRows(files.lines(), read.outcomes) +
                       otherDescriptions(files.lines(), read);
            });
    }
}

// Whether line `line` of a text writes a digit, a bare comma and three digits ("$683,683.61"):
// one grouped amount, or an amount and a balance beside it, which nothing in the file may settle.
bool groupsMeet(const std::string& text, std::size_t line) {
    std::size_t start = 0;
    for (std::size_t at = 1; at < line && start != std::string::npos; ++at) {
        start = text.find('\n', start);
        start = start == std::string::npos ? start : start + 1;
    }
    const std::string written = start == std::string::npos
                                    ? std::string()
                                    : text.substr(start, text.find('\n', start) - start);
    const auto digit = [&](std::size_t at) {
        return at < written.size() && std::isdigit(static_cast<unsigned char>(written[at]));
    };
    for (std::size_t at = 1; at + 3 < written.size(); ++at) {
        if (written[at] == ',' && digit(at - 1) && digit(at + 1) && digit(at + 2) &&
            digit(at + 3)) {
            return true;
        }
    }
    return false;
}

// The rows of a statement exported with `trait` read otherwise than their writer meant them, or
// named (but, where `groupsMayMeet`, a row whose amount and balance may be one grouped figure), in
// `count` files from `seed`; a line of a summary read as a figure; an amount that steps the
// running balance otherwise; a line with another description than its own.
void checkExports(ExportTrait trait, std::uint32_t seed, int count, bool groupsMayMeet) {
    BalanceStatements files(seed, trait);
    checkFiles(
        count, [&] { return files.next(); },
        [&](const GeneratedFile& file) {
            StatementLines read = readStatement(file);
            for (auto& [line, outcome] : read.outcomes) {
                if (groupsMayMeet && outcome == "left out: ambiguous" &&
                    file.expected.contains(line) && groupsMeet(file.text, line)) {
                    outcome = file.expected.at(line);
                }
            }
            return notAsMeant(file, read.outcomes) + unsteppedRows(files.lines(), read.outcomes) +
                   otherDescriptions(files.lines(), read);
        });
}

struct ExportCase {
    const char* name;
    ExportTrait trait;
    std::uint32_t seed;
};

void checkExports(std::span<const ExportCase> cases, bool groupsMayMeet = false) {
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.name);
        checkExports(c.trait, c.seed, 1500, groupsMayMeet);
    }
}

// A statement as banks, card issuers, payment apps, budgets and ledgers export it reads every row
// as its writer meant it, each trait on every file of its own run and with none of the traits
// that may leave a row in doubt: a card's interest charged beside its payments; amounts that all
// carry a minus, whatever the words beside them; a payment app's Gross beside a Fee of zero; a
// budget's Income and Expense; a balance named as banks abbreviate it ("Running Bal.", "Avail.
// Bal.") beside amounts grouped on every row; a ledger's accounts under Debit and Credit; and a
// summary block above the header, read under the columns the user chose, none of its lines read
// as a figure. A row typed exactly "Payment" under "Type", or a card's "AUTOMATIC PAYMENT", is
// left out as no spending.
TEST(GeneratedCsvFiles, AStatementAsItsExporterWritesItReadsEveryRowAsMeant) {
    const ExportCase kCases[] = {
        {"a card's types: sales, interest and fees charged, returns and payments",
         ExportTrait::cardTypes, 89'0102},
        {"every amount with a minus under a bank's or a card's types", ExportTrait::everyMinus,
         89'0103},
        {"a payment app's history: Gross, Fee and Net, the purchases with a minus",
         ExportTrait::paymentApp, 89'0104},
        {"a budget's Income and Expense, Inflow and Outflow", ExportTrait::incomeExpense, 89'0105},
        {"the balance's header as banks abbreviate it", ExportTrait::balanceNames, 89'0107},
        {"a ledger's accounts under Debit and Credit, the figures under Amount",
         ExportTrait::ledgerAccounts, 89'0108},
        {"a summary block above the header, under the columns chosen", ExportTrait::summaryBlock,
         89'0109},
    };
    checkExports(kCases);
}

// A bank's Type column over bare amounts, in phrases of a channel and a direction, in its codes or
// in its download's types (bills, loans and cards paid out, deposits, returns and interest taken
// in); split columns beside the balance under the pairs of names banks, check registers and
// budget tools write ("Payment"/"Deposit", "Out"/"In", "Withdraw"/"Deposit", a card's
// "Charges"/"Payments"); and amounts that all carry their minus after the figure ("54.20-") or a
// debit mark ("54.20 DR"): every row reads as meant, or is named where its amount and the balance
// after it may be one grouped figure.
TEST(GeneratedCsvFiles, BankTypesSplitPairsAndMinusesAfterTheFigureReadAsMeant) {
    const ExportCase kCases[] = {
        {"a bank's types: channels, bills and loans paid, deposits, returns, interest",
         ExportTrait::bankTypes, 89'0101},
        {"split columns beside the balance under pairs of names on no list",
         ExportTrait::splitPairs, 89'0106},
        {"every amount with its minus after the figure, or a debit mark", ExportTrait::minusAfter,
         89'0110},
    };
    checkExports(kCases, true);
}

// A statement as card issuers, banks and brokers export it reads every row as its writer meant it,
// each trait on every file of its own run. The rows a user would check first: what a card charged
// is spending whatever the issuer calls it, and what it gave back is money in; a transfer's
// direction is the one its phrase names; a check sent back takes its deposit away again; interest
// paid to an account is income and a mortgage paid from it is not; a balance is never an amount,
// whatever its column is called; and a broker's total is no transaction.
TEST(GeneratedCsvFiles, AStatementAsIssuersBanksAndBrokersExportItReadsEveryRowAsMeant) {
    const ExportCase kCases[] = {
        // Cash advances, balance transfers, convenience checks, interest ("Interest Charge on
        // Cash Advances") and fees ("Annual Membership Fee", "Late Fee") are spending; returns,
        // cash back, rewards redeemed, chargebacks, dispute credits and payments are money in,
        // whether the issuer signs its purchases below zero, above zero or not at all, and an
        // adjustment goes the way its sign says.
        {"a card issuer's types over amounts signed either way round or bare",
         ExportTrait::issuerCardTypes, 89'0201},
        // "Zelle Payment From", "Online Transfer from SAV", "Wire Transfer In", "Transfer In" and
        // "Payment Received" bring money in; their "To", "Out" and "Sent" take it out.
        {"a bank's phrases that name a transfer's other side", ExportTrait::counterpartPhrases,
         89'0202},
        // "Returned Item" takes a deposited check back out and its fee is spending, however much
        // it looks like a purchase returned; "Fee Reversal" and "Overdraft Fee Refund" give a fee
        // back.
        {"a bank's returned items, their fees and the fees it gives back",
         ExportTrait::returnedItems, 89'0203},
        // "Interest Payment", "Savings Interest Payment", "Interest Pmt" and "Dividend Payment"
        // are income; "Loan Interest Payment" and "Mortgage Payment" are paid out.
        {"interest and dividends paid to an account, a loan's interest and a mortgage paid from "
         "it",
         ExportTrait::interestPayments, 89'0204},
        // An account's bare amounts beside a balance that falls with its spending and rises with
        // its money in: with the bank's phrases, whichever group is larger; without them, the
        // spending the larger group.
        {"bare amounts beside a running balance that steps by them", ExportTrait::bareBesideBalance,
         89'0205},
        // A card that writes a minus before every amount still takes its returns, refunds and
        // payments in: the type says which way the money goes, not the minus.
        {"a card's types over amounts that all carry a minus", ExportTrait::cardEveryMinus,
         89'0206},
        // "Running Total", "Bal. After" or "Avail" is the balance, never the amount, beside signed
        // amounts or beside money out and in under "Outgoings"/"Incomings", "Taken Out"/"Put In",
        // "Minus"/"Plus" or "Amount Debited"/"Amount Credited"; only a pair whose names say
        // nothing of direction may go to the column chooser instead.
        {"a balance and money columns under names on no list", ExportTrait::unlistedNames, 89'0207},
        // A buy, a fee and a journal out are money out, a sale, a dividend, interest and a journal
        // in money in, as their signs say; a row booked back to an earlier day may be named for
        // its date; the "Transactions Total" line is no transaction.
        {"a broker's history with back-dated rows and its total last", ExportTrait::brokerage,
         89'0208},
    };
    checkExports(kCases);
}

// The rows of a statement that read another amount than the one they write, or were left out as
// no spending: with nothing to say which way they go, a row may read either way or be named.
std::string amountsNotAsWritten(const GeneratedFile& file, const Outcomes& read) {
    if (read.contains(0)) {
        return "the file read as " + read.at(0) + "; ";
    }
    std::string wrong;
    for (const auto& [line, expected] : file.expected) {
        const auto outcome = read.find(line);
        const auto magnitude = [](const std::string& text) {
            return text.starts_with('+') ? text.substr(1) : text;
        };
        if (outcome == read.end()) {
            wrong += "line " + std::to_string(line) + " lost; ";
        } else if (!outcome->second.starts_with("left out: ") &&
                   magnitude(outcome->second) != magnitude(expected)) {
            wrong += "line " + std::to_string(line) + " read " + outcome->second + ", not " +
                     magnitude(expected) + " either way; ";
        }
    }
    return wrong;
}

// The lines read the other way from an earlier one whose amount stepped the running balance the
// same way.
std::string stepsReadApart(const std::vector<BalanceStatements::Line>& lines,
                           const Outcomes& read) {
    std::string wrong;
    std::map<bool, std::pair<std::size_t, bool>> first; // by rising: a line, and read a credit
    for (const BalanceStatements::Line& line : lines) {
        const auto outcome = read.find(line.number);
        if (!line.step || outcome == read.end() ||
            !readsValues(ReaderKind::statement, outcome->second)) {
            continue;
        }
        const bool rises = line.step->sign() > 0;
        const bool credit = outcome->second.starts_with('+');
        const auto [seen, added] = first.try_emplace(rises, line.number, credit);
        if (!added && seen->second.second != credit) {
            wrong += "line " + std::to_string(line.number) + " read " + outcome->second +
                     ", line " + std::to_string(seen->second.first) + " the other way, both " +
                     (rises ? "raising" : "lowering") + " the balance; ";
        }
    }
    return wrong;
}

// Bare amounts beside a running balance with no words that say which way they go, and less
// spending than money in: only the count of the balance's steps could tell the rows apart, and it
// points the wrong way. A user can still expect each row to read its own amount, or be named, and
// the rows that step the balance the same way to read the same way.
TEST(GeneratedCsvFiles, BareAmountsOnlyTheirStepsTellApartReadAlikeWhenTheyStepAlike) {
    BalanceStatements files(89'0209, ExportTrait::bareFewerSpent);
    checkFiles(
        1500, [&] { return files.next(); },
        [&](const GeneratedFile& file) {
            const StatementLines read = readStatement(file);
            return amountsNotAsWritten(file, read.outcomes) +
                   figuresBesideRows(file, read.outcomes) +
                   stepsReadApart(files.lines(), read.outcomes) +
                   otherDescriptions(files.lines(), read);
        });
}

// A statement with a header, a balance or none, whose column of markers is named with a direction
// word joined to a flag word, or whose card type is named with both directions, reads every row as
// written: the markers give each row its direction, and beside a card type the count of the signs
// does.
TEST(GeneratedCsvFiles, MarkersUnderAJoinedNameReadEveryRowAsWritten) {
    CsvFiles files(88'0201, Grouping::none, BankTrait::joinedNames);
    checkFiles(
        3000, [&] { return files.next(); }, notAsWritten);
}

} // namespace
} // namespace tallyfern::csv
