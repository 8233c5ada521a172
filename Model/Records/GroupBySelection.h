#pragma once

// One grouping criterion of a folder: a single tag (by id) or every tag of one kind.
//
// Stored form: a keyed record holding only "t" (the tag id) for a tag or only "c" (the tag kind in
// its stored form, which also reads the legacy plain-text kinds) for a kind. Reading takes "t"
// when it is present and not null, else "c"; with neither it fails with "Expected 't' or 'c' key".
// Errors inside either value pass out unchanged.
// Equal when the same case with equal payloads; hashing feeds the case, then the payload.

#include "Model/Records/TagKind.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace tallyfern {

class GroupBySelection {
public:
    enum class Case : std::uint8_t { tag, kind };

    [[nodiscard]] static GroupBySelection tag(std::string tagId) {
        return GroupBySelection(std::move(tagId));
    }
    [[nodiscard]] static GroupBySelection kind(TagKind tagKind) {
        return GroupBySelection(tagKind);
    }

    [[nodiscard]] Case selectionCase() const {
        return std::holds_alternative<std::string>(m_value) ? Case::tag : Case::kind;
    }
    // The tag id of a tag selection; absent for a kind.
    [[nodiscard]] std::optional<std::string> tagId() const;
    // The kind of a kind selection; absent for a tag.
    [[nodiscard]] std::optional<TagKind> tagKind() const;

    void encode(KeyedEncoder& encoder) const;
    static GroupBySelection decode(const KeyedDecoder& decoder);

    friend bool operator==(const GroupBySelection&, const GroupBySelection&) = default;

private:
    explicit GroupBySelection(std::string tagId) : m_value(std::move(tagId)) {}
    explicit GroupBySelection(TagKind tagKind) : m_value(tagKind) {}

    std::variant<std::string, TagKind> m_value;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::GroupBySelection> {
    std::size_t operator()(const tallyfern::GroupBySelection& selection) const noexcept;
};
