/*
 * Builds the mailto link for support mail: supportMailURL composes a plain text body, then passes
 * subject and body through percentEncoded.
 */
#include "Tallyfern/app/logic/AppLinks.h"

namespace tallyfern::AppLinks {

std::string percentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Unsigned, so that a byte above 0x7F cannot give a negative index into kHex; "é" in UTF-8
        // becomes "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        }
    }
    return out;
}

std::string supportMailURL(std::string_view subject, std::string_view version,
                           std::string_view build, std::string_view system) {
    // Composed as plain text and encoded once at the end: newlines become "%0A", and an "&" in a
    // value cannot start another field.
    std::string body = "App Version: ";
    body += version.empty() ? "?" : std::string(version);
    body += " (";
    body += build.empty() ? "?" : std::string(build);
    body += ")\nSystem: ";
    body += system;
    body += "\n\n--- Describe below ---\n\n\n";
    return "mailto:" + std::string(kSupportMail) + "?subject=" + percentEncoded(subject) +
           "&body=" + percentEncoded(body);
}

} // namespace tallyfern::AppLinks
