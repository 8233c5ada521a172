#include "ExpenseFinder/FileColumns.h"

#include "ExpenseFinder/CsvRowShape.h"
#include "ExpenseFinder/RunningBalance.h"
#include "ExpenseFinder/StatementAmount.h"
#include "ExpenseFinder/TextOps.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace tallyfern {
namespace {

using textops::isOneOf;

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

// The words of a header name, lower-cased: its runs of letters, parted also where a capital
// follows a small letter ("CardType", "CreditDebitIndicator").
std::vector<std::string> headerWords(std::string_view name) {
    std::vector<std::string> words(1);
    char previous = 0;
    for (const char c : name) {
        const bool capitalAfterSmall = c >= 'A' && c <= 'Z' && previous >= 'a' && previous <= 'z';
        if ((!textops::isAsciiLetter(c) || capitalAfterSmall) && !words.back().empty()) {
            words.emplace_back();
        }
        if (textops::isAsciiLetter(c)) {
            words.back().push_back(textops::asciiLowercased(c));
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
    payments,   // the other direction to a column beside it: "Payment" beside "Deposit" is money
                // paid out, beside "Charges" money received
};

constexpr unsigned kEitherWay = 32;

// The direction a header word names money of ("Withdrawals", "Money Out", "Spent"; "Deposits",
// "Paid In", "Received"), as a marker's bits, kEitherWay for a payment; none for any other word.
unsigned moneyOf(std::string_view word, std::string_view next, bool alone) {
    const bool flow =
        isOneOf(word, {"money", "paid", "funds", "amount", "amt", "cash", "value", "put", "taken"});
    if (isOneOf(word,
                {"debits",   "withdrawal", "withdrawals", "withdraw", "withdrawn",   "outflow",
                 "outflows", "outgoing",   "outgoings",   "spent",    "spend",       "spending",
                 "charge",   "charges",    "charged",     "debited",  "expenditure", "purchases",
                 "expense",  "expenses",   "sent",        "minus"}) ||
        (flow && next == "out") || (alone && word == "out")) {
        return kDebit;
    }
    if (isOneOf(word,
                {"credits", "credited", "deposit", "deposits", "deposited", "inflow", "inflows",
                 "incoming", "incomings", "received", "receive", "receipts", "income", "plus"}) ||
        (flow && next == "in") || (alone && word == "in")) {
        return kCredit;
    }
    return isOneOf(word, {"payment", "payments"}) ? kEitherWay : 0;
}

Heading headingOf(std::string_view name) {
    unsigned markers = 0;
    unsigned money = 0;
    bool flag = false;
    bool dated = false;
    const std::vector<std::string> words = headerWords(name);
    for (std::size_t at = 0; at < words.size(); ++at) {
        const std::string& word = words[at];
        if (word == "card" || word == "balance" || word == "bal") {
            return Heading::otherThing;
        }
        flag = flag || namesAFlag(word);
        dated = dated || word == "date";
        markers |= markerOf(word);
        money |= moneyOf(
            word, at + 1 < words.size() ? std::string_view(words[at + 1]) : std::string_view(),
            words.size() == 1);
    }
    if ((markers & kDebit) != 0 && (markers & kCredit) != 0) {
        return Heading::markers;
    }
    if (flag) {
        return Heading::otherThing;
    }
    // "Debit" or "Credit" alone also names one direction's amounts, unless its cells are markers.
    money |= markers & (kDebit | kCredit);
    const bool debits = (money & kDebit) != 0;
    const bool credits = (money & kCredit) != 0;
    if (dated || (debits && credits)) {
        return Heading::unnamed;
    }
    if (!debits && !credits) {
        return (money & kEitherWay) != 0 ? Heading::payments : Heading::unnamed;
    }
    return debits ? Heading::debits : Heading::credits;
}

// What each column's cells show over the rows. Where a row's amount (in the column `amount`) goes
// on in the fields after it ("1" and "532" of "1,532"), a column after it shows the first marker
// from there on, or nothing.
std::vector<ColumnMarkers> columnMarkers(const std::vector<const FileColumns::Row*>& rows,
                                         std::optional<std::size_t> amount) {
    const auto widest =
        std::ranges::max_element(rows, {}, [](const FileColumns::Row* row) { return row->size(); });
    std::vector<ColumnMarkers> columns(widest == rows.end() ? 0 : (*widest)->size());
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
            const auto marker = std::find_if(
                row->begin() + static_cast<std::ptrdiff_t>(column), row->end(),
                [](const auto& cell) { return (markerOf(cell) & (kDebit | kCredit)) != 0; });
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
template <typename Rows> bool holdsMarkers(const Rows& rows, std::size_t column) {
    return everyCell(rows, column, [](std::string_view cell) {
        return StatementAmount::markerSign(cell).has_value();
    });
}

// The words of a type phrase (headerWords' runs of letters: "LOAN_PAYMENT", "DebitCard"), with
// "debit card" and "credit card" as one word each: a channel, not a direction.
std::vector<std::string> phraseWords(std::string_view phrase) {
    std::vector<std::string> words = headerWords(phrase);
    for (std::size_t at = 0; at + 1 < words.size(); ++at) {
        if (words[at + 1] == "card" && (words[at] == "debit" || words[at] == "credit")) {
            words[at] += " card";
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(at) + 1);
        }
    }
    return words;
}

// The channel money came or went by ("Check Deposit", "ATM Withdrawal", "Convenience Check").
bool channelWord(std::string_view word) {
    return isOneOf(
        word, {"atm", "pos", "cash", "cpt", "check", "cheque", "chk", "chq", "debit card", "deb"});
}

// Words that say which way money went whoever's file it is, with the codes of a bank's downloads
// ("SRVCHG", "DIRECTDEP") and of British banks ("DD", "FPO"; "BGC", "FPI").
bool outWord(std::string_view word) {
    return isOneOf(word,
                   {"sale",        "sales",    "purchase",    "purchases", "expense", "expenses",
                    "outflow",     "outflows", "outgoing",    "debit",     "dr",      "withdrawal",
                    "withdrawals", "withdraw", "directdebit", "dd",        "so",      "fpo",
                    "advance",     "fee",      "fees",        "charge",    "charges", "srvchg",
                    "buy",         "bought"});
}
bool feeWord(std::string_view word) {
    return isOneOf(word, {"fee", "fees", "charge", "charges", "srvchg"});
}
bool inWord(std::string_view word) {
    return isOneOf(word, {"credit",   "cr",       "income",   "inflow",    "inflows", "incoming",
                          "received", "earned",   "deposit",  "deposits",  "dep",     "directdep",
                          "bgc",      "fpi",      "dividend", "dividends", "div",     "reward",
                          "rewards",  "cashback", "payroll",  "salary",    "sell",    "sold"});
}
bool undoWord(std::string_view word) {
    return isOneOf(word, {"return", "returns", "returned", "refund", "refunds", "refunded",
                          "reversal", "reversed", "rebate", "chargeback"});
}

bool hasWord(const std::vector<std::string>& words, std::initializer_list<std::string_view> list) {
    return std::any_of(words.begin(), words.end(),
                       [&](const std::string& word) { return isOneOf(word, list); });
}

// Whose file a phrase marks: words only an account's file writes (its deposits, bills, loans, its
// debit card and point of sale, a brokerage's trades, the codes of its downloads and of British
// banks), or only a card's (its sales, purchases and returns, cash advances, rewards, annual fees
// and finance charges; a debit card's purchase is an account's). Cash, ATM, checks, ACH,
// transfers, fees, interest and payments appear on both.
enum class Marks { neither, account, card };
Marks marksOf(const std::vector<std::string>& words) {
    if (hasWord(words,
                {"deposit",  "deposits",   "dep",       "directdep",   "dividend", "dividends",
                 "pos",      "debit card", "dd",        "directdebit", "so",       "bgc",
                 "fpi",      "fpo",        "srvchg",    "bill",        "billpay",  "loan",
                 "mortgage", "wire",       "repeatpmt", "overdraft",   "buy",      "bought",
                 "sell",     "sold"})) {
        return Marks::account;
    }
    // A returned item, a check or a payment sent back, and its fee are an account's too.
    const bool returned = hasWord(words, {"return", "returns", "returned"}) &&
                          !hasWord(words, {"fee", "fees", "charge", "item", "items", "check", "chk",
                                           "cheque", "deposit", "deposited", "payment"});
    return returned ||
                   hasWord(words, {"sale", "sales", "purchase", "purchases", "advance", "reward",
                                   "rewards", "cashback", "annual", "membership", "finance"})
               ? Marks::card
               : Marks::neither;
}

} // namespace

FileColumns::TypePhrases::Whose FileColumns::TypePhrases::whoseFile(std::span<const Row> rows,
                                                                    std::size_t column) {
    // Each phrase weighs once, however many rows write it: a hundred purchases weigh no more than
    // one deposit. "DEBIT", "CREDIT" and "INT" alone are an account's where nothing marks a card.
    std::unordered_set<std::string_view> written;
    std::unordered_set<std::string> seen;
    std::size_t account = 0;
    std::size_t card = 0;
    bool bankish = false;
    for (const Row& row : rows) {
        const std::string_view text = cellAt(row, column);
        if (text.empty() || !written.insert(text).second ||
            !seen.insert(textops::lowercased(text)).second) {
            continue;
        }
        const std::vector<std::string> words = phraseWords(text);
        const Marks marks = marksOf(words);
        account += marks == Marks::account ? 1 : 0;
        card += marks == Marks::card ? 1 : 0;
        bankish = bankish || (words.size() == 1 && isOneOf(words[0], {"debit", "credit", "int"}));
    }
    return account > card         ? Whose::account
           : card > account       ? Whose::card
           : bankish && card == 0 ? Whose::account
                                  : Whose::unknown;
}

FileColumns::TypePhrases::Said FileColumns::TypePhrases::of(std::string_view phrase) const {
    // A phrase is read with all its words: what happened decides over the channel it came by
    // ("Check Deposit"), a word that names the other side over a payment or a transfer ("Zelle
    // Payment From", "Transfer to SAV"), and undoing over what it undoes ("Fee Reversal",
    // "Returned Item": a deposit sent back), but for a fee charged for it ("Returned Item Fee").
    const std::vector<std::string> words = phraseWords(phrase);
    std::optional<std::size_t> undone;
    std::optional<std::size_t> fee;
    std::optional<std::size_t> credited;
    bool out = false;
    bool in = false;
    for (std::size_t at = 0; at < words.size(); ++at) {
        undone = undoWord(words[at]) ? std::optional(at) : undone;
        fee = feeWord(words[at]) ? std::optional(at) : fee;
        credited = inWord(words[at]) ? std::optional(at) : credited;
        out = out || outWord(words[at]);
        in = in || inWord(words[at]);
    }
    if (undone && !(fee && *fee > *undone)) {
        const Said what = hasWord(words, {"item", "items"}) ? Said{TransactionSign::credit}
                                                            : happened(words, out, in);
        if (what.unsettled) {
            return what;
        }
        return {what.sign == TransactionSign::credit ? TransactionSign::debit
                                                     : TransactionSign::credit};
    }
    // A fee for something received is a fee ("Incoming Wire Fee"), a credit of a fee is a credit
    // ("Courtesy Fee Credit").
    if (out && in && fee && credited) {
        return {*fee > *credited ? TransactionSign::debit : TransactionSign::credit};
    }
    const bool to = hasWord(words, {"to", "out", "sent"});
    const bool from = hasWord(words, {"from", "in"});
    if (!out && !in && to != from) {
        return {to ? TransactionSign::debit : TransactionSign::credit};
    }
    return to && from && !out && !in ? Said{std::nullopt, true} : happened(words, out, in);
}

FileColumns::TypePhrases::Said
FileColumns::TypePhrases::happened(const std::vector<std::string>& words, bool out, bool in) const {
    if (out || in) {
        return out && in ? Said{std::nullopt, true}
                         : Said{out ? TransactionSign::debit : TransactionSign::credit};
    }
    // Loan and mortgage payments go out. Interest is earned on an account, charged on a card; a
    // payment is paid out of an account and received on a card: whose file it is decides them.
    if (hasWord(words, {"loan", "mortgage"})) {
        return {TransactionSign::debit};
    }
    const bool interest = hasWord(words, {"interest", "int"});
    if (!hasWord(words, {"faster"}) &&
        (interest ||
         hasWord(words, {"payment", "payments", "pmt", "autopay", "billpay", "repeatpmt"}))) {
        if (m_whose == Whose::unknown) {
            return {std::nullopt, true, true};
        }
        const bool paidOut = interest ? m_whose == Whose::card : m_whose == Whose::account;
        return {paidOut ? TransactionSign::debit : TransactionSign::credit, false, true};
    }
    // A card's balance transfer is a charge; any other transfer (a British faster payment too), a
    // brokerage's journal or an adjustment goes either way, and the file must say which.
    if (hasWord(words, {"transfer", "xfer", "tfr"}) && hasWord(words, {"balance"})) {
        return {TransactionSign::debit};
    }
    if (hasWord(words, {"transfer", "xfer", "tfr", "faster", "journal", "adjustment", "adjustments",
                        "adj", "correction"})) {
        return {std::nullopt, true};
    }
    return std::any_of(words.begin(), words.end(), channelWord)
               ? Said{TransactionSign::debit, false, true}
               : Said{};
}

std::optional<FileColumns::TypeColumn> FileColumns::typeColumn(const Row& header) {
    std::optional<TypeColumn> found;
    for (std::size_t column = 0; column < header.size() && !(found && found->alone); ++column) {
        const std::vector<std::string> words = headerWords(header[column]);
        // A brokerage names its column of types "Action" ("Buy", "Qualified Dividend").
        const bool type = !words.empty() && (words.back() == "type" || words.back() == "action") &&
                          std::all_of(words.begin(), words.end() - 1, [](const std::string& word) {
                              return isOneOf(word, {"transaction", "trans", "tran", "txn"});
                          });
        const bool alone = textops::trimmed(textops::lowercased(header[column])) == "type";
        if (alone || (type && !found)) {
            found = TypeColumn{column, alone};
        }
    }
    return found;
}

bool FileColumns::namesBalance(std::string_view name) {
    const std::vector<std::string> words = headerWords(name);
    return std::any_of(words.begin(), words.end(),
                       [](const std::string& word) { return word == "balance" || word == "bal"; });
}

FileColumns::Layout FileColumns::moneyColumns(const Row& header, std::span<const Row> rows,
                                              Layout layout) {
    std::optional<std::size_t> debits;
    std::optional<std::size_t> credits;
    std::optional<std::size_t> payments;
    bool twice = false; // two columns of one direction: the names decide nothing
    for (std::size_t column = 0; column < header.size(); ++column) {
        const Heading heading = headingOf(header[column]);
        auto& side = heading == Heading::debits    ? debits
                     : heading == Heading::credits ? credits
                                                   : payments;
        if (heading == Heading::debits || heading == Heading::credits ||
            heading == Heading::payments) {
            twice = twice || side.has_value();
            side = column;
        }
    }
    // A payment is the other direction to the money beside it.
    if (payments && !(debits && credits)) {
        (debits ? credits : debits) = debits || credits ? payments : std::nullopt;
    }
    // "Debit" and "Credit" over markers, or over account names and no figure (a ledger's), are
    // no money columns.
    const auto money = [&](std::size_t column) {
        return !holdsMarkers(rows, column) && column != layout.dateColumn &&
               column != layout.descriptionColumn &&
               !everyCell(rows, column, [](std::string_view cell) {
                   return textops::containsLetter(cell) && !StatementAmount::read(cell);
               });
    };
    if (twice || !debits || !credits || !money(*debits) || !money(*credits)) {
        return amountAsWritten(header, rows, layout);
    }
    // A piece of a description a comma moved there ("ETC" of "BOOKS, ETC") made no category of it.
    if (layout.categoryColumn == debits || layout.categoryColumn == credits) {
        layout.categoryColumn.reset();
    }
    layout.amountColumn = debits;
    layout.creditColumn = credits;
    return layout;
}

std::optional<FileColumns::Accounts> FileColumns::ledgerAccounts(const Row& header,
                                                                 std::span<const Row> rows) {
    std::array<std::optional<std::size_t>, 2> sides; // debit, credit
    for (std::size_t column = 0; column < header.size() && !rows.empty(); ++column) {
        unsigned named = 0;
        for (const std::string& word : headerWords(header[column])) {
            named |= markerOf(word);
        }
        const bool credit = (named & kCredit) != 0;
        if (credit != ((named & kDebit) != 0) && !sides[credit] &&
            everyCell(rows, column, [](std::string_view cell) {
                return textops::containsLetter(cell) && !StatementAmount::read(cell) &&
                       !StatementAmount::markerSign(cell);
            })) {
            sides[credit] = column;
        }
    }
    for (const auto& side : sides) {
        const std::string_view own = side ? cellAt(rows.front(), *side) : std::string_view();
        if (sides[0] && sides[1] && std::all_of(rows.begin(), rows.end(), [&](const Row& row) {
                return cellAt(row, *sides[0]) == own || cellAt(row, *sides[1]) == own;
            })) {
            return Accounts{*sides[0], *sides[1], std::string(own)};
        }
    }
    return std::nullopt;
}

bool FileColumns::holdsIdentifiers(std::span<const Row> rows, std::size_t column) {
    return everyCell(rows, column, textops::isDigits) &&
           std::any_of(rows.begin(), rows.end(), [&](const Row& row) {
               return cellAt(row, column).size() >= kIdentifierDigits;
           });
}

FileColumns::Layout FileColumns::amountAsWritten(const Row& header, std::span<const Row> rows,
                                                 Layout layout) {
    // A line that holds a figure (the first line of a file without a header) names no column.
    const bool names = std::none_of(header.begin(), header.end(), [](const std::string& cell) {
        return StatementAmount::read(textops::trimmed(cell)).has_value();
    });
    const auto balance =
        names ? balanceColumn(header, header.size(), [](std::size_t) { return false; })
              : std::nullopt;
    if (balance && layout.creditColumn == balance) {
        layout.creditColumn.reset();
    }
    if (!layout.amountColumn) {
        return layout;
    }
    const std::size_t taken = *layout.amountColumn;
    const auto isZero = [](std::string_view cell) {
        const auto value = StatementAmount::read(cell);
        return value && value->isZero();
    };
    // A column its header names an amount holds amounts, however long its figures.
    const bool identifiers =
        holdsIdentifiers(rows, taken) &&
        !(taken < header.size() && ColumnDetector::amountHeaderScore(
                                       textops::trimmed(textops::lowercased(header[taken]))) > 0);
    // The rows that stand in the header's columns: no comma moved a value of theirs; where a comma
    // moves one on every row (a balance grouped without quotes), every row, as far as it goes.
    const std::size_t named = CsvHeaderWidth::of(header).named;
    std::vector<const Row*> standing;
    std::size_t width = 0;
    for (const Row& row : rows) {
        if (!CsvRowShape::hasValuesPast(row, named)) {
            standing.push_back(&row);
        }
        width = std::max(width, row.size());
    }
    for (std::size_t index = 0; standing.empty() && index < rows.size(); ++index) {
        standing.push_back(&rows[index]);
    }
    if (!identifiers && taken != balance && !everyCell(standing, taken, isZero)) {
        return balanceUnnamed(header, rows, layout, balance);
    }
    // The amount is the other column of sums of money, no piece of a grouped figure: beside
    // identifiers the first one, beside the balance or zeros the one alone, or the first of several
    // that read alike on every row (a gross and a net without fees); else the user chooses.
    layout.amountColumn.reset();
    std::optional<std::size_t> found;
    for (std::size_t column = 0; column < width; ++column) {
        const auto sums = std::all_of(standing.begin(), standing.end(), [&](const Row* row) {
            const std::string_view cell = cellAt(row, column);
            return cell.empty() ||
                   (StatementAmount::read(cell) && !CsvRowShape::isAmountPiece(*row, column));
        });
        if (column == taken || column == balance || column == layout.dateColumn ||
            column == layout.descriptionColumn || column == layout.creditColumn ||
            column == layout.categoryColumn || holdsIdentifiers(rows, column) ||
            everyCell(standing, column, isZero) || !sums ||
            !everyCell(standing, column, [](std::string_view) { return true; })) {
            continue;
        }
        if (found && !identifiers && std::any_of(standing.begin(), standing.end(), [&](auto row) {
                return cellAt(row, column) != cellAt(row, *found);
            })) {
            return layout;
        }
        found = found.value_or(column);
    }
    layout.amountColumn = found;
    return identifiers && found ? balanceUnnamed(header, rows, layout, balance) : layout;
}

FileColumns::Layout FileColumns::balanceUnnamed(const Row& header, std::span<const Row> rows,
                                                Layout layout, std::optional<std::size_t> named) {
    const std::size_t taken = *layout.amountColumn;
    const auto widest =
        std::ranges::max_element(rows, {}, [](const Row& row) { return row.size(); });
    const std::size_t width = widest == rows.end() ? 0 : widest->size();
    // A column beside the balance that steps by its figures, and by none of the balance's.
    const auto beside = [&](std::size_t column, std::size_t balance) {
        return column != balance && column != layout.dateColumn &&
               column != layout.descriptionColumn && column != layout.creditColumn;
    };
    const auto stepsBy = [&](std::size_t balance, std::vector<std::size_t> figures) {
        return RunningBalance::steps(rows, balance, figures) &&
               std::none_of(figures.begin(), figures.end(), [&](std::size_t column) {
                   return RunningBalance::steps(rows, column, {balance}).has_value();
               });
    };
    // The amount taken is a balance that steps by the figures of one column every row fills.
    for (std::size_t first = 0; first < width && !named; ++first) {
        if (beside(first, taken) && stepsBy(taken, {first}) &&
            std::none_of(rows.begin(), rows.end(), [&](const Row& row) {
                return !StatementAmount::read(cellAt(row, first));
            })) {
            layout.amountColumn = first;
            return layout;
        }
    }
    // Or a balance, the one named, else the one taken or a column beside it, steps by two columns
    // of figures of which each row fills one, some rows each: the debit and the credit, as their
    // names tell; where neither does, the user chooses.
    const auto pair = [&](std::size_t balance, std::size_t first, std::size_t second) {
        if (!beside(first, balance) || !beside(second, balance) ||
            !stepsBy(balance, {first, second})) {
            return false;
        }
        std::array<bool, 2> some{};
        for (const Row& row : rows) {
            std::array<bool, 2> filled{};
            for (std::size_t side = 0; side < 2; ++side) {
                const std::string_view cell = cellAt(row, side == 0 ? first : second);
                const auto value = StatementAmount::read(cell);
                if (!cell.empty() && !value) {
                    return false;
                }
                filled[side] = value && !value->isZero();
                some[side] = some[side] || filled[side];
            }
            if (filled[0] && filled[1]) {
                return false;
            }
        }
        return some[0] && some[1];
    };
    std::vector<std::size_t> balances{named.value_or(taken)};
    for (std::size_t column = 0; column < width && !named; ++column) {
        if (column != taken) {
            balances.push_back(column);
        }
    }
    for (const std::size_t balance : balances) {
        for (std::size_t first = 0; first < width; ++first) {
            for (std::size_t second = first + 1; second < width; ++second) {
                if (first == balance || second == balance ||
                    (balance != taken && first != taken && second != taken) ||
                    !pair(balance, first, second)) {
                    continue;
                }
                const auto heading = [&](std::size_t column) {
                    return column < header.size() ? headingOf(header[column]) : Heading::unnamed;
                };
                const bool firstOut =
                    heading(first) == Heading::debits || heading(second) == Heading::credits;
                const bool secondOut =
                    heading(second) == Heading::debits || heading(first) == Heading::credits;
                layout.amountColumn =
                    firstOut != secondOut ? std::optional(firstOut ? first : second) : std::nullopt;
                layout.creditColumn =
                    firstOut != secondOut ? std::optional(firstOut ? second : first) : std::nullopt;
                return layout;
            }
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
