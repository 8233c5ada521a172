#pragma once

// The format-neutral value tree between records and their stored bytes. Records encode into it
// (KeyedEncoder), the binary property-list and JSON codecs write and read it, and records decode
// from it (KeyedDecoder), so one encode/decode pair serves both formats.
//
// Policies:
// - Dictionaries keep the order in which keys were written; keys are unique (writing a key again
//   replaces its value in place). The JSON writer sorts keys; the property-list writer keeps order.
//   Large dictionaries keep a hash index beside their entries, so lookups and inserts stay O(1).
//   Two dictionaries are equal when they hold the same keys with equal values, in any order.
// - Strings, data, arrays and dictionaries live in shared heap storage: copying a Value is cheap
//   and shares its contents, so a string a file references many times is held once, and encoders
//   may keep writing into a nested container while its parent grows.
//   Trees are built once by one encoder or reader and are read-only afterwards.
// - Integers span int64 and uint64 (property lists store up to 16-byte integers).
// - A real read from JSON keeps its exact source text, so decimals never pass through a double.

#include "Platform/Decimal.h"
#include "Platform/Instant.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyfern {

using Bytes = std::vector<std::uint8_t>;

class Value {
public:
    enum class Kind { null, boolean, integer, real, string, data, date, array, dictionary };
    using Array = std::vector<Value>;
    struct Entry;
    class Dictionary;

    Value() = default; // null
    static Value null() { return Value(); }
    static Value boolean(bool value);
    static Value integer(std::int64_t value);
    static Value unsignedInteger(std::uint64_t value);
    static Value real(double value);
    // A number with an exact decimal text: JSON writes the text, property lists the nearest double.
    static Value number(const Decimal& value);
    // A real whose exact source text is kept (used by the JSON reader).
    static Value realWithText(double value, std::string text);
    static Value string(std::string value);
    static Value data(Bytes value);
    static Value date(Instant value);
    static Value array();
    static Value dictionary();

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] bool isNull() const { return m_kind == Kind::null; }
    [[nodiscard]] bool isNumber() const { return m_kind == Kind::integer || m_kind == Kind::real; }

    // Accessors return nothing when the kind differs.
    [[nodiscard]] std::optional<bool> asBool() const;
    // Integers that fit, and reals that are whole numbers in range.
    [[nodiscard]] std::optional<std::int64_t> asInt64() const;
    [[nodiscard]] std::optional<std::uint64_t> asUInt64() const;
    // Any number as a double.
    [[nodiscard]] std::optional<double> asDouble() const;
    // Any number, exactly: integers and texts kept from JSON are exact, other reals through their
    // shortest text.
    [[nodiscard]] std::optional<Decimal> asDecimal() const;
    [[nodiscard]] const std::string* asString() const;
    [[nodiscard]] const Bytes* asData() const;
    [[nodiscard]] std::optional<Instant> asDate() const;
    [[nodiscard]] const Array* asArray() const;
    [[nodiscard]] const Dictionary* asDictionary() const;
    // The exact text of a real read from JSON or made by number(), if any.
    [[nodiscard]] const std::string* numberText() const;
    // Whether an integer is negative (for writers choosing a width).
    [[nodiscard]] bool isNegativeInteger() const;

    // Dictionary lookup; nothing when this is not a dictionary or the key is absent.
    [[nodiscard]] const Value* find(std::string_view key) const;

    // Building (only while the tree is being made).
    Array& mutableArray();                         // turns null into an empty array
    Dictionary& mutableDictionary();               // turns null into an empty dictionary
    Value& set(std::string_view key, Value value); // insert or replace in place; returns the slot
    Value& append(Value value);

    friend bool operator==(const Value& a, const Value& b);

private:
    // Kept small (64 bytes): trees of large documents hold millions of values.
    [[nodiscard]] Bytes* dataStorage() const { return static_cast<Bytes*>(m_storage.get()); }
    [[nodiscard]] std::string* stringStorage() const {
        return static_cast<std::string*>(m_storage.get());
    }
    [[nodiscard]] Array* arrayStorage() const { return static_cast<Array*>(m_storage.get()); }
    [[nodiscard]] Dictionary* dictionaryStorage() const {
        return static_cast<Dictionary*>(m_storage.get());
    }

    Kind m_kind = Kind::null;
    bool m_bool = false;
    bool m_unsigned = false; // integer stored in m_uint
    union {                  // the member that the kind names
        std::int64_t m_int = 0;
        std::uint64_t m_uint;
        double m_real; // reals and dates
    };
    std::string m_text;              // a real's exact number text
    std::shared_ptr<void> m_storage; // string, Bytes, Array or Dictionary, by kind
};

struct Value::Entry {
    std::string key;
    Value value;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// Entries in the order their keys were first written, with unique keys. Reads like a read-only
// vector of entries; every insert goes through set() (push_back and emplace_back are set() too), so
// the keys stay unique and the index stays true.
class Value::Dictionary {
public:
    using value_type = Entry;
    using const_iterator = std::vector<Entry>::const_iterator;
    using iterator = const_iterator;
    using size_type = std::size_t;

    Dictionary() = default;

    [[nodiscard]] std::size_t size() const { return m_entries.size(); }
    [[nodiscard]] bool empty() const { return m_entries.empty(); }
    [[nodiscard]] const_iterator begin() const { return m_entries.begin(); }
    [[nodiscard]] const_iterator end() const { return m_entries.end(); }
    [[nodiscard]] const Entry& operator[](std::size_t index) const { return m_entries[index]; }
    [[nodiscard]] const Entry& at(std::size_t index) const { return m_entries.at(index); }
    [[nodiscard]] const Entry& front() const { return m_entries.front(); }
    [[nodiscard]] const Entry& back() const { return m_entries.back(); }
    void reserve(std::size_t count) { m_entries.reserve(count); }

    [[nodiscard]] const Value* find(std::string_view key) const;
    [[nodiscard]] Value* find(std::string_view key);
    [[nodiscard]] bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Inserts at the end, or replaces the value of an existing key in place; returns the slot.
    // The slot stays valid until the next insert.
    Value& set(std::string_view key, Value value);
    // Inserts at the end unless the key is already present; false (and nothing changed) then.
    bool insertNew(std::string key, Value value);
    Entry& push_back(Entry entry);
    Entry& emplace_back(std::string key, Value value);

    // Same keys with equal values, in any order.
    friend bool operator==(const Dictionary& a, const Dictionary& b);

private:
    [[nodiscard]] std::optional<std::size_t> indexOf(std::string_view key) const;
    void addToIndex(std::size_t entryIndex);
    void appendEntry(std::string key, Value value);
    void rebuildIndex(std::size_t slotCount);

    std::vector<Entry> m_entries;
    // Open addressing over entry positions + 1 (0 is an empty slot); made once the dictionary
    // outgrows a linear scan. Keys come from files and web answers, so slots are chosen by a hash
    // keyed at random per process: no input can make its keys collide.
    std::vector<std::uint32_t> m_index;
};

} // namespace tallyfern
