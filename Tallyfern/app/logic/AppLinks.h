#pragma once

// The maker's web pages and support mail, and the mail that "Report a Bug…" and "Request a
// Feature…" compose.

#include <string>
#include <string_view>

namespace tallyfern::AppLinks {

inline constexpr std::string_view kWebsite = "https://tallyfern.app";
inline constexpr std::string_view kSupportPath = "/support";
inline constexpr std::string_view kPrivacyPath = "/privacy";
inline constexpr std::string_view kSupportMail = "support@tallyfern.app";
inline constexpr std::string_view kBugReportSubject = "Bug Report";
inline constexpr std::string_view kFeatureRequestSubject = "Feature Request";

// "mailto:" with the subject and a body naming the version, build and system, percent-encoded.
// An absent version or build reads "?".
[[nodiscard]] std::string supportMailURL(std::string_view subject, std::string_view version,
                                         std::string_view build, std::string_view system);
[[nodiscard]] std::string percentEncoded(std::string_view text);

} // namespace tallyfern::AppLinks
