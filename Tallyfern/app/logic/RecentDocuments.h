#pragma once

// The recent documents (paths, most recent first, at most ten, no duplicates) and the welcome
// window's cards built from them.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern::RecentDocuments {

inline constexpr std::size_t kLimit = 10;
inline constexpr std::size_t kWelcomeCards = 4;

// The list with `path` moved or added to the front, cut to the limit.
[[nodiscard]] std::vector<std::string> noting(std::vector<std::string> list,
                                              const std::string& path);

using Resolver = std::function<std::string(const std::string&)>;
// Entries that resolve (through symbolic links) to an earlier entry's target are dropped; the
// entries kept are the unresolved ones, in order.
[[nodiscard]] std::vector<std::string> withoutDuplicates(const std::vector<std::string>& list,
                                                         const Resolver& resolve);

struct Card {
    std::string path;
    std::string title;    // the file name without its extension
    std::string subtitle; // "Last opened …", or the folder with "~" for the home folder

    friend bool operator==(const Card&, const Card&) = default;
};

// Modification time of a file in Unix seconds; none when it cannot be read.
using ModificationTime = std::function<std::optional<double>(const std::string&)>;

[[nodiscard]] std::vector<Card> welcomeCards(const std::vector<std::string>& list,
                                             const Resolver& resolve,
                                             const ModificationTime& modified, double now,
                                             const std::string& home);

// "just now" is the caller's; this words 60 seconds and more: "1 minute ago", "3 days ago".
[[nodiscard]] std::string relativeWording(double elapsedSeconds);

} // namespace tallyfern::RecentDocuments
