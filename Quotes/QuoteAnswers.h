#pragma once

// Readers of the quote service's JSON answers: batch quote answers and chart answers.
//
// Answers are outside input. Numbers are read exactly from their JSON text (never through a
// double); a number given as a JSON string, or one that is no finite decimal, counts as absent.
// Amounts in a minor unit ("GBp", pence) are divided into the major unit ("GBP") exactly.
// Malformed JSON, a wrong shape or too deep nesting gives nothing; no input makes a reader throw.

#include "Quotes/FetchedQuote.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tallyfern {

class Value;

struct QuoteAnswers {
    // The service's symbol to the symbol its quote is filed under.
    using SymbolMapping = std::unordered_map<std::string, std::string>;

    // A batch answer {"quoteResponse": {"result": [{…}, …]}}: the quotes of its usable elements,
    // in order (possibly none); nothing when the body is not such an answer.
    [[nodiscard]] static std::optional<std::vector<FetchedQuote>>
    readQuoteResponse(std::string_view body, const SymbolMapping& mapping, Instant fetchedAt);

    // A chart answer {"chart": {"result": [{"meta": {…}}, …]}}: the quote of its first result,
    // filed under `filingSymbol`; nothing when the body is not such an answer or has no price.
    [[nodiscard]] static std::optional<FetchedQuote>
    readChart(std::string_view body, const std::string& filingSymbol, Instant fetchedAt);

    // A JSON number as an exact decimal; nothing for any other kind, a missing value or NaN.
    [[nodiscard]] static std::optional<Decimal> readDecimal(const Value* value);
};

} // namespace tallyfern
