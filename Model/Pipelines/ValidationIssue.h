#pragma once

// The report of a malformed query: a dotted lower-case code
// ("itempipeline.range.requiresAggregate") and an English sentence. Queries return lists of these;
// they are never thrown. A query that carries another query reports the inner one's issues prefixed
// with the field that holds it.

#include "Platform/Hashing.h"

#include <functional>
#include <ostream>
#include <string>

namespace tallyfern {

struct ValidationIssue {
    std::string code;
    std::string message;

    // code "p.<code>", message "p: <message>".
    [[nodiscard]] ValidationIssue prefixed(const std::string& prefix) const {
        return {prefix + "." + code, prefix + ": " + message};
    }

    friend bool operator==(const ValidationIssue&, const ValidationIssue&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const ValidationIssue& issue) {
    return out << issue.code << " (" << issue.message << ")";
}

} // namespace tallyfern

template <> struct std::hash<tallyfern::ValidationIssue> {
    std::size_t operator()(const tallyfern::ValidationIssue& issue) const noexcept {
        return tallyfern::hashValues(issue.code, issue.message);
    }
};
