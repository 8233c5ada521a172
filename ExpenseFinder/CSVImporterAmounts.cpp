// The sign convention and amount reading of CSVImporter.

#include "ExpenseFinder/CSVImporter.h"

namespace tallyfern {

std::optional<std::pair<Decimal, TransactionSign>>
CSVImporter::parseSignedAmount(std::string_view text, std::optional<TransactionSign> marked,
                               bool negativeIsDebit, DecimalMark mark) {
    const auto value = StatementAmount::read(text, mark);
    if (!value) {
        return std::nullopt;
    }
    // A zero amount is a credit under either convention.
    const bool debit = negativeIsDebit ? value->sign() < 0 : value->sign() > 0;
    return std::pair{value->abs(),
                     marked.value_or(debit ? TransactionSign::debit : TransactionSign::credit)};
}

std::optional<std::pair<Decimal, TransactionSign>>
CSVImporter::parseSplitAmount(std::string_view debit, std::string_view credit, DecimalMark mark) {
    if (const auto spent = StatementAmount::read(debit, mark); spent && !spent->isZero()) {
        return std::pair{spent->abs(), TransactionSign::debit};
    }
    if (const auto received = StatementAmount::read(credit, mark);
        received && !received->isZero()) {
        return std::pair{received->abs(), TransactionSign::credit};
    }
    return std::nullopt;
}

} // namespace tallyfern
