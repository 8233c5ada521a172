#pragma once

// A group key read back as a value of the grouping column: `value` with a value, or `null` for
// the "nil" key of rows that had none. The dashboard widgets turn the allocations of a query
// grouped by subtype back into subtypes with it.
//
// V is any type with a raw text: RawValueText<V> gives its text and reads one back. Equality:
// both null, or both values and equal. Hashing: the case (value 0, null 1), then the value.

#include "Model/Pipelines/Bucket.h"
#include "Model/Records/ItemSubtype.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

template <class V> struct RawValueText;

template <> struct RawValueText<ItemSubtype> {
    static std::string_view text(ItemSubtype value) { return code(value); }
    static std::optional<ItemSubtype> fromText(std::string_view text) {
        return itemSubtypeFromCode(text);
    }
};

template <> struct RawValueText<ItemType> {
    static std::string_view text(ItemType value) { return code(value); }
    static std::optional<ItemType> fromText(std::string_view text) {
        return itemTypeFromCode(text);
    }
};

template <class V> class ColumnKey {
public:
    [[nodiscard]] static ColumnKey value(V value) { return ColumnKey(value); }
    [[nodiscard]] static ColumnKey null() { return ColumnKey(std::nullopt); }

    // "nil" is null; a raw text of V is that value; any other text is no key.
    [[nodiscard]] static std::optional<ColumnKey> fromText(std::string_view text) {
        if (text == BucketKey::kNull) {
            return null();
        }
        if (const auto parsed = RawValueText<V>::fromText(text)) {
            return value(*parsed);
        }
        return std::nullopt;
    }

    // Exactly one text, read as by fromText; none or several texts are no key.
    [[nodiscard]] static std::optional<ColumnKey> fromKeys(const std::vector<std::string>& keys) {
        if (keys.size() != 1) {
            return std::nullopt;
        }
        return fromText(keys.front());
    }

    [[nodiscard]] bool isNull() const { return !m_value.has_value(); }
    // The value; absent for null.
    [[nodiscard]] const std::optional<V>& asValue() const { return m_value; }
    // "nil" or the value's raw text.
    [[nodiscard]] std::string text() const {
        return m_value ? std::string(RawValueText<V>::text(*m_value))
                       : std::string(BucketKey::kNull);
    }

    friend bool operator==(const ColumnKey&, const ColumnKey&) = default;

private:
    explicit ColumnKey(std::optional<V> value) : m_value(value) {}
    std::optional<V> m_value;
};

// The allocation's keys read as a key of V (Allocation::columnKey(as:)).
template <class V>
[[nodiscard]] std::optional<ColumnKey<V>> columnKey(const Allocation& allocation) {
    return ColumnKey<V>::fromKeys(allocation.keys);
}

} // namespace tallyfern

template <class V> struct std::hash<tallyfern::ColumnKey<V>> {
    std::size_t operator()(const tallyfern::ColumnKey<V>& key) const noexcept {
        std::size_t seed = key.isNull() ? 1 : 0;
        if (const auto& value = key.asValue()) {
            tallyfern::hashCombine(seed, std::hash<V>{}(*value));
        }
        return seed;
    }
};
