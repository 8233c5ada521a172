/*
 * Checks how an item's name leads to a website icon: the name is matched to a domain, the domain
 * is checked and normalised as a host name, and the host goes into the request and the file name.
 */
#include "Tallyfern/components/logic/FaviconDomain.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tallyfern {
namespace {

// Comparing the set size with the row count shows that no keyword occurs twice, while several
// keywords may share a site. Every domain in the table must also pass faviconHost, or its rows
// could never give an icon.
TEST(FaviconDomain, KeywordTableHas149KeywordsFor120Sites) {
    std::set<std::string_view> keywords;
    std::set<std::string_view> domains;
    for (const FaviconKeyword& row : faviconKeywordTable()) {
        keywords.insert(row.keyword);
        domains.insert(row.domain);
        EXPECT_TRUE(faviconHost(row.domain)) << row.domain;
    }
    EXPECT_EQ(faviconKeywordTable().size(), 149u);
    EXPECT_EQ(keywords.size(), 149u);
    EXPECT_EQ(domains.size(), 120u);
}

TEST(FaviconDomain, DomainOfAnItemName) {
    // Looks the expected domain up in the table, so the cases below name a keyword and need no
    // change when its site does.
    const auto of = [](std::string_view keyword) {
        for (const FaviconKeyword& row : faviconKeywordTable()) {
            if (row.keyword == keyword) {
                return std::optional<std::string>(row.domain);
            }
        }
        // Spelled out because both returns must have the same type for the lambda's return type to
        // be deduced.
        return std::optional<std::string>();
    };
    struct Case {
        const char* name;
        std::optional<std::string> domain;
    };
    // Keywords match whole words at the start of the name, ignoring case, so "Chasebank" finds
    // nothing. The longer keyword wins: "Uber Eats Pass" goes to "uber eats", not "uber". Leading
    // spaces prevent a keyword match but not the use of a first word that is itself a domain.
    const Case cases[] = {
        {"Chase", of("chase")},
        {"CHASE", of("chase")},
        {"Chase Sapphire Reserve", of("chase")},
        {"Chasebank", std::nullopt},
        {"Uber Eats", of("uber eats")},
        {"Uber Eats Pass", of("uber eats")},
        {"Uber One", of("uber")},
        {"YouTube TV Family", of("youtube tv")},
        {"  Chase", std::nullopt},
        {"  example.com rent", "example.com"},
        {"Example.org", "example.org"},
        {"My example.org", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(faviconDomain(c.name), c.domain);
    }
}

TEST(FaviconDomain, OnlyValidHostNamesPass) {
    struct Case {
        const char* domain;
        std::optional<std::string> host;
    };
    // A label may have up to 63 characters and a host 253. Three labels with their dots take 192,
    // and 57 more plus ".com" make exactly 253.
    const std::string longLabel(63, 'a');
    const std::string tooLongLabel(64, 'a');
    const std::string longHost = longLabel + "." + longLabel + "." + longLabel + "." +
                                 std::string(57, 'b') + ".com"; // 253 characters
    // Accepted names come back in lower case, with non-ASCII labels in their xn-- form. A single
    // label, an empty label or a trailing dot is refused.
    const Case cases[] = {
        {"netflix.com", "netflix.com"},
        {"Netflix.COM", "netflix.com"},
        {"t-mobile.com", "t-mobile.com"},
        {"53.com", "53.com"},
        {"bücher.de", "xn--bcher-kva.de"},
        {"../../x.y", std::nullopt},
        {"a&b.com", std::nullopt},
        {"a#b.com", std::nullopt},
        {"x/y.com", std::nullopt},
        {"x\\y.com", std::nullopt},
        {"a b.com", std::nullopt},
        {"a?b=c.com", std::nullopt},
        {"a%2fb.com", std::nullopt},
        {"example.com.", std::nullopt},
        {".example.com", std::nullopt},
        {"a..b", std::nullopt},
        {"-a.com", std::nullopt},
        {"a-.com", std::nullopt},
        {"localhost", std::nullopt},
        {"x\n.com", std::nullopt},
        {"", std::nullopt},
        {"xn--zz.com", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.domain);
        EXPECT_EQ(faviconHost(c.domain), c.host);
    }
    EXPECT_EQ(faviconHost(longHost), longHost);
    // One more letter makes 254 characters while every label stays within its limit, so only the
    // total length can refuse it.
    EXPECT_EQ(faviconHost(longHost + "c"), std::nullopt);
    EXPECT_EQ(faviconHost(tooLongLabel + ".com"), std::nullopt);
}

// The host is inserted unchanged, in the form that faviconHost returns.
TEST(FaviconDomain, RequestAddressAndFileName) {
    EXPECT_EQ(faviconRequestUrl("https://icons.example/s2", "netflix.com", 64),
              "https://icons.example/s2?domain=netflix.com&sz=64");
    EXPECT_EQ(faviconRequestUrl("https://icons.example/s2", "xn--bcher-kva.de", 64),
              "https://icons.example/s2?domain=xn--bcher-kva.de&sz=64");
    EXPECT_EQ(faviconFileName("netflix.com"), "netflix.com.png");
}

} // namespace
} // namespace tallyfern
