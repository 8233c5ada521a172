#pragma once

// The outcome of reading one statement file: its name, the parsed text and whether its rows can
// take part in an analysis. `status` is ready exactly when the parse result holds a layout; an
// error result has an empty header, no layout and no rows.

#include "ExpenseFinder/CSVParseResult.h"

#include <cstddef>
#include <optional>
#include <string>

namespace tallyfern {

struct FileParseResult {
    struct Status {
        enum class Kind {
            error,        // the file cannot be read; `message` says why
            ready,        // a column layout is known
            needsMapping, // read, but no usable column layout is known
        };
        Kind kind = Kind::needsMapping;
        std::string message;

        static Status error(std::string message) { return {Kind::error, std::move(message)}; }
        static Status ready() { return {Kind::ready, {}}; }
        static Status needsMapping() { return {Kind::needsMapping, {}}; }
        friend bool operator==(const Status&, const Status&) = default;
    };

    std::string fileName;
    CSVParseResult csvResult;
    Status status;
    // The line of a first line kept as the header under columns the user chose
    // (ExpenseFinder::applyChosenLayout): it is not read, and the review says so.
    std::optional<std::size_t> keptHeaderLine = std::nullopt;

    // Takes a layout the caller found (for instance by asking the user): a complete one makes the
    // file ready, an incomplete one clears the layout and leaves the file needing a mapping.
    void applyMapping(const ColumnDetector::ColumnLayout& layout);

    friend bool operator==(const FileParseResult&, const FileParseResult&) = default;
};

} // namespace tallyfern
