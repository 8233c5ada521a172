/*
 * Implements a tagged value that holds a scalar, string, byte buffer, date, array or dictionary,
 * along with the insertion-ordered dictionary it nests. Factory functions set the kind and fill
 * the field or shared storage belonging to it; the readers check that kind first and return an
 * empty result on a mismatch. Reals may also carry their decimal text, which then takes precedence
 * over the double in integer and decimal reads. Dictionary entries sit in a sequence that is
 * scanned while small and looked up through a hash table of positions once it grows. Writers turn
 * a value of another kind into the container they need.
 */
#include "Platform/Coding/Value.h"

#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/KeyedHash.h"

#include <bit>
#include <cmath>
#include <limits>

namespace tallyfern {

namespace {

// Below this many entries a linear scan beats hashing.
constexpr std::size_t kIndexThreshold = 16;

std::size_t hashKey(std::string_view key) {
    return static_cast<std::size_t>(keyedHash(key));
}

// 2^63 as a double: the first value outside int64 (and 2^64 the first outside uint64).
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

// The finiteness test matters for infinity, which truncates to itself and would otherwise pass as
// whole.
bool isWhole(double value) {
    return std::isfinite(value) && std::trunc(value) == value;
}

} // namespace

// MARK: Dictionary

std::optional<std::size_t> Value::Dictionary::indexOf(std::string_view key) const {
    // An empty table means no index has been built yet, so the entries are compared one by one.
    if (m_index.empty()) {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].key == key) {
                return i;
            }
        }
        return std::nullopt;
    }
    // The slot count is a power of two, so masking replaces a modulo. With 64 slots the mask is
    // 63: hash 130 starts at slot 2, and a probe leaving slot 63 wraps to slot 0.
    const std::size_t mask = m_index.size() - 1;
    for (std::size_t slot = hashKey(key) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t stored = m_index[slot];
        // Zero marks a free slot, and reaching one proves the key absent. The loop has no other
        // exit for a missing key, so it relies on the table never filling up.
        if (stored == 0) {
            return std::nullopt;
        }
        if (m_entries[stored - 1].key == key) {
            return stored - 1;
        }
    }
}

// Claims the first free slot on the key's probe path. It does not look for an equal key, so the
// caller must already know the key is new.
void Value::Dictionary::addToIndex(std::size_t entryIndex) {
    const std::size_t mask = m_index.size() - 1;
    std::size_t slot = hashKey(m_entries[entryIndex].key) & mask;
    while (m_index[slot] != 0) {
        slot = (slot + 1) & mask;
    }
    // Positions are stored plus one to keep zero free as the empty marker: entry 0 is stored as 1.
    m_index[slot] = static_cast<std::uint32_t>(entryIndex + 1);
}

// Slot positions depend on the table size, so a resize has to place every entry again. The slot
// count must be a power of two.
void Value::Dictionary::rebuildIndex(std::size_t slotCount) {
    m_index.assign(slotCount, 0);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        addToIndex(i);
    }
}

const Value* Value::Dictionary::find(std::string_view key) const {
    const auto index = indexOf(key);
    return index ? &m_entries[*index].value : nullptr;
}

Value* Value::Dictionary::find(std::string_view key) {
    const auto index = indexOf(key);
    return index ? &m_entries[*index].value : nullptr;
}

Value& Value::Dictionary::set(std::string_view key, Value value) {
    return emplace_back(std::string(key), std::move(value)).value;
}

Value::Entry& Value::Dictionary::push_back(Entry entry) {
    return emplace_back(std::move(entry.key), std::move(entry.value));
}

// Replacing a value keeps the entry's original position, so order reflects when a key was first
// added. The size limit applies only to new keys.
Value::Entry& Value::Dictionary::emplace_back(std::string key, Value value) {
    if (const auto existing = indexOf(key)) {
        Entry& entry = m_entries[*existing];
        entry.value = std::move(value);
        return entry;
    }
    appendEntry(std::move(key), std::move(value));
    return m_entries.back();
}

// Unlike emplace_back, the first value wins: a duplicate key leaves the dictionary untouched and
// returns false.
bool Value::Dictionary::insertNew(std::string key, Value value) {
    if (indexOf(key)) {
        return false;
    }
    appendEntry(std::move(key), std::move(value));
    return true;
}

// Callers must have checked that the key is absent, because uniqueness is not tested again here.
void Value::Dictionary::appendEntry(std::string key, Value value) {
    // The index stores position plus one in 32 bits, so the entry count has to stay within that
    // range. Throwing before the push leaves the dictionary unchanged.
    if (m_entries.size() >= std::numeric_limits<std::uint32_t>::max() - 1) {
        throw EncodingError(CodingPath{}, "Too many keys in one dictionary.");
    }
    m_entries.push_back(Entry{std::move(key), std::move(value)});
    const std::size_t count = m_entries.size();
    if (count >= kIndexThreshold) {
        // Keep the table at most half full.
        if (m_index.size() < 2 * count) {
            // The 16th entry builds the first table with 64 slots. That lasts through 32 entries;
            // the 33rd needs 66, so the table grows to bit_ceil(132) = 256. The rebuild already
            // includes the entry just pushed.
            rebuildIndex(std::bit_ceil(4 * count));
        } else {
            addToIndex(count - 1);
        }
    }
}

// Order is ignored. Since keys are unique within a dictionary, equal sizes plus a match in b for
// each key of a are enough to prove equality.
bool operator==(const Value::Dictionary& a, const Value::Dictionary& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (const auto& entry : a) {
        const Value* other = b.find(entry.key);
        if (!other || !(*other == entry.value)) {
            return false;
        }
    }
    return true;
}

// MARK: Making values

Value Value::boolean(bool value) {
    Value result;
    result.m_kind = Kind::boolean;
    result.m_bool = value;
    return result;
}

Value Value::integer(std::int64_t value) {
    Value result;
    result.m_kind = Kind::integer;
    result.m_int = value;
    return result;
}

Value Value::unsignedInteger(std::uint64_t value) {
    // Values that fit int64 are stored as signed, so the unsigned flag always means above 2^63 -
    // 1. This gives each integer one representation: 5 from either factory compares equal.
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return integer(static_cast<std::int64_t>(value));
    }
    Value result;
    result.m_kind = Kind::integer;
    result.m_unsigned = true;
    result.m_uint = value;
    return result;
}

Value Value::real(double value) {
    Value result;
    result.m_kind = Kind::real;
    result.m_real = value;
    return result;
}

// Keeps the decimal's text beside the nearest double, so digits the double cannot hold survive.
Value Value::number(const Decimal& value) {
    if (value.isNaN()) {
        throw EncodingError(CodingPath{}, "Cannot encode a NaN decimal.");
    }
    return realWithText(value.toDouble(), value.toString());
}

// The caller must pass a text and double that describe the same number, as they are not checked
// against each other. An empty text gives a plain real.
Value Value::realWithText(double value, std::string text) {
    Value result = real(value);
    result.m_text = std::move(text);
    return result;
}

Value Value::string(std::string value) {
    Value result;
    result.m_kind = Kind::string;
    result.m_storage = std::make_shared<std::string>(std::move(value));
    return result;
}

Value Value::data(Bytes value) {
    Value result;
    result.m_kind = Kind::data;
    result.m_storage = std::make_shared<Bytes>(std::move(value));
    return result;
}

Value Value::date(Instant value) {
    Value result;
    result.m_kind = Kind::date;
    // Dates share the double field with reals; only the kind tells them apart, so asDouble returns
    // nothing for a date.
    result.m_real = value.secondsSinceReferenceDate;
    return result;
}

Value Value::array() {
    Value result;
    result.m_kind = Kind::array;
    result.m_storage = std::make_shared<Array>();
    return result;
}

Value Value::dictionary() {
    Value result;
    result.m_kind = Kind::dictionary;
    result.m_storage = std::make_shared<Dictionary>();
    return result;
}

// MARK: Reading values

std::optional<bool> Value::asBool() const {
    if (m_kind != Kind::boolean) {
        return std::nullopt;
    }
    return m_bool;
}

std::optional<std::int64_t> Value::asInt64() const {
    if (m_kind == Kind::integer) {
        // The flag is set only for values above the int64 range, so no conversion is possible.
        if (m_unsigned) {
            return std::nullopt;
        }
        return m_int;
    }
    if (m_kind == Kind::real) {
        // For the text 9007199254740993 the double holds 9007199254740992, so converting the
        // double would be off by one. Text that does not parse yields nothing rather than falling
        // back to the double.
        if (!m_text.empty()) {
            // The exact text decides, not the double it rounds to.
            const auto exact = Decimal::parseScientific(m_text);
            if (!exact || !exact->isInteger()) {
                return std::nullopt;
            }
            return exact->toInt64();
        }
        // The lower bound is inclusive because -2^63 is a valid int64, while 2^63 is not. Casting
        // a double outside the range would be undefined behaviour.
        if (isWhole(m_real) && m_real >= -kTwoTo63 && m_real < kTwoTo63) {
            return static_cast<std::int64_t>(m_real);
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> Value::asUInt64() const {
    if (m_kind == Kind::integer) {
        if (m_unsigned) {
            return m_uint;
        }
        if (m_int < 0) {
            return std::nullopt;
        }
        return static_cast<std::uint64_t>(m_int);
    }
    if (m_kind == Kind::real) {
        if (!m_text.empty()) {
            const auto exact = Decimal::parseScientific(m_text);
            if (!exact || !exact->isInteger() || exact->isNegative()) {
                return std::nullopt;
            }
            // Values up to 2^63 - 1 convert from the exact text, without passing through the
            // double.
            if (const auto small = exact->toInt64()) {
                return static_cast<std::uint64_t>(*small);
            }
            // Above int64: the exact text is an integer, so the double is exact when in range.
            if (m_real >= kTwoTo63 && m_real < kTwoTo64 &&
                Decimal::fromParts(false, static_cast<std::uint64_t>(m_real), 0) == *exact) {
                return static_cast<std::uint64_t>(m_real);
            }
            return std::nullopt;
        }
        if (isWhole(m_real) && m_real >= 0 && m_real < kTwoTo64) {
            return static_cast<std::uint64_t>(m_real);
        }
    }
    return std::nullopt;
}

// May lose precision: integers beyond 2^53 can round, and a real's text is not consulted.
std::optional<double> Value::asDouble() const {
    if (m_kind == Kind::integer) {
        return m_unsigned ? static_cast<double>(m_uint) : static_cast<double>(m_int);
    }
    if (m_kind == Kind::real) {
        return m_real;
    }
    return std::nullopt;
}

std::optional<Decimal> Value::asDecimal() const {
    if (m_kind == Kind::integer) {
        return m_unsigned ? Decimal(static_cast<unsigned long long>(m_uint))
                          : Decimal(static_cast<long long>(m_int));
    }
    if (m_kind != Kind::real) {
        return std::nullopt;
    }
    // The text comes first because the double may already have been rounded.
    if (!m_text.empty()) {
        return Decimal::parseScientific(m_text);
    }
    if (!std::isfinite(m_real)) {
        return std::nullopt;
    }
    return Decimal::fromDouble(m_real);
}

// The pointer is borrowed from the value's storage, so the caller must not free it or keep it
// beyond that storage's lifetime. The other pointer readers work the same way.
const std::string* Value::asString() const {
    return m_kind == Kind::string ? stringStorage() : nullptr;
}

const Bytes* Value::asData() const {
    return m_kind == Kind::data ? dataStorage() : nullptr;
}

std::optional<Instant> Value::asDate() const {
    if (m_kind != Kind::date) {
        return std::nullopt;
    }
    return Instant{m_real};
}

const Value::Array* Value::asArray() const {
    return m_kind == Kind::array ? arrayStorage() : nullptr;
}

const Value::Dictionary* Value::asDictionary() const {
    return m_kind == Kind::dictionary ? dictionaryStorage() : nullptr;
}

const std::string* Value::numberText() const {
    return m_kind == Kind::real && !m_text.empty() ? &m_text : nullptr;
}

// Looks at the integer kind only, so a real of -1.0 gives false.
bool Value::isNegativeInteger() const {
    return m_kind == Kind::integer && !m_unsigned && m_int < 0;
}

// A null result covers both a missing key and a value that is not a dictionary.
const Value* Value::find(std::string_view key) const {
    return m_kind == Kind::dictionary ? dictionaryStorage()->find(key) : nullptr;
}

// MARK: Building

Value::Array& Value::mutableArray() {
    if (m_kind != Kind::array) {
        *this = array();
    }
    return *arrayStorage();
}

Value::Dictionary& Value::mutableDictionary() {
    if (m_kind != Kind::dictionary) {
        *this = dictionary();
    }
    return *dictionaryStorage();
}

Value& Value::set(std::string_view key, Value value) {
    return mutableDictionary().set(key, std::move(value));
}

Value& Value::append(Value value) {
    Array& elements = mutableArray();
    elements.push_back(std::move(value));
    return elements.back();
}

bool operator==(const Value& a, const Value& b) {
    // Kinds are never converted for comparison: integer 1 and real 1.0 are unequal.
    if (a.m_kind != b.m_kind) {
        return false;
    }
    switch (a.m_kind) {
    case Value::Kind::null:
        return true;
    case Value::Kind::boolean:
        return a.m_bool == b.m_bool;
    case Value::Kind::integer:
        return a.m_unsigned == b.m_unsigned &&
               (a.m_unsigned ? a.m_uint == b.m_uint : a.m_int == b.m_int);
    case Value::Kind::real:
        // Exact texts, when both have one, decide: 0.1 and 0.10000000000000001 are the same double
        // but different numbers, while 1.5 and 1.50 are the same number.
        if (!a.m_text.empty() && !b.m_text.empty() && a.m_text != b.m_text) {
            const auto exactA = Decimal::parseScientific(a.m_text);
            const auto exactB = Decimal::parseScientific(b.m_text);
            // If either text fails to parse, the comparison falls through to the doubles, as it
            // does when only one side has text.
            if (exactA && exactB) {
                return *exactA == *exactB;
            }
        }
        // NaN counts as equal to NaN here, unlike in plain floating-point comparison, so a value
        // holding one still equals its own copy.
        return a.m_real == b.m_real || (std::isnan(a.m_real) && std::isnan(b.m_real));
    case Value::Kind::string:
        return a.m_storage == b.m_storage || *a.stringStorage() == *b.stringStorage();
    case Value::Kind::data:
        return *a.dataStorage() == *b.dataStorage();
    case Value::Kind::date:
        return a.m_real == b.m_real || (std::isnan(a.m_real) && std::isnan(b.m_real));
    case Value::Kind::array:
        // Copies that share storage are equal without walking their contents.
        return a.m_storage == b.m_storage || *a.arrayStorage() == *b.arrayStorage();
    case Value::Kind::dictionary:
        return a.m_storage == b.m_storage || *a.dictionaryStorage() == *b.dictionaryStorage();
    }
    return false;
}

} // namespace tallyfern
