#pragma once

// Places bank category texts that the fixed table does not know in one of the 17 expense
// categories with the on-device language model. Texts go in batches of at most 30, one request
// after the other, each asking for an object with one property per text constrained to the
// category names. The answer is read strictly: a value that is not exactly a category name
// leaves its text unmapped, and an answer that is not an object of strings maps nothing for that
// batch. A failed request fails the whole call, earlier batches included.
//
// Runs on the caller's (background) thread; keeps nothing between calls.

#include "ExpenseFinder/ExpenseCategory.h"
#include "ExpenseFinder/LanguageModel.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tallyfern {

class AICategoryMapper {
public:
    using Mapping = std::unordered_map<std::string, ExpenseCategory>;

    static constexpr std::size_t kBatchSize = 30;
    static constexpr std::string_view kInstructions =
        "You map bank transaction category strings to standardized expense categories. Each bank "
        "uses different names for similar spending categories. Map each bank category to the "
        "closest matching expense category. Use 'uncategorized' only for categories that truly "
        "don't fit any other option.";

    explicit AICategoryMapper(LanguageModel& model) : m_model(&model) {}

    [[nodiscard]] bool isAvailable() const { return m_model->isAvailable(); }

    // Keyed by each text exactly as passed in. Throws LanguageModelError when a request fails.
    [[nodiscard]] Mapping mapCategories(const std::vector<std::string>& texts) const;
    // One request for at most kBatchSize texts.
    [[nodiscard]] Mapping mapBatch(const std::vector<std::string>& texts) const;

    // The property name a text is asked under: lower-cased, every character but a-z and 0-9
    // made "_", runs of "_" joined, "_" trimmed; "unknown" when nothing is left.
    [[nodiscard]] static std::string sanitizeKey(std::string_view text);

    // The request of one batch, as sent.
    [[nodiscard]] static LanguageModelRequest batchRequest(const std::vector<std::string>& texts,
                                                           std::vector<std::string>* propertyNames);

private:
    LanguageModel* m_model;
};

} // namespace tallyfern
