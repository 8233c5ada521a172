#pragma once

// Where one run of a CSV import stands, and the dropped lines of its file. Every import model
// keeps its phase as one of these values; the sheet shows one screen per kind.

#include <cstddef>
#include <string>

namespace tallyfern::csv {

struct ImportPhase {
    // resolving: names are being looked up between parsing and confirming (tax lots only).
    enum class Kind { parsing, resolving, confirming, importing, done, error };

    Kind kind = Kind::parsing;
    std::size_t progress = 0; // resolving, importing: rows done
    std::size_t total = 0;    // resolving, importing: rows to do
    std::string current;      // importing: what is being written, when the sheet names it
    std::size_t imported = 0; // done
    std::size_t skipped = 0;  // done
    std::string message;      // error: what happened, in the user's words
    std::string title;        // error: the title for it; empty for the sheet's usual one
    std::string detail;       // error: the technical reason, kept out of the message

    [[nodiscard]] static ImportPhase parsing() { return {}; }
    [[nodiscard]] static ImportPhase resolving(std::size_t progress, std::size_t total) {
        ImportPhase phase = of(Kind::resolving);
        phase.progress = progress;
        phase.total = total;
        return phase;
    }
    [[nodiscard]] static ImportPhase confirming() { return of(Kind::confirming); }
    [[nodiscard]] static ImportPhase importing(std::size_t progress, std::size_t total) {
        ImportPhase phase = of(Kind::importing);
        phase.progress = progress;
        phase.total = total;
        return phase;
    }
    [[nodiscard]] static ImportPhase importing(std::size_t progress, std::size_t total,
                                               std::string current) {
        ImportPhase phase = importing(progress, total);
        phase.current = std::move(current);
        return phase;
    }
    [[nodiscard]] static ImportPhase done(std::size_t imported, std::size_t skipped) {
        ImportPhase phase = of(Kind::done);
        phase.imported = imported;
        phase.skipped = skipped;
        return phase;
    }
    [[nodiscard]] static ImportPhase error(std::string message, std::string title = {},
                                           std::string detail = {}) {
        ImportPhase phase = of(Kind::error);
        phase.message = std::move(message);
        phase.title = std::move(title);
        phase.detail = std::move(detail);
        return phase;
    }

    friend bool operator==(const ImportPhase&, const ImportPhase&) = default;

private:
    [[nodiscard]] static ImportPhase of(Kind kind) {
        ImportPhase phase;
        phase.kind = kind;
        return phase;
    }
};

// A non-empty data line that gave no row.
struct SkippedLine {
    std::size_t lineNumber = 0; // from 1, empty lines counted
    std::string reason;

    friend bool operator==(const SkippedLine&, const SkippedLine&) = default;
};

} // namespace tallyfern::csv
