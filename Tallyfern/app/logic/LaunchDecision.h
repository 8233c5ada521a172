#pragma once

// Which window the user sees first, decided one turn after start-up: nothing when a document is
// already open; else the document named by "lastDocumentURL" when its file exists; else the most
// recent document when its file exists (older ones are not tried); else the welcome window.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

struct LaunchDecision {
    enum class Kind { nothing, openDocument, showWelcome };
    Kind kind = Kind::showWelcome;
    std::filesystem::path path; // the document to open

    [[nodiscard]] static LaunchDecision decide(
        bool documentOpen, const std::optional<std::string>& lastDocumentURL,
        const std::vector<std::string>& recentDocuments,
        const std::function<bool(const std::filesystem::path&)>& fileExists);

    // The local path of a "file://" address (percent-encoding undone); none for other texts.
    [[nodiscard]] static std::optional<std::filesystem::path> pathFromURL(const std::string& url);
    // The "file://" address of an absolute path, percent-encoded.
    [[nodiscard]] static std::string urlFromPath(const std::filesystem::path& path);
};

} // namespace tallyfern
