#include "Tallyfern/app/logic/LaunchDecision.h"

#include <cctype>

namespace tallyfern {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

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
    std::string decoded;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%') {
            if (i + 2 >= rest.size()) {
                return std::nullopt;
            }
            const int high = hexValue(rest[i + 1]);
            const int low = hexValue(rest[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            const char byte = static_cast<char>(high * 16 + low);
            if (byte == '\0') {
                return std::nullopt;
            }
            decoded.push_back(byte);
            i += 2;
        } else {
            decoded.push_back(rest[i]);
        }
    }
    return std::filesystem::path(decoded);
}

std::string LaunchDecision::urlFromPath(const std::filesystem::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path.string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url.push_back(c);
        } else {
            url.push_back('%');
            url.push_back(kHex[byte >> 4]);
            url.push_back(kHex[byte & 0xF]);
        }
    }
    return url;
}

LaunchDecision LaunchDecision::decide(
    bool documentOpen, const std::optional<std::string>& lastDocumentURL,
    const std::vector<std::string>& recentDocuments,
    const std::function<bool(const std::filesystem::path&)>& fileExists) {
    if (documentOpen) {
        return {Kind::nothing, {}};
    }
    if (lastDocumentURL) {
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
