#pragma once

// Asks the on-device language model which of a statement's header names holds the date, the
// description, the amount, a separate credit amount and the category, when the column detector
// cannot tell. The model picks, for each field, one of the header names or "none"; the answer is
// read strictly (exact, case-sensitive names; an unreadable answer gives an empty layout).
//
// Runs on the caller's (background) thread; keeps nothing between calls.

#include "ExpenseFinder/ColumnDetector.h"
#include "ExpenseFinder/LanguageModel.h"

#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class AITransactionParser {
public:
    using Row = std::vector<std::string>;

    static constexpr std::string_view kInstructions =
        "You analyze CSV files from banks and credit card companies. Given the column names, "
        "identify which column corresponds to each financial field. Pick the exact column name "
        "for each field, or 'none' if no column matches.";
    static constexpr std::size_t kPromptSampleRows = 3;

    explicit AITransactionParser(LanguageModel& model) : m_model(&model) {}

    // Throws LanguageModelError when the schema is refused or the request fails.
    [[nodiscard]] ColumnDetector::ColumnLayout mapColumns(const Row& headers,
                                                          const std::vector<Row>& sampleRows) const;

    [[nodiscard]] static LanguageModelRequest request(const Row& headers,
                                                      const std::vector<Row>& sampleRows);

private:
    LanguageModel* m_model;
};

} // namespace tallyfern
