#include "FakeQuoteService.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <sstream>

namespace tallyfern::test {

namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

std::string jsonText(const std::string& text) {
    return nlohmann::json(text).dump();
}

} // namespace

FakeQuoteService::FakeQuoteService() {
    m_server.Get("/quote/AAPL/",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     record(request);
                     response.set_header("Set-Cookie", "B=fake-cookie; Path=/");
                     response.set_content("<html>quote page</html>", "text/html");
                 });
    m_server.Get("/v1/test/getcrumb",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     record(request);
                     Handler handler;
                     {
                         std::lock_guard lock(m_mutex);
                         handler = m_crumbHandler;
                     }
                     if (handler) {
                         handler(request, response);
                         return;
                     }
                     std::lock_guard lock(m_mutex);
                     const std::size_t index = std::min(m_crumbsHandedOut++, m_crumbs.size() - 1);
                     response.set_content(m_crumbs[index], "text/plain");
                 });
    m_server.Get("/v7/finance/quote", [this](const httplib::Request& request,
                                             httplib::Response& response) {
        record(request);
        Handler handler;
        {
            std::lock_guard lock(m_mutex);
            handler = m_quoteHandler;
        }
        if (handler) {
            handler(request, response);
            return;
        }
        response.set_content(quoteAnswer(request.get_param_value("symbols")), "application/json");
    });
    m_server.Get(R"(/v8/finance/chart/(.+))",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     record(request);
                     Handler handler;
                     {
                         std::lock_guard lock(m_mutex);
                         handler = m_chartHandler;
                     }
                     if (handler) {
                         handler(request, response);
                         return;
                     }
                     response.status = 404;
                 });
    m_port = m_server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0) {
        throw std::runtime_error("the fake quote service cannot bind to 127.0.0.1");
    }
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // stop() only reaches a server that has begun listening.
    while (!m_server.is_running()) {
        std::this_thread::yield();
    }
}

FakeQuoteService::~FakeQuoteService() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopped.notify_all();
    m_server.stop();
    m_thread.join();
}

std::string FakeQuoteService::address() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void FakeQuoteService::record(const httplib::Request& request) {
    Seen seen{request.path, request.target, {}, {}};
    for (const auto& [name, value] : request.params) {
        seen.query[name] = value;
    }
    for (const auto& [name, value] : request.headers) {
        seen.headers[name] = value;
    }
    std::lock_guard lock(m_mutex);
    m_requests.push_back(std::move(seen));
}

std::vector<FakeQuoteService::Seen> FakeQuoteService::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<std::string> FakeQuoteService::paths() const {
    std::vector<std::string> paths;
    for (const auto& seen : requests()) {
        paths.push_back(seen.path);
    }
    return paths;
}

void FakeQuoteService::setPrice(const std::string& symbol, const std::string& price,
                                const std::string& currency) {
    std::lock_guard lock(m_mutex);
    m_prices[symbol] = {price, currency};
}

void FakeQuoteService::setCrumbs(std::vector<std::string> crumbs) {
    std::lock_guard lock(m_mutex);
    m_crumbs = std::move(crumbs);
    m_crumbsHandedOut = 0;
}

void FakeQuoteService::setQuoteHandler(Handler handler) {
    std::lock_guard lock(m_mutex);
    m_quoteHandler = std::move(handler);
}

void FakeQuoteService::setChartHandler(Handler handler) {
    std::lock_guard lock(m_mutex);
    m_chartHandler = std::move(handler);
}

void FakeQuoteService::setCrumbHandler(Handler handler) {
    std::lock_guard lock(m_mutex);
    m_crumbHandler = std::move(handler);
}

bool FakeQuoteService::hasCookie(const Seen& seen) {
    const auto found = seen.headers.find("Cookie");
    return found != seen.headers.end() && found->second.find("B=fake-cookie") != std::string::npos;
}

std::string FakeQuoteService::quoteAnswer(const std::string& symbols) const {
    std::string elements;
    std::lock_guard lock(m_mutex);
    for (const auto& symbol : split(symbols, ',')) {
        const auto found = m_prices.find(symbol);
        if (found == m_prices.end()) {
            continue;
        }
        if (!elements.empty()) {
            elements += ",";
        }
        elements += R"({"symbol":)" + jsonText(symbol) + R"(,"regularMarketPrice":)" +
                    found->second.first + R"(,"currency":)" + jsonText(found->second.second) + "}";
    }
    return R"({"quoteResponse":{"result":[)" + elements + R"(],"error":null}})";
}

void FakeQuoteService::drip(httplib::Response& response) {
    response.set_chunked_content_provider(
        "application/json", [this](std::size_t, httplib::DataSink& sink) {
            std::unique_lock lock(m_mutex);
            if (m_stopped.wait_for(lock, std::chrono::seconds(1), [this] { return m_stopping; })) {
                return false;
            }
            lock.unlock();
            return sink.write("{", 1);
        });
}

} // namespace tallyfern::test
