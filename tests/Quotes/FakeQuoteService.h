#pragma once

// A fake of the outside quote service on 127.0.0.1 (an ephemeral port), for the provider tests.
// It records every request, answers the cookie page with a cookie, hands out crumbs, and answers
// batch quotes and charts from a table of prices; tests replace any handler to script failures.

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tallyfern::test {

class FakeQuoteService {
public:
    struct Seen {
        std::string path;
        std::string target; // as sent, still percent-encoded
        std::map<std::string, std::string> query;
        std::map<std::string, std::string> headers;
    };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    FakeQuoteService();
    ~FakeQuoteService();
    FakeQuoteService(const FakeQuoteService&) = delete;
    FakeQuoteService& operator=(const FakeQuoteService&) = delete;

    [[nodiscard]] std::string address() const;
    [[nodiscard]] std::vector<Seen> requests() const;
    [[nodiscard]] std::vector<std::string> paths() const;

    // The price the default quote handler reports for a service symbol (a JSON number text).
    void setPrice(const std::string& symbol, const std::string& price,
                  const std::string& currency = "USD");
    // Texts the crumb handler hands out, one per request; the last one repeats.
    void setCrumbs(std::vector<std::string> crumbs);
    void setQuoteHandler(Handler handler);
    void setChartHandler(Handler handler);
    void setCrumbHandler(Handler handler);
    // Whether a request carried the cookie page's cookie.
    [[nodiscard]] static bool hasCookie(const Seen& seen);
    // Sends a body one byte a second until the client goes away or the server stops.
    void drip(httplib::Response& response);

    // The default batch answer for the symbols asked for.
    [[nodiscard]] std::string quoteAnswer(const std::string& symbols) const;

private:
    void record(const httplib::Request& request);

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    std::vector<Seen> m_requests;
    std::map<std::string, std::pair<std::string, std::string>> m_prices;
    std::vector<std::string> m_crumbs{"crumb-1"};
    std::size_t m_crumbsHandedOut = 0;
    Handler m_quoteHandler;
    Handler m_chartHandler;
    Handler m_crumbHandler;
};

} // namespace tallyfern::test
