#pragma once

// What a tag classifies: a category of one item subtype, a label of one item subtype, or people
// (the owner tags, usable on any item). Category and people tags are exclusive on an item (giving
// one removes the item's other tags of exactly the same kind); labels accumulate.
//
// Stored form: a keyed record {"k": "c"|"t"|"p", "s": subtype code}; "s" is absent for people.
// Older documents hold a plain text (a legacy kind name) instead, which reading maps through
// fromLegacyString. A keyed record whose "k" is unknown reads as the expense category; a category
// or label without a readable "s" fails.

#include "Model/Records/ItemSubtype.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tallyfern {

class TagKind {
public:
    enum class Case : std::uint8_t { category, label, people };

    [[nodiscard]] static TagKind category(ItemSubtype subtype) {
        return TagKind(Case::category, subtype);
    }
    [[nodiscard]] static TagKind label(ItemSubtype subtype) {
        return TagKind(Case::label, subtype);
    }
    [[nodiscard]] static TagKind people() { return TagKind(Case::people, std::nullopt); }

    // Lower-cased, "stocks" is the stock category; every other text the expense category.
    [[nodiscard]] static TagKind fromLegacyString(std::string_view text);

    [[nodiscard]] Case kindCase() const { return m_case; }
    [[nodiscard]] bool isCategory() const { return m_case == Case::category; }
    [[nodiscard]] bool isLabel() const { return m_case == Case::label; }
    [[nodiscard]] bool isPeople() const { return m_case == Case::people; }
    // Categories and people; labels are never grouped.
    [[nodiscard]] bool isGroupable() const { return m_case != Case::label; }
    // The subtype of a category or label; absent for people.
    [[nodiscard]] std::optional<ItemSubtype> subtype() const { return m_subtype; }
    // People apply to every item, a category or label only to items of its subtype.
    [[nodiscard]] bool appliesTo(ItemSubtype itemSubtype) const;
    // "Owner" for people, else the subtype's display name.
    [[nodiscard]] std::string_view displayName() const;
    // Expense categories 0, expense labels 1, investment categories 2 and labels 3, other
    // categories 4 and labels 5, people 10.
    [[nodiscard]] int sectionOrder() const;

    void encode(Encoder& encoder) const;
    static TagKind decode(const Decoder& decoder);

    friend bool operator==(const TagKind&, const TagKind&) = default;

private:
    TagKind(Case kindCase, std::optional<ItemSubtype> subtype)
        : m_case(kindCase), m_subtype(subtype) {}

    Case m_case;
    std::optional<ItemSubtype> m_subtype;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::TagKind> {
    std::size_t operator()(const tallyfern::TagKind& kind) const noexcept;
};
