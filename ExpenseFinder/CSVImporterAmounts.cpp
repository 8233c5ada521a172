// The sign convention and amount reading of CSVImporter.

#include "ExpenseFinder/CSVImporter.h"

#include "ExpenseFinder/TextOps.h"

namespace tallyfern {
namespace {

// Transaction types whose amount sign reveals the file's convention.
bool isPaymentType(std::string_view cell) {
    const std::string lowered = textops::lowercased(cell);
    const std::string_view type = textops::trimmed(lowered);
    return type == "payment" || type == "credit" || type == "return";
}

} // namespace

CSVImporter::FileSigns CSVImporter::countSigns(const std::vector<Row>& rows,
                                               std::optional<std::size_t> typeColumn,
                                               const AmountOf& amountOf, const PhraseOf& phraseOf,
                                               DecimalMark mark) {
    FileSigns signs;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const auto text = amountOf(index);
        const auto value = text ? StatementAmount::read(*text, mark) : std::nullopt;
        if (!value) {
            continue;
        }
        // The first payment to the card shows the direction of money received.
        const Row& row = rows[index];
        if (typeColumn && row.size() > *typeColumn && isPaymentType(row[*typeColumn]) &&
            !value->isZero() && !signs.paymentPositive) {
            signs.paymentPositive = value->sign() > 0;
        }
        signs.negatives += value->sign() < 0 ? 1 : 0;
        signs.positives += value->sign() > 0 ? 1 : 0;
        if (const auto phrase = phraseOf(index); phrase && !value->isZero()) {
            ++((*phrase == TransactionSign::credit) == (value->sign() > 0) ? signs.phrasedFor
                                                                           : signs.phrasedAgainst);
        }
    }
    return signs;
}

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
