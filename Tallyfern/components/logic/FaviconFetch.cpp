/*
 * Builds the favicon service configuration and downloads one icon body under it. The host, the
 * address and the answer are checked in turn, and each failure gives the same empty result, so a
 * caller cannot tell a refused host from a failed download.
 */
#include "Tallyfern/components/logic/FaviconFetch.h"

#include "Platform/Defaults.h"
#include "Tallyfern/components/logic/FaviconDomain.h"

namespace tallyfern {

HttpLimits FaviconServiceConfig::defaultLimits() {
    HttpLimits limits;
    limits.connectTimeout = std::chrono::seconds(10);
    limits.idleTimeout = std::chrono::seconds(10);
    limits.totalTimeout = std::chrono::seconds(20);
    limits.maxRedirects = 3;
    limits.maxBodyBytes = 256 * 1024;
    return limits;
}

FaviconServiceConfig faviconServiceConfig(const Defaults& defaults) {
    FaviconServiceConfig config;
    const auto stored = defaults.string(std::string(kFaviconServiceKey));
    // A stored but empty address counts as unset, so the default service is used.
    config.serviceAddress =
        stored && !stored->empty() ? *stored : std::string(kDefaultFaviconService);
    return config;
}

std::optional<std::string> fetchFaviconBody(const HttpClient& client,
                                            const FaviconServiceConfig& config,
                                            std::string_view host) {
    // The host must already be in the form faviconHost returns: "Example.com" comes back in lower
    // case, differs and is refused, not corrected.
    const auto checked = faviconHost(host);
    if (!checked || *checked != host) {
        return std::nullopt;
    }
    const std::string url = faviconRequestUrl(config.serviceAddress, host, config.iconSize);
    if (!url.starts_with("https://") && !(config.allowLoopbackHttp && url.starts_with("http://"))) {
        return std::nullopt;
    }
    // The client itself allows plain http to loopback hosts only.
    if (!HttpClient::isAllowedAddress(url)) {
        return std::nullopt;
    }
    const auto answer = client.get(HttpRequest{url, {}, false});
    // The size is compared again on the received body; exactly maxBodyBytes still passes.
    if (!answer || answer->status != 200 || answer->body.empty() ||
        answer->body.size() > config.limits.maxBodyBytes) {
        return std::nullopt;
    }
    return answer->body;
}

} // namespace tallyfern
