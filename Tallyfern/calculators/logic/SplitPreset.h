#pragma once

// The records of the split calculator: a row, a named template of rows and the last split a
// calculator showed. They live in the user defaults as JSON, never in a document; percents and
// totals are written as JSON numbers with their exact decimal text and read back exactly.
//
// Every record reads with all its required keys or not at all (DecodingError); optional keys are
// left out when absent. Ids are the 36-character upper-case text of a random UUID, apart from
// the fixed ids of the built-in templates.

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Decimal.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

// A fresh 36-character UUID text for a new row or template.
[[nodiscard]] std::string newSplitId();

struct SplitRow {
    std::string id = newSplitId();
    std::string label;
    // In percent: 30 means 30 %. Never clamped; a remainder row's own value is not used.
    Decimal percent;
    bool isRemainder = false;
    // Index into the ten-colour row palette, taken modulo 10 (any integer reads).
    std::int64_t colorIndex = 0;

    friend bool operator==(const SplitRow&, const SplitRow&) = default;

    void encode(KeyedEncoder& encoder) const;
    static SplitRow decode(const KeyedDecoder& decoder);
};

struct SplitPreset {
    std::string id = newSplitId();
    std::string name;
    std::vector<SplitRow> rows;
    // The total that applying the template puts into the amount field.
    std::optional<Decimal> lastTotal;

    void encode(KeyedEncoder& encoder) const;
    static SplitPreset decode(const KeyedDecoder& decoder);
};

struct SplitSession {
    std::vector<SplitRow> rows;
    std::optional<Decimal> total;
    std::optional<std::string> activePresetId;

    friend bool operator==(const SplitSession&, const SplitSession&) = default;

    void encode(KeyedEncoder& encoder) const;
    static SplitSession decode(const KeyedDecoder& decoder);
};

} // namespace tallyfern
