#pragma once

// A few English sentences that tell a comparison of two captures: how net worth moved, which
// holdings stood out, which shares were bought or sold, how yearly income and expenses moved and
// which items came and went. Built as runs of plain and emphasised text so that a view can set
// amounts and counts in bold.
//
// Policies:
// - Runs are plain text. Item names and symbols are copied as they are and are never read as
//   markup; a view must append them as literal text.
// - Amounts go through the given CurrencyFormatter (ICU, in its own locale, no fraction digits);
//   the prior day as the same locale's medium date. Percentages and
//   share counts are written with the C locale's digits, whatever the process locale is.
// - A change of money is signed: "+" before a rise, the formatter's own minus sign before a fall
//   ("Net worth fell -$500"), as signedChangeText writes it for the comparison's rows too.
// Threads: pure functions of their arguments.

#include "Model/Snapshots/SnapshotDiff.h"

#include <string>
#include <vector>

namespace tallyfern {

class CurrencyFormatter;

struct NarrativeRun {
    enum class Kind { text, emphasis };
    Kind kind = Kind::text;
    std::string text;

    [[nodiscard]] static NarrativeRun plain(std::string text) {
        return {Kind::text, std::move(text)};
    }
    [[nodiscard]] static NarrativeRun bold(std::string text) {
        return {Kind::emphasis, std::move(text)};
    }
    friend bool operator==(const NarrativeRun&, const NarrativeRun&) = default;
};

[[nodiscard]] std::vector<NarrativeRun> narrative(const SnapshotDiff& diff,
                                                  const CurrencyFormatter& formatter);
// A change of money as the narrative and the comparison's rows write it, without cents: "+"
// before a change of zero or more, the formatter's own negative form below ("+$500", "-$1,768").
[[nodiscard]] std::string signedChangeText(const CurrencyFormatter& formatter, Currency currency,
                                           const Decimal& change);
// The runs' texts joined without separators.
[[nodiscard]] std::string narrativePlainText(const std::vector<NarrativeRun>& runs);

} // namespace tallyfern
