#pragma once

// Finds which columns of a statement hold the date, the description, the amount (or the debit
// amount), a separate credit amount and the bank's category, from the header names and the
// shapes of the first five data rows. Every column is scored by keywords in its name (weighted
// three times) and by its values, then handed to at most one field, in the fixed order date,
// amount, credit, description, category. Pure and thread-safe; nothing is thrown.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class ColumnDetector {
public:
    // Zero-based positions in the header row; absent when the statement has no such column.
    struct ColumnLayout {
        std::optional<std::size_t> dateColumn;
        std::optional<std::size_t> descriptionColumn;
        // The debit column when a statement splits amounts into debit and credit columns.
        std::optional<std::size_t> amountColumn;
        std::optional<std::size_t> creditColumn;
        std::optional<std::size_t> categoryColumn;

        // Date, description and amount are all known; only such layouts read transactions.
        [[nodiscard]] bool isComplete() const {
            return dateColumn && descriptionColumn && amountColumn;
        }
        friend bool operator==(const ColumnLayout&, const ColumnLayout&) = default;
    };

    using Row = std::vector<std::string>;

    static constexpr std::size_t kSampledRows = 5;

    [[nodiscard]] static ColumnLayout detect(const Row& header, std::span<const Row> sampleRows);

    // Name scores of a lower-cased, trimmed header name.
    [[nodiscard]] static int descriptionHeaderScore(std::string_view name);
    [[nodiscard]] static int amountHeaderScore(std::string_view name);
    [[nodiscard]] static int categoryHeaderScore(std::string_view name);

    // Value tests of a trimmed cell.
    [[nodiscard]] static bool looksLikeDescription(std::string_view value);
    [[nodiscard]] static bool looksLikeCategory(std::string_view value);
    [[nodiscard]] static bool looksLikeDate(std::string_view value);
    [[nodiscard]] static bool looksLikeAmount(std::string_view value);
};

} // namespace tallyfern
