#include "Quotes/HttpClient.h"

#include <curl/curl.h>

#include <arpa/inet.h>

#include <array>
#include <mutex>

namespace tallyfern {

namespace {

void initialiseCurlOnce() {
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)result; // a failed init makes every request fail, which callers already handle
}

struct UrlParts {
    std::string scheme;
    std::string host;
};

std::optional<UrlParts> urlParts(std::string_view url) {
    CURLU* handle = curl_url();
    if (!handle) {
        return std::nullopt;
    }
    std::optional<UrlParts> parts;
    if (curl_url_set(handle, CURLUPART_URL, std::string(url).c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            parts = UrlParts{scheme, host};
        }
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(handle);
    return parts;
}

// localhost, [::1] or an IPv4 address in 127.0.0.0/8.
bool isLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") {
        return true;
    }
    in_addr address{};
    return ::inet_pton(AF_INET, host.c_str(), &address) == 1 &&
           (ntohl(address.s_addr) >> 24) == 127;
}

struct BodySink {
    std::string* body;
    std::size_t limit;
    bool overflowed = false;
};

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* context) {
    auto* sink = static_cast<BodySink*>(context);
    const std::size_t length = size * count;
    if (length > sink->limit - sink->body->size()) {
        sink->overflowed = true;
        return 0; // makes curl stop the transfer
    }
    sink->body->append(data, length);
    return length;
}

struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
    bool add(const std::string& line) {
        curl_slist* grown = curl_slist_append(list, line.c_str());
        if (!grown) {
            return false;
        }
        list = grown;
        return true;
    }
};

struct EasyHandle {
    CURL* handle = curl_easy_init();
    ~EasyHandle() { curl_easy_cleanup(handle); }
};

} // namespace

// The cookie engine (and DNS and TLS session caches) that all requests of one client share, with
// the locks curl asks for when requests run on several threads.
struct HttpClient::Shared {
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

    Shared() {
        share = curl_share_init();
        if (!share) {
            return;
        }
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Shared::lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Shared::unlock);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    ~Shared() { curl_share_cleanup(share); }

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* context) {
        static_cast<Shared*>(context)->locks[static_cast<std::size_t>(data)].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* context) {
        static_cast<Shared*>(context)->locks[static_cast<std::size_t>(data)].unlock();
    }
};

HttpClient::HttpClient(HttpLimits limits) : m_limits(limits) {
    initialiseCurlOnce();
    m_shared = std::make_unique<Shared>();
}

HttpClient::~HttpClient() = default;

bool HttpClient::isAllowedAddress(std::string_view url) {
    const auto parts = urlParts(url);
    if (!parts) {
        return false;
    }
    return parts->scheme == "https" || (parts->scheme == "http" && isLoopbackHost(parts->host));
}

std::optional<HttpAnswer> HttpClient::get(const HttpRequest& request) const {
    const auto parts = urlParts(request.url);
    if (!parts || !m_shared->share || !isAllowedAddress(request.url)) {
        return std::nullopt;
    }
    EasyHandle easy;
    if (!easy.handle) {
        return std::nullopt;
    }
    HeaderList headers;
    for (const auto& [name, value] : request.headers) {
        if (!headers.add(name + ": " + value)) {
            return std::nullopt;
        }
    }
    HttpAnswer answer;
    BodySink sink{&answer.body, request.headersOnly ? 0 : m_limits.maxBodyBytes};
    CURL* curl = easy.handle;

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, parts->scheme == "https" ? "https" : "http");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, m_limits.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SHARE, m_shared->share);
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, ""); // the in-memory cookie engine, nothing read
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(m_limits.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_limits.totalTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_limits.idleTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, m_limits.minimumBytesPerSecond);
    if (!request.headersOnly) { // (curl reads 0 as "no limit"; the sink refuses every byte then)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(m_limits.maxBodyBytes));
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);

    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK) {
        // A headers-only request ends by refusing the body; its cookies are already stored.
        if (request.headersOnly && sink.overflowed) {
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
            answer.body.clear();
            return answer;
        }
        return std::nullopt;
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    return answer;
}

} // namespace tallyfern
