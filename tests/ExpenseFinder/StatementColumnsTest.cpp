// A statement's columns are decided once, from each column's name and all its cells: which hold
// money of which direction, which is the running balance, which holds debit/credit markers or the
// bank's type words, and every reading of the file reads its rows by that one decision.

#include "ExpenseFinder/CSVImporter.h"
#include "ExpenseFinder/ExpenseFinder.h"
#include "ExpenseFinder/FileColumns.h"

#include "ExpenseFinderTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::linesOf;
using test::readLines;

struct Case {
    std::string name;
    std::vector<std::string> lines;
    std::vector<std::string> read;
};

void expectReads(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readLines(linesOf(c.lines)), c.read);
    }
}

// The columns the detector finds, read as their names and all their cells say.
TEST(StatementColumns, TheDetectedColumnsReadAsTheirNamesAndCellsSay) {
    using Row = FileColumns::Row;
    using Layout = FileColumns::Layout;
    using test::layout;
    using test::none;
    struct LayoutCase {
        const char* name;
        Row header;
        std::vector<Row> rows;
        Layout expected;
    };
    const LayoutCase kCases[] = {
        // A column of direction words is the file's marker column, no field of the layout.
        {"direction words under a header holding credit are no credit column",
         {"Date", "Description", "Amount", "Debit/Credit"},
         {{"03/01/2024", "GROCERY MART", "54.20", "Debit"},
          {"03/02/2024", "PAYCHECK", "2500.00", "Credit"}},
         layout(0, 1, 2, none, none)},
        {"words and no figure under a header holding credit are the category",
         {"Date", "Description", "Amount", "Credit Type"},
         {{"03/01/2024", "GROCERY MART", "54.20", "Visa"},
          {"03/02/2024", "GROCERY MART", "54.20", "Visa"}},
         layout(0, 1, 2, none, 3)},
        // Its first rows' words say nothing of a column with credits further down.
        {"N/A above credits leaves the credit column",
         {"Date", "Description", "Debit", "Credit"},
         {{"03/01/2024", "GROCERY MART", "54.20", "N/A"},
          {"03/02/2024", "COFFEE", "4.50", "N/A"},
          {"03/03/2024", "PAYROLL", "N/A", "2500.00"}},
         layout(0, 1, 2, 3, none)},
        {"Money Out and Money In beside a balance",
         {"Date", "Description", "Money Out", "Money In", "Balance"},
         {{"03/01/2024", "GROCERY MART", "54.20", "", "945.80"},
          {"03/02/2024", "PAYROLL", "", "2500.00", "3445.80"}},
         layout(0, 1, 2, 3, none)},
        {"credits first under Debit Amount and Credit Amount",
         {"Date", "Description", "Debit Amount", "Credit Amount"},
         {{"03/01/2024", "PAYROLL", "", "2500.00"},
          {"03/02/2024", "REFUND", "", "20.00"},
          {"03/03/2024", "GROCERY MART", "54.20", ""}},
         layout(0, 1, 2, 3, none)},
        // Pieces of descriptions a comma moved into Paid Out looked like a category there.
        {"Paid Out and Paid In beside descriptions with commas",
         {"Date", "Description", "Paid Out", "Paid In", "Balance"},
         {{"03/01/2024", "PAYROLL", "0.00", "$164.55", "$4452.57"},
          {"03/03/2024", "BOOKS", " ETC", "$197.97", "0.00", "$4254.60"},
          {"03/04/2024", "ACME", " INC", "$23.01", "0.00", "$4231.59"},
          {"03/05/2024", "TV", "$199.98", "0.00", "$4031.61"}},
         layout(0, 1, 2, 3, none)},
        // Two columns of one direction, or direction words over markers, decide nothing.
        {"Debit and Credit over markers",
         {"Date", "Description", "Amount", "Debit", "Credit"},
         {{"03/01/2024", "GROCERY MART", "54.20", "DR", ""},
          {"03/02/2024", "PAYROLL", "2500.00", "", "CR"}},
         layout(0, 1, 2, none, none)},
        {"a deposit date is no money",
         {"Deposit Date", "Description", "Withdrawals", "Amount"},
         {{"03/01/2024", "GROCERY MART", "54.20", "-54.20"}},
         layout(0, 1, 2, none, none)},
    };
    for (const LayoutCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const Layout detected = ColumnDetector::detect(c.header, c.rows);
        EXPECT_EQ(FileColumns::creditAsWritten(
                      c.rows, c.header, FileColumns::moneyColumns(c.header, c.rows, detected)),
                  c.expected);
    }
}

// Two columns named for the two directions are the debit and the credit column whatever their first
// rows hold, and a column named for the balance is never an amount.
TEST(StatementColumns, MoneyOutAndMoneyInAreTheDebitAndCreditColumns) {
    const std::vector<std::string> asSpent = {"GROCERY MART -54.2", "PAYROLL +2500",
                                              "FUEL STOP -40"};
    const auto split = [](const std::string& header, const std::string& otherSide) {
        return std::vector<std::string>{header,
                                        "03/01/2024,GROCERY MART,54.20," + otherSide + ",945.80",
                                        "03/02/2024,PAYROLL," + otherSide + ",2500.00,3445.80",
                                        "03/03/2024,FUEL STOP,40.00," + otherSide + ",3405.80"};
    };
    expectReads({
        {"Money Out, Money In", split("Date,Description,Money Out,Money In,Balance", ""), asSpent},
        {"Paid Out, Paid In", split("Date,Description,Paid Out,Paid In,Balance", ""), asSpent},
        {"Debits, Credits", split("Date,Description,Debits,Credits,Balance", ""), asSpent},
        {"Withdrawals, Deposits with 0.00 on the other side",
         split("Date,Description,Withdrawals,Deposits,Balance", "0.00"), asSpent},
        {"Withdrawal Amount, Deposit Amount",
         split("Date,Description,Withdrawal Amount,Deposit Amount,Balance", ""), asSpent},
        {"Debit Amount, Credit Amount, deposits first",
         {"Date,Description,Debit Amount,Credit Amount", "03/01/2024,PAYROLL,,2500.00",
          "03/02/2024,GROCERY MART,54.20,", "03/03/2024,REFUND,,20.00", "03/04/2024,INTEREST,,1.10",
          "03/05/2024,FUEL STOP,40.00,"},
         {"PAYROLL +2500", "GROCERY MART -54.2", "REFUND +20", "INTEREST +1.1", "FUEL STOP -40"}},
        {"Credit Amount before Debit Amount",
         {"Date,Description,Credit Amount,Debit Amount,Balance",
          "03/01/2024,PAYROLL,2500.00,,3445.80", "03/02/2024,GROCERY MART,,54.20,3391.60",
          "03/03/2024,INTEREST,1.10,,3392.70"},
         {"PAYROLL +2500", "GROCERY MART -54.2", "INTEREST +1.1"}},
    });
}

// A reference or check number of long digits is no amount, whatever the amounts beside it look
// like.
TEST(StatementColumns, AReferenceOfLongDigitsIsNoAmount) {
    expectReads({
        {"Money Out and Money In written USD beside a reference",
         {"Date,Description,Reference,Money Out,Money In",
          "03/01/2024,GROCERY MART,104717803045,USD 772.14,",
          "03/02/2024,PAYROLL,104717803046,,USD 2500.00",
          "03/03/2024,FUEL STOP,104717803047,USD 40.00,"},
         {"GROCERY MART -772.14", "PAYROLL +2500", "FUEL STOP -40"}},
        {"a reference before the amount, without a header",
         {"03/01/2024,104717803045,GROCERY MART,-54.20", "03/02/2024,104717803046,PAYROLL,2500.00",
          "03/03/2024,104717803047,FUEL STOP,-40.00"},
         {"GROCERY MART -54.2", "PAYROLL +2500", "FUEL STOP -40"}},
        {"a reference named so before the amount",
         {"Date,Reference,Description,Value", "03/01/2024,104717803045,GROCERY MART,USD -54.20",
          "03/02/2024,104717803046,PAYROLL,USD 2500.00",
          "03/03/2024,104717803047,FUEL STOP,USD -40.00"},
         {"GROCERY MART -54.2", "PAYROLL +2500", "FUEL STOP -40"}},
        {"split columns beside a check number",
         {"Date,Check Number,Description,Withdrawals,Deposits",
          "03/01/2024,000104717803,RENT,772.14,", "03/02/2024,,PAYROLL,,2500.00",
          "03/03/2024,000104717804,FUEL STOP,40.00,"},
         {"RENT -772.14", "PAYROLL +2500", "FUEL STOP -40"}},
    });
}

// Where every amount carries one sign the sign says nothing, and the bank's type word gives each
// row its direction.
TEST(StatementColumns, ATypeWordGivesTheDirectionOfAmountsOfOneSign) {
    expectReads({
        {"a card's Type column",
         {"Transaction Date,Description,Type,Amount", "01/02/2024,GROCERY MART,Sale,54.20",
          "01/03/2024,COFFEE SHOP,Sale,4.50", "01/04/2024,PAYMENT - THANK YOU,Payment,500.00",
          "01/05/2024,RETURN BOOK NOOK,Return,23.40", "01/06/2024,FUEL STOP,Sale,40.00"},
         {"GROCERY MART -54.2", "COFFEE SHOP -4.5", "not spending", "RETURN BOOK NOOK +23.4",
          "FUEL STOP -40"}},
        {"a bank's Transaction Type column",
         {"Date,Transaction Type,Description,Amount", "01/02/2024,POS,GROCERY MART,54.20",
          "01/03/2024,DEP,PAYROLL ACME,2500.00", "01/04/2024,ATM,CASH WITHDRAWAL,60.00",
          "01/05/2024,FEE,MONTHLY FEE,5.00", "01/06/2024,INT,INTEREST PAID,1.10",
          "01/07/2024,DEBIT,FUEL STOP,40.00", "01/08/2024,CREDIT,REFUND SHOP,20.00"},
         {"GROCERY MART -54.2", "PAYROLL ACME +2500", "CASH WITHDRAWAL -60", "MONTHLY FEE -5",
          "INTEREST PAID +1.1", "FUEL STOP -40", "REFUND SHOP +20"}},
        // Amounts of both signs say which way is spending themselves.
        {"a Type column over signed amounts",
         {"Transaction Date,Description,Type,Amount", "01/02/2024,GROCERY MART,Sale,-54.20",
          "01/04/2024,PAYMENT - THANK YOU,Payment,500.00",
          "01/05/2024,RETURN BOOK NOOK,Return,23.40"},
         {"GROCERY MART -54.2", "not spending", "RETURN BOOK NOOK +23.4"}},
    });
}

// A minus the file writes on its amounts stands, whatever its type phrases say: every row of these
// is money out.
TEST(StatementColumns, AMinusTheFileWritesStands) {
    expectReads({
        {"a bank's types beside a balance",
         {"Posting Date,Description,Amount,Type,Balance",
          "06/02/2024,MONTHLY SERVICE FEE,-24.88,FEE_TRANSACTION,5848.06",
          "06/04/2024,AUTO LOAN PMT,-38.97,LOAN_PAYMENT,5809.09",
          "06/05/2024,FARMERS MARKET,-54.16,DEBIT_CARD,5754.93"},
         {"MONTHLY SERVICE FEE -24.88", "AUTO LOAN PMT -38.97", "FARMERS MARKET -54.16"}},
        {"a bill payment among sales",
         {"Date,Description,Amount,Type", "06/02/2024,GROCERY MART,-54.20,Sale",
          "06/04/2024,POWER & LIGHT CO,-120.00,Bill Payment", "06/05/2024,FUEL STOP,-40.00,Sale"},
         {"GROCERY MART -54.2", "POWER & LIGHT CO -120", "FUEL STOP -40"}},
        {"a payment app's purchases, every fee zero",
         {"Date,Name,Type,Status,Currency,Gross,Fee,Net",
          "06/30/2024,Drugstore,Express Checkout Payment,Completed,USD,-180.45,0.00,-180.45",
          "07/03/2024,Farmers Market,Express Checkout Payment,Completed,USD,-15.66,0.00,-15.66"},
         {"Drugstore -180.45", "Farmers Market -15.66"}},
        {"a payment app's gross written with a dollar sign",
         {"Date,Name,Type,Status,Gross,Fee,Net",
          "06/30/2024,Drugstore,Express Checkout Payment,Completed,-$180.45,0.00,-$180.45",
          "07/03/2024,Farmers Market,Express Checkout Payment,Completed,-$15.66,0.00,-$15.66"},
         {"Drugstore -180.45", "Farmers Market -15.66"}},
        // Every row's balance grouped without quotes: the fee of zero is still no amount.
        {"a payment app's balances grouped bare",
         {"Date,Name,Type,Status,Currency,Gross,Fee,Net,Balance,",
          "02/05/2024,Bank Account,Mobile Payment,Completed,USD,$468.08,$0.00,$468.08,$3,754.20,",
          "02/09/2024,Online Books,Website Payment,Completed,USD,-$99.28,$0.00,-$99.28,$3,654.92,"},
         {"Bank Account +468.08", "Online Books -99.28"}},
        {"a loan payment under Transaction Type, days first",
         {"Date,Amount,Account Number,,Transaction Type,Transaction Details,Balance",
          "12/04/2024,-252.57,8930501893400,,PAYMENT,AUTO LOAN PMT,169.88",
          "15/04/2024,-4.84,8930501893400,,DEBIT CARD PURCHASE,DENTAL CARE,165.04"},
         {"AUTO LOAN PMT -252.57", "DENTAL CARE -4.84"}},
        // Negatives in another currency are named, and signs all the same: the deposit's shows
        // which way money comes in, and the transfer reads so.
        // "PAYMENT" under "Type" is a card's payment, no spending, but on an account's file it is
        // money paid out.
        {"an account's payment under Type",
         {"Date,Description,Amount,Type", "06/02/2024,POWER & LIGHT CO,-120.00,PAYMENT",
          "06/03/2024,FUEL STOP,-40.00,DEBIT_CARD", "06/04/2024,CASH,-60.00,ATM"},
         {"POWER & LIGHT CO -120", "FUEL STOP -40", "CASH -60"}},
        {"a bank's negatives named, its deposit positive",
         {"Date,Description,Amount,Transaction Type", "06/01/2024,PAYROLL,2500.00,DEP",
          "06/02/2024,COFFEE,-EUR 7.75,POS", "06/03/2024,FROM SAVINGS,300.00,XFER",
          "06/04/2024,GROCERY,-EUR 54.20,POS", "06/05/2024,CORRECTION,12.00,Adjustment"},
         {"PAYROLL +2500", "named: 7", "FROM SAVINGS +300", "named: 7", "CORRECTION +12"}},
        // A minus after the figure, a debit mark or parentheses around a currency code are signs
        // as a minus before it is.
        {"signs written after the figure",
         {"Date,Description,Amount", "06/01/2024,PAYROLL,2500.00", "06/02/2024,COFFEE,7.75-",
          "06/03/2024,GROCERY,$54.20 DR", "06/04/2024,FUEL,(USD 40.00)",
          "06/05/2024,REFUND,12.00 CR"},
         {"PAYROLL +2500", "COFFEE -7.75", "GROCERY -54.2", "FUEL -40", "REFUND +12"}},
        // Every amount with a minus: what a phrase names coming back is money in, a card's
        // payment under "Type" no spending.
        {"a card's every amount with a minus under Type",
         {"Transaction Date,Description,Type,Amount", "01/02/2024,GROCERY MART,Sale,-54.20",
          "01/03/2024,COFFEE SHOP,Sale,-4.50", "01/04/2024,PAYMENT - THANK YOU,Payment,-500.00",
          "01/05/2024,RETURN BOOK NOOK,Return,-23.40", "01/06/2024,FUEL STOP,Sale,-40.00"},
         {"GROCERY MART -54.2", "COFFEE SHOP -4.5", "not spending", "RETURN BOOK NOOK +23.4",
          "FUEL STOP -40"}},
        {"a card's every amount with a minus under Transaction Type",
         {"Transaction Date,Description,Transaction Type,Amount",
          "01/02/2024,GROCERY MART,Sale,-54.20", "01/03/2024,COFFEE SHOP,Sale,-4.50",
          "01/04/2024,PAYMENT - THANK YOU,Payment,-500.00",
          "01/05/2024,RETURN BOOK NOOK,Return,-23.40", "01/06/2024,FUEL STOP,Sale,-40.00"},
         {"GROCERY MART -54.2", "COFFEE SHOP -4.5", "PAYMENT - THANK YOU +500",
          "RETURN BOOK NOOK +23.4", "FUEL STOP -40"}},
        // A card's own marks: a credit marked CR among purchases written bare.
        {"a card's credits marked CR",
         {"Date,Description,Amount", "06/01/2024,GROCERY,54.20", "06/02/2024,PAYMENT,500.00 CR",
          "06/03/2024,FUEL,40.00"},
         {"GROCERY -54.2", "PAYMENT +500", "FUEL -40"}},
    });
}

// Over amounts written without a sign, a type phrase is read whole, as banks and card issuers
// write it: what happened decides over the channel it came by, and the file's own phrases say
// whether it is an account's (a payment goes out, interest comes in) or a card's (a payment comes
// in, interest is charged).
TEST(StatementColumns, ATypePhraseIsReadWholeAmongTheFilesOwn) {
    const auto typed = [](const std::string& header, const std::vector<std::string>& types) {
        std::vector<std::string> lines{"Date,Description,Amount," + header};
        for (std::size_t at = 0; at < types.size(); ++at) {
            lines.push_back("06/" + std::to_string(10 + at) + "/2024,ROW " + std::to_string(at) +
                            "," + std::to_string(at + 1) + ".00," + types[at]);
        }
        return lines;
    };
    const std::vector<std::string> bank = {"Bill Payment",    "Online Payment",
                                           "Loan Payment",    "Credit Card Payment",
                                           "Check Deposit",   "ATM Deposit",
                                           "Mobile Deposit",  "Debit Card Return",
                                           "POS Refund",      "Fee Refund",
                                           "Purchase Return", "Fee Reversal",
                                           "Interest",        "INT",
                                           "Dividend",        "Debit Card Purchase",
                                           "ATM Withdrawal",  "CHECK_PAID",
                                           "Monthly Fee",     "Transfer"};
    const std::string unsettled =
        "named: " + std::to_string(static_cast<int>(StatementRowProblem::unclearType));
    const std::vector<std::string> bankRead = {
        "ROW 0 -1",   "ROW 1 -2",   "ROW 2 -3",   "ROW 3 -4",   "ROW 4 +5",
        "ROW 5 +6",   "ROW 6 +7",   "ROW 7 +8",   "ROW 8 +9",   "ROW 9 +10",
        "ROW 10 +11", "ROW 11 +12", "ROW 12 +13", "ROW 13 +14", "ROW 14 +15",
        "ROW 15 -16", "ROW 16 -17", "ROW 17 -18", "ROW 18 -19", unsettled};
    const std::vector<std::string> card = {"Sale", "Purchase", "Payment", "Interest", "Return"};
    const std::vector<std::string> budget = {"Income", "Expense", "Inflow", "Outflow"};
    expectReads({
        {"a bank's phrases under Transaction Type", typed("Transaction Type", bank), bankRead},
        {"a bank's phrases under Type", typed("Type", bank), bankRead},
        // Under the exact name "Type" a card's own payment is no spending.
        {"a card's words under Type",
         typed("Type", card),
         {"ROW 0 -1", "ROW 1 -2", "not spending", "ROW 3 -4", "ROW 4 +5"}},
        {"a card's words under Transaction Type",
         typed("Transaction Type", card),
         {"ROW 0 -1", "ROW 1 -2", "ROW 2 +3", "ROW 3 -4", "ROW 4 +5"}},
        {"a budget's words",
         typed("Type", budget),
         {"ROW 0 +1", "ROW 1 -2", "ROW 2 +3", "ROW 3 -4"}},
        // A bank download's codes, and a British bank's.
        {"a bank's codes",
         typed("Transaction Type", {"DIRECTDEP", "SRVCHG", "REPEATPMT", "CASH", "Cash Deposit",
                                    "BGC", "FPI", "FPO", "DD", "SO", "TFR"}),
         {"ROW 0 +1", "ROW 1 -2", "ROW 2 -3", "ROW 3 -4", "ROW 4 +5", "ROW 5 +6", "ROW 6 +7",
          "ROW 7 -8", "ROW 8 -9", "ROW 9 -10", unsettled}},
        // Nothing tells an account's file from a card's: the payment is named, never guessed; so
        // is a transfer, which goes either way, where no amount carries a sign.
        {"a payment whose file says nothing more",
         typed("Transaction Type", {"Online Payment", "Fee", "Transfer"}),
         {unsettled, "ROW 1 -2", unsettled}},
        // A word that names the other side, what was undone and what was charged for it are read
        // together.
        {"an account's phrases read with all their words",
         typed("Transaction Type", {"POS Purchase",
                                    "Returned Item Fee",
                                    "Returned Item",
                                    "Zelle Payment From",
                                    "Zelle Payment To",
                                    "Interest Payment",
                                    "Savings Interest Payment",
                                    "Interest Pmt",
                                    "Dividend Payment",
                                    "Loan Interest Payment",
                                    "Mortgage Payment",
                                    "Transfer In",
                                    "Wire Transfer In",
                                    "Online Transfer from SAV",
                                    "Transfer Out",
                                    "Transfer to SAV",
                                    "Payment Received",
                                    "Incoming Wire Fee",
                                    "Overdraft Fee Refund",
                                    "Transfer from CHK to SAV"}),
         {"ROW 0 -1",   "ROW 1 -2",   "ROW 2 -3",   "ROW 3 +4",   "ROW 4 -5",
          "ROW 5 +6",   "ROW 6 +7",   "ROW 7 +8",   "ROW 8 +9",   "ROW 9 -10",
          "ROW 10 -11", "ROW 11 +12", "ROW 12 +13", "ROW 13 +14", "ROW 14 -15",
          "ROW 15 -16", "ROW 16 +17", "ROW 17 -18", "ROW 18 +19", unsettled}},
        // Cash advances, ATM withdrawals, checks and transfers are a card's too.
        {"a card issuer's types",
         typed("Transaction Type",
               {"Sale", "Payment", "Return", "Cash Advance", "Cash Back Reward", "Balance Transfer",
                "Convenience Check", "Interest Charge", "Annual Fee", "Late Fee", "Chargeback",
                "Dispute Credit", "ATM Withdrawal", "Rewards Redemption"}),
         {"ROW 0 -1", "ROW 1 +2", "ROW 2 +3", "ROW 3 -4", "ROW 4 +5", "ROW 5 -6", "ROW 6 -7",
          "ROW 7 -8", "ROW 8 -9", "ROW 9 -10", "ROW 10 +11", "ROW 11 +12", "ROW 12 -13",
          "ROW 13 +14"}},
    });
}

// A card issuer writes cash advances, rewards, checks and ATM withdrawals among its types: whose
// file it is is weighed over all its phrases, and none of those makes a card's file an account's.
// Its payment under "Type" is left out as no spending; under "Transaction Type" it is money in.
TEST(StatementColumns, ACardsFileStaysACards) {
    expectReads({
        {"a cash advance among a card's types",
         {"Transaction Date,Post Date,Description,Category,Type,Amount",
          "06/02/2024,06/03/2024,GROCERY MART,Groceries,Sale,54.20",
          "06/04/2024,06/05/2024,PAYMENT THANK YOU,,Payment,500.00",
          "06/06/2024,06/07/2024,SHOE STORE,Shopping,Return,23.40",
          "06/08/2024,06/08/2024,CASH ADVANCE ATM 0042,,Cash Advance,200.00",
          "06/09/2024,06/09/2024,ANNUAL MEMBERSHIP FEE,Fees & Adjustments,Annual Fee,95.00",
          "06/11/2024,06/11/2024,INTEREST CHARGE ON PURCHASES,Fees & Adjustments,Interest "
          "Charge,12.34"},
         {"GROCERY MART -54.2", "not spending", "SHOE STORE +23.4", "CASH ADVANCE ATM 0042 -200",
          "ANNUAL MEMBERSHIP FEE -95", "INTEREST CHARGE ON PURCHASES -12.34"}},
        {"a cash-back reward",
         {"Date,Description,Type,Amount", "06/02/2024,GROCERY MART,Sale,54.20",
          "06/04/2024,AUTOPAY PAYMENT,Payment,500.00", "06/06/2024,SHOE STORE,Return,23.40",
          "06/30/2024,CASH BACK REWARD REDEMPTION,Cash Back Reward,25.00",
          "06/30/2024,INTEREST CHARGE ON PURCHASES,Interest Charge,12.34"},
         {"GROCERY MART -54.2", "not spending", "SHOE STORE +23.4",
          "CASH BACK REWARD REDEMPTION +25", "INTEREST CHARGE ON PURCHASES -12.34"}},
        {"a cash advance under Transaction Type",
         {"Date,Description,Transaction Type,Amount", "06/02/2024,GROCERY MART,Purchase,54.20",
          "06/04/2024,ONLINE PAYMENT THANK YOU,Payment,500.00",
          "06/06/2024,SHOE STORE,Return,23.40",
          "06/08/2024,CASH ADVANCE ATM 0042,Cash Advance,200.00",
          "06/11/2024,INTEREST CHARGE ON CASH ADVANCES,Interest Charge,6.10"},
         {"GROCERY MART -54.2", "ONLINE PAYMENT THANK YOU +500", "SHOE STORE +23.4",
          "CASH ADVANCE ATM 0042 -200", "INTEREST CHARGE ON CASH ADVANCES -6.1"}},
        {"signed amounts with an ATM row",
         {"Date,Description,Type,Amount", "01/02/2024,GROCERY MART,Sale,-54.20",
          "01/04/2024,PAYMENT THANK YOU,Payment,500.00", "01/05/2024,SHOE STORE,Return,23.40",
          "01/06/2024,CASH WITHDRAWAL,ATM,-40.00"},
         {"GROCERY MART -54.2", "not spending", "SHOE STORE +23.4", "CASH WITHDRAWAL -40"}},
        {"signed amounts with a cash advance, a late fee and a chargeback",
         {"Date,Description,Type,Amount", "01/02/2024,GROCERY MART,Sale,-54.20",
          "01/04/2024,PAYMENT THANK YOU,Payment,500.00", "01/05/2024,SHOE STORE,Return,23.40",
          "01/06/2024,CASH ADVANCE,Cash Advance,-200.00", "01/07/2024,LATE FEE,Late Fee,-35.00",
          "01/08/2024,DISPUTE,Chargeback,54.20"},
         {"GROCERY MART -54.2", "not spending", "SHOE STORE +23.4", "CASH ADVANCE -200",
          "LATE FEE -35", "DISPUTE +54.2"}},
    });
}

// A column named for the balance is never an amount, under any name; two columns that name money
// leaving and arriving are the debit and the credit column, and where the columns left cannot say
// which is which, the user chooses.
TEST(StatementColumns, ABalanceIsNeverAnAmount) {
    const auto register_ = [](const std::string& out, const std::string& in) {
        return std::vector<std::string>{"Date,Num,Description," + out + "," + in + ",Balance",
                                        "03/01/2024,1041,GROCERY MART,54.20,,945.80",
                                        "03/02/2024,,PAYROLL,,2500.00,3445.80",
                                        "03/03/2024,1042,FUEL STOP,40.00,,3405.80"};
    };
    const auto flipped = [](const std::string& in, const std::string& out) {
        return std::vector<std::string>{"Date,Description," + in + "," + out + ",Balance",
                                        "03/01/2024,GROCERY MART,,54.20,945.80",
                                        "03/02/2024,PAYROLL,2500.00,,3445.80",
                                        "03/03/2024,FUEL STOP,,40.00,3405.80"};
    };
    const std::vector<std::string> read = {"GROCERY MART -54.2", "PAYROLL +2500", "FUEL STOP -40"};
    std::vector<Case> cases;
    for (const auto& [out, in] :
         std::vector<std::pair<std::string, std::string>>{{"Payment", "Deposit"},
                                                          {"Payments", "Deposits"},
                                                          {"Out", "In"},
                                                          {"Outgoing", "Incoming"},
                                                          {"Spent", "Received"},
                                                          {"Charges", "Payments"},
                                                          {"Amount Out", "Amount In"}}) {
        cases.push_back({(out + "/" + in).c_str(), register_(out, in), read});
        cases.push_back({(in + " first, then " + out).c_str(), flipped(in, out), read});
    }
    // Grouped amounts, unquoted, beside a balance under the names banks give it.
    for (const char* name : {"Balance", "Running Bal.", "Bal", "Avail. Bal.", "Ledger Balance"}) {
        cases.push_back(
            {name,
             {std::string("Date,Description,Amount,") + name,
              "03/01/2024,GROCERY MART,-54.20,945.80", "03/02/2024,PAYROLL,2,500.00,3,445.80",
              "03/03/2024,FUEL STOP,-40.00,3,405.80"},
             read});
    }
    cases.push_back(
        {"two columns no name tells apart, beside a balance",
         {"Date,Description,Column A,Column B,Balance", "03/01/2024,GROCERY MART,54.20,,945.80",
          "03/02/2024,PAYROLL,,2500.00,3445.80", "03/03/2024,FUEL STOP,40.00,,3405.80"},
         {"chooser"}});
    // A running balance under a name on no list steps by the columns beside it: it is never the
    // amount. Two columns of which each row fills one are the debit and the credit, as a name
    // tells; where none does, the user chooses.
    cases.push_back(
        {"a running total beside outgoings and incomings",
         {"Date,Description,Outgoings,Incomings,Running Total",
          "02/05/2024,COUNCIL TAX,145.00,,1855.00", "07/05/2024,SALARY ACME LTD,,2100.00,3955.00",
          "08/05/2024,TESCO STORES,54.20,,3900.80", "09/05/2024,REFUND AMAZON,,12.99,3913.79"},
         {"COUNCIL TAX -145", "SALARY ACME LTD +2100", "TESCO STORES -54.2",
          "REFUND AMAZON +12.99"}});
    cases.push_back({"a running total beside signed amounts",
                     {"Date,Description,Net,Running Total", "03/01/2024,GROCERY MART,-54.20,945.80",
                      "03/02/2024,PAYROLL,2500.00,3445.80", "03/03/2024,FUEL STOP,-40.00,3405.80"},
                     read});
    cases.push_back(
        {"a running total beside minus and plus",
         {"Date,Description,Minus,Plus,Running Total", "03/01/2024,GROCERY MART,54.20,,945.80",
          "03/02/2024,PAYROLL,,2500.00,3445.80", "03/03/2024,FUEL STOP,40.00,,3405.80"},
         read});
    cases.push_back(
        {"a running total beside two columns no name tells apart",
         {"Date,Description,Side A,Side B,Running Total", "03/01/2024,GROCERY MART,54.20,,945.80",
          "03/02/2024,PAYROLL,,2500.00,3445.80", "03/03/2024,FUEL STOP,40.00,,3405.80"},
         {"chooser"}});
    // A ledger's Debit and Credit hold account names; its figures are in Amount.
    cases.push_back({"a ledger's account columns",
                     {"Date,Description,Debit,Credit,Amount",
                      "03/01/2024,GROCERY MART,Expenses:Groceries,Assets:Checking,-54.20",
                      "03/02/2024,PAYROLL,Assets:Checking,Income:Salary,2500.00",
                      "03/03/2024,FUEL STOP,Expenses:Auto,Assets:Checking,-40.00"},
                     read});
    // Over amounts of no sign, the account every row names is the file's own: debited, it takes
    // money in; credited, it pays out.
    cases.push_back({"a card's ledger, its amounts bare",
                     {"Date,Description,Debit Account,Credit Account,Amount",
                      "03/01/2024,GROCERY MART,Expenses:Groceries,Liabilities:Visa,54.20",
                      "03/02/2024,PAYROLL,Liabilities:Visa,Income:Salary,2500.00",
                      "03/03/2024,FUEL STOP,Expenses:Auto,Liabilities:Visa,40.00"},
                     read});
    expectReads(cases);
}

// A header that names both directions is the file's word on direction whatever other word it
// holds; one that names a card stays a card type.
TEST(StatementColumns, AHeaderThatNamesBothDirectionsIsAMarkerColumn) {
    const auto flagged = [](const std::string& name) {
        return std::vector<std::string>{
            "Date,Description,Amount," + name, "03/01/2024,GROCERY MART,54.20,DR",
            "03/02/2024,PAYROLL,2500.00,CR", "03/03/2024,COFFEE SHOP,4.50,DR",
            "03/04/2024,FUEL STOP,40.00,DR"};
    };
    const std::vector<std::string> marked = {"GROCERY MART -54.2", "PAYROLL +2500",
                                             "COFFEE SHOP -4.5", "FUEL STOP -40"};
    std::vector<Case> cases;
    for (const char* name : {"DR/CR Flag", "CR/DR Flag", "Debit/Credit Flag", "CreditDebitFlag",
                             "Debit/Credit Status", "Account Dr/Cr"}) {
        cases.push_back({name, flagged(name), marked});
    }
    cases.push_back(
        {"CR/DR Flag beside a balance",
         {"Date,Description,Amount,CR/DR Flag,Balance", "03/01/2024,GROCERY MART,54.20,DR,945.80",
          "03/02/2024,PAYROLL,2500.00,CR,3445.80", "03/03/2024,FUEL STOP,40.00,DR,3405.80"},
         {"GROCERY MART -54.2", "PAYROLL +2500", "FUEL STOP -40"}});
    expectReads(cases);
}

// What a row the reader cannot settle does to the others: nothing.
TEST(StatementColumns, ARowNamedOrUnreadSaysNothingOfTheOthers) {
    expectReads({
        // Without a header or a balance, a closing line among rows that write a marker says
        // nothing of the markers' column, and is named.
        {"a closing line among markers after the amount",
         {"03/05/2024,8429.98,Debit,BOOK NOOK,", "03/05/2024,8227.84,Credit,INTEREST PAID,",
          "03/07/2024,382.93,Debit,FARMERS MARKET,", "03/10/2024,9364.78,Credit,PAYROLL,",
          "03/12/2024,4924.00,CLOSING BALANCE,"},
         {"BOOK NOOK -8429.98", "INTEREST PAID +8227.84", "FARMERS MARKET -382.93",
          "PAYROLL +9364.78", "named: 10"}},
        {"a closing balance short of a column of one marker",
         {"03/01/2024,24.13,GYM MEMBERSHIP,Dr,", "03/03/2024,15.02,CORNER CAFE,Dr,",
          "03/04/2024,653.82,BOOK NOOK,Dr,", "03/06/2024,1506.08,"},
         {"GYM MEMBERSHIP -24.13", "CORNER CAFE -15.02", "BOOK NOOK -653.82", "named: 10"}},
        // A brokerage's total line is named for its date: it casts no vote either.
        {"a total line named for its date casts no vote",
         {"Date,Action,Symbol,Description,Amount",
          "06/03/2024,Buy,VTI,VANGUARD TOTAL STOCK MKT,-1000.00",
          "06/10/2024,Qualified Dividend,VTI,VANGUARD TOTAL STOCK MKT,12.50",
          "06/17/2024,Buy,VXUS,VANGUARD TOTAL INTL,-500.00",
          "06/20/2024,Journal,,CASH DEPOSIT,2000.00", "Transactions Total,,,,512.50"},
         {"VANGUARD TOTAL STOCK MKT -1000", "VANGUARD TOTAL STOCK MKT +12.5",
          "VANGUARD TOTAL INTL -500", "CASH DEPOSIT +2000", "named: 5"}},
        // A back-dated row is named for its date but votes: the fee is spending, the sale and
        // the dividend money in.
        {"a brokerage's back-dated row votes",
         {"\"Date\",\"Action\",\"Symbol\",\"Description\",\"Quantity\",\"Price\",\"Fees & "
          "Comm\",\"Amount\"",
          "\"02/26/2024\",\"Service Fee\",\"\",\"ACCOUNT FEE\",\"\",\"\",\"\",\"$-12.54\"",
          "\"02/24/2024\",\"Sell\",\"BND\",\"BOND ETF\",\"6\",\"$96.98\",\"\",\"$581.88\"",
          "\"02/20/2024 as of 02/18/2024\",\"Buy\",\"VTI\",\"STOCK "
          "ETF\",\"13\",\"$216.93\",\"\",\"$-2,820.09\"",
          "\"02/17/2024\",\"Qualified Dividend\",\"AAPL\",\"APPLE "
          "INC\",\"\",\"\",\"\",\"$119.99\""},
         {"ACCOUNT FEE -12.54", "BOND ETF +581.88", "named: 5", "APPLE INC +119.99"}},
        // Line 1 reads two ways; it casts no vote in the count of signs.
        {"a named first line casts no vote",
         {"03/03/2024,Order 1,500,$-383.65", "03/02/2024,DIVIDEND,$95202",
          "03/01/2024,STORE 42,$-45878"},
         {"named: two readings", "DIVIDEND +95202", "STORE 42 -45878"}},
        // Lines 1, 3 and 5 are named for their balances, not their amounts: they vote all the
        // same, every way they read giving one sign.
        {"amounts first beside closing balances split by their commas",
         {"Date,Amount,Description,Balance", "03/01/2024,($488.19),TV,7,421.48",
          "03/02/2024,$29.23,PAYROLL,541.39", "03/03/2024,($45.42),Hardware Store,5,968.46",
          "03/04/2024,$1503.33,PAYROLL,3801.76", "03/05/2024,($39.59),RENT PAYMENT,8,636.04",
          "03/06/2024,($1896.83),GROCERY MART,8483.86", "03/07/2024,$148.19,PAYROLL,7,445.33",
          "03/08/2024,($52.30),RENT,8236.30", "03/09/2024,$31.46,PAYROLL,3492.04"},
         {"named: two readings", "PAYROLL +29.23", "named: two readings", "PAYROLL +1503.33",
          "named: two readings", "GROCERY MART -1896.83", "named: two readings", "RENT -52.3",
          "PAYROLL +31.46"}},
        {"the same without a header, a description's comma joined again",
         {"03/01/2024,($488.19),TV,7,421.48", "03/02/2024,$29.23,ACME, INC,541.39",
          "03/03/2024,($45.42),Hardware Store,5,968.46", "03/04/2024,$1503.33,PAYROLL,3801.76",
          "03/05/2024,($39.59),RENT PAYMENT,8,636.04", "03/06/2024,($1896.83),GROCERY MART,8483.86",
          "03/07/2024,$148.19,PAYROLL,7,445.33", "03/08/2024,($52.30),RENT,8236.30",
          "03/09/2024,$31.46,PAYROLL,3492.04"},
         {"named: two readings", "ACME, INC +29.23", "named: two readings", "PAYROLL +1503.33",
          "named: two readings", "GROCERY MART -1896.83", "named: two readings", "RENT -52.3",
          "PAYROLL +31.46"}},
        // "$-4" beside 116.64 or "$-4,116.64": negative either way.
        {"a card's amounts whose first group may stand alone",
         {"03/11/2024,PAYMENT THANK YOU,$116,0.64", "03/10/2024,RENT,$-4,116.64",
          "03/09/2024,GROCERY MART,$-112,112.64", "03/08/2024,PAYMENT THANK YOU,$2,902,0.64",
          "03/07/2024,PAYMENT THANK YOU,$13,2902.64", "03/06/2024,BOOK NOOK,$24,2915.64",
          "03/05/2024,BOOK NOOK,$-90", "03/04/2024,TV,$-1,349", "03/03/2024,PAYMENT THANK YOU,$117",
          "03/02/2024,Smith,$-199,1617.64", "03/01/2024,RENT PAYMENT,$-68,1,418.64"},
         {"PAYMENT THANK YOU +116", "RENT -4", "GROCERY MART -112", "PAYMENT THANK YOU +2902",
          "PAYMENT THANK YOU +13", "BOOK NOOK +24", "BOOK NOOK -90", "TV -1349",
          "PAYMENT THANK YOU +117", "Smith -199", "RENT PAYMENT -68"}},
        {"an amount that is no number beside a balance is named",
         {"Date,Description,Amount,Balance,", "11/28/24,PAYROLL,2500.00,27211.29,",
          "11/29/24,GROCER,-54.20,27157.09,", "11/30/24,CORNER MARKET,N/A,19589.06,",
          "12/01/24,FUEL,-40.00,19549.06,"},
         {"PAYROLL +2500", "GROCER -54.2", "named: 7", "FUEL -40"}},
        {"an amount in euros beside a balance is named",
         {"Date,Description,Amount,Balance,", "11/28/24,PAYROLL,2500.00,27211.29,",
          "11/29/24,GROCER,-54.20,27157.09,", "11/30/24,CORNER MARKET,-EUR 75.03,19589.06,",
          "12/01/24,FUEL,-40.00,19549.06,"},
         {"PAYROLL +2500", "GROCER -54.2", "named: 7", "FUEL -40"}},
        {"an amount in bracketed dollars beside a balance reads",
         {"Date,Description,Amount,Balance,", "11/28/24,PAYROLL,2500.00,27211.29,",
          "11/29/24,GROCER,-54.20,27157.09,", "11/30/24,CORNER MARKET,(34.30 USD),27122.79,",
          "12/01/24,FUEL,-40.00,27082.79,"},
         {"PAYROLL +2500", "GROCER -54.2", "CORNER MARKET -34.3", "FUEL -40"}},
        // Words that name no direction leave a column named for credits the credit column.
        {"N/A in the credit column",
         {"Date,Description,Debit,Credit", "03/01/2024,GROCERY MART,54.20,N/A",
          "03/02/2024,COFFEE SHOP,4.50,N/A", "03/03/2024,PAYROLL,N/A,2500.00",
          "03/04/2024,FUEL STOP,40.00,N/A"},
         {"GROCERY MART -54.2", "COFFEE SHOP -4.5", "PAYROLL +2500", "FUEL STOP -40"}},
    });
}

// Columns the user chose read by the same decision.
TEST(StatementColumns, ColumnsTheUserChoseReadAsTheirCellsSay) {
    static const FakeClock clock(Instant::fromUnixSeconds(1'718'000'000));
    const ExpenseFinder finder(clock);
    struct ChosenCase {
        const char* name;
        std::vector<std::string> lines;
        ColumnDetector::ColumnLayout chosen;
        std::vector<std::string> read;
        std::vector<std::size_t> leftOut;
    };
    const ChosenCase kCases[] = {
        {"a split file without a header, some rows with a balance after the empty credit",
         {"03/10/2024,FUEL STOP,66,,,", "03/11/2024,RENT,848,,519,", "03/12/2024,COFFEE,578,,8.39,",
          "03/13/2024,CORNER CAFE,25.45,,,", "03/14/2024,ORDER 5,38,,336,"},
         {0, 1, 2, 3, std::nullopt},
         {"FUEL STOP -66", "RENT -848", "COFFEE -578", "CORNER CAFE -25.45", "ORDER 5 -38"},
         {}},
        // The rows are held to their own header, not to the summary's first line; the summary and
        // the header are named, never read as figures.
        {"a summary block above the header",
         {"Description,,Summary Amt.", "Beginning balance as of 07/01/2024,,\"1,000.00\"",
          "Total credits,,\"2,500.00\"", "Total debits,,\"-94.20\"",
          "Ending balance as of 07/31/2024,,\"3,405.80\"", "",
          "Date,Description,Amount,Running Bal.", "07/01/2024,GROCERY MART,\"-54.20\",\"945.80\"",
          "07/02/2024,PAYROLL,\"2,500.00\",\"3,445.80\"",
          "07/03/2024,FUEL STOP,\"-40.00\",\"3,405.80\""},
         {0, 1, 2, std::nullopt, std::nullopt},
         {"GROCERY MART -54.2", "PAYROLL +2500", "FUEL STOP -40"},
         {2, 3, 4, 5, 7}},
        {"the same summary, grouped amounts unquoted",
         {"Description,,Summary Amt.", "Beginning balance as of 07/01/2024,,\"1,000.00\"",
          "Ending balance as of 07/31/2024,,\"3,405.80\"", "",
          "Date,Description,Amount,Running Bal.", "07/01/2024,GROCERY MART,-54.20,945.80",
          "07/02/2024,PAYROLL,2,500.00,3,445.80", "07/03/2024,FUEL STOP,-40.00,3,405.80"},
         {0, 1, 2, std::nullopt, std::nullopt},
         {"GROCERY MART -54.2", "PAYROLL +2500", "FUEL STOP -40"},
         {2, 3, 5}},
    };
    for (const ChosenCase& c : kCases) {
        SCOPED_TRACE(c.name);
        FileParseResult file = finder.parseText("chosen.csv", linesOf(c.lines));
        finder.applyChosenLayout(file, c.chosen);
        ASSERT_TRUE(file.csvResult.detectedLayout);
        const CSVReading reading =
            finder.csvImporter().read(file.csvResult, *file.csvResult.detectedLayout);
        std::vector<std::string> read;
        for (const CSVTransaction& transaction : reading.transactions) {
            read.push_back(transaction.parsed.description +
                           (transaction.parsed.sign == TransactionSign::debit ? " -" : " +") +
                           transaction.parsed.amount.toString());
        }
        EXPECT_EQ(read, c.read);
        std::vector<std::size_t> leftOut;
        for (const LeftOutRow& row : reading.leftOut) {
            leftOut.push_back(row.line);
        }
        EXPECT_EQ(leftOut, c.leftOut);
    }
}

} // namespace
} // namespace tallyfern
