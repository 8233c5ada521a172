// Files as spreadsheet programs save them through the four comma-separated readers: such a
// program quotes a grouped figure because it holds a comma, so the file's unquoted commas all
// separate values, and every row reads exactly as written.

#include "SpreadsheetCsvFiles.h"
#include "GeneratedCsvChecks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

namespace tallyfern::csv {
namespace {

TEST(SpreadsheetCsvFiles, EveryRowReadsAsWritten) {
    SpreadsheetCsvFiles files(91'2024);
    checkFiles(
        6000, [&] { return files.next(); }, notAsWritten);
}

struct SheetCase {
    const char* name;
    ExportTrait trait;
    std::uint32_t seed;
};

void checkSheets(std::span<const SheetCase> cases) {
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpreadsheetCsvFiles files(c.seed, c.trait);
        checkFiles(
            2000, [&] { return files.next(); }, notAsWritten);
    }
}

// A statement kept in a spreadsheet as a budget keeps it reads every row as written, each trait on
// every file of its own run: a Type column of "Income"/"Expense" or "Inflow"/"Outflow" over
// amounts all bare, and the balance under a name banks abbreviate ("Running Bal.", "Avail.
// Bal.").
TEST(SpreadsheetCsvFiles, ABudgetReadsEveryRowAsWritten) {
    const SheetCase kCases[] = {
        {"a budget's Income and Expense", ExportTrait::incomeExpense, 91'0101},
        {"the balance as banks abbreviate it", ExportTrait::balanceNames, 91'0103},
    };
    checkSheets(kCases);
}

// A check register kept in a spreadsheet, its money out and in under the register's names
// ("Payment"/"Deposit", "Spent"/"Received", "Withdraw"/"Deposit") beside the balance, which is
// never an amount, reads every row as written.
TEST(SpreadsheetCsvFiles, ARegisterReadsEveryRowAsWritten) {
    const SheetCase kCases[] = {
        {"a register's money columns beside the balance", ExportTrait::splitPairs, 91'0102},
    };
    checkSheets(kCases);
}

// A register kept in a spreadsheet with a type column over bare amounts reads every row as
// written: on a card's, a sale, a fee, interest or a cash advance is spending and a return, a
// refund or a payment money in (a "Payment" under "Type" left out as no spending); on a bank
// account's, a purchase, a withdrawal, a check, a bill or a transfer out is spending and a
// deposit, a transfer in or interest money in. A running balance beside it is never an amount.
TEST(SpreadsheetCsvFiles, ARegisterWithATypeColumnReadsEveryRowAsWritten) {
    const SheetCase kCases[] = {
        {"a card's register", ExportTrait::cardRegister, 91'0104},
        {"a bank account's register", ExportTrait::bankRegister, 91'0105},
    };
    checkSheets(kCases);
}

} // namespace
} // namespace tallyfern::csv
