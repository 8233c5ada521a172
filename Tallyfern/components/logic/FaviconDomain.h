#pragma once

// Which web site an item's name refers to, and how that site's name may be used: the keyword
// table of institutions, the host check that every domain passes before it becomes part of a
// request address or a cache file name, and the request address itself.
//
// A domain comes from a user's text, so it is never trusted: faviconHost() turns it into the
// ASCII form of a host name (IDNA), accepts only letters, digits and hyphens in each label, at
// most 253 characters and at least one dot, and refuses everything else ("../../x.y", "a&b.com",
// "x/y.com"). Only its answer is put, percent-encoded, into the query and used as the file name.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tallyfern {

struct FaviconKeyword {
    std::string_view keyword; // lower case
    std::string_view domain;
};

// Every row of the keyword table, in table order.
[[nodiscard]] std::span<const FaviconKeyword> faviconKeywordTable();

// The web domain an item's name refers to: an exact keyword, a keyword followed by a space at the
// start of the name, or the name's first word when it contains a dot. Case-insensitive; nothing
// is trimmed. The answer is not yet checked (see faviconHost).
[[nodiscard]] std::optional<std::string> faviconDomain(std::string_view itemName);

// The checked, lower-case ASCII host name of a domain, or nothing when it is no valid host name.
[[nodiscard]] std::optional<std::string> faviconHost(std::string_view domain);

// The service's address with the query "domain" (the host, percent-encoded) and "sz".
[[nodiscard]] std::string faviconRequestUrl(std::string_view serviceAddress, std::string_view host,
                                            int size);

// The cache file of a checked host: the host followed by ".png".
[[nodiscard]] std::string faviconFileName(std::string_view host);

} // namespace tallyfern
