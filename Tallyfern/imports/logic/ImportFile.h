#pragma once

// Reading the file a user picked for a CSV import, and the bounds every CSV reader keeps to.
//
// The file must be a regular file (following a symbolic link to one is fine; a folder, pipe or
// device is refused without blocking on it) of at most kMaxFileBytes. One leading UTF-8
// byte-order mark is dropped; the rest must be well-formed UTF-8 (no overlong forms, surrogates
// or values past U+10FFFF) without NUL bytes (UTF-16 text with no byte-order mark). Each failure
// comes back as a sentence for the user, which the sheets show after "Could not read file: ".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern::csv {

struct ImportLimits {
    static constexpr std::size_t kMaxFileBytes = std::size_t{8} << 20;
    // Lines of a file as a person counts them (fileLines): empty ones included, but a line
    // break at the very end ends the last line rather than starting one, and "\r\n" is one break.
    static constexpr std::size_t kMaxLines = 100'000;
    // Fields of one line; a longer line is reported as a skipped line.
    static constexpr std::size_t kMaxFields = 256;
};

struct ImportText {
    std::optional<std::string> text; // the file's text, without a byte-order mark
    std::string failure;             // why there is none
};

[[nodiscard]] ImportText readImportFile(const std::string& path);

// The checks of readImportFile on bytes already in memory.
[[nodiscard]] ImportText decodeImportBytes(std::string bytes);

// The text cut into lines as the readers number them (splitLines), or nothing when the file has
// more than ImportLimits::kMaxLines lines. The readers' numbering counts the empty piece between
// "\r" and "\n" and the one after a final line break; the limit does not, so a file of exactly
// kMaxLines lines is read whether or not it ends with a line break, with either line end.
[[nodiscard]] std::optional<std::vector<std::string_view>> fileLines(std::string_view text);

// The refusal of a file with more lines than kMaxLines.
[[nodiscard]] std::string tooManyLinesMessage();
// The skipped-line reason of a line with more than kMaxFields fields.
[[nodiscard]] std::string tooManyFieldsReason();

} // namespace tallyfern::csv
