#pragma once

// The fixture of the quote service tests: a fake clock, a manual executor, a scripted provider
// and a temporary caches folder.

#include "Platform/Clock.h"
#include "Platform/Executor.h"
#include "Quotes/QuoteCacheFile.h"
#include "Quotes/QuoteService.h"

#include "QuotesTestSupport.h"
#include "ScriptedQuoteProvider.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern::test {

// Wednesday 10 January 2024, 12:00 in New York (EST, UTC-5): the US market is open.
inline Instant wednesdayNoonNewYork() {
    return utc(2024, 1, 10, 17, 0);
}

class QuoteServiceFixture : public ::testing::Test {
protected:
    void SetUp() override { m_service = makeService(); }

    std::unique_ptr<QuoteService> makeService() {
        auto service =
            std::make_unique<QuoteService>(m_provider, m_dir.path(), m_clock, m_executor);
        service->addSyncListener([this] { ++m_syncs; });
        return service;
    }

    // Replaces the cache file and starts a new service from it.
    void seed(const std::vector<FetchedQuote>& quotes, const std::set<std::string>& marked = {}) {
        QuoteCacheFile::Envelope envelope;
        for (const auto& quote : quotes) {
            envelope.quotes.insert_or_assign(upperCased(quote.symbol), quote);
        }
        envelope.probablyInvalidSymbols = marked;
        m_service.reset();
        writeFile(cacheFile(), QuoteCacheFile::encoded(envelope));
        m_service = makeService();
    }

    [[nodiscard]] std::filesystem::path cacheFile() const { return m_dir.path() / "quotes.json"; }
    [[nodiscard]] QuoteCacheFile::Envelope cacheOnDisk() const {
        return QuoteCacheFile::decoded(readFile(cacheFile()));
    }
    [[nodiscard]] std::set<std::string> marked() const {
        return {m_service->probablyInvalidSymbols().begin(),
                m_service->probablyInvalidSymbols().end()};
    }

    TempDir m_dir;
    std::shared_ptr<FakeClock> m_clock = std::make_shared<FakeClock>(wednesdayNoonNewYork());
    std::shared_ptr<ManualExecutor> m_executor = std::make_shared<ManualExecutor>();
    std::shared_ptr<ScriptedQuoteProvider> m_provider =
        std::make_shared<ScriptedQuoteProvider>(m_clock);
    std::unique_ptr<QuoteService> m_service;
    int m_syncs = 0;
};

} // namespace tallyfern::test
