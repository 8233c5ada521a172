#pragma once

// What the user reads when a document cannot be opened or saved: one alert with a title, a
// sentence saying what happened, a plain reason below it, and the technical detail (the path,
// the system's or the decoder's own words) kept for "Show Details". Qt-free, so that each
// failure's wording is tested by itself.

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tallyfern {

struct DocumentAlertText {
    std::string title;
    std::string text;
    std::string informative;
    std::string details; // empty: no "Show Details"
};

namespace DocumentMessages {

// The name a document is called by: its folder's name without ".tallyfern".
[[nodiscard]] std::string documentName(const std::filesystem::path& path);

// Opening (or reverting to) the document at `path` failed with `error`.
[[nodiscard]] DocumentAlertText openFailure(const std::filesystem::path& path,
                                            std::exception_ptr error);

// Saving the document called `name` to `path` failed with `error`.
[[nodiscard]] DocumentAlertText saveFailure(std::string_view name,
                                            const std::filesystem::path& path,
                                            std::exception_ptr error);

// The second write of a save that succeeded, the one that stores today's snapshot in its year,
// failed with `error` (a save's failure): told as saveFailure() tells it, what it moved and
// could not put back named, under its own headline.
[[nodiscard]] DocumentAlertText capturedYearFailure(std::string_view name,
                                                    const std::filesystem::path& path,
                                                    std::exception_ptr error);

// What a failed write moved and could not put back, the document itself aside (the next save
// puts it back, or fails naming where it is): a sentence for each file saying where it is now,
// each led by a space as saveFailure() writes them; empty when nothing else was moved.
[[nodiscard]] std::string leftAside(std::exception_ptr error);

// A save of the document called `name` waited for a write that failed, and succeeded: what that
// write left away from its place (`whereabouts`, as leftAside() gives them) is told.
[[nodiscard]] DocumentAlertText leftAsideBeforeSave(std::string_view name,
                                                    std::string_view whereabouts);

// Save As named a place inside the document package at `package`: refused, nothing written.
[[nodiscard]] DocumentAlertText saveInsidePackage(const std::filesystem::path& path,
                                                  const std::filesystem::path& package);

// Save As named a document that is open, in a window of this or of another Tallyfern: it is
// not replaced.
[[nodiscard]] DocumentAlertText replaceRefused(const std::filesystem::path& path);

// Save As named a document that cannot be moved to the trash: it is not replaced, and nothing
// is written.
[[nodiscard]] DocumentAlertText replaceWithoutTrash(const std::filesystem::path& path);

// Asked before a Save As replaces what is at `path`.
[[nodiscard]] DocumentAlertText replaceQuestion(const std::filesystem::path& path);

// The document's package is no longer where it was and could not be found anywhere else.
[[nodiscard]] DocumentAlertText documentLost(std::string_view name,
                                             const std::filesystem::path& lastPath);

// A conflicting copy beside the document could not be read, whole or in part (`reason`, the
// reader's words): it is left where it is.
[[nodiscard]] DocumentAlertText conflictCopyUnreadable(const std::filesystem::path& copy,
                                                       std::string_view reason);

// A conflicting copy was merged and saved into the document, but stays beside it: it could not be
// moved to the trash (`why`, the system's error; none: its disk has no trash to use).
[[nodiscard]] DocumentAlertText conflictCopyStays(const std::filesystem::path& copy,
                                                  std::error_code why);

// A conflicting copy was written to while it went to the trash and could not be put back
// (`why`), so its latest changes are not merged: it is in the trash at `where`.
[[nodiscard]] DocumentAlertText conflictCopyLeftInTrash(const std::filesystem::path& where,
                                                        std::error_code why);

} // namespace DocumentMessages

} // namespace tallyfern
