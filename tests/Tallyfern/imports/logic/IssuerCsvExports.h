#pragma once

// The files of the exports drawn apart from all the others (IssuerTraits), each as its writers
// write it, with a header, and with what its writer meant by every row: spending a debit, money in
// a credit, a card's payment typed exactly "Payment" under a column named exactly "Type" left out
// as no spending (or read as money in: both are right). Each file draws its own way of writing
// figures and lines: "$" or none, figures of 1,000 and more grouped (and so quoted, as any field
// holding a comma is) or not, every field quoted or only those, a minus before or after the "$",
// US or ISO dates, the newest row first or the oldest, a byte-order mark, CRLF line ends. None
// holds a trait that may leave a row in doubt.
//
// - A card issuer's export (Transaction Date, Post Date, Description, Category, Type, Amount,
//   Memo; the post date, the category and the memo on some) whose types say what each row did:
//   purchases ("Sale"), cash advances, balance transfers, convenience checks, interest charged
//   and fees (annual, late) are spending; returns, cash back and rewards redeemed, chargebacks and
//   dispute credits and payments are money in. Its amounts carry the issuer's signs (purchases
//   below zero and credits above, or the other way round) or none; an "Adjustment" says its
//   direction only by its sign, so only a signed file writes one.
// - An account's export whose Type column names a transfer's other side ("Transfer In", "Online
//   Transfer to SAV", "Wire Transfer Out", "Zelle Payment From", "Payment Sent"), its returned
//   items and their fees ("Returned Item" takes back a deposited check: money out) with the fees
//   it gives back ("Fee Reversal", "Overdraft Fee Refund"), or interest and dividends paid to it
//   ("Savings Interest Payment", "Interest Pmt") beside a loan's interest and a mortgage paid from
//   it; among its usual phrases ("POS Purchase", "Direct Deposit", "Check Paid"), over bare
//   amounts, a running balance beside them on some.
// - An account's bare amounts beside a running balance that steps by every one of them (falling
//   with spending, rising with money in), with a Type column of its phrases or none: the spending
//   the larger group, or, with the phrases, the smaller. Without phrases and with the spending the
//   smaller group, only the count of the steps can tell the rows apart: those files are drawn for
//   a check of the steps alone.
// - A card's export whose every amount carries a minus, money in or out, under "Type" or
//   "Transaction Type": returns, refunds and payments are money in, the rest spending.
// - An account's running balance under a name no list holds ("Running Total", "Total", "Closing",
//   "Avail", "Bal. After") beside signed amounts, or beside its money out and in under a pair of
//   names on no list ("Outgoings"/"Incomings", "Taken Out"/"Put In", "Minus"/"Plus", "Amount
//   Debited"/"Amount Credited"), or under a pair that names no direction at all (blank names, or
//   "Amount" twice, as a sheet writes the second line of a two-line header): there the column
//   chooser is as right as reading the file.
// - A broker's history ("Date","Action","Symbol","Description","Quantity","Price","Fees &
//   Comm","Amount", every field quoted) of buys and sells, dividends (some reinvested), interest,
//   fees and journals, its amounts as written ("$-2,820.09" or "-$2,820.09": money out below
//   zero); some rows booked back to an earlier day ("02/20/2024 as of 02/18/2024"), which may
//   rightly be named for that date, and on most files its total as the last line
//   ("Transactions Total"), which holds no transaction.

#include "GeneratedCsvFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tallyfern::csv {

// One file of an export IssuerTraits draws, drawn whole from its own seed.
class IssuerExport {
public:
    IssuerExport(ExportTrait trait, std::uint32_t seed) : m_random(seed) {
        switch (trait) {
        case ExportTrait::issuerCardTypes:
            cardExport(cardKinds(), static_cast<Signs>(m_random.pick(3)));
            break;
        case ExportTrait::counterpartPhrases:
            bankPhrases("other sides named", counterparts());
            break;
        case ExportTrait::returnedItems:
            bankPhrases("returned items and fees given back", returnedItems());
            break;
        case ExportTrait::interestPayments:
            bankPhrases("interest and dividends paid", interestPayments());
            break;
        case ExportTrait::bareBesideBalance:
            bareBesideBalance(false);
            break;
        case ExportTrait::bareFewerSpent:
            bareBesideBalance(true);
            break;
        case ExportTrait::cardEveryMinus:
            cardExport(everyMinusKinds(), Signs::everyMinus);
            break;
        case ExportTrait::unlistedNames:
            unlistedNames();
            break;
        case ExportTrait::brokerage:
            brokerage();
            break;
        default:
            break; // IssuerTraits draws no other
        }
    }

    [[nodiscard]] const GeneratedFile& file() const { return m_file; }
    [[nodiscard]] const std::vector<StatementLine>& lines() const { return m_lines; }

private:
    // A row as drawn, in time order.
    struct Row {
        std::vector<std::string> cells; // in the header's order, before quoting
        std::string description;
        std::string type;         // a bank's phrase, as the file writes it
        long long cents = 0;      // what its writer meant: spending below zero
        bool notSpending = false; // a card's payment typed "Payment" under "Type"
        bool backDated = false;   // its date says it was booked back to an earlier day
        bool undecided = false;   // only a sign says its direction, and the file writes none
        std::optional<long long> balance; // the running balance written after it, in cents
    };

    // A type phrase of a bank's account, the way its money goes, and the descriptions it comes
    // with (a merchant's where none is given) and its amounts' range in cents.
    struct Phrase {
        const char* phrase;
        bool in;
        std::vector<std::string> descriptions;
        long long least = 500;
        long long most = 40'000;
        bool whole = false; // a fee of whole dollars
    };

    // A card issuer's type, the way its money goes (none for an adjustment, whose sign says it),
    // its descriptions (a merchant's where none is given), its category and its amounts' range.
    struct CardKind {
        const char* type;
        std::optional<bool> in;
        std::vector<std::string> descriptions;
        const char* category; // "" for none, "*" for the merchant's
        long long least = 100;
        long long most = 40'000;
        bool whole = false; // a fee of whole dollars
    };

    // How a card's export signs its amounts: not at all, its purchases below zero and its
    // credits above, the other way round, or every amount below zero.
    enum class Signs { bare, purchasesBelow, purchasesAbove, everyMinus };

    // A card's export of `kinds` (a sale first), its amounts signed as `signs` says.
    void cardExport(const std::vector<CardKind>& kinds, Signs signs) {
        static const char* const kSigns[] = {"amounts bare", "purchases below zero",
                                             "purchases above zero, credits below",
                                             "every amount with a minus"};
        const std::string typeHeader = m_random.chance(50) ? "Type" : "Transaction Type";
        const bool postDate = m_random.chance(50);
        const bool category = m_random.chance(50);
        const bool memo = m_random.chance(30);
        const bool typeAfter = m_random.chance(40);
        const std::string dateName =
            m_random.oneOf<std::string>({"Transaction Date", "Trans. Date", "Date"});
        const std::string postName = m_random.oneOf<std::string>({"Post Date", "Posted Date"});
        drawStyle();
        std::vector<std::string> header = {dateName};
        if (postDate) {
            header.push_back(postName);
        }
        header.emplace_back("Description");
        if (category) {
            header.emplace_back("Category");
        }
        header.emplace_back("Amount");
        header.insert(typeAfter ? header.end() : header.end() - 1, typeHeader);
        if (memo) {
            header.emplace_back("Memo");
        }
        trait(std::string("a card's types, ") + kSigns[static_cast<int>(signs)] + ", under " +
              typeHeader + (typeAfter ? " after the amount" : "") +
              (postDate ? ", " + postName : "") + (category ? ", category" : "") +
              (memo ? ", memo" : ""));
        // Only its sign says which way an adjustment goes.
        const bool signed_ = signs == Signs::purchasesBelow || signs == Signs::purchasesAbove;
        std::vector<Row> rows;
        const std::size_t count = rowCount();
        for (std::size_t at = 0; at < count; ++at) {
            // A card's file is mostly purchases, and its first row one.
            const CardKind& kind =
                at == 0 || m_random.chance(45) ? kinds.front() : otherCardKind(kinds, signed_);
            const bool in = kind.in ? *kind.in : m_random.chance(50);
            std::string place;
            Row row;
            row.description = cardDescription(kind, place);
            row.cents = (in ? 1 : -1) * amountIn(kind.least, kind.most, kind.whole);
            row.notSpending = std::string(kind.type) == "Payment" && typeHeader == "Type";
            const int day = static_cast<int>(at) + 1;
            const bool minus = signs == Signs::everyMinus       ? true
                               : signs == Signs::purchasesBelow ? !in
                               : signs == Signs::purchasesAbove ? in
                                                                : false;
            row.cells.push_back(date(day));
            if (postDate) {
                row.cells.push_back(date(day + static_cast<int>(m_random.pick(3))));
            }
            row.cells.push_back(row.description);
            if (category) {
                row.cells.emplace_back(std::string(kind.category) == "*" ? categoryOf(place)
                                                                         : kind.category);
            }
            row.cells.push_back(figure(std::llabs(row.cents), minus));
            row.cells.insert(typeAfter ? row.cells.end() : row.cells.end() - 1, kind.type);
            if (memo) {
                row.cells.push_back(m_random.chance(80) ? "" : "Recurring");
            }
            rows.push_back(row);
        }
        // Where every amount is written with a minus or none is, nothing says which way an
        // adjustment went.
        std::array<bool, 2> minuses{}; // without, with
        for (const Row& row : rows) {
            const std::string& amount = row.cells[typeAfter ? row.cells.size() - (memo ? 3 : 2)
                                                            : row.cells.size() - (memo ? 2 : 1)];
            minuses[amount.find('-') != std::string::npos] = true;
        }
        for (Row& row : rows) {
            row.undecided =
                !(minuses[0] && minuses[1]) &&
                std::find(row.cells.begin(), row.cells.end(), "Adjustment") != row.cells.end();
        }
        write(header, rows);
    }

    // An account's export whose Type column holds `own` phrases among its usual ones.
    void bankPhrases(const std::string& name, const std::vector<Phrase>& own) {
        const std::string typeHeader = m_random.chance(50) ? "Type" : "Transaction Type";
        // Date, description, type, amount; the type first; or the amount first with a time of day.
        const std::size_t layout = m_random.pick(3);
        const bool withBalance = layout != 2 && m_random.chance(60);
        const bool capitals = m_random.chance(25);
        drawStyle();
        const std::vector<std::vector<std::string>> kHeaders = {
            {"Date", "Description", typeHeader, "Amount"},
            {"Date", typeHeader, "Description", "Amount"},
            {"Date", "Time", "Amount", typeHeader, "Description"}};
        std::vector<std::string> header = kHeaders[layout];
        if (withBalance) {
            header.emplace_back("Balance");
        }
        trait("an account's phrases: " + name + " under " + typeHeader +
              (layout == 1   ? ", the type first"
               : layout == 2 ? ", the amount first, times"
                             : "") +
              (withBalance ? ", running balance" : "") + (capitals ? ", in capitals" : ""));
        long long balance = 200'000 + static_cast<long long>(m_random.pick(600'000));
        std::optional<long long> deposit;   // a check deposited, which may come back
        std::optional<long long> fee;       // a fee charged, which may be given back
        std::optional<long long> overdraft; // of those, an overdraft's
        std::vector<Row> rows;
        const std::size_t count = rowCount();
        for (std::size_t at = 0; at < count; ++at) {
            // The first row is money spent through one of the account's channels, which says
            // whose file it is: an "Interest Payment" on a loan's would be paid out.
            const Phrase& phrase = at == 0               ? spentFromAccount()
                                   : m_random.chance(60) ? m_random.oneOf(own)
                                                         : m_random.oneOf(usualPhrases());
            long long amount = amountIn(phrase.least, phrase.most, phrase.whole);
            const std::string text = phrase.phrase;
            // A returned item takes back a check deposited, and a fee given back is one charged.
            if (text == "Returned Item" && deposit) {
                amount = *deposit;
            }
            if (text == "Fee Reversal" && fee) {
                amount = *fee;
            }
            if (text == "Overdraft Fee Refund" && overdraft) {
                amount = *overdraft;
            }
            if (!phrase.in && amount > balance) {
                amount = std::max(1LL, balance / 2);
            }
            if (text == "Check Deposit") {
                deposit = amount;
            }
            if (text.ends_with("Fee")) {
                fee = amount;
            }
            if (text == "Overdraft Fee") {
                overdraft = amount;
            }
            Row row = phraseRow(phrase, amount, capitals);
            balance += row.cents;
            if (withBalance) {
                row.balance = balance;
            }
            const std::string amountText = figure(amount, false);
            const std::string day = date(static_cast<int>(at) + 1);
            if (layout == 0) {
                row.cells = {day, row.description, row.type, amountText};
            } else if (layout == 1) {
                row.cells = {day, row.type, row.description, amountText};
            } else {
                row.cells = {day, timeOfDay(), amountText, row.type, row.description};
            }
            if (withBalance) {
                row.cells.push_back(figure(balance, false));
            }
            rows.push_back(row);
        }
        write(header, rows);
    }

    // Bare amounts beside an account's running balance; where `fewerSpent`, without phrases and
    // with less spending than money in.
    void bareBesideBalance(bool fewerSpent) {
        const bool typed = !fewerSpent && m_random.chance(50);
        const bool spendingLarger = !fewerSpent && (!typed || m_random.chance(50));
        const std::string typeHeader = m_random.chance(50) ? "Type" : "Transaction Type";
        const std::string balanceName =
            m_random.oneOf<std::string>({"Balance", "Running Balance", "Available Balance"});
        drawStyle();
        std::vector<std::string> header = {"Date", "Description"};
        if (typed) {
            header.push_back(typeHeader);
        }
        header.emplace_back("Amount");
        header.push_back(balanceName);
        trait(std::string("bare amounts beside a running balance under ") + balanceName +
              (typed ? ", phrases under " + typeHeader : ", no phrases") +
              (spendingLarger ? ", spending the larger group" : ", spending the smaller group"));
        const std::size_t count = rowCount();
        // Both groups hold a row, and one more than the other.
        std::vector<bool> spending =
            shuffled(count, spendingLarger ? count / 2 + 1 + m_random.pick(count - count / 2 - 1)
                                           : 1 + m_random.pick((count - 1) / 2));
        // Nothing is written before the oldest row, so without phrases no step says which way it
        // went: it goes the way most rows go, where that is spending.
        if (!typed && spendingLarger && !spending.front()) {
            const auto swapped = std::find(spending.begin(), spending.end(), true);
            *swapped = false;
            spending.front() = true;
        }
        long long balance = 300'000 + static_cast<long long>(m_random.pick(600'000));
        std::vector<Row> rows;
        for (std::size_t at = 0; at < count; ++at) {
            // Without phrases, a description says what the row did, as a bank's says it.
            std::vector<const Phrase*> matching;
            for (const Phrase& phrase : usualPhrases()) {
                matching.push_back(&phrase);
            }
            if (typed) {
                for (const Phrase& phrase : counterparts()) {
                    matching.push_back(&phrase);
                }
            }
            std::erase_if(matching,
                          [&](const Phrase* phrase) { return phrase->in == spending[at]; });
            const Phrase& phrase = *matching[m_random.pick(matching.size())];
            long long amount = amountIn(phrase.least, phrase.most);
            if (spending[at] && amount > balance) {
                amount = std::max(1LL, balance / 2);
            }
            Row row = phraseRow(phrase, amount, false);
            if (!typed) {
                row.description =
                    spending[at]
                        ? row.description
                        : m_random.oneOf<std::string>({"PAYROLL ACME CORP", "MOBILE DEPOSIT",
                                                       "TRANSFER FROM SAVINGS", "TAX REFUND"});
            }
            balance += row.cents;
            row.balance = balance;
            row.cells = {date(static_cast<int>(at) + 1), row.description};
            if (typed) {
                row.cells.push_back(row.type);
            }
            row.cells.push_back(figure(amount, false));
            row.cells.push_back(figure(balance, false));
            rows.push_back(row);
        }
        write(header, rows);
    }

    void unlistedNames() {
        static const std::vector<std::pair<std::string, std::string>> kPairs = {
            {"Outgoings", "Incomings"},
            {"Taken Out", "Put In"},
            {"Minus", "Plus"},
            {"Amount Debited", "Amount Credited"},
            {"", ""},
            {"Amount", "Amount"}};
        constexpr std::size_t kNamed = 4; // the pairs before it name their directions
        const bool split = m_random.chance(50);
        const std::string balanceName = m_random.oneOf<std::string>(
            {"Running Total", "Total", "Closing", "Avail", "Bal. After"});
        const std::size_t pair = m_random.pick(kPairs.size());
        const bool directionless = pair >= kNamed;
        const bool creditsFirst = !directionless && m_random.chance(40);
        const bool zeroOther = m_random.chance(50);
        drawStyle();
        std::vector<std::string> header = {"Date", "Description"};
        if (split) {
            header.push_back(creditsFirst ? kPairs[pair].second : kPairs[pair].first);
            header.push_back(creditsFirst ? kPairs[pair].first : kPairs[pair].second);
        } else {
            header.emplace_back("Amount");
        }
        header.push_back(balanceName);
        trait("the balance under " + balanceName +
              (split ? ", money out and in under \"" + kPairs[pair].first + "\"/\"" +
                           kPairs[pair].second + "\"" + (creditsFirst ? ", money in first" : "") +
                           (zeroOther ? ", 0.00 on the other side" : ", other side blank")
                     : ", signed amounts"));
        m_file.chooserRight = split && directionless;
        // More spending than money in, so that the count of the signs says what they say.
        const std::size_t count = rowCount();
        const std::vector<bool> spending =
            shuffled(count, count / 2 + 1 + m_random.pick(count - count / 2));
        long long balance = 300'000 + static_cast<long long>(m_random.pick(600'000));
        std::vector<Row> rows;
        for (std::size_t at = 0; at < count; ++at) {
            long long amount =
                amountIn(spending[at] ? 300 : 20'000, spending[at] ? 40'000 : 300'000);
            if (spending[at] && amount > balance) {
                amount = std::max(1LL, balance / 2);
            }
            Row row;
            row.description =
                spending[at]
                    ? m_random.oneOf(merchants())
                    : m_random.oneOf<std::string>({"PAYROLL ACME CORP", "TRANSFER FROM SAVINGS"});
            row.cents = spending[at] ? -amount : amount;
            balance += row.cents;
            row.balance = balance;
            row.cells = {date(static_cast<int>(at) + 1), row.description};
            if (split) {
                const std::string other = zeroOther ? figure(0, false) : "";
                const std::string written = figure(amount, false);
                const bool first = spending[at] != creditsFirst;
                row.cells.push_back(first ? written : other);
                row.cells.push_back(first ? other : written);
            } else {
                row.cells.push_back(figure(amount, spending[at]));
            }
            row.cells.push_back(figure(balance, false));
            rows.push_back(row);
        }
        write(header, rows);
    }

    void brokerage() {
        struct Security {
            const char* symbol;
            const char* name;
        };
        static const std::vector<Security> kSecurities = {
            {"VTI", "VANGUARD TOTAL STOCK MARKET ETF"},
            {"SCHB", "SCHWAB US BROAD MARKET ETF"},
            {"AAPL", "APPLE INC"},
            {"MSFT", "MICROSOFT CORP"},
            {"SWTSX", "SCHWAB TOTAL STOCK MARKET INDEX"}};
        m_style.allQuoted = true;
        m_style.dollar = true;
        m_style.grouped = true;
        m_style.dollarMinus = m_random.chance(60);
        m_style.newestFirst = m_random.chance(80);
        m_style.bom = m_random.chance(15);
        m_style.crlf = m_random.chance(50);
        const bool total = m_random.chance(85);
        trait(std::string("a broker's history") +
              (m_style.dollarMinus ? ", $-2,820.09" : ", -$2,820.09") +
              (total ? ", its total last" : ""));
        const std::vector<std::string> header = {"Date",     "Action", "Symbol",      "Description",
                                                 "Quantity", "Price",  "Fees & Comm", "Amount"};
        const std::size_t count = rowCount();
        std::vector<Row> rows;
        for (std::size_t at = 0; rows.size() < count; ++at) {
            const int day = 2 + static_cast<int>(at);
            const Security& security = m_random.oneOf(kSecurities);
            // The first row a trade or a dividend, which says whose history it is: one of
            // interest and journals alone says nothing of which way its money goes.
            const std::size_t kind = m_random.pick(at == 0 ? 3 : 8);
            const auto add = [&](const std::string& action, const std::string& symbol,
                                 const std::string& description, const std::string& quantity,
                                 const std::string& price, const std::string& fees,
                                 long long cents) {
                rows.push_back(
                    brokerRow(day, {action, symbol, description, quantity, price, fees}, cents));
            };
            const long long price = amountIn(2'000, 50'000);
            const long long shares = 1 + static_cast<long long>(m_random.pick(30));
            // A buy or a sell, a dividend paid or reinvested, a fee, a journal, or interest (as
            // often as two of the others).
            if (kind <= 1) {
                const long long fees = kind == 0 ? 0 : 3;
                add(kind == 0 ? "Buy" : "Sell", security.symbol, security.name,
                    std::to_string(shares), figure(price, false),
                    fees == 0 ? (m_random.chance(50) ? "" : "$0.00") : figure(fees, false),
                    kind == 0 ? -(shares * price + fees) : shares * price - fees);
            } else if (kind == 2) {
                add("Qualified Dividend", security.symbol, security.name, "", "", "",
                    amountIn(100, 15'000));
            } else if (kind == 3) {
                // A dividend reinvested: taken in, then spent on shares at the day's price.
                const long long dividend = amountIn(500, 15'000);
                const long long tenThousandths = dividend * 10'000 / price;
                add("Reinvest Dividend", security.symbol, security.name, "", "", "", dividend);
                add("Reinvest Shares", security.symbol, security.name,
                    std::to_string(tenThousandths / 10'000) + "." +
                        fourDigits(tenThousandths % 10'000),
                    figure(price, false), "", -dividend);
            } else if (kind == 4) {
                add("Service Fee", "", "SERVICE FEE", "", "", "", -amountIn(500, 5'000));
            } else if (kind == 5) {
                const bool in = m_random.chance(60);
                add("Journal", "", in ? "JOURNAL FRM ...4821" : "JOURNAL TO ...4821", "", "", "",
                    (in ? 1 : -1) * amountIn(10'000, 500'000));
            } else {
                add("Bank Interest", "", "SCHWAB1 INT 02/28-03/27", "", "", "", amountIn(1, 2'000));
            }
        }
        rows.resize(count);
        // Where every amount is money in, nothing says which way a journal went.
        const bool anyOut =
            std::any_of(rows.begin(), rows.end(), [](const Row& row) { return row.cents < 0; });
        for (Row& row : rows) {
            row.undecided = !anyOut && row.cells.size() > 1 && row.cells[1] == "Journal";
        }
        std::vector<std::vector<std::string>> trailer;
        if (total) {
            long long sum = 0;
            for (const Row& row : rows) {
                sum += row.cents;
            }
            trailer.push_back(
                {"Transactions Total", "", "", "", "", "", "", figure(std::llabs(sum), sum < 0)});
        }
        write(header, rows, trailer);
    }

    // A broker's row booked on `day` (some back to an earlier one) of `cells` from its action to
    // its fees, and its amount of `cents`.
    Row brokerRow(int day, std::vector<std::string> cells, long long cents) {
        Row row;
        row.description = cells[2];
        row.cents = cents;
        row.backDated = m_random.chance(15);
        const int earlier = std::max(1, day - 1 - static_cast<int>(m_random.pick(2)));
        cells.insert(cells.begin(),
                     row.backDated ? date(day) + " as of " + date(earlier) : date(day));
        cells.push_back(figure(std::llabs(cents), cents < 0));
        row.cells = std::move(cells);
        return row;
    }

    // A row of `phrase` for `amount` (in cents), its description drawn and its phrase in
    // capitals where the file writes them so; its cells are the caller's.
    Row phraseRow(const Phrase& phrase, long long amount, bool capitals) {
        Row row;
        row.description = phrase.descriptions.empty() ? m_random.oneOf(merchants())
                                                      : m_random.oneOf(phrase.descriptions);
        row.cents = phrase.in ? amount : -amount;
        std::string type = phrase.phrase;
        if (capitals) {
            std::transform(type.begin(), type.end(), type.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        }
        row.type = type;
        return row;
    }

    // A card row's description, and the merchant where it names one.
    std::string cardDescription(const CardKind& kind, std::string& place) {
        if (!kind.descriptions.empty()) {
            return m_random.oneOf(kind.descriptions);
        }
        place = m_random.oneOf(merchants());
        const std::string type = kind.type;
        return type == "Chargeback"       ? "CHARGEBACK " + place
               : type == "Dispute Credit" ? "DISPUTE CREDIT " + place
                                          : place;
    }

    // One of an account's usual phrases of money spent.
    // A card's file writes ATM withdrawals and checks too: the first row is a purchase by the
    // account's card or a bill it pays.
    const Phrase& spentFromAccount() {
        for (;;) {
            const Phrase& phrase = m_random.oneOf(usualPhrases());
            const std::string text = phrase.phrase;
            if (!phrase.in && text != "ATM Withdrawal" && text != "Check Paid") {
                return phrase;
            }
        }
    }

    // Any of `kinds` but the first, a sale; an adjustment only where the file writes signs.
    const CardKind& otherCardKind(const std::vector<CardKind>& kinds, bool signed_) {
        for (;;) {
            const CardKind& kind = kinds[1 + m_random.pick(kinds.size() - 1)];
            if (kind.in || signed_) {
                return kind;
            }
        }
    }

    // `count` rows, `spent` of them spending, in an order drawn.
    std::vector<bool> shuffled(std::size_t count, std::size_t spent) {
        std::vector<bool> spending(count, false);
        std::fill_n(spending.begin(), spent, true);
        for (std::size_t at = count - 1; at > 0; --at) {
            const std::size_t other = m_random.pick(at + 1);
            const bool kept = spending[at];
            spending[at] = spending[other];
            spending[other] = kept;
        }
        return spending;
    }

    static const std::vector<std::string>& merchants() {
        static const std::vector<std::string> kMerchants = {
            "COFFEE SHOP", "GROCERY MART", "FUEL STOP",    "BOOK NOOK",
            "HARDWARE CO", "CORNER CAFE",  "AIRLINE TKTS", "STREAMING SVC"};
        return kMerchants;
    }
    static std::string categoryOf(const std::string& merchant) {
        static const std::vector<std::string> kCategories = {
            "Food & Drink", "Groceries",    "Gas",    "Shopping",
            "Home",         "Food & Drink", "Travel", "Entertainment"};
        const auto at = std::find(merchants().begin(), merchants().end(), merchant);
        return at == merchants().end() ? "" : kCategories[at - merchants().begin()];
    }

    // A card issuer's types, the sale first.
    static const std::vector<CardKind>& cardKinds() {
        static const std::vector<CardKind> kKinds = {
            {"Sale", false, {}, "*"},
            {"Payment",
             true,
             {"PAYMENT THANK YOU", "MOBILE PAYMENT - THANK YOU", "AUTOPAY PAYMENT - THANK YOU"},
             "",
             2'500,
             250'000},
            {"Return", true, {}, "*"},
            {"Adjustment",
             std::nullopt,
             {"PURCHASE ADJUSTMENT", "STATEMENT CREDIT ADJUSTMENT"},
             "Fees & Adjustments",
             100,
             10'000},
            {"Fee",
             false,
             {"FOREIGN TRANSACTION FEE", "CASH ADVANCE FEE", "BALANCE TRANSFER FEE"},
             "Fees & Adjustments",
             100,
             6'000},
            {"Cash Advance", false, {"ATM CASH ADVANCE", "CASH ADVANCE BRANCH"}, "", 2'000, 50'000},
            {"Cash Back Reward", true, {"CASH BACK REWARD"}, "", 500, 6'000},
            {"Rewards Redemption", true, {"REWARDS REDEMPTION STATEMENT CREDIT"}, "", 500, 6'000},
            {"Balance Transfer", false, {"BALANCE TRANSFER"}, "", 50'000, 500'000},
            {"Convenience Check",
             false,
             {"CONVENIENCE CHECK 1001", "CONVENIENCE CHECK 1002"},
             "",
             10'000,
             200'000},
            {"Interest Charge",
             false,
             {"INTEREST CHARGE ON PURCHASES", "INTEREST CHARGE ON CASH ADVANCES"},
             "Fees & Adjustments",
             100,
             9'000},
            {"Interest Charge on Purchases",
             false,
             {"PURCHASE INTEREST CHARGE"},
             "Fees & Adjustments",
             100,
             9'000},
            {"Interest Charge on Cash Advances",
             false,
             {"CASH ADVANCE INTEREST CHARGE"},
             "Fees & Adjustments",
             100,
             9'000},
            {"Annual Fee", false, {"ANNUAL FEE"}, "Fees & Adjustments", 9'500, 55'000, true},
            {"Annual Membership Fee",
             false,
             {"ANNUAL MEMBERSHIP FEE"},
             "Fees & Adjustments",
             9'500,
             55'000,
             true},
            {"Late Fee", false, {"LATE FEE"}, "Fees & Adjustments", 2'500, 4'100, true},
            {"Chargeback", true, {}, "*"},
            {"Dispute Credit", true, {}, "*"}};
        return kKinds;
    }

    // The types of a card that writes a minus before every amount.
    static const std::vector<CardKind>& everyMinusKinds() {
        static const std::vector<CardKind> kKinds = {
            {"Sale", false, {}, "*"},
            {"Payment",
             true,
             {"PAYMENT THANK YOU", "MOBILE PAYMENT - THANK YOU"},
             "",
             2'500,
             250'000},
            {"Return", true, {}, "*"},
            {"Refund", true, {}, "*"},
            {"Cash Advance", false, {"ATM CASH ADVANCE", "CASH ADVANCE BRANCH"}, "", 2'000, 50'000},
            {"Fee",
             false,
             {"FOREIGN TRANSACTION FEE", "CASH ADVANCE FEE"},
             "Fees & Adjustments",
             100,
             4'000},
            {"Interest Charge",
             false,
             {"PURCHASE INTEREST CHARGE"},
             "Fees & Adjustments",
             100,
             9'000}};
        return kKinds;
    }

    // An account's usual phrases, beside those of the trait drawn.
    static const std::vector<Phrase>& usualPhrases() {
        static const std::vector<Phrase> kUsual = {
            {"POS Purchase", false, {}},
            {"Debit Card Purchase", false, {}},
            {"ATM Withdrawal", false, {"ATM WITHDRAWAL 0412 MAIN ST"}, 2'000, 40'000},
            {"Direct Deposit",
             true,
             {"ACME CORP PAYROLL", "STATE OF OHIO PAYROLL"},
             80'000,
             400'000},
            {"Check Paid", false, {"CHECK 1043", "CHECK 1044"}, 2'000, 120'000},
            {"Bill Payment", false, {"CITY WATER DEPT", "POWER & LIGHT CO"}, 2'000, 30'000}};
        return kUsual;
    }
    static const std::vector<Phrase>& counterparts() {
        static const std::vector<Phrase> kPhrases = {
            {"Transfer In", true, {"FROM SAVINGS XXXX4821"}, 5'000, 200'000},
            {"Transfer Out", false, {"TO SAVINGS XXXX4821"}, 5'000, 100'000},
            {"Online Transfer from SAV",
             true,
             {"ONLINE TRANSFER FROM SAV ...4821"},
             5'000,
             200'000},
            {"Online Transfer to SAV", false, {"ONLINE TRANSFER TO SAV ...4821"}, 5'000, 100'000},
            {"Wire Transfer In", true, {"WIRE FROM J SMITH"}, 50'000, 500'000},
            {"Wire Transfer Out", false, {"WIRE TO TITLE CO ESCROW"}, 20'000, 100'000},
            {"Zelle Payment From", true, {"JOHN SMITH", "MARIA GARCIA"}, 1'000, 60'000},
            {"Zelle Payment To", false, {"LEE CHEN", "LANDLORD LLC"}, 1'000, 60'000},
            {"Payment Received", true, {"ANNA NOVAK", "JOHN SMITH"}, 1'000, 60'000},
            {"Payment Sent", false, {"MARIA GARCIA", "LEE CHEN"}, 1'000, 60'000}};
        return kPhrases;
    }
    static const std::vector<Phrase>& returnedItems() {
        static const std::vector<Phrase> kPhrases = {
            {"Check Deposit", true, {"MOBILE CHECK DEPOSIT"}, 5'000, 150'000},
            {"Returned Item",
             false,
             {"RETURNED ITEM - DEPOSITED CHECK", "RETURN DEPOSITED ITEM"},
             5'000,
             150'000},
            {"Returned Item Fee", false, {"RETURNED ITEM FEE"}, 1'200, 3'600, true},
            {"Return Check Fee", false, {"RETURN CHECK FEE"}, 1'200, 3'600, true},
            {"Overdraft Fee", false, {"OVERDRAFT FEE"}, 3'400, 3'600, true},
            {"Fee Reversal", true, {"FEE REVERSAL"}, 1'200, 3'600, true},
            {"Overdraft Fee Refund", true, {"OVERDRAFT FEE REFUND"}, 3'400, 3'600, true}};
        return kPhrases;
    }
    static const std::vector<Phrase>& interestPayments() {
        static const std::vector<Phrase> kPhrases = {
            {"Interest Payment", true, {"INTEREST PAYMENT"}, 1, 5'000},
            {"Savings Interest Payment", true, {"SAVINGS INTEREST PAYMENT"}, 1, 5'000},
            {"Interest Pmt", true, {"INTEREST PMT"}, 1, 5'000},
            {"Dividend Payment", true, {"SHARE DIVIDEND"}, 1, 5'000},
            {"Loan Interest Payment", false, {"AUTO LOAN INTEREST"}, 1'000, 20'000},
            {"Mortgage Payment", false, {"HOMELOAN SERVICING"}, 90'000, 300'000}};
        return kPhrases;
    }

    // How the file writes its figures and lines.
    struct Style {
        bool allQuoted = false;
        bool dollar = false;
        bool grouped = false;     // figures of 1,000 and more grouped, and so quoted
        bool dollarMinus = false; // "$-4.50", not "-$4.50"
        bool newestFirst = false;
        bool isoDates = false;
        bool bom = false;
        bool crlf = false;
    };

    void drawStyle() {
        m_style.allQuoted = m_random.chance(25);
        m_style.dollar = m_random.chance(25);
        m_style.grouped = m_random.chance(40);
        m_style.dollarMinus = m_random.chance(50);
        m_style.newestFirst = m_random.chance(40);
        m_style.isoDates = m_random.chance(15);
        m_style.bom = m_random.chance(15);
        m_style.crlf = m_random.chance(20);
    }
    void styleTraits() {
        trait(std::string(m_style.allQuoted ? "every field quoted" : "quoted where a comma is") +
              (m_style.dollar ? ", $" : "") + (m_style.grouped ? ", grouped" : "") +
              (m_style.dollar && m_style.dollarMinus ? ", $- minus" : "") +
              (m_style.newestFirst ? ", newest first" : "") +
              (m_style.isoDates ? ", ISO dates" : "") + (m_style.bom ? ", BOM" : "") +
              (m_style.crlf ? ", CRLF" : ""));
    }
    void trait(const std::string& text) {
        m_file.traits += (m_file.traits.empty() ? "" : ", ") + text;
    }

    std::size_t rowCount() { return 5 + m_random.pick(8); }
    // An amount in cents from `least` to `most`, of whole dollars where `whole`.
    long long amountIn(long long least, long long most, bool whole = false) {
        const long long cents =
            least +
            static_cast<long long>(m_random.pick(static_cast<std::size_t>(most - least + 1)));
        return whole ? std::max(100LL, cents / 100 * 100) : cents;
    }
    std::string timeOfDay() {
        const auto two = [](std::size_t value) {
            return (value < 10 ? "0" : "") + std::to_string(value);
        };
        return two(7 + m_random.pick(14)) + ":" + two(m_random.pick(60)) + ":" +
               two(m_random.pick(60));
    }

    static std::string dollars(long long cents) {
        const long long whole = std::llabs(cents);
        return (cents < 0 ? "-" : "") + std::to_string(whole / 100) + "." +
               (whole % 100 < 10 ? "0" : "") + std::to_string(whole % 100);
    }
    static std::string fourDigits(long long value) {
        std::string text = std::to_string(value);
        return std::string(4 - std::min<std::size_t>(4, text.size()), '0') + text;
    }
    // A figure of `cents` (not below zero) as the file writes it, with its minus where `minus`.
    [[nodiscard]] std::string figure(long long cents, bool minus) const {
        const std::string digits = dollars(cents);
        const std::string written =
            m_style.grouped && cents >= 100'000 ? RandomText::grouped(digits) : digits;
        if (!minus) {
            return (m_style.dollar ? "$" : "") + written;
        }
        return !m_style.dollar       ? "-" + written
               : m_style.dollarMinus ? "$-" + written
                                     : "-$" + written;
    }
    [[nodiscard]] std::string date(int day) const {
        const std::string two = (day < 10 ? "0" : "") + std::to_string(day);
        return m_style.isoDates ? "2024-03-" + two : "03/" + two + "/2024";
    }
    // A cell as the export writes it: quoted where it holds a comma or a quote, or always.
    [[nodiscard]] std::string field(const std::string& value) const {
        if (!m_style.allQuoted && value.find_first_of(",\"") == std::string::npos) {
            return value;
        }
        std::string quoted = "\"";
        for (const char c : value) {
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        }
        return quoted + "\"";
    }
    [[nodiscard]] std::string line(const std::vector<std::string>& cells) const {
        std::string text;
        for (std::size_t at = 0; at < cells.size(); ++at) {
            text += (at == 0 ? "" : ",") + field(cells[at]);
        }
        return text + (m_style.crlf ? "\r\n" : "\n");
    }

    // The file of `header`, `rows` (in time order, written in the file's) and the lines after
    // them, with what each row means and the step each took the running balance.
    void write(const std::vector<std::string>& header, const std::vector<Row>& rows,
               const std::vector<std::vector<std::string>>& after = {}) {
        std::vector<std::optional<Decimal>> steps(rows.size());
        for (std::size_t at = 1; at < rows.size(); ++at) {
            if (rows[at].balance && rows[at - 1].balance) {
                steps[at] = parseAmount(dollars(*rows[at].balance - *rows[at - 1].balance));
            }
        }
        styleTraits();
        m_file.text = (m_style.bom ? "\xEF\xBB\xBF" : "") + line(header);
        m_lines.clear();
        for (std::size_t written = 0; written < rows.size(); ++written) {
            const std::size_t at = m_style.newestFirst ? rows.size() - 1 - written : written;
            const Row& row = rows[at];
            const std::size_t number = written + 2;
            const std::string value = parseAmount(dollars(std::llabs(row.cents)))->toString();
            const std::string meant = (row.cents < 0 ? "" : "+") + value;
            m_file.expected[number] = row.notSpending ? kNotSpending : meant;
            if (row.notSpending) {
                m_file.alsoRight[number] = meant;
            }
            if (row.undecided) {
                m_file.alsoRight[number] = "left out: unclear type";
            }
            // A row named for its date is named before its type is read.
            if (row.backDated) {
                m_file.alsoRight[number] = "left out: unreadable date";
            }
            m_lines.push_back({number, row.description, steps[at]});
            m_file.text += line(row.cells);
        }
        for (const std::vector<std::string>& cells : after) {
            m_file.text += line(cells);
        }
    }

    RandomText m_random;
    Style m_style;
    GeneratedFile m_file;
    std::vector<StatementLine> m_lines;
};

inline GeneratedFile issuerExport(ExportTrait trait, std::uint32_t seed,
                                  std::vector<StatementLine>& lines) {
    const IssuerExport drawn(trait, seed);
    lines = drawn.lines();
    return drawn.file();
}

} // namespace tallyfern::csv
