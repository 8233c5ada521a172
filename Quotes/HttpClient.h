#pragma once

// Blocking HTTP GET over libcurl for the quote provider.
//
// Policies:
// - HTTPS only, with certificate and host verification; plain HTTP is allowed to a loopback host
//   alone (the tests' fake service). Redirects are followed a few times, and only to HTTPS.
// - One cookie engine per client, shared by every request it makes (a curl share), kept in memory
//   and never written anywhere, so cookies a page sets go with every later request.
// - Every request is bounded: a connect time-out, an idle time-out (the transfer is cut when it
//   falls below a few bytes a second for that long, so a server that drips bytes cannot hold it),
//   an overall time-out, and a cap on the (decoded) body size.
// - Nothing is logged: cookies, crumbs and addresses stay in memory.
// Thread-safe: requests may run on several threads at once.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyfern {

struct HttpLimits {
    std::chrono::milliseconds connectTimeout{60'000};
    // Cut the transfer after this long below minimumBytesPerSecond (whole seconds).
    std::chrono::seconds idleTimeout{60};
    long minimumBytesPerSecond = 16;
    std::chrono::milliseconds totalTimeout{120'000};
    long maxRedirects = 5;
    std::size_t maxBodyBytes = 4 * 1024 * 1024;
};

struct HttpAnswer {
    long status = 0;
    std::string body;
};

struct HttpRequest {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    // Read the headers (and their cookies) but not the body; the answer's body is empty.
    bool headersOnly = false;
};

class HttpClient {
public:
    explicit HttpClient(HttpLimits limits = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The answer of the server, whatever its status; nothing when the address is refused (see the
    // policies), the transfer fails or times out, or the body exceeds the cap.
    [[nodiscard]] std::optional<HttpAnswer> get(const HttpRequest& request) const;

    // Whether an address may be requested: https, or http to a loopback host.
    [[nodiscard]] static bool isAllowedAddress(std::string_view url);

private:
    struct Shared;
    HttpLimits m_limits;
    std::unique_ptr<Shared> m_shared;
};

} // namespace tallyfern
