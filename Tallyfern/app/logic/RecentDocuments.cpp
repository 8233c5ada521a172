/*
 * Keeps the recent paths in order and turns them into welcome cards. Nothing is stored here: each
 * function works on the list it is given, and file access comes in through the caller's Resolver
 * and ModificationTime.
 */
#include "Tallyfern/app/logic/RecentDocuments.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tallyfern::RecentDocuments {

std::vector<std::string> noting(std::vector<std::string> list, const std::string& path) {
    // Erasing first keeps the path unique: noting "c" on a, b, c gives c, a, b. Paths are compared
    // as plain text.
    std::erase(list, path);
    list.insert(list.begin(), path);
    if (list.size() > kLimit) {
        list.resize(kLimit);
    }
    return list;
}

std::vector<std::string> withoutDuplicates(const std::vector<std::string>& list,
                                           const Resolver& resolve) {
    std::vector<std::string> kept;
    std::set<std::string> targets;
    for (const std::string& path : list) {
        // insert reports true only for a target not seen before. Without a resolver the path
        // itself is the target.
        if (targets.insert(resolve ? resolve(path) : path).second) {
            kept.push_back(path);
        }
    }
    return kept;
}

std::string relativeWording(double elapsedSeconds) {
    struct Unit {
        double seconds;
        const char* name;
    };
    static constexpr Unit kUnits[] = {{365.0 * 86400, "year"}, {30.0 * 86400, "month"},
                                      {7.0 * 86400, "week"},   {86400, "day"},
                                      {3600, "hour"},          {60, "minute"}};
    // The largest unit that fits wins and the rest is dropped: 13 days read "1 week ago", 360 days
    // "12 months ago".
    for (const Unit& unit : kUnits) {
        if (elapsedSeconds >= unit.seconds) {
            const auto count = static_cast<long long>(std::floor(elapsedSeconds / unit.seconds));
            return std::to_string(count) + " " + unit.name + (count == 1 ? "" : "s") + " ago";
        }
    }
    return std::to_string(static_cast<long long>(std::max(0.0, elapsedSeconds))) + " seconds ago";
}

std::vector<Card> welcomeCards(const std::vector<std::string>& list, const Resolver& resolve,
                               const ModificationTime& modified, double now,
                               const std::string& home) {
    std::vector<Card> cards;
    // Duplicates go before the card limit is applied, so they take up no slot.
    for (const std::string& path : withoutDuplicates(list, resolve)) {
        if (cards.size() == kWelcomeCards) {
            break;
        }
        const std::filesystem::path file(path);
        Card card{path, file.stem().string(), {}};
        const auto time = modified ? modified(path) : std::nullopt;
        if (time) {
            const double elapsed = now - *time;
            // A time ahead of `now` gives a negative elapsed value and also reads "just now".
            card.subtitle = elapsed < 60 ? "Last opened just now"
                                         : "Last opened " + relativeWording(elapsed);
        } else {
            std::string folder = file.parent_path().string();
            // An empty home would match at every position and insert "~" without end.
            if (!home.empty()) {
                for (auto at = folder.find(home); at != std::string::npos;
                     at = folder.find(home, at + 1)) {
                    folder.replace(at, home.size(), "~");
                }
            }
            card.subtitle = folder;
        }
        cards.push_back(std::move(card));
    }
    return cards;
}

} // namespace tallyfern::RecentDocuments
