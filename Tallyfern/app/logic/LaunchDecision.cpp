/*
 * Picks what to show at start-up by trying candidates in a fixed order, and converts between local
 * paths and file addresses. decide() reads the last document as an address, through pathFromURL(),
 * but the recent documents as plain paths. Its only view of the disk is the fileExists callback.
 */
#include "Tallyfern/app/logic/LaunchDecision.h"

#include "Platform/PercentEncoding.h"

namespace tallyfern {

std::optional<std::filesystem::path> LaunchDecision::pathFromURL(const std::string& url) {
    constexpr std::string_view scheme = "file://";
    if (!std::string_view(url).starts_with(scheme)) {
        return std::nullopt;
    }
    std::string_view rest = std::string_view(url).substr(scheme.size());
    if (rest.starts_with("localhost/")) {
        rest.remove_prefix(std::string_view("localhost").size());
    }
    if (!rest.starts_with('/')) {
        return std::nullopt;
    }
    const auto decoded = percentDecodePath(rest);
    if (!decoded) {
        return std::nullopt;
    }
    return std::filesystem::path(*decoded);
}

std::string LaunchDecision::urlFromPath(const std::filesystem::path& path) {
    return "file://" + percentEncodePath(path.string());
}

LaunchDecision LaunchDecision::decide(
    bool documentOpen, const std::optional<std::string>& lastDocumentURL,
    const std::vector<std::string>& recentDocuments,
    const std::function<bool(const std::filesystem::path&)>& fileExists) {
    if (documentOpen) {
        return {Kind::nothing, {}};
    }
    if (lastDocumentURL) {
        // An address that does not parse never reaches fileExists; like a missing file, it falls
        // through to the recent documents.
        if (const auto path = pathFromURL(*lastDocumentURL); path && fileExists(*path)) {
            return {Kind::openDocument, *path};
        }
    }
    if (!recentDocuments.empty()) {
        const std::filesystem::path first(recentDocuments.front());
        if (fileExists(first)) {
            return {Kind::openDocument, first};
        }
    }
    return {Kind::showWelcome, {}};
}

} // namespace tallyfern
