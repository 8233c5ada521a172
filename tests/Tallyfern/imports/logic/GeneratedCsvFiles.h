#pragma once

// Seeded generators of the files the four comma-separated readers meet, each file with what every
// row says as written: the traits of real exports chosen one by one, so that a fault shows in the
// one trait that brings it out.

#include "CsvRowOutcomes.h"
#include "Platform/Decimal.h"
#include "Tallyfern/imports/logic/CsvText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tallyfern::csv {

struct GeneratedFile {
    ReaderKind reader = ReaderKind::statement;
    std::string text;
    Outcomes expected; // what each data line says, by line number
    std::string traits;
    // The columns the user chose for a statement in the review; none where it reads under the
    // columns found for it.
    std::optional<ColumnDetector::ColumnLayout> layout;
    // Another reading of a line as right as the one expected, by line number: a row whose date
    // says it was booked back to an earlier day, named for that date.
    Outcomes alsoRight;
    // Whether nothing in the file tells its columns apart, so that handing it to the column
    // chooser is as right as reading it.
    bool chooserRight = false;
};

// How a file writes its amounts of 1,000 and more: never grouped (a plain file), always grouped
// without quotes, or grouped on some rows and not on others.
enum class Grouping { none, all, some };

class RandomText {
public:
    explicit RandomText(std::uint32_t seed) : m_random(seed) {}

    std::size_t pick(std::size_t count) { return m_random() % count; }
    // The seed of a stream of the caller's own.
    std::uint32_t seed() { return static_cast<std::uint32_t>(m_random()); }
    bool chance(unsigned percent) { return m_random() % 100 < percent; }
    template <class T> const T& oneOf(const std::vector<T>& values) {
        return values[pick(values.size())];
    }
    // A number of whole digits in [first, last], with cents or without.
    std::string number(std::size_t first, std::size_t last, bool cents) {
        std::string text(1, static_cast<char>('1' + pick(9)));
        for (std::size_t digits = first + pick(last - first + 1); digits > 1; --digits) {
            text += static_cast<char>('0' + pick(10));
        }
        if (cents) {
            text += '.';
            text += static_cast<char>('0' + pick(10));
            text += static_cast<char>('0' + pick(10));
        }
        return text;
    }
    // `digits` with a comma before every group of three whole digits.
    static std::string grouped(const std::string& digits) {
        const std::size_t point = std::min(digits.find('.'), digits.size());
        std::string text = digits.substr(point);
        for (std::size_t end = point; end > 0;) {
            const std::size_t begin = end > 3 ? end - 3 : 0;
            text = digits.substr(begin, end - begin) + (text.empty() || text[0] == '.' ? "" : ",") +
                   text;
            end = begin;
        }
        return text;
    }

private:
    std::mt19937 m_random;
};

// A column some exports write beside each amount: debit/credit markers ("DR"/"CR", "D"/"C",
// "Debit"/"Credit", in capitals or not) under a header that names them, which give each row its
// direction; or a flag that says nothing of direction, under a header that names what it is: a
// card type on every row ("Credit" on a credit card, "Debit" on a debit card), or a cleared or
// reconciled mark ("C", "R", "X") on some rows and blank on the others. Some exports name their
// column of markers with a direction word joined to a flag word ("DR/CR Flag", "CreditDebitFlag",
// "Debit/Credit Status", "Account Dr/Cr"), and some name a card type with both directions
// ("Debit/Credit Card"), which still says only which card was used.
class SideColumn {
public:
    enum class Kind { none, markers, flag };

    SideColumn() = default;
    // Markers in `markerPercent` of the draws, a flag in `flagPercent`, none in the others.
    static SideColumn draw(RandomText& random, unsigned markerPercent, unsigned flagPercent) {
        SideColumn column;
        const auto roll = static_cast<unsigned>(random.pick(100));
        column.m_kind = roll < markerPercent                 ? Kind::markers
                        : roll < markerPercent + flagPercent ? Kind::flag
                                                             : Kind::none;
        column.m_name = random.pick(5);
        column.m_words = random.pick(5);
        column.m_card = random.chance(50);
        column.m_lower = random.chance(20);
        return column;
    }
    // Markers under `header`, in words and a case drawn from `random`.
    static SideColumn markersNamed(std::string header, RandomText& random) {
        SideColumn column;
        column.m_kind = Kind::markers;
        column.m_words = random.pick(5);
        column.m_lower = random.chance(20);
        column.m_header = std::move(header);
        return column;
    }
    // A card type on every row under `header`, a credit card's or a debit card's as drawn.
    static SideColumn cardTypeNamed(std::string header, RandomText& random) {
        SideColumn column;
        column.m_kind = Kind::flag;
        column.m_card = random.chance(50);
        column.m_header = std::move(header);
        return column;
    }

    // The same column on a card (a card type of "Credit") or elsewhere ("Debit").
    [[nodiscard]] SideColumn withCard(bool card) const {
        SideColumn column = *this;
        column.m_card = card;
        return column;
    }
    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] bool markers() const { return m_kind == Kind::markers; }
    [[nodiscard]] bool flag() const { return m_kind == Kind::flag; }
    [[nodiscard]] std::string name() const {
        static const std::vector<std::string> kMarkers = {
            "Debit/Credit", "Credit/Debit", "Debit Credit", "Credit Debit Indicator", "Dr/Cr"};
        static const std::vector<std::string> kFlags = {"Card Type", "Cleared", "Status",
                                                        "Reconciled", "Cleared"};
        if (!m_header.empty()) {
            return m_header;
        }
        return markers() ? kMarkers[m_name] : kFlags[m_name];
    }
    // The cell of a row that is spending where `debit`; a flag on some rows only.
    [[nodiscard]] std::string cell(bool debit, RandomText& random) const {
        if (markers()) {
            return written(debit ? words().first : words().second);
        }
        if (cardType()) {
            return m_card ? "Credit" : "Debit";
        }
        return random.chance(60) ? mark() : "";
    }
    [[nodiscard]] std::string traits() const {
        switch (m_kind) {
        case Kind::none:
            return "";
        case Kind::markers:
            return ", markers " + written(words().first) + "/" + written(words().second) +
                   (m_header.empty() ? "" : " under " + m_header);
        case Kind::flag:
            return ", flag column " + name() + " " +
                   (cardType() ? m_card ? "Credit" : "Debit" : mark());
        }
        return "";
    }

private:
    [[nodiscard]] bool cardType() const { return m_name == 0; }
    // A marker as the file writes it: some write "dr" and "cr".
    [[nodiscard]] std::string written(std::string marker) const {
        if (m_lower) {
            std::transform(marker.begin(), marker.end(), marker.begin(),
                           [](char c) { return static_cast<char>(std::tolower(c)); });
        }
        return marker;
    }
    [[nodiscard]] const std::pair<std::string, std::string>& words() const {
        static const std::vector<std::pair<std::string, std::string>> kWords = {
            {"DR", "CR"}, {"DR", "CR"}, {"D", "C"}, {"Debit", "Credit"}, {"Debit", "Credit"}};
        return kWords[m_words];
    }
    [[nodiscard]] const std::string& mark() const {
        static const std::vector<std::string> kMarks = {"C", "C", "C", "R", "X"};
        return kMarks[m_words];
    }

    Kind m_kind = Kind::none;
    std::size_t m_name = 0;
    std::size_t m_words = 0;
    bool m_card = false;
    bool m_lower = false;
    std::string m_header; // a name of the export's own, where it is not one of the drawn names
};

// What each line of a file says once its lines end in CRLF: the imports cut a line at either
// character, so that an empty line lies between any two; the statement reader does not.
inline Outcomes crlfLines(ReaderKind reader, const Outcomes& expected) {
    if (reader == ReaderKind::statement) {
        return expected;
    }
    Outcomes lines;
    for (const auto& [line, outcome] : expected) {
        lines[2 * line - 1] = outcome;
    }
    return lines;
}

// A file drawn without the traits drawn apart from the others and, where `some` of them are
// drawn, again from where it began with `traits`: the streams then go on from the first draw, so
// that every file after it, and every file without them, stays as it was.
template <class Traits, class Draw>
GeneratedFile drawnApart(std::initializer_list<RandomText*> streams, Traits& drawing,
                         const Traits& traits, bool some, Draw draw) {
    std::vector<RandomText> begun;
    for (RandomText* stream : streams) {
        begun.push_back(*stream);
    }
    drawing = {};
    GeneratedFile file = draw();
    if (some) {
        std::vector<RandomText> after;
        for (std::size_t at = 0; at < streams.size(); ++at) {
            after.push_back(*streams.begin()[at]);
            *streams.begin()[at] = begun[at];
        }
        drawing = traits;
        file = draw();
        for (std::size_t at = 0; at < streams.size(); ++at) {
            *streams.begin()[at] = after[at];
        }
    }
    return file;
}

// The traits of bank and card exports drawn last: split money columns under the names banks give
// them ("Money Out"/"Money In", "Paid Out"/"Paid In", "Withdrawals"/"Deposits", "Debit
// Amount"/"Credit Amount"), the side a row does not use written "0.00" or left blank, the money in
// first in some files and the first lines deposits in some; a Type column over amounts all
// written bare, whose words say each row's direction, a card issuer's (Sale, Purchase, Return,
// Refund, Payment, Fee) or a bank's (the transaction types of its downloads: DEBIT, CREDIT, DEP,
// ATM, POS, FEE, INT, CHECK); a column of debit/credit markers before, between or after the
// description and the amount; and a header that joins a direction word and a flag word over a
// column of markers ("DR/CR Flag", "CreditDebitFlag", "Debit/Credit Status", "Account Dr/Cr"), or
// a card type named with both directions ("Debit/Credit Card"), which says nothing of direction.
enum class BankTrait { none, splitColumns, typeWords, markerPlaces, joinedNames };

struct BankColumns {
    BankTrait trait = BankTrait::none;
    std::pair<std::string, std::string> split; // the money out's column name, the money in's
    bool creditsFirst = false;                 // the money in's column before the money out's
    bool depositsFirst = false;                // the first lines of the file take money in
    bool zeroOther = false;                    // "0.00" on the side a row does not use, not blank
    bool transactionType = false;              // the type column named "Transaction Type"
    std::size_t order = 0;                     // where the markers stand: one of kPlaces
    SideColumn markers;                        // beside the amount, under the usual names
    SideColumn joined;                         // under a name that joins two words

    // The description, the amount and the markers, in the orders exports write them.
    enum class Block { description, amount, marker };
    static constexpr std::size_t kPlaces = 6;
    [[nodiscard]] std::vector<Block> blocks() const {
        using enum Block;
        static const std::vector<std::vector<Block>> kOrders = {
            {description, amount, marker}, {amount, marker, description},
            {description, marker, amount}, {marker, amount, description},
            {marker, description, amount}, {amount, description, marker}};
        return kOrders[order];
    }

    // One of `offered` on `percent` of the files each, or `every` on every file; every draw is
    // made either way, so that the stream stays in step.
    static BankColumns draw(RandomText& random, std::optional<BankTrait> every,
                            const std::vector<BankTrait>& offered, std::size_t percent) {
        static const std::vector<std::pair<std::string, std::string>> kSplit = {
            {"Money Out", "Money In"},
            {"Paid Out", "Paid In"},
            {"Withdrawals", "Deposits"},
            {"Withdrawal Amount", "Deposit Amount"},
            {"Debits", "Credits"},
            {"Debit Amount", "Credit Amount"},
            {"Withdrawals and Debits", "Deposits and Credits"}};
        static const std::vector<std::string> kJoined = {
            "DR/CR Flag",          "CR/DR Flag",    "Debit/Credit Flag", "CreditDebitFlag",
            "Debit/Credit Status", "Account Dr/Cr", "CR/DR Indicator"};
        static const std::vector<std::string> kCardTypes = {"Card Type", "Debit/Credit Card"};
        BankColumns bank;
        const std::size_t roll = random.pick(100) / percent;
        bank.trait = every ? *every : roll < offered.size() ? offered[roll] : BankTrait::none;
        bank.split = random.oneOf(kSplit);
        bank.creditsFirst = random.chance(40);
        bank.depositsFirst = random.chance(40);
        bank.zeroOther = random.chance(50);
        bank.transactionType = random.chance(50);
        bank.order = random.pick(kPlaces);
        bank.markers = SideColumn::draw(random, 100, 0);
        const bool cardType = random.chance(25);
        const SideColumn markers = SideColumn::markersNamed(random.oneOf(kJoined), random);
        const SideColumn card = SideColumn::cardTypeNamed(random.oneOf(kCardTypes), random);
        bank.joined = cardType ? card : markers;
        return bank;
    }

    [[nodiscard]] bool is(BankTrait wanted) const { return trait == wanted; }
    [[nodiscard]] std::string typeHeader() const {
        return transactionType ? "Transaction Type" : "Type";
    }
    [[nodiscard]] std::string traits() const {
        switch (trait) {
        case BankTrait::splitColumns:
            return ", split under " + split.first + "/" + split.second +
                   (creditsFirst ? ", money in first" : "") +
                   (depositsFirst ? ", deposits first" : "") +
                   (zeroOther ? ", 0.00 on the other side" : ", other side blank");
        case BankTrait::typeWords:
            return ", type words under " + typeHeader();
        case BankTrait::markerPlaces: {
            std::string places;
            for (const Block block : blocks()) {
                places += block == Block::description ? " description"
                          : block == Block::amount    ? " amount"
                                                      : " marker";
            }
            return ", placed" + places;
        }
        case BankTrait::none:
        case BankTrait::joinedNames:
            return ""; // the column's traits say it
        }
        return "";
    }
};

// The traits of bank, card, payment-app and bookkeeping exports drawn after the bank traits, each
// as its writers write it:
// - a bank account's Type column over amounts all written bare: phrases of a channel and a
//   direction ("Debit Card Purchase", "ATM Withdrawal", "Check Deposit", "POS Refund", "Fee
//   Reversal"), bills, loans and cards paid from it ("Bill Payment", "Loan Payment", "Credit Card
//   Payment"), interest and dividends taken in; as phrases, as a bank's codes ("DEBIT_CARD",
//   "LOAN_PAYMENT", "FEE_TRANSACTION", "ACH_CREDIT"), as the transaction types of its downloads
//   ("POS", "DIRECTDEBIT", "REPEATPMT", "SRVCHG", "DIRECTDEP") or as a statement's letter codes
//   ("DEB", "CPT", "DD", "SO", "FPO", "BGC", "FPI"); its first purchase made through a channel, so
//   that the file tells that it is a bank's;
// - a card's Type column over bare amounts, with the interest charged ("Interest") beside its
//   sales, fees, returns and payments; its first purchase a "Sale" or a "Purchase";
// - a file whose every amount carries a minus (or brackets), every row spending, under a bank's
//   types (bill and loan payments among them) or a card's; or the same with the minus after the
//   figure ("54.20-") or a debit mark ("54.20 DR") instead;
// - a payment app's history ("Date,Name,Type,Status,Currency,Gross,Fee,Net", a time and its zone
//   on some), its purchases written with the minus and every fee "0.00";
// - a budget's "Income"/"Expense" or "Inflow"/"Outflow" over bare amounts;
// - split columns beside the balance under the pairs of names banks, check registers and budget
//   tools write, many on no list of the reader's ("Payment"/"Deposit", "Out"/"In",
//   "Spent"/"Received"; on a card "Charges"/"Payments"), a register's check numbers before the
//   description on some;
// - the balance's header as banks abbreviate it ("Running Bal.", "Avail. Bal.", "Ledger
//   Balance");
// - a ledger's export ("Date,Description,Debit,Credit,Amount") whose Debit and Credit name the
//   accounts, every amount bare and spending;
// - a summary block above the header ("Description,,Summary Amt.", the beginning and ending
//   balances and the totals, then a blank line), read under the columns the user chose; on some
//   the first row is the beginning balance, with no amount.
// Drawn apart from all of these, each from a stream of its own (IssuerCsvExports.h):
// - a card issuer's types over its amounts, signed either way round or bare: sales, cash
//   advances, balance transfers, convenience checks, interest and fees charged, returns, rewards,
//   chargebacks and payments, adjustments signed; a Category column and a post date on some;
// - a bank's phrases that name a transfer's other side ("Zelle Payment From", "Online Transfer to
//   SAV", "Wire Transfer In", "Payment Sent") among its usual ones, over bare amounts;
// - a bank's returned items and their fees ("Returned Item", "Return Check Fee") and the fees it
//   gives back ("Fee Reversal", "Overdraft Fee Refund");
// - interest and dividends paid to an account ("Savings Interest Payment", "Interest Pmt") beside
//   a loan's interest and a mortgage paid from it;
// - bare amounts beside a running balance that steps by them, with the bank's phrases or none,
//   the spending the larger group; and, for a check of their steps alone, the smaller one
//   without phrases;
// - a card's types over amounts that all carry a minus, whichever way the money goes;
// - a running balance, and money out and in beside it, under names no list holds ("Running
//   Total", "Bal. After"; "Outgoings"/"Incomings", "Taken Out"/"Put In", or none at all);
// - a broker's history ("Action", "Symbol", "Fees & Comm", "$-2,820.09"), some rows booked back
//   to an earlier day ("02/20/2024 as of 02/18/2024"), and its total as the last line.
// And kept in a spreadsheet (SpreadsheetCsvFiles): a card's register and a bank's, each with a
// type column over bare amounts.
enum class ExportTrait {
    none,
    bankTypes,
    cardTypes,
    everyMinus,
    minusAfter,
    paymentApp,
    incomeExpense,
    splitPairs,
    balanceNames,
    ledgerAccounts,
    summaryBlock,
    issuerCardTypes,
    counterpartPhrases,
    returnedItems,
    interestPayments,
    bareBesideBalance,
    bareFewerSpent,
    cardEveryMinus,
    unlistedNames,
    brokerage,
    cardRegister,
    bankRegister
};

struct ExportColumns {
    // How a bank writes its types: as phrases, as its own codes, as its downloads' types, or as
    // the letters of a statement's transaction codes ("DEB", "DD", "SO", "BGC").
    enum class Style { phrases, codes, downloads, letters };

    ExportTrait trait = ExportTrait::none;
    Style style = Style::phrases;
    bool transactionType = false; // the type column named "Transaction Type"
    bool typeAfterAmount = false; // the type column after the amount
    bool card = false;            // every amount with a minus on a card's file, not an account's
    bool inflow = false;          // "Inflow"/"Outflow", not "Income"/"Expense"
    BankColumns split;            // split columns of an account, under a pair of names drawn
    std::pair<std::string, std::string> cardSplit; // the same on a card
    bool checkNumbers = false;  // a register's "Num" column before the description
    std::string balance;        // the balance column's name
    bool timeColumns = false;   // a payment app's "Time" and "TimeZone"
    bool currency = false;      // a payment app's "Currency"
    bool amountFirst = false;   // a ledger's amount before its accounts
    bool accountsNamed = false; // a ledger's "Debit Account" and "Credit Account"
    bool appQuoted = false;     // a payment app that quotes every field, as PayPal does
    bool beginningRow = false;  // a summary's beginning balance as the first row
    // A bank's layout with the account's number and a blank column before the type, the amount
    // first and the description after it ("Date,Amount,Account Number,,Transaction
    // Type,Transaction Details,Balance").
    bool accountNumber = false;
    bool markAfter = false; // the minus after the figure written as a debit mark ("54.20 DR")

    // One of `offered` on `percent` of the files each, or `every` on every file; every draw is
    // made either way, so that the stream stays in step.
    static ExportColumns draw(RandomText& random, std::optional<ExportTrait> every,
                              const std::vector<ExportTrait>& offered, std::size_t percent) {
        static const std::vector<std::pair<std::string, std::string>> kPairs = {
            {"Payment", "Deposit"},
            {"Payments", "Deposits"},
            {"Out", "In"},
            {"Outgoing", "Incoming"},
            {"Spent", "Received"},
            {"Amount Out", "Amount In"},
            {"Withdrawal", "Deposit"},
            {"Withdraw", "Deposit"},
            {"Sent", "Received"},
            {"Debit (-)", "Credit (+)"},
            {"Payment/Debit", "Deposit/Credit"},
            {"Outflow", "Inflow"},
            {"Paid Out (GBP)", "Paid In (GBP)"},
            {"Debit Amt", "Credit Amt"}};
        static const std::vector<std::pair<std::string, std::string>> kCardPairs = {
            {"Charges", "Payments"},
            {"Charges", "Credits"},
            {"Purchases", "Payments"},
            {"Charge Amount", "Credit Amount"}};
        static const std::vector<std::string> kBalances = {"Running Bal.",
                                                           "Bal",
                                                           "Bal.",
                                                           "Avail. Bal.",
                                                           "Ledger Balance",
                                                           "Running Bal",
                                                           "Running Balance",
                                                           "Available Balance",
                                                           "Balance ($)",
                                                           "Balance (USD)",
                                                           "Current Balance",
                                                           "Account Balance",
                                                           "Book Balance",
                                                           "Closing Balance"};
        ExportColumns drawn;
        const std::size_t roll = random.pick(100) / percent;
        drawn.trait = every ? *every : roll < offered.size() ? offered[roll] : ExportTrait::none;
        drawn.style = static_cast<Style>(random.pick(4));
        drawn.transactionType = random.chance(50);
        drawn.typeAfterAmount = random.chance(40);
        drawn.card = random.chance(40);
        drawn.inflow = random.chance(40);
        drawn.split.trait = BankTrait::splitColumns;
        drawn.split.split = random.oneOf(kPairs);
        drawn.split.creditsFirst = random.chance(40);
        drawn.split.depositsFirst = random.chance(40);
        drawn.split.zeroOther = random.chance(50);
        drawn.cardSplit = random.oneOf(kCardPairs);
        drawn.checkNumbers = random.chance(40);
        const bool renamed = random.chance(50);
        drawn.balance = random.oneOf(kBalances);
        drawn.timeColumns = random.chance(50);
        drawn.currency = random.chance(60);
        drawn.amountFirst = random.chance(30);
        drawn.beginningRow = random.chance(50);
        drawn.accountNumber = random.chance(30);
        drawn.markAfter = random.chance(50);
        drawn.accountsNamed = random.chance(30);
        drawn.appQuoted = random.chance(50);
        if (drawn.trait == ExportTrait::summaryBlock) {
            drawn.balance = "Running Bal.";
        } else if (drawn.trait != ExportTrait::balanceNames &&
                   !(drawn.trait == ExportTrait::splitPairs && renamed)) {
            drawn.balance = "Balance";
        }
        return drawn;
    }

    [[nodiscard]] bool is(ExportTrait wanted) const { return trait == wanted; }
    // Every amount written with a minus, before the figure or after it.
    [[nodiscard]] bool allMinus() const {
        return is(ExportTrait::everyMinus) || is(ExportTrait::minusAfter);
    }
    // A Type column whose words the export writes on every row.
    [[nodiscard]] bool typed() const {
        return is(ExportTrait::bankTypes) || is(ExportTrait::cardTypes) || allMinus() ||
               is(ExportTrait::paymentApp) || is(ExportTrait::incomeExpense);
    }
    [[nodiscard]] std::string typeHeader() const {
        return (transactionType || numbered()) && !is(ExportTrait::paymentApp) &&
                       !is(ExportTrait::incomeExpense)
                   ? "Transaction Type"
                   : "Type";
    }
    // A bank's types in its layout with the account's number.
    [[nodiscard]] bool numbered() const {
        return accountNumber && (is(ExportTrait::bankTypes) || (allMinus() && !card));
    }
    // The split columns of an account or of a card.
    [[nodiscard]] BankColumns splitColumns(bool owed) const {
        BankColumns columns = split;
        if (owed) {
            columns.split = cardSplit;
        }
        return columns;
    }
    [[nodiscard]] std::string traits() const {
        static const char* const kStyles[] = {"phrases", "codes", "download types",
                                              "statement codes"};
        const std::string type = " under " + typeHeader() +
                                 (numbered()        ? ", the account's number before it"
                                  : typeAfterAmount ? " after the amount"
                                                    : "");
        switch (trait) {
        case ExportTrait::none:
            return "";
        case ExportTrait::bankTypes:
            return std::string(", a bank's types as ") + kStyles[static_cast<int>(style)] + type;
        case ExportTrait::cardTypes:
            return ", a card's types with interest" + type;
        case ExportTrait::everyMinus:
        case ExportTrait::minusAfter:
            return std::string(", every amount with a minus, ") +
                   (card ? "a card's types" : "a bank's types as ") +
                   (card ? "" : kStyles[static_cast<int>(style)]) + type;
        case ExportTrait::paymentApp:
            return std::string(", a payment app's history") + (timeColumns ? " with times" : "") +
                   (currency ? " with currency" : "") + (appQuoted ? ", every field quoted" : "");
        case ExportTrait::incomeExpense:
            return inflow ? ", Inflow/Outflow types" : ", Income/Expense types";
        case ExportTrait::splitPairs:
            return ", split under " + split.split.first + "/" + split.split.second + " (" +
                   cardSplit.first + "/" + cardSplit.second + " on a card)" +
                   (split.creditsFirst ? ", money in first" : "") +
                   (split.depositsFirst ? ", deposits first" : "") +
                   (split.zeroOther ? ", 0.00 on the other side" : ", other side blank") +
                   (checkNumbers ? ", check numbers" : "") + ", balance under " + balance;
        case ExportTrait::balanceNames:
            return ", balance under " + balance;
        case ExportTrait::ledgerAccounts:
            return std::string(", a ledger's accounts under Debit and Credit") +
                   (accountsNamed ? " Account" : "") +
                   (amountFirst ? ", the amount before them" : "");
        case ExportTrait::summaryBlock:
            return std::string(", a summary block above the header") +
                   (beginningRow ? ", the beginning balance as a row" : "");
        default: // the traits drawn apart
            return ""; // drawn apart, they say their own traits
        }
        return "";
    }
};

// Files in the layouts of the four readers. Each trait is drawn on its own: a header or none, a
// trailing comma on the header and on the data lines chosen apart (on every data line or on some),
// optional columns written, blank or left off, "$" on some columns only, notes and memos of
// digits, some of them three digits led by zero ("007"), small figures beside ungrouped
// thousands, a last column left empty on every row, a byte-order mark and CRLF line ends; where
// expenses or lots are written with "$", notes on every line but one, which leaves its last
// field empty, digits among them after "$" as after any amount. With Grouping::none no value
// holds a comma and every row says one thing. With grouping, a row may also be named: the file
// shows that it groups by a last group led by zero with cents ("1,045.20") in its first grouped
// amount, or writes its grouped amounts in quotes, some of them typed bare as one sum of money is
// ("$1,050.00"), which reads two ways. Drawn apart, a statement may have a column of debit/credit
// markers beside its bare amounts, or under a header a flag column; debit rows of a split file
// that leave off their empty credit field; rows with no description; or columns the user chose in
// the review. Drawn last, on a stream of their own, a statement under a header may name its
// column of markers with a direction word joined to a flag word, or its card type with both
// directions; `every` draws that on every file.
class CsvFiles {
public:
    CsvFiles(std::uint32_t seed, Grouping grouping, std::optional<BankTrait> every = std::nullopt)
        : m_random(seed), m_later(~seed), m_columns(seed ^ 0x5bd1'e995U),
          m_banks(seed ^ 0x2545'f491U), m_every(every), m_grouping(grouping) {}

    // A file with a statement's direction column, short debit rows or columns the user chose is
    // drawn again from where the one without them began, so that every file after it, and every
    // file without them, stays as it was.
    GeneratedFile next() {
        const Columns columns = drawColumns();
        const BankColumns bank = BankColumns::draw(m_banks, m_every, {BankTrait::joinedNames}, 8);
        // The bank traits are drawn apart around the earlier ones, and from where the file
        // without them began on every stream, the one of the earlier traits too.
        return drawnApart({&m_random, &m_later, &m_columns, &m_banks}, m_bank, bank,
                          bank.trait != BankTrait::none, [&] {
                              return drawnApart({&m_random, &m_later}, m_drawn, columns,
                                                columns.side.kind() != SideColumn::Kind::none ||
                                                    columns.shortDebits || columns.chosen ||
                                                    columns.blankDescriptions,
                                                [&] { return draw(); });
                          });
    }

private:
    // The statement traits drawn apart from the others, from a stream of their own.
    struct Columns {
        SideColumn side;
        bool purchasesBare = false;      // beside a flag column, spending written bare
        bool shortDebits = false;        // a debit row of a split file leaves off its empty credit
        bool chosen = false;             // read under the columns the user chose
        bool unknownNames = false;       // of those, a header the reader does not know
        bool chosenCategory = false;     // the memo chosen as the category
        bool blankDescriptions = false;  // some rows with no description
        bool splitWithoutHeader = false; // a header-less file of debits and credits, chosen
    };
    Columns drawColumns() {
        Columns columns;
        columns.side = SideColumn::draw(m_columns, 15, 12);
        columns.purchasesBare = m_columns.chance(50);
        columns.shortDebits = m_columns.chance(40);
        columns.chosen = m_columns.chance(15);
        columns.unknownNames = m_columns.chance(50);
        columns.chosenCategory = m_columns.chance(50);
        columns.blankDescriptions = m_columns.chance(25);
        columns.splitWithoutHeader = m_columns.chance(50);
        return columns;
    }

    GeneratedFile draw() {
        GeneratedFile file;
        file.reader = static_cast<ReaderKind>(m_random.pick(4));
        const bool joined = m_bank.is(BankTrait::joinedNames);
        if (joined) {
            file.reader = ReaderKind::statement;
        }
        const bool header = m_random.pick(4) != 0 || joined;
        const bool headerComma = header && m_random.chance(35);
        m_dataCommas = static_cast<Commas>(m_random.pick(3));
        m_sizes = static_cast<Sizes>(m_random.pick(3));
        m_digitNotes = m_random.chance(40);
        m_emptyLast = m_random.chance(20);
        m_quoted = m_grouping != Grouping::none && m_random.chance(20);
        m_handTyped = m_quoted && m_random.chance(50);
        m_zeroNotes = m_random.chance(30);
        const bool bom = m_random.chance(15);
        const bool crlf = m_random.chance(25);
        m_lines.clear();
        m_traits =
            std::string(header ? "header" : "no header") + (headerComma ? ", header comma" : "") +
            (m_dataCommas == Commas::all    ? ", data commas"
             : m_dataCommas == Commas::some ? ", some data commas"
                                            : "") +
            (m_sizes == Sizes::small   ? ", small"
             : m_sizes == Sizes::mixed ? ", mixed"
                                       : "") +
            (m_digitNotes ? ", digit notes" : "") + (m_zeroNotes ? ", notes led by zero" : "") +
            (m_emptyLast ? ", last column empty" : "") + (m_quoted ? ", quoted" : "") +
            (m_handTyped ? ", some typed bare" : "") + (bom ? ", BOM" : "") +
            (crlf ? ", CRLF" : "");
        // A statement without a header, where the file groups, keeps its small figures to two
        // digits, its balances whole and its lines that could join without a trailing comma:
        // only a running balance, which these files do not keep, tells such a row's readings
        // apart.
        const bool valuesOnly = file.reader == ReaderKind::statement && !header;
        m_smallDigits = valuesOnly && m_grouping != Grouping::none ? 2 : 3;
        m_bigWritten = false;
        m_evidenceWritten = false;
        m_lastDollar = false;
        m_openFigure = false;
        m_ungroupedWritten = false;
        m_quotedWritten = false;
        // A statement without a header has its columns found from a few transactions.
        const std::size_t rows =
            (file.reader == ReaderKind::statement && !header ? 4 : 1) + m_random.pick(5);
        m_loneEmpty = !m_emptyLast && m_later.chance(30);
        m_emptyRow = m_later.pick(rows);
        switch (file.reader) {
        case ReaderKind::statement:
            file.layout = statement(header, rows, file.expected);
            break;
        case ReaderKind::expense:
            expenses(header, rows, file.expected);
            break;
        case ReaderKind::snapshot:
            snapshots(header, rows, file.expected);
            break;
        case ReaderKind::taxLot:
            taxLots(header, rows, file.expected);
            break;
        }
        std::vector<bool> commas;
        for (std::size_t line = 0; line < m_lines.size(); ++line) {
            const bool isHeader = header && line == 0;
            commas.push_back(isHeader ? headerComma
                                      : m_dataCommas == Commas::all ||
                                            (m_dataCommas == Commas::some && m_random.chance(50)));
        }
        // In a plain file (and a statement without a header), where lines end in a comma, a
        // line no join applies to that fills every column shows it too, or a blank past the
        // columns is the line's own ending, and a line that could join reads two ways; without
        // one, the lines that could join end without it. A file with grouped amounts may leave
        // such a line named.
        if (m_dataCommas != Commas::none && (m_grouping == Grouping::none || valuesOnly)) {
            // Without a header the imports read their fixed columns, a statement its rows'.
            const std::size_t fixed = file.reader == ReaderKind::expense    ? 7
                                      : file.reader == ReaderKind::snapshot ? 8
                                      : file.reader == ReaderKind::taxLot   ? 5
                                                                            : 0;
            std::size_t full = header ? fieldCount(m_lines.front()) : fixed;
            for (std::size_t line = header ? 1 : 0; line < m_lines.size() && !header; ++line) {
                full = std::max(full, couldJoin(m_lines[line]) ? 0 : fieldCount(m_lines[line]));
            }
            std::optional<std::size_t> plain;
            bool shown = false;
            for (std::size_t line = header ? 1 : 0; line < m_lines.size(); ++line) {
                if (!couldJoin(m_lines[line]) && fieldCount(m_lines[line]) >= full) {
                    plain = plain.value_or(line);
                    shown = shown || commas[line];
                }
            }
            if (plain && !shown) {
                commas[*plain] = true;
            }
            for (std::size_t line = header ? 1 : 0; line < m_lines.size() && !plain; ++line) {
                commas[line] = commas[line] && !couldJoin(m_lines[line]);
            }
        }
        file.text = bom ? "\xEF\xBB\xBF" : "";
        for (std::size_t line = 0; line < m_lines.size(); ++line) {
            file.text += m_lines[line] + (commas[line] ? "," : "") + (crlf ? "\r\n" : "\n");
        }
        if (crlf) {
            file.expected = crlfLines(file.reader, file.expected);
        }
        file.traits = m_traits;
        return file;
    }

    enum class Commas { none, all, some };

    // Whether two fields of a line could be an amount's start and a group of it.
    static bool couldJoin(const std::string& line) {
        if (line.find('"') != std::string::npos) {
            return true;
        }
        std::vector<std::string> fields;
        for (std::size_t start = 0;;) {
            const std::size_t end = std::min(line.find(',', start), line.size());
            fields.push_back(line.substr(start, end - start));
            if (end == line.size()) {
                break;
            }
            start = end + 1;
        }
        const auto digits = [](const std::string& text, std::size_t from) {
            std::size_t count = 0;
            while (from + count < text.size() &&
                   std::isdigit(static_cast<unsigned char>(text[from + count])) != 0) {
                ++count;
            }
            return count;
        };
        for (std::size_t at = 0; at + 1 < fields.size(); ++at) {
            const std::string& head = fields[at];
            const std::size_t lead = std::min(head.find_first_not_of("(-+$"), head.size());
            const std::size_t whole = digits(head, lead);
            const std::string& next = fields[at + 1];
            if (whole >= 1 && whole <= 3 && lead + whole == head.size() && digits(next, 0) == 3 &&
                (next.size() == 3 || next[3] == '.')) {
                return true;
            }
        }
        return false;
    }
    static std::size_t fieldCount(const std::string& line) {
        return static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1;
    }
    // Whole digits of the amounts: below 1,000; the first of 1,000 or more, the rest below; any.
    enum class Sizes { small, mixed, any };

    struct Money {
        std::string text; // as the file writes it
        std::string value;
    };

    // A positive amount in the file's sizes, with "$" when `dollar`, led by `sign`, grouped as
    // the file groups where `groupable`. `read`: in a column the reader reads an amount from.
    Money money(bool dollar, const std::string& sign = "", bool groupable = true,
                bool read = true) {
        // A mixed file writes its one large amount first, where it shows every row after it.
        const bool big = m_sizes == Sizes::any     ? m_random.chance(50)
                         : m_sizes == Sizes::mixed ? !m_bigWritten
                                                   : false;
        // Three digits right after an amount with "$" could be its last group: alone, without
        // a large amount before them, the row is named; with cents, after it or after more
        // groups of three ("$599", "364", "208.00"), they are written as one sum of money is,
        // which a file that writes its thousands without a comma reads as written all the same.
        const bool cents = m_random.chance(50);
        const bool afterDollar =
            (m_openFigure && cents && !m_ungroupedWritten) || (m_lastDollar && !m_bigWritten);
        std::string digits = m_random.number(big ? 4 : 1,
                                             big           ? 7
                                             : afterDollar ? 2
                                                           : m_smallDigits,
                                             cents);
        m_openFigure =
            !big && !cents && (dollar || (m_openFigure && digits.size() == 3 && sign.empty()));
        m_bigWritten = m_bigWritten || big;
        m_lastDollar = dollar;
        const bool group =
            big && groupable &&
            (m_grouping == Grouping::all || (m_grouping == Grouping::some && m_random.chance(50)));
        m_ungroupedWritten = m_ungroupedWritten || (big && !group && read);
        // A last group led by zero, with cents, in the first grouped amount shows that the file
        // groups: no program writes "045.20" as a value. A file that quotes its grouped amounts
        // quotes every one.
        if (group && !m_quoted && !m_evidenceWritten) {
            if (digits.find('.') == std::string::npos) {
                digits += ".20";
            }
            digits[digits.find('.') - 3] = '0';
            m_evidenceWritten = true;
        }
        // Typed by hand into a file that quotes its grouped amounts, after one it quotes, an
        // amount is bare, with "$" and cents.
        const bool typed = group && m_handTyped && m_quotedWritten && m_random.chance(30);
        if (typed && digits.find('.') == std::string::npos) {
            digits += ".00";
        }
        std::string text =
            sign + (dollar || typed ? "$" : "") + (group ? RandomText::grouped(digits) : digits);
        if (group && m_quoted && !typed) {
            text = "\"" + text + "\"";
            m_quotedWritten = true;
        }
        return {text, parseAmount(sign + digits)->toString()};
    }
    // A note or memo: a word, or digits where the file writes such notes, some led by zero
    // ("007"). Three digits after an amount with "$", bare where its column carries "$", read
    // as its last group in a file that shows none of 1,000 or more ungrouped, so notes after
    // one have fewer digits.
    std::string note(bool afterDollar) {
        if (!m_digitNotes || !m_random.chance(60)) {
            return m_random.oneOf<std::string>({"autopay", "rebalanced", "ref A7", "gift"});
        }
        if (m_zeroNotes && !afterDollar && m_random.chance(50)) {
            return "0" + std::to_string(m_random.pick(10)) + std::to_string(m_random.pick(10));
        }
        return m_random.number(1, afterDollar ? 2 : m_smallDigits, false);
    }
    // The note of row `row` in a file whose every note but one is written: a word or digits,
    // drawn apart from the earlier traits. Digits after an amount with "$" are a note as they are
    // after any other: the sign says the amount is money, not that they are its last group.
    std::string loneNote(std::size_t row) {
        if (row == m_emptyRow) {
            return {};
        }
        if (m_later.chance(40)) {
            return m_later.oneOf<std::string>({"flat", "autopay", "ref A7"});
        }
        return m_later.chance(20)
                   ? "0" + std::to_string(m_later.pick(10)) + std::to_string(m_later.pick(10))
                   : m_later.number(1, 3, false);
    }
    // The line number the next line gets.
    std::size_t lineNumber() const { return m_lines.size() + 1; }
    void trait(const std::string& text) { m_traits += ", " + text; }

    // Date, description, and an amount or a debit and a credit; a balance and a memo written,
    // blank or left off. Drawn apart: beside an amount, a column of debit/credit markers, with
    // the amounts bare, or under a header a flag column, with spending written with the minus or
    // bare; in a split file, debit rows that leave off their empty credit field where nothing
    // follows it; rows with no description; the columns chosen by the user (the memo as the
    // category, or not), under a header, one the reader does not know, or none, where a debit
    // and a credit column need them. The columns chosen, if any.
    std::optional<ColumnDetector::ColumnLayout> statement(bool header, std::size_t rows,
                                                          Outcomes& expected) {
        // Without a header, only the user can tell a debit column from a credit column.
        const bool joined = m_bank.is(BankTrait::joinedNames);
        const bool split =
            header ? m_random.chance(30) && !joined : m_drawn.chosen && m_drawn.splitWithoutHeader;
        const bool balance = m_random.chance(50);
        const bool memo = header && m_random.chance(40);
        const bool leaveOff = m_random.chance(40);
        // A header-less file's amount column is found by values like "-4.50", which a "$"
        // after the sign does not match; its balance may carry one.
        const bool dollarAmount = header && m_random.chance(40);
        const bool dollarBalance = m_random.chance(40);
        trait(std::string(split ? "debit and credit" : "amount") + (balance ? ", balance" : "") +
              (memo ? ", memo" : "") + (leaveOff ? ", columns left off" : "") +
              (dollarAmount ? ", $ amount" : "") + (dollarBalance ? ", $ balance" : ""));
        const SideColumn side = joined                                      ? m_bank.joined
                                : split || (m_drawn.side.flag() && !header) ? SideColumn()
                                                                            : m_drawn.side;
        const bool purchasesBare = side.flag() && m_drawn.purchasesBare;
        const bool shortDebits = split && m_drawn.shortDebits;
        const bool unknownNames = m_drawn.chosen && header && m_drawn.unknownNames;
        // Without a header, a row with no description reaches further past its text than the
        // others, and may be named where it is also short of a column.
        const bool blankDescriptions =
            (header || (m_drawn.chosen && m_grouping != Grouping::none)) &&
            m_drawn.blankDescriptions;
        const std::size_t memoColumn =
            (split ? 4 : 3) + (side.kind() != SideColumn::Kind::none ? 1 : 0) + (balance ? 1 : 0);
        std::optional<ColumnDetector::ColumnLayout> chosen;
        if (m_drawn.chosen) {
            chosen = ColumnDetector::ColumnLayout{
                0, 1, 2, split ? std::optional<std::size_t>(3) : std::nullopt,
                memo && m_drawn.chosenCategory ? std::optional<std::size_t>(memoColumn)
                                               : std::nullopt};
        }
        m_traits +=
            side.traits() + (purchasesBare ? ", spending bare" : "") +
            (shortDebits ? ", short debit rows" : "") +
            (chosen ? chosen->categoryColumn ? ", chosen columns with category" : ", chosen columns"
                    : "") +
            (unknownNames ? ", unknown header" : "") +
            (blankDescriptions ? ", blank descriptions" : "");
        if (header) {
            const auto name = [&](const char* known, const char* unknown) {
                return std::string(unknownNames ? unknown : known);
            };
            m_lines.push_back(name("Date", "When") + "," + name("Description", "What") + "," +
                              (split ? name("Debit", "Out") + "," + name("Credit", "In")
                                     : name("Amount", "Sum")) +
                              (side.kind() != SideColumn::Kind::none ? "," + side.name() : "") +
                              (balance ? "," + name("Balance", "Left") : "") +
                              (memo ? "," + name("Memo", "Note") : ""));
        }
        const std::vector<std::string> kPlaces = {"COFFEE",    "GROCERY MART", "RENT",
                                                  "ORDER 5",   "FUEL STOP",    "BOOK NOOK",
                                                  "TRAIN 12B", "CORNER CAFE"};
        // Each row's direction as its writer means it: spending (a debit) in the debit column,
        // marked a debit, or written with a minus, a deposit or a refund (a credit) in the credit
        // column, marked a credit or written bare. A file spends more often than it takes in, so
        // that the count of its signs says the same: a row is written bare only after more rows
        // written with a minus. Where spending is written bare, the count may read a file of as
        // many deposits as purchases the other way round: beside a flag, which says nothing of
        // direction, its lines are expected as the count reads them.
        std::size_t spent = 0;
        std::size_t taken = 0;
        std::vector<std::pair<std::size_t, bool>> signs; // each line, and whether it is spending
        for (std::size_t row = 0; row < rows; ++row) {
            const std::string& place = m_random.oneOf(kPlaces);
            const bool blank = blankDescriptions && m_columns.chance(30);
            std::string line =
                "03/" + std::to_string(10 + row) + "/2024," + (blank ? "" : place) + ",";
            Money amount;
            bool spending = true;
            if (split) {
                amount = money(dollarAmount);
                spending = m_random.chance(70);
                line += spending ? amount.text + "," : "," + amount.text;
            } else {
                spending = !header || m_random.chance(80) || spent <= taken;
                // Marked without a header, a file takes in on some rows too.
                if (side.markers() && !header) {
                    spending = m_columns.chance(70) || spent <= taken;
                }
                (spending ? spent : taken) += 1;
                const bool minus = !side.markers() && spending != purchasesBare;
                amount = money(dollarAmount, minus ? "-" : "");
                line += amount.text;
                if (side.kind() != SideColumn::Kind::none) {
                    line += "," + side.cell(spending, m_columns);
                }
            }
            const std::size_t amountEnd = line.size();
            // A header-less file leaves a column off on few rows, or its width is in doubt.
            const unsigned offChance = !leaveOff ? 0 : header ? 30 : 8;
            // A value is drawn only where it is written: what it shows of the file must be there.
            if (balance && !m_random.chance(offChance)) {
                const bool written = m_random.chance(80) && !(m_emptyLast && !memo);
                line +=
                    "," + (written ? money(dollarBalance, "", header, false).text : std::string());
                if (memo && !m_random.chance(offChance)) {
                    line += "," + (m_random.chance(70) && !m_emptyLast
                                       ? note(dollarAmount || dollarBalance)
                                       : std::string());
                }
            } else if (memo && !balance && !m_random.chance(offChance)) {
                line += "," +
                        (m_random.chance(70) && !m_emptyLast ? note(dollarAmount) : std::string());
            }
            // Where nothing follows a debit, its empty credit field is left off.
            if (shortDebits && spending && line.size() == amountEnd && m_columns.chance(70)) {
                line.pop_back();
            }
            expected[lineNumber()] =
                (spending ? "" : "+") + parseAmount(amount.value)->abs().toString();
            signs.emplace_back(lineNumber(), spending);
            m_lines.push_back(line);
        }
        // Spending written bare as often as deposits with the minus: the count reads the minus
        // as spending.
        if (purchasesBare && spent == taken) {
            for (const auto& [line, spending] : signs) {
                const std::string value = expected[line].substr(spending ? 0 : 1);
                expected[line] = (spending ? "+" : "") + value;
            }
            m_traits += ", read by count against the writer";
        }
        return chosen;
    }

    // Name, frequency and amount, and notes written or blank; without a header, the fixed
    // columns with the amount under its frequency.
    void expenses(bool header, std::size_t rows, Outcomes& expected) {
        const bool category = m_random.chance(50);
        const bool notes = m_random.chance(60);
        const bool dollar = m_random.chance(40);
        trait(std::string(category ? "category" : "no category") + (notes ? ", notes" : "") +
              (dollar ? ", $ amount" : "") +
              (dollar && (notes || !header) && m_loneEmpty ? ", one note empty" : ""));
        if (header) {
            m_lines.push_back(std::string("Name,") + (category ? "Category," : "") +
                              "Frequency,Amount" + (notes ? ",Notes" : ""));
        }
        const std::vector<std::string> kNames = {"Rent", "Gym", "Phone bill", "Car loan", "Water"};
        const std::vector<std::string> kFrequencies = {"Monthly", "Quarterly", "Yearly"};
        for (std::size_t row = 0; row < rows; ++row) {
            const Money amount = money(dollar);
            const std::size_t frequency = m_random.pick(3);
            std::string line = m_random.oneOf(kNames);
            if (header) {
                line += std::string(category ? ",Home" : "") + "," + kFrequencies[frequency] + "," +
                        amount.text;
            } else {
                line += ",Home," + kFrequencies[frequency];
                for (std::size_t column = 0; column < 3; ++column) {
                    line += "," + (column == frequency ? amount.text : std::string());
                }
            }
            // An expense line has every column its header names.
            if (notes || !header) {
                const std::string drawn =
                    m_random.chance(60) && !m_emptyLast ? note(dollar) : std::string();
                line += "," + (dollar && m_loneEmpty ? loneNote(row) : drawn);
            }
            expected[lineNumber()] = amount.value;
            m_lines.push_back(line);
        }
    }

    // A date and values, each after the first written, blank, or with the rest left off.
    void snapshots(bool header, std::size_t rows, Outcomes& expected) {
        const std::vector<std::string> kNames = {"Cash", "Debt", "Investment_Value", "Income",
                                                 "Expenses"};
        const std::vector<std::string> kShown = {"cash", "debt", "value", "income", "expenses"};
        // Without a header the columns are the reader's own: cash, debt, cost, value.
        const std::vector<std::size_t> kFixed = {0, 1, SIZE_MAX, 2};
        const std::size_t columns = header ? 2 + m_random.pick(4) : kFixed.size();
        const bool leaveOff = m_random.chance(50);
        std::vector<bool> dollar;
        std::string dollars;
        for (std::size_t column = 0; column < columns; ++column) {
            dollar.push_back(m_random.chance(25));
            dollars += dollar.back() ? "$" : "-";
        }
        trait(std::to_string(columns) + " values" + (leaveOff ? ", values left off" : "") +
              ", $ columns " + dollars);
        if (header) {
            std::string line = "Date";
            for (std::size_t column = 0; column < columns; ++column) {
                line += "," + kNames[column];
            }
            m_lines.push_back(line);
        }
        for (std::size_t row = 0; row < rows; ++row) {
            std::string line = "2024-0" + std::to_string(1 + row) + "-28";
            std::string shown;
            for (std::size_t column = 0; column < columns; ++column) {
                const std::size_t named = header ? column : kFixed[column];
                if (column > 0 && leaveOff && m_random.chance(20)) {
                    break;
                }
                const bool empty = column > 0 && m_emptyLast && column + 1 == columns;
                const Money cell = column == 0 || (m_random.chance(75) && !empty)
                                       ? money(dollar[column])
                                       : Money{};
                line += "," + cell.text;
                if (!cell.text.empty() && named != SIZE_MAX) {
                    shown += (shown.empty() ? "" : ", ") + kShown[named] + " " + cell.value;
                }
            }
            expected[lineNumber()] = shown;
            m_lines.push_back(line);
        }
    }

    // Date, symbol, shares, and a price, a cost basis or both; notes written, blank or left off.
    void taxLots(bool header, std::size_t rows, Outcomes& expected) {
        const std::size_t prices = header ? m_random.pick(3) : 0; // price, both, cost basis
        const bool price = prices != 2;
        const bool cost = prices != 0;
        const bool notes = !header || m_random.chance(60);
        const bool dollarPrice = m_random.chance(40);
        const bool dollarCost = m_random.chance(40);
        const bool lone = notes && (dollarPrice || (cost && dollarCost)) && m_loneEmpty;
        trait(std::string(prices == 0   ? "price"
                          : prices == 1 ? "price and cost"
                                        : "cost") +
              (notes ? ", notes" : "") + (dollarPrice ? ", $ price" : "") +
              (dollarCost ? ", $ cost" : "") + (lone ? ", one note empty" : ""));
        if (header) {
            m_lines.push_back(std::string("Date,Symbol,Shares") + (price ? ",Price" : "") +
                              (cost ? ",Cost Basis" : "") + (notes ? ",Notes" : ""));
        }
        const std::vector<std::string> kSymbols = {"VTI", "VOO", "BND", "AAPL"};
        for (std::size_t row = 0; row < rows; ++row) {
            const std::string shares =
                m_random.chance(60)   ? m_random.number(1, m_smallDigits, false)
                : m_random.chance(50) ? std::to_string(1 + m_random.pick(99)) + ".5"
                                      : money(false).text;
            const Decimal count = *parseAmount(unquoted(shares));
            std::string line = "2023-0" + std::to_string(1 + row) + "-15," +
                               m_random.oneOf(kSymbols) + "," + shares;
            Decimal perShare;
            if (price) {
                const Money written = money(dollarPrice);
                line += "," + written.text;
                perShare = *parseAmount(written.value);
            }
            bool leftOff = false;
            if (cost && price && m_random.chance(20)) {
                leftOff = !notes || m_random.chance(50);
                line += leftOff ? "" : ",";
            } else if (cost) {
                const Money written = money(dollarCost, "", true, !price);
                line += "," + written.text;
                if (!price) {
                    perShare = parseAmount(written.value)->abs() / count.abs();
                }
            }
            std::string noteText;
            if (notes && !leftOff) {
                const std::size_t kind = m_emptyLast ? 1 : m_random.pick(3);
                noteText = kind == 0 ? note(dollarPrice || (cost && dollarCost)) : "";
                if (lone) {
                    noteText = loneNote(row);
                    line += "," + noteText;
                } else {
                    line += kind == 0 ? "," + noteText : kind == 1 ? "," : "";
                }
            }
            expected[lineNumber()] = count.toString() + " @ " + perShare.toString() +
                                     (noteText.empty() ? "" : " (" + noteText + ")");
            m_lines.push_back(line);
        }
    }

    static std::string unquoted(std::string text) {
        std::erase(text, '"');
        return text;
    }

    RandomText m_random;
    // The traits added last draw from a stream of their own, so that the files the earlier ones
    // make stay as they were.
    RandomText m_later;
    // The statement traits added for their columns draw from a third stream.
    RandomText m_columns;
    Columns m_drawn; // those of the file being drawn
    // The bank traits from a fourth: on some files, or on every one where `m_every` says so.
    RandomText m_banks;
    BankColumns m_bank;
    std::optional<BankTrait> m_every;
    Grouping m_grouping;
    Commas m_dataCommas = Commas::none;
    Sizes m_sizes = Sizes::any;
    bool m_digitNotes = false;
    // The most whole digits of a small figure. Three digits after a value could be its last
    // group: a file that shows grouping names a row holding them, and one that does not reads
    // it as written.
    std::size_t m_smallDigits = 3;
    bool m_bigWritten = false;
    bool m_emptyLast = false; // the last column is left empty on every row that has it
    bool m_quoted = false;    // grouped amounts in quotes
    bool m_handTyped = false; // of those, some typed bare
    bool m_quotedWritten = false;
    bool m_zeroNotes = false; // digit notes led by zero
    // Notes on every row but `m_emptyRow`, which leaves its last field empty, where amounts are
    // written with "$".
    bool m_loneEmpty = false;
    std::size_t m_emptyRow = 0;
    bool m_evidenceWritten = false;
    bool m_lastDollar = false;
    bool m_openFigure = false; // the last figures could begin one sum of money ("$599", "364")
    bool m_ungroupedWritten = false; // an amount of 1,000 or more, read, without a comma
    std::string m_traits;
    std::vector<std::string> m_lines;
};

// What a line of a statement holds: its number, its description and what its amount did to the
// balance written beside it, from the one written on the line before it in time; none where either
// is left off or the balance does not run.
struct StatementLine {
    std::size_t number = 0;
    std::string description;
    std::optional<Decimal> step;
};

// The export traits drawn apart from all the others, whose files IssuerCsvExports.h writes: the
// one a file holds and the seed its file is drawn from. Each trait draws from a stream of its own,
// one seed on every file, so that a trait added or changed later leaves every other's files as
// they were. None is drawn on files of mixed traits until the reader reads it as its writers mean
// it: only where every file holds it.
class IssuerTraits {
public:
    struct Drawn {
        ExportTrait trait = ExportTrait::none;
        std::uint32_t seed = 0;
    };

    explicit IssuerTraits(std::uint32_t seed) {
        for (std::size_t at = 0; at < kTraits.size(); ++at) {
            m_streams.emplace_back(seed ^ (0x27d4'eb2dU * static_cast<std::uint32_t>(at + 1)));
        }
    }

    // `every` where it is one of these traits, drawn from its stream; none otherwise.
    Drawn draw(std::optional<ExportTrait> every) {
        Drawn drawn;
        for (std::size_t at = 0; at < kTraits.size(); ++at) {
            const std::uint32_t seed = m_streams[at].seed();
            if (every == kTraits[at]) {
                drawn = {kTraits[at], seed};
            }
        }
        return drawn;
    }

private:
    static constexpr std::array<ExportTrait, 9> kTraits = {
        ExportTrait::issuerCardTypes,  ExportTrait::counterpartPhrases, ExportTrait::returnedItems,
        ExportTrait::interestPayments, ExportTrait::bareBesideBalance,  ExportTrait::bareFewerSpent,
        ExportTrait::cardEveryMinus,   ExportTrait::unlistedNames,      ExportTrait::brokerage};
    std::vector<RandomText> m_streams;
};

// A file of the export `trait` (one IssuerTraits draws) drawn from `seed`, and its lines.
inline GeneratedFile issuerExport(ExportTrait trait, std::uint32_t seed,
                                  std::vector<StatementLine>& lines);

// Statements whose rows carry a balance, the way bank, card and loan exports write them, each trait
// drawn on its own: an account, whose balance is what is held (its spending lowers it), or a card
// or a loan, whose balance is what is owed (its purchases and charges raise it), the owed written
// above zero or below it; spending written with a minus and the rest bare, or, on a card or a
// loan, its purchases bare and its payments with the minus; no header line, or one, on some cards
// with a Type column (Sale, Payment, Return); the newest row first; balances that run, or each
// day's closing balance, which never steps; the amount after the description or before it; "$" on
// the amounts, the balances, both or neither; minus written "-$4.50", "$-4.50" or in brackets;
// amounts of whole dollars written without cents; figures of 1,000 and more grouped without quotes
// on every row, on some or on none; every grouped value in quotes, or every field quoted;
// descriptions holding a comma ("ACME, INC", "TACO, 007"), quoted or not; balances in the
// thousands or the millions, or an account's running below zero; a first line without its
// balance, or balances left off here and there; lines that end in a comma (every line or some), a
// byte-order mark, CRLF line ends. Drawn apart: a column of debit/credit markers beside bare
// amounts, under a header or none, or under a header a flag column; amounts in the General format
// ("532"); a loan whose disbursement comes first, then only payments. Drawn last, on a stream of
// their own, the bank traits (BankColumns) of an account or a card: split money columns under a
// bank's names, a Type column whose words give the direction of amounts all written bare, markers
// before, between or after the description and the amount, and markers or a card type under a
// header that joins two words. Where `every` names one, every file holds it, and none holds a
// trait that may leave a row in doubt (grouped figures without quotes, unquoted commas in
// descriptions, balances left off or never stepping, lines ending in a comma): each such file
// reads every row as its writer meant it. Drawn after them, on a stream of their own, the export
// traits (ExportColumns): a bank's, a card's, a payment app's and a budget's types, amounts that
// all carry a minus, split columns and balances under other names, a ledger's accounts and a
// summary block above the header; a file drawn with one holds no bank trait.
//
// Each line is expected to read as its writer meant it: spending a debit, the rest a credit, a
// payment typed Payment left out as no spending. Its writer spends more often than not, so the
// count of its signs says the same, except in the accounts whose deposits outnumber their
// spending: there the count rule reads the deposits as the debits, and the lines are expected so
// (as on the cards whose payments, written with the minus, are as many as their purchases); a
// column of markers gives every line its direction, and so do split columns and a Type column's
// words; a card payment typed "Payment" under "Type" is left out, and under "Transaction Type" it
// is a credit, unless its description is the reader's "AUTOMATIC PAYMENT". An export's types give
// every bare amount its direction; where every amount carries a minus, or a ledger names its
// accounts beside bare amounts, every row is spending.
class BalanceStatements {
public:
    explicit BalanceStatements(std::uint32_t seed, std::optional<BankTrait> every = std::nullopt)
        : m_random(seed), m_columns(seed ^ 0x5bd1'e995U), m_banks(seed ^ 0x2545'f491U),
          m_exports(seed ^ 0x9e37'79b9U), m_issuerTraits(seed), m_every(every) {}
    // Every file with the export trait `every`, and none with a trait that may leave a row in
    // doubt.
    BalanceStatements(std::uint32_t seed, ExportTrait every) : BalanceStatements(seed) {
        m_exportEvery = every;
    }

    using Line = StatementLine;
    const std::vector<Line>& lines() const { return m_lines; }

    // A file with a direction column or amounts in the General format is drawn again from where
    // the one without them began, so that every file after it, and every file without them, stays
    // as it was.
    GeneratedFile next() {
        const Columns columns{SideColumn::draw(m_columns, 20, 20), m_columns.chance(20),
                              m_columns.chance(50)};
        BankColumns bank = BankColumns::draw(m_banks, m_every,
                                             {BankTrait::splitColumns, BankTrait::typeWords,
                                              BankTrait::markerPlaces, BankTrait::joinedNames},
                                             5);
        const IssuerTraits::Drawn issuer = m_issuerTraits.draw(m_exportEvery);
        const ExportColumns exports = ExportColumns::draw(
            m_exports, issuer.trait == ExportTrait::none ? m_exportEvery : std::nullopt,
            m_every || m_exportEvery ? std::vector<ExportTrait>() : exportsDrawn(), 3);
        // An export's columns are its own: a file drawn with them holds no bank trait.
        if (exports.trait != ExportTrait::none) {
            bank = {};
        }
        // An issuer's, a bank's phrases' or a broker's export is drawn apart around all the
        // others, from where the file without it began on every stream.
        return drawnApart({&m_random, &m_columns, &m_banks, &m_exports}, m_issuer, issuer,
                          issuer.trait != ExportTrait::none, [&] {
                              return m_issuer.trait != ExportTrait::none
                                         ? issuerExport(m_issuer.trait, m_issuer.seed, m_lines)
                                         : drawExport(columns, bank, exports);
                          });
    }

private:
    // The traits drawn apart from the others, from a stream of their own: a column of markers or
    // a flag beside the amount, amounts as a spreadsheet's General format writes them (no "$", no
    // grouping, and no cents where they are zero: "532"), and a loan that starts with its
    // disbursement, its only debit, and then takes payments.
    struct Columns {
        SideColumn side;
        bool general = false;
        bool disbursement = false;
    };

    // The export traits are drawn apart around all the earlier ones, from where the file without
    // them began on every stream.
    GeneratedFile drawExport(const Columns& columns, const BankColumns& bank,
                             const ExportColumns& exports) {
        return drawnApart({&m_random, &m_columns, &m_banks, &m_exports}, m_export, exports,
                          exports.trait != ExportTrait::none, [&] {
                              // The bank traits are drawn apart around the earlier ones, and from
                              // where the file without them began on every stream, the one of the
                              // earlier traits too.
                              return drawnApart({&m_random, &m_columns, &m_banks}, m_bank, bank,
                                                bank.trait != BankTrait::none, [&] {
                                                    return drawnApart(
                                                        {&m_random}, m_drawn, columns,
                                                        columns.side.kind() !=
                                                                SideColumn::Kind::none ||
                                                            columns.general,
                                                        [&] { return draw(); });
                                                });
                          });
    }

    GeneratedFile draw() {
        GeneratedFile file;
        const std::size_t kind = kindFor(m_random.pick(20));
        const bool owed = kind >= 11; // a card or a loan
        const bool loan = kind >= 18;
        const bool owedBelowZero = owed && m_random.chance(25);
        const bool purchasesBare = owed && m_random.chance(50);
        if (m_export.is(ExportTrait::splitPairs)) {
            m_bank = m_export.splitColumns(owed);
        }
        // Split columns, type words and a joined name are a header's; a loan keeps its own.
        const bool split = m_bank.is(BankTrait::splitColumns) && !loan;
        const bool typeWords = m_bank.is(BankTrait::typeWords) && !loan;
        const bool places = m_bank.is(BankTrait::markerPlaces);
        const bool joined = m_bank.is(BankTrait::joinedNames) && !loan;
        // An export's types give every row its direction over amounts all bare, or stand beside
        // amounts that all carry a minus, as a ledger's accounts stand beside amounts all bare:
        // there every row is spending. A payment app's history and a ledger keep no balance.
        const bool exported = !m_export.is(ExportTrait::none);
        const bool bareTypes = m_export.is(ExportTrait::bankTypes) ||
                               m_export.is(ExportTrait::cardTypes) ||
                               m_export.is(ExportTrait::incomeExpense);
        const bool app = m_export.is(ExportTrait::paymentApp);
        const bool everyMinus = m_export.allMinus() || app;
        const bool ledger = m_export.is(ExportTrait::ledgerAccounts);
        const bool summary = m_export.is(ExportTrait::summaryBlock);
        const bool oneWay = everyMinus || ledger;
        const bool header = m_random.chance(30) || split || typeWords || joined || exported;
        const bool drawnType = header && owed && !loan && m_random.chance(50);
        const bool typeColumn = exported ? m_export.typed() || (drawnType && !summary && !ledger)
                                         : drawnType || typeWords;
        const std::string typeHeader = m_export.typed() ? m_export.typeHeader()
                                       : typeWords      ? m_bank.typeHeader()
                                                        : "Type";
        const bool newestFirst = m_random.chance(20);
        const bool closing = m_random.chance(12) && !plain();
        const bool depositsOutnumber = !owed && m_random.chance(6);
        m_dollarAmount = m_random.chance(50);
        m_dollarBalance = m_random.chance(50);
        m_debits = static_cast<Debits>(m_random.pick(3));
        const std::size_t quoting = m_random.pick(10);
        m_someQuoted = quoting < 2;
        m_allQuoted = quoting == 2;
        const std::size_t grouping = m_random.pick(8);
        m_ungrouped = grouping < 2;
        m_neverGrouped = grouping == 2;
        // A summary's bank, a ledger and a payment app write their own columns.
        const bool amountFirst = m_random.chance(25) && !summary && !ledger && !app;
        const std::size_t size = m_random.pick(8);
        const bool millions = size < 2;
        const bool overdrawn = size == 2 && !owed;
        const bool wholeDollars = m_random.chance(25);
        const bool commaDescriptions = m_random.chance(25);
        const bool commaQuoted = commaDescriptions && (m_random.chance(50) || plain());
        const bool firstWithoutBalance = m_random.chance(20) && !plain();
        const bool leftOff = m_random.chance(15) && !plain();
        const bool comma = m_random.chance(20) && !plain();
        const bool someCommas = comma && m_random.chance(50);
        const bool mark = m_random.chance(15);
        const bool crlf = m_random.chance(20);
        if (plain()) {
            m_ungrouped = false;
            m_neverGrouped = true;
        }
        // The bank that writes a summary block groups and quotes its figures, with a minus and no
        // "$".
        if (summary) {
            m_debits = Debits::minus;
            m_someQuoted = true;
            m_ungrouped = false;
            m_neverGrouped = false;
            m_dollarAmount = false;
            m_dollarBalance = false;
        }
        // Abbreviated, the balance's name stands beside amounts grouped on every row.
        if (m_export.is(ExportTrait::balanceNames)) {
            m_ungrouped = false;
            m_neverGrouped = false;
        }
        // Where every amount carries a minus, some banks write it after the figure, with no "$",
        // or as its debit mark.
        if (m_export.is(ExportTrait::minusAfter)) {
            m_debits = m_export.markAfter ? Debits::marked : Debits::trailing;
            m_dollarAmount = m_dollarAmount && m_export.markAfter;
        }
        // A payment app writes its minus first; some quote every field, their grouped figures
        // too.
        if (app && m_debits == Debits::brackets) {
            m_debits = Debits::minus;
        }
        if (app && m_export.appQuoted) {
            m_allQuoted = true;
            m_ungrouped = false;
            m_neverGrouped = false;
        }
        // A flag under a header, on a card (a card type of "Credit") or an account ("Debit"); a
        // loan's payments follow its disbursement where a column marks them.
        const SideColumn side = split || typeWords || exported ? SideColumn()
                                : places                       ? m_bank.markers
                                : joined                       ? m_bank.joined.withCard(owed)
                                : m_drawn.side.flag() && (!header || loan)
                                    ? SideColumn()
                                    : m_drawn.side.withCard(owed);
        const bool general = m_drawn.general;
        const bool disbursement = loan && side.markers() && m_drawn.disbursement;
        file.traits =
            std::string(loan   ? "loan"
                        : owed ? "card"
                               : "account") +
            (owedBelowZero ? ", owed below zero" : "") + (purchasesBare ? ", purchases bare" : "") +
            (header ? ", header" : "") + (typeColumn ? ", Type column" : "") +
            (newestFirst ? ", newest first" : "") + (closing ? ", closing balances" : "") +
            (depositsOutnumber ? ", deposits outnumber spending" : "") +
            (m_dollarAmount ? ", $ amounts" : ", bare amounts") +
            (m_dollarBalance ? ", $ balances" : ", bare balances") +
            (m_debits == Debits::minus         ? ", -$ minus"
             : m_debits == Debits::dollarMinus ? ", $- minus"
             : m_debits == Debits::brackets    ? ", bracketed minus"
             : m_debits == Debits::trailing    ? ", trailing minus"
                                               : ", DR after the figure") +
            (wholeDollars ? ", whole dollars" : "") +
            (m_someQuoted ? ", grouped values quoted" : "") + (m_allQuoted ? ", all quoted" : "") +
            (m_ungrouped ? ", some ungrouped" : "") + (m_neverGrouped ? ", none grouped" : "") +
            (commaDescriptions
                 ? commaQuoted ? ", quoted commas in descriptions" : ", commas in descriptions"
                 : "") +
            (amountFirst ? ", amount first" : "") + (millions ? ", millions" : "") +
            (overdrawn ? ", below zero" : "") +
            (firstWithoutBalance ? ", first line without balance" : "") +
            (leftOff ? ", balances left off" : "") +
            (comma ? someCommas ? ", line commas on some" : ", line commas" : "") +
            (mark ? ", byte-order mark" : "") + (crlf ? ", CRLF" : "") + side.traits() +
            (general ? ", General amounts" : "") + (disbursement ? ", disbursement" : "") +
            (!exported && (split || typeWords || places || joined) ? m_bank.traits() : "") +
            m_export.traits();
        const std::vector<std::string> kSpending = {"COFFEE SHOP", "GROCERY MART", "RENT PAYMENT",
                                                    "FUEL STOP",   "BOOK NOOK",    "Hardware Store",
                                                    "RENT",        "TV",           "Smith"};
        const std::vector<std::string> kCharges = {"INTEREST", "LATE FEE", "LOAN ADVANCE"};
        const std::vector<std::string> kCommaSpending = {"ACME, INC", "JONES, ANN", "BOOKS, ETC",
                                                         "TACO, 007"};
        // In cents: what an account holds, or what a card or a loan owes.
        const auto start = static_cast<long long>(m_random.pick(millions    ? 900'000'000
                                                                : overdrawn ? 200'000
                                                                : owed      ? 300'000
                                                                            : 500'000));
        long long balance = disbursement        ? 0
                            : millions          ? 100'000'000 + start
                            : overdrawn || owed ? start
                                                : 50'000 + start;
        const long long opening = balance;
        const std::size_t rows = 5 + m_random.pick(8);
        // The disbursement, paid back in twenty parts.
        const auto lent = static_cast<long long>(500'000 + m_columns.pick(3'000'000));
        // Drawn in time order; written in the file's.
        struct Row {
            std::string description;
            std::string type;
            long long amount = 0;           // cents, spending below zero
            bool payment = false;           // typed Payment: no spending
            std::optional<long long> shown; // the balance written, in cents
            std::string amountText;         // as the file writes them
            std::string descriptionText;
        };
        std::vector<Row> drawn;
        std::size_t spent = 0;
        std::size_t other = 0;
        bool told = false; // a purchase written that tells whose file it is
        for (std::size_t row = 0; row < rows; ++row) {
            const bool large = m_random.chance(30);
            auto amount = static_cast<long long>(
                large ? 100'000 + m_random.pick(millions ? 99'900'000 : 300'000)
                      : 1 + m_random.pick(20'000));
            // A row that is no spending (a deposit, a payment, a return), where its file keeps
            // more spending than such rows; an account takes in what it cannot pay out, or pays
            // out less. A card is paid only what it owes.
            const bool wanted = depositsOutnumber ? m_random.chance(70) : m_random.chance(15);
            const bool cannotPay = !owed && !overdrawn && amount > balance;
            // Marked, a file whose deposits outnumber its spending spends first, so that its
            // column shows both markers.
            const bool leading =
                split && m_bank.depositsFirst && (newestFirst ? row + 2 >= rows : row < 2);
            const bool credit =
                !oneWay &&
                (disbursement ? row > 0
                 : leading    ? !(owed && balance <= 0)
                              : (wanted || cannotPay) && (depositsOutnumber || other < spent) &&
                                 !(owed && balance <= 0) && !(side.markers() && row == 0));
            if (!credit && cannotPay) {
                amount = std::max(1LL, balance / 2);
            }
            if (credit && owed) {
                amount = std::min(amount, balance);
            }
            if (disbursement) {
                amount = row == 0 ? lent : lent / 20;
            }
            if (wholeDollars || (general && m_columns.chance(40))) {
                amount = std::max(100LL, amount / 100 * 100);
            }
            Row line;
            line.amount = credit ? amount : -amount;
            balance += (credit != owed) ? amount : -amount;
            (credit ? other : spent) += 1;
            // One draw after another: the operands of one expression run in no fixed order.
            const bool commaText = !credit && commaDescriptions && m_random.chance(40);
            const bool isReturn = credit && owed && !loan && m_random.chance(40);
            if (credit) {
                line.description = !owed      ? "PAYROLL"
                                   : loan     ? "LOAN PAYMENT"
                                   : isReturn ? m_random.oneOf(kSpending)
                                              : "PAYMENT THANK YOU";
            } else {
                line.description = commaText ? m_random.oneOf(kCommaSpending)
                                   : loan    ? m_random.oneOf(kCharges)
                                             : m_random.oneOf(kSpending);
            }
            if (disbursement && row == 0) {
                line.description = "LOAN DISBURSEMENT";
            }
            line.type = !credit ? "Sale" : isReturn ? "Return" : "Payment";
            if (typeWords) {
                line.type = typeWord(credit, isReturn, owed, line.description);
            }
            if (m_export.typed()) {
                line.type = exportType(credit, isReturn, owed, !told && !credit, line.description);
            }
            told = told || !credit;
            // The reader leaves out a payment under a column named "Type" as no spending, and a
            // card's automatic payment by its description.
            line.payment = (typeColumn && line.type == "Payment" && typeHeader == "Type") ||
                           line.description.starts_with("AUTOMATIC PAYMENT");
            line.shown = owedBelowZero ? -balance : balance;
            drawn.push_back(line);
        }
        // Where the Type column names a payment or a return, its sign says which sign is
        // spending; otherwise the count of signs does, the minus spending where it is written at
        // least as often. Spending is written with the minus but on the cards whose purchases
        // are bare.
        const bool minusSpends = !purchasesBare;
        const auto minus = [&](const Row& line) { return (line.amount < 0) == minusSpends; };
        const auto payment = std::find_if(drawn.begin(), drawn.end(), [&](const Row& line) {
            return typeColumn && line.type != "Sale";
        });
        const auto minuses =
            static_cast<std::size_t>(std::count_if(drawn.begin(), drawn.end(), minus));
        const bool minusIsDebit =
            payment != drawn.end() ? !minus(*payment) : 2 * minuses >= drawn.size();
        // A column of markers gives each line its direction, whatever the count says, and so do
        // split columns and a Type column's words.
        const bool directed = side.markers() || split || typeWords || bareTypes || oneWay;
        if (!directed && minusIsDebit != minusSpends) {
            file.traits += ", read by count against the writer";
        }
        // The lines in the file's order, each with its amount as written and its balance written
        // or left off; a closing balance is no running one. Under a header, a line that leaves
        // off its balance and holds an unquoted comma fills the header as written, which is how
        // it reads: such a line keeps its balance.
        std::vector<std::size_t> order(rows);
        for (std::size_t row = 0; row < rows; ++row) {
            order[row] = newestFirst ? rows - 1 - row : row;
        }
        const auto unquotedComma = [](const std::string& text) {
            return text.find(',') != std::string::npos && !text.starts_with('"');
        };
        for (std::size_t at = 0; at < rows; ++at) {
            Row& line = drawn[order[at]];
            // Beside a column of markers, in split columns or under type words, amounts carry no
            // sign.
            const bool withMinus = everyMinus || (minus(line) && !directed);
            line.amountText =
                general ? generalFigure(std::abs(line.amount), withMinus)
                        : written(std::abs(line.amount), withMinus, m_dollarAmount, wholeDollars);
            line.descriptionText = m_allQuoted || (commaQuoted && unquotedComma(line.description))
                                       ? "\"" + line.description + "\""
                                       : line.description;
            const bool kept =
                header && (unquotedComma(line.amountText) || unquotedComma(line.descriptionText));
            const bool withBalance =
                kept || (!(at == 0 && firstWithoutBalance) && !(leftOff && m_random.chance(25)));
            if (!withBalance || app || ledger) {
                line.shown.reset();
            } else if (closing) {
                line.shown =
                    static_cast<long long>(m_random.pick(millions ? 900'000'000 : 900'000));
            }
        }
        m_lines.clear();
        file.text = mark ? "\xEF\xBB\xBF" : "";
        const std::string end = crlf ? "\r\n" : "\n";
        if (summary) {
            long long credits = 0;
            long long debits = 0;
            for (const Row& line : drawn) {
                (line.amount > 0 ? credits : debits) += line.amount;
            }
            file.text += summaryBlock(opening, credits, debits, balance, rows, end);
        }
        if (header) {
            std::vector<std::string> names = {"Date", "Description", "Type", "Amount", "Balance"};
            if (amountFirst) {
                std::swap(names[1], names[3]);
                std::swap(names[2], names[3]);
            }
            if (!typeColumn) {
                names.erase(std::find(names.begin(), names.end(), "Type"));
            }
            if (side.kind() != SideColumn::Kind::none) {
                names.insert(std::find(names.begin(), names.end(), "Amount") + 1, side.name());
            }
            if (split) {
                names = {"Date", "Description", m_bank.split.first, m_bank.split.second, "Balance"};
                if (m_bank.creditsFirst) {
                    std::swap(names[2], names[3]);
                }
                if (typeColumn) {
                    names.insert(names.begin() + 2, "Type");
                }
            }
            if (places) {
                names = {"Date"};
                for (const BankColumns::Block block : m_bank.blocks()) {
                    if (block == BankColumns::Block::description) {
                        names.emplace_back("Description");
                        if (typeColumn) {
                            names.emplace_back("Type");
                        }
                    } else {
                        names.push_back(block == BankColumns::Block::amount ? "Amount"
                                                                            : side.name());
                    }
                }
                names.emplace_back("Balance");
            }
            const auto named = [&](const std::string& name) {
                return std::find(names.begin(), names.end(), name);
            };
            if (typeColumn && m_export.typeAfterAmount && !split) {
                names.erase(named("Type"));
                names.insert(named("Amount") + 1, "Type");
            }
            if (split && m_export.checkNumbers) {
                names.insert(names.begin() + 1, "Num");
            }
            if (app) {
                names = {"Date", "Name", "Type", "Status", "Gross", "Fee", "Net"};
                if (m_export.timeColumns) {
                    names.insert(names.begin() + 1, {"Time", "TimeZone"});
                }
                if (m_export.currency) {
                    names.insert(named("Gross"), "Currency");
                }
            }
            if (m_export.numbered()) {
                names = {"Date",   "Amount", "Account Number", "", "Type", "Transaction Details",
                         "Balance"};
            }
            if (ledger) {
                const std::string suffix = m_export.accountsNamed ? " Account" : "";
                names = {"Date", "Description", "Debit" + suffix, "Credit" + suffix};
                names.insert(m_export.amountFirst ? names.begin() + 2 : names.end(), "Amount");
            }
            if (exported) {
                std::replace(names.begin(), names.end(), std::string("Balance"), m_export.balance);
            }
            std::replace(names.begin(), names.end(), std::string("Type"), typeHeader);
            std::string line;
            for (const std::string& name : names) {
                line += (line.empty() ? "" : ",") + quotedAll(name);
            }
            file.text += line + end;
        }
        if (summary && m_export.beginningRow) {
            file.text += quotedAll("03/01/2024") + "," +
                         quotedAll("Beginning balance as of 03/01/2024") + ",," +
                         written(std::abs(opening), opening < 0, m_dollarBalance, false) + end;
        }
        // The lines above the first row: a summary block and its beginning balance.
        const std::size_t above = summary ? 6 + (m_export.beginningRow ? 1 : 0) : 0;
        std::size_t checks = 0;          // check numbers written
        std::optional<long long> before; // the balance written on the line before, in time
        std::vector<std::optional<Decimal>> steps(rows);
        for (std::size_t row = 0; row < rows; ++row) {
            const auto& shown = drawn[row].shown;
            if (!closing && shown && before) {
                steps[row] = *parseAmount(dollars(*shown - *before));
            }
            before = shown;
        }
        for (std::size_t at = 0; at < rows; ++at) {
            const Row& row = drawn[order[at]];
            const std::size_t number = at + 1 + (header ? 1 : 0) + above;
            const std::string balanceText =
                row.shown
                    ? "," + written(std::abs(*row.shown), *row.shown < 0, m_dollarBalance, false)
                    : "";
            const std::string date = "03/" + std::string(order[at] < 9 ? "0" : "") +
                                     std::to_string(order[at] + 1) + "/2024";
            const std::string typeText = typeColumn ? "," + quotedAll(row.type) : "";
            const bool typeLast = typeColumn && m_export.typeAfterAmount && !split;
            const std::string describedText = row.descriptionText + (typeLast ? "" : typeText);
            const std::string amountText =
                row.amountText + (typeLast ? typeText : "") +
                (side.kind() != SideColumn::Kind::none
                     ? "," + quotedAll(side.cell(row.amount < 0, m_columns))
                     : "");
            std::string line = quotedAll(date) + "," +
                               (amountFirst ? amountText + "," + describedText
                                            : describedText + "," + amountText) +
                               balanceText;
            if (split) {
                // A register numbers some of its checks.
                const std::string check =
                    m_export.checkNumbers && row.amount < 0 && m_exports.chance(40)
                        ? std::to_string(1041 + checks++)
                        : std::string();
                line = quotedAll(date) + "," +
                       (m_export.checkNumbers ? quotedAll(check) + "," : std::string()) +
                       row.descriptionText + typeText + "," +
                       splitCells(row.amountText, row.amount > 0, general) + balanceText;
            }
            if (app) {
                line = quotedAll(date) +
                       (m_export.timeColumns ? "," + quotedAll(timeOfDay()) + "," + quotedAll("PDT")
                                             : "") +
                       "," + row.descriptionText + "," + quotedAll(row.type) + "," +
                       quotedAll("Completed") + (m_export.currency ? "," + quotedAll("USD") : "") +
                       "," + row.amountText + "," + quotedAll("0.00") + "," + row.amountText;
            }
            if (m_export.numbered()) {
                line = quotedAll(date) + "," + row.amountText + "," + quotedAll("8930501893400") +
                       ",," + quotedAll(row.type) + "," + row.descriptionText + balanceText;
            }
            if (ledger) {
                const std::string accounts =
                    quotedAll(m_exports.oneOf<std::string>(
                        {"Expenses:Groceries", "Expenses:Dining", "Expenses:Auto:Fuel",
                         "Expenses:Housing", "Expenses:Books"})) +
                    "," + quotedAll(owed ? "Liabilities:Credit Card" : "Assets:Checking");
                line = quotedAll(date) + "," + row.descriptionText + "," +
                       (m_export.amountFirst ? row.amountText + "," + accounts
                                             : accounts + "," + row.amountText);
            }
            if (places) {
                line = quotedAll(date) +
                       placed(row.descriptionText + typeText, row.amountText,
                              quotedAll(side.cell(row.amount < 0, m_columns))) +
                       balanceText;
            }
            const std::string value = parseAmount(dollars(std::abs(row.amount)))->toString();
            // Against the writer the count reads every line the other way round.
            const bool debit =
                directed ? row.amount < 0 : (row.amount < 0) == (minusIsDebit == minusSpends);
            file.expected[number] = row.payment ? kNotSpending : (debit ? "" : "+") + value;
            m_lines.push_back({number, row.description, steps[order[at]]});
            const bool lineComma = comma && (!someCommas || m_random.chance(50));
            file.text += line + (lineComma ? "," : "") + end;
        }
        // Past its summary, only the columns the user chooses read the file.
        if (summary) {
            file.layout = ColumnDetector::ColumnLayout{0, 1, 2, std::nullopt, std::nullopt};
        }
        return file;
    }

private:
    // How a minus is written: "-$4.50", "$-4.50" (as "-4.50" without "$"), "($4.50)"; after the
    // figure, "$4.50-"; or as the figure's debit mark, "$4.50 DR".
    enum class Debits { minus, dollarMinus, brackets, trailing, marked };

    static std::string dollars(long long cents) {
        const std::string sign = cents < 0 ? "-" : "";
        cents = std::abs(cents);
        const std::string digits = std::to_string(cents / 100);
        return sign + digits + (cents % 100 < 10 ? ".0" : ".") + std::to_string(cents % 100);
    }
    std::string quotedAll(const std::string& text) const {
        return m_allQuoted ? "\"" + text + "\"" : text;
    }
    // A figure as the file writes it, with its minus in the file's way where `minus`.
    std::string written(long long cents, bool minus, bool dollar, bool whole) {
        const std::string digits = whole ? std::to_string(cents / 100) : dollars(cents);
        const bool group =
            cents >= 100'000 && !m_neverGrouped && !(m_ungrouped && m_random.chance(50));
        const std::string figure = group ? RandomText::grouped(digits) : digits;
        const std::string sign = dollar ? "$" : "";
        std::string text = !minus                            ? sign + figure
                           : m_debits == Debits::brackets    ? "(" + sign + figure + ")"
                           : m_debits == Debits::dollarMinus ? sign + "-" + figure
                           : m_debits == Debits::trailing    ? sign + figure + "-"
                           : m_debits == Debits::marked      ? sign + figure + " DR"
                                                             : "-" + sign + figure;
        // A file that quotes a grouped value quotes every one, as a spreadsheet writes them.
        if (m_allQuoted || (group && m_someQuoted)) {
            return "\"" + text + "\"";
        }
        return text;
    }

    // A figure in a spreadsheet's General format: no "$", no grouping, no cents where they are
    // zero, and a minus before it.
    std::string generalFigure(long long cents, bool minus) const {
        return quotedAll((minus ? "-" : "") +
                         (cents % 100 == 0 ? std::to_string(cents / 100) : dollars(cents)));
    }

    // Where every file holds one bank or export trait, none holds a trait that may leave a row in
    // doubt.
    [[nodiscard]] bool plain() const { return m_every.has_value() || m_exportEvery.has_value(); }

    // The export traits drawn on some files where no trait is drawn on every one: each once the
    // reader reads it as its writers mean it, until then only in a test of its own.
    static const std::vector<ExportTrait>& exportsDrawn() {
        static const std::vector<ExportTrait> kDrawn = {
            ExportTrait::cardTypes,    ExportTrait::everyMinus,     ExportTrait::incomeExpense,
            ExportTrait::balanceNames, ExportTrait::ledgerAccounts, ExportTrait::summaryBlock};
        return kDrawn;
    }

    // The kind of file (one of twenty: an account below 11, a card, a loan from 18) an export is
    // written for: a bank's types, a budget, a payment app's history and a summary block are an
    // account's, a card's types a card's; no loan has split columns, types or a ledger's accounts.
    [[nodiscard]] std::size_t kindFor(std::size_t kind) const {
        switch (m_export.trait) {
        case ExportTrait::none:
        case ExportTrait::balanceNames:
            return kind;
        case ExportTrait::cardTypes:
            return 11 + kind % 7;
        case ExportTrait::everyMinus:
        case ExportTrait::minusAfter:
            return m_export.card ? 11 + kind % 7 : kind % 11;
        case ExportTrait::bankTypes:
        case ExportTrait::paymentApp:
        case ExportTrait::incomeExpense:
        case ExportTrait::summaryBlock:
            return kind % 11;
        case ExportTrait::splitPairs:
        case ExportTrait::ledgerAccounts:
            return kind % 18;
        default: // the traits drawn apart
            return kind; // never drawn here: their files are written apart
        }
        return kind;
    }

    // A type as an export writes it for a line that is spending or a credit (a return, where
    // `isReturn`), and the description that goes with it. A bank's or a card's first purchase is
    // written through a channel or as a sale, which tells whose file it is.
    std::string exportType(bool credit, bool isReturn, bool owed, bool first,
                           std::string& description) {
        if (m_export.is(ExportTrait::incomeExpense)) {
            return m_export.inflow ? credit ? "Inflow" : "Outflow" : credit ? "Income" : "Expense";
        }
        if (m_export.is(ExportTrait::paymentApp)) {
            return m_exports.oneOf<std::string>(
                {"Express Checkout Payment", "General Payment", "Mobile Payment",
                 "PreApproved Payment Bill User Payment", "Website Payment"});
        }
        return owed ? cardType(credit, isReturn, first, description)
                    : bankType(credit, first, description);
    }

    // A card issuer's type: interest and fees charged beside sales, returns and payments, some
    // paid automatically.
    std::string cardType(bool credit, bool isReturn, bool first, std::string& description) {
        if (credit) {
            if (isReturn) {
                return m_exports.oneOf<std::string>({"Return", "Refund"});
            }
            if (m_exports.chance(30)) {
                description = "AUTOMATIC PAYMENT - THANK";
            }
            return "Payment";
        }
        const std::string word =
            first ? m_exports.oneOf<std::string>({"Sale", "Purchase"})
                  : m_exports.oneOf<std::string>({"Sale", "Purchase", "Sale", "Interest", "Fee"});
        if (word == "Interest") {
            description = m_exports.oneOf<std::string>(
                {"INTEREST CHARGE ON PURCHASES", "PURCHASE INTEREST CHARGE"});
        } else if (word == "Fee") {
            description = m_exports.oneOf<std::string>({"LATE FEE", "ANNUAL MEMBERSHIP FEE"});
        }
        return word;
    }

    // A bank's type in the export's style, as a phrase, the bank's code or its download's type,
    // and the description that goes with it (the merchant's where none is given).
    std::string bankType(bool credit, bool first, std::string& description) {
        struct Kind {
            const char* phrase;
            const char* code;
            const char* download;
            const char* letters;
            const char* description;
        };
        static const std::vector<Kind> kChannels = {
            {"Debit Card Purchase", "DEBIT_CARD", "POS", "DEB", ""},
            {"POS Purchase", "DEBIT_CARD", "POS", "DEB", ""},
            {"ATM Withdrawal", "ATM", "ATM", "CPT", "ATM WITHDRAWAL"},
            {"Check Paid", "CHECK_PAID", "CHECK", "CHQ", "CHECK PAID"},
            {"Cash Withdrawal", "ATM", "CASH", "CPT", "BRANCH WITHDRAWAL"}};
        static const std::vector<Kind> kPaidOut = {
            {"Bill Payment", "BILLPAY", "PAYMENT", "BP", "POWER & LIGHT CO"},
            {"Online Payment", "ACH_DEBIT", "DIRECTDEBIT", "DD", "CITY WATER DEPT"},
            {"Loan Payment", "LOAN_PAYMENT", "REPEATPMT", "SO", "AUTO LOAN PMT"},
            {"Credit Card Payment", "ACH_DEBIT", "PAYMENT", "FPO", "CARD SERVICES PMT"},
            {"Service Fee", "FEE_TRANSACTION", "SRVCHG", "CHG", "MONTHLY SERVICE FEE"}};
        static const std::vector<Kind> kTakenIn = {
            {"Check Deposit", "CHECK_DEPOSIT", "DEP", "DEP", "REMOTE ONLINE DEPOSIT"},
            {"ATM Deposit", "ATM_DEPOSIT", "DEP", "DEP", "ATM CASH DEPOSIT"},
            {"Mobile Deposit", "CHECK_DEPOSIT", "DEP", "DEP", "MOBILE DEPOSIT"},
            {"Direct Deposit", "ACH_CREDIT", "DIRECTDEP", "BGC", "PAYROLL"},
            {"Interest", "INT", "INT", "INT", "INTEREST EARNED"},
            {"Dividend", "DIV", "DIV", "DIV", "DIVIDEND"},
            {"Debit Card Return", "MISC_CREDIT", "CREDIT", "FPI", ""},
            {"POS Refund", "MISC_CREDIT", "CREDIT", "FPI", ""},
            {"Purchase Return", "MISC_CREDIT", "CREDIT", "FPI", ""},
            {"Fee Refund", "MISC_CREDIT", "CREDIT", "FPI", "SERVICE FEE REFUND"},
            {"Fee Reversal", "MISC_CREDIT", "CREDIT", "FPI", "FEE REVERSAL"}};
        const Kind& kind = credit                          ? m_exports.oneOf(kTakenIn)
                           : first || m_exports.chance(50) ? m_exports.oneOf(kChannels)
                                                           : m_exports.oneOf(kPaidOut);
        description = *kind.description != '\0' ? kind.description
                      : credit
                          ? m_exports.oneOf<std::string>({"GROCERY MART", "BOOK NOOK", "FUEL STOP"})
                          : description;
        const std::string download = kind.download;
        switch (m_export.style) {
        case ExportColumns::Style::phrases:
            return kind.phrase;
        case ExportColumns::Style::codes:
            return kind.code;
        case ExportColumns::Style::letters:
            return kind.letters;
        case ExportColumns::Style::downloads:
            // Under "Type", a row typed "PAYMENT" is left out: the bank's debit is written so.
            return download == "PAYMENT" && m_export.typeHeader() == "Type" ? "DIRECTDEBIT"
                                                                            : download;
        }
        return kind.phrase;
    }

    // A bank's summary above its header: the balances its rows begin and end with and the totals
    // of their credits and debits, each figure grouped and quoted, then a blank line.
    static std::string summaryBlock(long long opening, long long credits, long long debits,
                                    long long ending, std::size_t rows, const std::string& end) {
        const auto figure = [](long long cents) {
            return "\"" + std::string(cents < 0 ? "-" : "") +
                   RandomText::grouped(dollars(std::abs(cents))) + "\"";
        };
        const std::string last = (rows < 10 ? "0" : "") + std::to_string(rows);
        return "Description,,Summary Amt." + end + "Beginning balance as of 03/01/2024,," +
               figure(opening) + end + "Total credits,," + figure(credits) + end +
               "Total debits,," + figure(debits) + end + "Ending balance as of 03/" + last +
               "/2024,," + figure(ending) + end + end;
    }

    // A payment app's time of day.
    std::string timeOfDay() {
        const auto two = [](std::size_t value) {
            return (value < 10 ? "0" : "") + std::to_string(value);
        };
        return two(6 + m_exports.pick(16)) + ":" + two(m_exports.pick(60)) + ":" +
               two(m_exports.pick(60));
    }

    // A Type column's word for a line that is spending or a credit (a return, where `isReturn`),
    // as a card issuer writes it on a card and a bank on an account, and the description that
    // goes with a fee, a withdrawal, a check, a deposit or interest.
    std::string typeWord(bool credit, bool isReturn, bool owed, std::string& description) {
        if (owed) {
            if (credit) {
                return isReturn ? m_banks.oneOf<std::string>({"Return", "Refund"}) : "Payment";
            }
            const std::string word =
                m_banks.oneOf<std::string>({"Sale", "Purchase", "Sale", "Fee"});
            if (word == "Fee") {
                description = m_banks.oneOf<std::string>({"LATE FEE", "ANNUAL FEE"});
            }
            return word;
        }
        if (credit) {
            const std::string word = m_banks.oneOf<std::string>({"CREDIT", "DEP", "INT"});
            description = word == "INT"   ? "INTEREST EARNED"
                          : word == "DEP" ? "MOBILE DEPOSIT"
                                          : "PAYROLL";
            return word;
        }
        const std::string word =
            m_banks.oneOf<std::string>({"DEBIT", "POS", "ATM", "FEE", "CHECK", "POS"});
        description = word == "ATM"     ? "ATM WITHDRAWAL"
                      : word == "FEE"   ? "MONTHLY SERVICE FEE"
                      : word == "CHECK" ? "CHECK PAID"
                                        : description;
        return word;
    }

    // A split line's two money cells, the money out's first unless the file writes the money
    // in's first: the amount on its own side, and "0.00" ("0" in the General format) or nothing
    // on the other.
    std::string splitCells(const std::string& amount, bool in, bool general) const {
        const std::string other = quotedAll(!m_bank.zeroOther ? "" : general ? "0" : "0.00");
        const std::string out = in ? other : amount;
        const std::string into = in ? amount : other;
        return m_bank.creditsFirst ? into + "," + out : out + "," + into;
    }

    // The description, the amount and the marker in the file's order, each led by a comma.
    std::string placed(const std::string& description, const std::string& amount,
                       const std::string& marker) const {
        std::string text;
        for (const BankColumns::Block block : m_bank.blocks()) {
            text += "," + (block == BankColumns::Block::description ? description
                           : block == BankColumns::Block::amount    ? amount
                                                                    : marker);
        }
        return text;
    }

    RandomText m_random;
    RandomText m_columns;
    // The bank traits draw from a stream of their own: on some files, or on every one where
    // `m_every` names one.
    RandomText m_banks;
    // The export traits from a stream of their own: on some files, or on every one where
    // `m_exportEvery` names one.
    RandomText m_exports;
    // An issuer's, a bank's phrases' or a broker's export, each trait from a stream of its own.
    IssuerTraits m_issuerTraits;
    std::optional<BankTrait> m_every;
    std::optional<ExportTrait> m_exportEvery;
    BankColumns m_bank;
    ExportColumns m_export;
    IssuerTraits::Drawn m_issuer; // that of the file being drawn
    Columns m_drawn;              // the traits drawn apart of the file being drawn
    bool m_dollarAmount = false;
    bool m_dollarBalance = false;
    Debits m_debits = Debits::minus;
    bool m_someQuoted = false;
    bool m_allQuoted = false;
    bool m_ungrouped = false;
    bool m_neverGrouped = false;
    std::vector<Line> m_lines;
};

// Whether an outcome of readRows() is values read rather than a row named with its reason.
inline bool readsValues(ReaderKind reader, const std::string& outcome) {
    const auto isNumber = [](const std::string& text) { return Decimal::parse(text).has_value(); };
    switch (reader) {
    case ReaderKind::statement:
        // A credit is shown with a plus.
        return isNumber(outcome.starts_with('+') ? outcome.substr(1) : outcome);
    case ReaderKind::expense:
        return isNumber(outcome);
    case ReaderKind::snapshot: {
        for (std::size_t start = 0; start < outcome.size();) {
            const std::size_t end = std::min(outcome.find(", ", start), outcome.size());
            const std::size_t space = outcome.find(' ', start);
            if (space >= end || !isNumber(outcome.substr(space + 1, end - space - 1))) {
                return false;
            }
            start = end + 2;
        }
        return true;
    }
    case ReaderKind::taxLot: {
        const std::size_t at = outcome.find(" @ ");
        const std::size_t note = std::min(outcome.find(' ', at + 3), outcome.size());
        return at != std::string::npos && isNumber(outcome.substr(0, at)) &&
               isNumber(outcome.substr(at + 3, note - at - 3));
    }
    }
    return false;
}

} // namespace tallyfern::csv

// The files of the traits IssuerTraits draws, which BalanceStatements writes through
// issuerExport().
#include "IssuerCsvExports.h"
