/*
 * Finds the web domain that belongs to an item's name and turns a domain into a host name fit for
 * an icon request. faviconDomain() looks the name up in a fixed keyword table, first as a whole
 * and then by its beginning, and falls back to a first word that contains a dot. Its result is not
 * checked as a host; faviconHost() does that, converting international names to ASCII and testing
 * each label. The host it returns is what the request address and the file name are built from.
 * The two lookup structures are built from the table on first use and kept afterwards.
 */
#include "Tallyfern/components/logic/FaviconDomain.h"

#include "Model/Records/UnicodeText.h"
#include "Quotes/PercentEncoding.h"

#include <unicode/uidna.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace tallyfern {
namespace {

// Keywords must be in lower case, because they are compared with the lower-cased item name. The
// order of rows does not affect matching as long as each keyword appears once: whole names are
// looked up by hash, and beginnings are tried by length.
constexpr FaviconKeyword kKeywords[] = {
    {"chase", "chase.com"},
    {"us bank", "usbank.com"},
    {"wells fargo", "wellsfargo.com"},
    {"bank of america", "bankofamerica.com"},
    {"citi", "citi.com"},
    {"citibank", "citi.com"},
    {"capital one", "capitalone.com"},
    {"td bank", "td.com"},
    {"pnc", "pnc.com"},
    {"truist", "truist.com"},
    {"ally", "ally.com"},
    {"discover", "discover.com"},
    {"sofi", "sofi.com"},
    {"marcus", "marcus.com"},
    {"goldman sachs", "goldmansachs.com"},
    {"hsbc", "hsbc.com"},
    {"barclays", "barclays.com"},
    {"usaa", "usaa.com"},
    {"navy federal", "navyfederal.org"},
    {"regions", "regions.com"},
    {"fifth third", "53.com"},
    {"huntington", "huntington.com"},
    {"bmo", "bmo.com"},
    {"citizens", "citizensbank.com"},
    {"m&t bank", "mtb.com"},
    {"key bank", "key.com"},
    {"synchrony", "synchrony.com"},
    {"american express", "americanexpress.com"},
    {"amex", "americanexpress.com"},
    {"navy federal credit union", "navyfederal.org"},
    {"pentagon federal", "penfed.org"},
    {"penfed", "penfed.org"},
    {"schwab", "schwab.com"},
    {"charles schwab", "schwab.com"},
    {"robinhood", "robinhood.com"},
    {"fidelity", "fidelity.com"},
    {"vanguard", "vanguard.com"},
    {"e*trade", "etrade.com"},
    {"etrade", "etrade.com"},
    {"td ameritrade", "tdameritrade.com"},
    {"merrill", "merrilledge.com"},
    {"merrill lynch", "merrilledge.com"},
    {"morgan stanley", "morganstanley.com"},
    {"interactive brokers", "interactivebrokers.com"},
    {"webull", "webull.com"},
    {"betterment", "betterment.com"},
    {"wealthfront", "wealthfront.com"},
    {"coinbase", "coinbase.com"},
    {"kraken", "kraken.com"},
    {"edward jones", "edwardjones.com"},
    {"t. rowe price", "troweprice.com"},
    {"netflix", "netflix.com"},
    {"spotify", "spotify.com"},
    {"hulu", "hulu.com"},
    {"disney+", "disneyplus.com"},
    {"disney plus", "disneyplus.com"},
    {"paramount+", "paramountplus.com"},
    {"paramount plus", "paramountplus.com"},
    {"paramount", "paramountplus.com"},
    {"apple tv+", "tv.apple.com"},
    {"apple tv", "tv.apple.com"},
    {"apple music", "music.apple.com"},
    {"apple one", "apple.com"},
    {"youtube", "youtube.com"},
    {"youtube tv", "tv.youtube.com"},
    {"youtube premium", "youtube.com"},
    {"youtube music", "music.youtube.com"},
    {"hbo max", "max.com"},
    {"hbo", "max.com"},
    {"max", "max.com"},
    {"peacock", "peacocktv.com"},
    {"amazon prime", "amazon.com"},
    {"amazon", "amazon.com"},
    {"prime video", "primevideo.com"},
    {"cbs", "cbs.com"},
    {"showtime", "sho.com"},
    {"starz", "starz.com"},
    {"crunchyroll", "crunchyroll.com"},
    {"tubi", "tubitv.com"},
    {"pluto tv", "pluto.tv"},
    {"espn", "espn.com"},
    {"espn+", "plus.espn.com"},
    {"sling", "sling.com"},
    {"sling tv", "sling.com"},
    {"fubo", "fubo.tv"},
    {"dazn", "dazn.com"},
    {"audible", "audible.com"},
    {"tidal", "tidal.com"},
    {"pandora", "pandora.com"},
    {"sirius", "siriusxm.com"},
    {"siriusxm", "siriusxm.com"},
    {"twitch", "twitch.tv"},
    {"adobe", "adobe.com"},
    {"microsoft", "microsoft.com"},
    {"microsoft 365", "microsoft.com"},
    {"office 365", "microsoft.com"},
    {"google one", "one.google.com"},
    {"google", "google.com"},
    {"dropbox", "dropbox.com"},
    {"icloud", "icloud.com"},
    {"icloud+", "icloud.com"},
    {"1password", "1password.com"},
    {"lastpass", "lastpass.com"},
    {"notion", "notion.so"},
    {"slack", "slack.com"},
    {"zoom", "zoom.us"},
    {"chatgpt", "openai.com"},
    {"openai", "openai.com"},
    {"claude", "claude.ai"},
    {"peloton", "onepeloton.com"},
    {"planet fitness", "planetfitness.com"},
    {"anytime fitness", "anytimefitness.com"},
    {"orangetheory", "orangetheory.com"},
    {"geico", "geico.com"},
    {"progressive", "progressive.com"},
    {"state farm", "statefarm.com"},
    {"allstate", "allstate.com"},
    {"liberty mutual", "libertymutual.com"},
    {"at&t", "att.com"},
    {"att", "att.com"},
    {"verizon", "verizon.com"},
    {"t-mobile", "t-mobile.com"},
    {"tmobile", "t-mobile.com"},
    {"comcast", "xfinity.com"},
    {"xfinity", "xfinity.com"},
    {"spectrum", "spectrum.com"},
    {"cox", "cox.com"},
    {"mint mobile", "mintmobile.com"},
    {"doordash", "doordash.com"},
    {"uber eats", "ubereats.com"},
    {"uber", "uber.com"},
    {"grubhub", "grubhub.com"},
    {"instacart", "instacart.com"},
    {"costco", "costco.com"},
    {"walmart", "walmart.com"},
    {"walmart+", "walmart.com"},
    {"sam's club", "samsclub.com"},
    {"target", "target.com"},
    {"xbox", "xbox.com"},
    {"xbox game pass", "xbox.com"},
    {"playstation", "playstation.com"},
    {"ps plus", "playstation.com"},
    {"playstation plus", "playstation.com"},
    {"nintendo", "nintendo.com"},
    {"nintendo switch online", "nintendo.com"},
    {"paypal", "paypal.com"},
    {"venmo", "venmo.com"},
    {"cash app", "cash.app"},
    {"zelle", "zellepay.com"},
};

const std::unordered_map<std::string_view, std::string_view>& keywordLookup() {
    static const auto lookup = [] {
        std::unordered_map<std::string_view, std::string_view> map;
        for (const FaviconKeyword& row : kKeywords) {
            // emplace() keeps the entry already present, so if a keyword appeared twice the
            // earlier row would win. The views refer to the table's own text, which lives as long
            // as the program.
            map.emplace(row.keyword, row.domain);
        }
        return map;
    }();
    return lookup;
}

// Keywords are tried longest first, so "uber eats pass" takes "uber eats", not "uber".
const std::vector<FaviconKeyword>& keywordsLongestFirst() {
    static const auto sorted = [] {
        std::vector<FaviconKeyword> rows(std::begin(kKeywords), std::end(kKeywords));
        // Keywords of equal length keep their table order. That order cannot change a result,
        // since two different keywords of one length cannot both begin the same name.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return a.keyword.size() > b.keyword.size();
        });
        return rows;
    }();
    return sorted;
}

// The DNS limits in characters: 253 for a whole name written with its dots, 63 for one label
// between dots.
constexpr std::size_t kMaxHostLength = 253;
constexpr std::size_t kMaxLabelLength = 63;

// Converts a UTF-8 domain to its ASCII form under UTS #46, giving nothing when ICU reports a
// problem. Non-transitional processing keeps letters such as "ß" distinct instead of mapping them
// to "ss", so "faß.de" becomes "xn--fa-hia.de". The size is narrowed to int32_t for ICU, so the
// caller has to bound the input first, as faviconHost() does.
std::optional<std::string> idnaToAscii(std::string_view domain) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UIDNA, decltype(&uidna_close)> idna(
        uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI, &status), &uidna_close);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // The buffer has room for 317 bytes, more than a valid host needs. A longer result makes ICU
    // set an overflow error, which ends in no value, so the text is never cut short.
    std::string ascii(kMaxHostLength + 64, '\0');
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length =
        uidna_nameToASCII_UTF8(idna.get(), domain.data(), static_cast<int32_t>(domain.size()),
                               ascii.data(), static_cast<int32_t>(ascii.size()), &info, &status);
    // Both must be tested: ICU reports malformed labels in info.errors while status can still say
    // success.
    if (U_FAILURE(status) || info.errors != 0 || length < 0) {
        return std::nullopt;
    }
    ascii.resize(static_cast<std::size_t>(length));
    return ascii;
}

bool isHostLabel(std::string_view label) {
    if (label.empty() || label.size() > kMaxLabelLength || label.front() == '-' ||
        label.back() == '-') {
        return false;
    }
    // Capital letters are refused too, which loses nothing here because the ICU conversion has
    // already lower-cased the name. An underscore, colon or slash fails, so a port or path cannot
    // pass as part of a host.
    return std::all_of(label.begin(), label.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

} // namespace

std::span<const FaviconKeyword> faviconKeywordTable() {
    return kKeywords;
}

std::optional<std::string> faviconDomain(std::string_view itemName) {
    const std::string lower = unicode_text::lowercased(itemName);
    const auto& lookup = keywordLookup();
    // Needed besides the loop below, which accepts only names longer than the keyword.
    if (const auto exact = lookup.find(lower); exact != lookup.end()) {
        return std::string(exact->second);
    }
    for (const FaviconKeyword& row : keywordsLongestFirst()) {
        // The keyword must end at a word boundary: for a four-letter keyword, the character at
        // index 4 has to be a space. A longer word that merely starts with the keyword does not
        // match. The size test comes first, so the index is always inside the name.
        if (lower.size() > row.keyword.size() && lower.starts_with(row.keyword) &&
            lower[row.keyword.size()] == ' ') {
            return std::string(row.domain);
        }
    }
    const std::size_t begin = lower.find_first_not_of(' ');
    if (begin == std::string::npos) {
        return std::nullopt;
    }
    // When no space follows, find() gives npos; npos - begin is still at least the remaining
    // length, and substr() stops at the end. "shop.example.com yearly" gives "shop.example.com",
    // and a single word is taken whole.
    const std::string firstWord = lower.substr(begin, lower.find(' ', begin) - begin);
    if (firstWord.find('.') != std::string::npos) {
        return firstWord;
    }
    return std::nullopt;
}

std::optional<std::string> faviconHost(std::string_view domain) {
    // An early bound of 1012 bytes, four UTF-8 bytes for each of 253 characters, so that overlong
    // input never reaches ICU. The exact limit can be applied only to the ASCII form below.
    if (domain.empty() || domain.size() > 4 * kMaxHostLength) {
        return std::nullopt;
    }
    const auto ascii = idnaToAscii(domain);
    // At least one dot is required, so a single-label name such as "localhost" gives nothing.
    if (!ascii || ascii->size() > kMaxHostLength || ascii->find('.') == std::string::npos) {
        return std::nullopt;
    }
    std::string_view rest = *ascii;
    while (true) {
        const std::size_t dot = rest.find('.');
        // For the last label dot is npos, and substr() takes all that is left. "example.com" is
        // tested as "example", then "com"; an empty label, as in "a..com" or after a trailing dot,
        // is refused.
        if (!isHostLabel(rest.substr(0, dot))) {
            return std::nullopt;
        }
        if (dot == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(dot + 1);
    }
    return ascii;
}

// Adds the "?" itself, so the service address has to come without a query. The host and size go
// through encodedQuery() rather than being joined by hand.
std::string faviconRequestUrl(std::string_view serviceAddress, std::string_view host, int size) {
    return std::string(serviceAddress) + "?" +
           encodedQuery({{"domain", std::string(host)}, {"sz", std::to_string(size)}});
}

// The host goes into the name unchanged, so it should be one that faviconHost() returned: that
// holds only lower-case letters, digits, hyphens and dots, and so no path separator.
std::string faviconFileName(std::string_view host) {
    return std::string(host) + ".png";
}

} // namespace tallyfern
