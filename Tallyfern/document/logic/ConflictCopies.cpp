/*
 * Recognises the sibling folders that sync tools leave beside a package, going by names alone. The
 * search lists the package's parent folder and tests each real directory's name: the extension and
 * the package's own stem are cut off, and what is left must match one of two suffix shapes.
 * Nothing is kept between calls, and no copy's contents are read.
 */
#include "Tallyfern/document/logic/ConflictCopies.h"

#include <algorithm>
#include <system_error>

namespace tallyfern::ConflictCopies {
namespace {

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool isAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// ".sync-conflict-20240102-030405-ABCDEFG"
bool isSyncConflictSuffix(std::string_view rest) {
    constexpr std::string_view prefix = ".sync-conflict-";
    if (!rest.starts_with(prefix)) {
        return false;
    }
    rest.remove_prefix(prefix.size());
    // The empty check is needed because all_of is true of an empty range, so the bare prefix would
    // pass.
    return !rest.empty() && std::ranges::all_of(rest, [](char c) { return isAlnum(c) || c == '-'; });
}

// " (conflicted copy 2024-01-02)" or " (Host's conflicted copy 2024-01-02 1)"
bool isConflictedCopySuffix(std::string_view rest) {
    if (!rest.starts_with(" (") || !rest.ends_with(')')) {
        return false;
    }
    // Drops " (" in front and ")" behind, three characters. The checks above guarantee at least "
    // ()", so the length cannot go below zero.
    const std::string_view inner = rest.substr(2, rest.size() - 3);
    // An inner parenthesis means the name belongs to another package: beside "Plan", the rest "
    // (2) (conflicted copy 2024-01-02)" marks a copy of "Plan (2)".
    if (inner.find_first_of("()/") != std::string_view::npos) {
        return false;
    }
    constexpr std::string_view marker = "conflicted copy";
    const auto at = inner.find(marker);
    if (at == std::string_view::npos) {
        return false;
    }
    return at == 0 || inner.substr(0, at).ends_with("'s ") || inner.substr(0, at).ends_with("’s ");
}

} // namespace

bool isConflictCopyName(std::string_view packageName, std::string_view candidate) {
    if (!endsWith(packageName, kPackageExtension) || !endsWith(candidate, kPackageExtension) ||
        candidate == packageName) {
        return false;
    }
    const std::string_view stem = packageName.substr(0, packageName.size() - kPackageExtension.size());
    std::string_view base = candidate.substr(0, candidate.size() - kPackageExtension.size());
    // An empty stem would be a prefix of every name.
    if (stem.empty() || !base.starts_with(stem)) {
        return false;
    }
    base.remove_prefix(stem.size());
    return isSyncConflictSuffix(base) || isConflictedCopySuffix(base);
}

std::vector<std::filesystem::path> find(const std::filesystem::path& package) {
    std::vector<std::filesystem::path> copies;
    const std::string name = package.filename().string();
    std::error_code error;
    std::filesystem::directory_iterator entries(package.parent_path(), error);
    if (error) {
        return copies;
    }
    // Stepped with an error code: a folder that changes or turns unreadable while it is listed
    // ends the search with what was found so far instead of throwing out of the open.
    for (const std::filesystem::directory_iterator end; !error && entries != end;
         entries.increment(error)) {
        const auto& entry = *entries;
        std::error_code statusError;
        // Links are ruled out first because is_directory follows them. A failed status query makes
        // is_directory false, so that entry is skipped too.
        if (entry.is_symlink(statusError) || !entry.is_directory(statusError)) {
            continue;
        }
        if (isConflictCopyName(name, entry.path().filename().string())) {
            copies.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order.
    std::ranges::sort(copies, [](const auto& a, const auto& b) {
        return a.filename().string() < b.filename().string();
    });
    return copies;
}

} // namespace tallyfern::ConflictCopies
