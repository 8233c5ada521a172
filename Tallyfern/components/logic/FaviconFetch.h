#pragma once

// The download of one site's icon from the favicon service, bounded for outside input: https
// only (plain http to a loopback host only when the configuration allows it, for the tests' fake
// service), a connect and an overall time-out, and at most 256 KiB of body. Decoding the body as
// an image (within a pixel limit) is the caller's, which has the image decoder.
//
// Thread-safe: runs on a background thread; nothing is logged.

#include "Quotes/HttpClient.h"

#include <optional>
#include <string>
#include <string_view>

namespace tallyfern {

class Defaults;

struct FaviconServiceConfig {
    // The service that answers "?domain=<host>&sz=<size>" with the site's icon.
    std::string serviceAddress;
    int iconSize = 64;
    // Only the tests' loopback service sets this; the program always requires https.
    bool allowLoopbackHttp = false;
    HttpLimits limits = defaultLimits();
    // Icons larger than this many pixels are refused.
    long long maxPixels = 1024 * 1024;

    [[nodiscard]] static HttpLimits defaultLimits();
};

// The user-default key that holds the service address, and the address used while it is unset.
inline constexpr std::string_view kFaviconServiceKey = "faviconServiceAddress";
inline constexpr std::string_view kDefaultFaviconService = "https://www.google.com/s2/favicons";

// The configuration the program runs with: the address from the user defaults (or the default),
// the fixed bounds, https only.
[[nodiscard]] FaviconServiceConfig faviconServiceConfig(const Defaults& defaults);

// The body of a 200 answer for the checked host, or nothing (refused address, transport error,
// other status, empty or oversized body).
[[nodiscard]] std::optional<std::string> fetchFaviconBody(const HttpClient& client,
                                                          const FaviconServiceConfig& config,
                                                          std::string_view host);

} // namespace tallyfern
