#include "Platform/Coding/PropertyList.h"
#include "Platform/Coding/KeyedHash.h"
#include "Platform/Coding/PropertyListFormat.h"

#include <bit>
#include <cstring>
#include <algorithm>
#include <limits>
#include <unordered_set>

namespace tallyfern::plist {

namespace {

using namespace format;

constexpr std::size_t kMaxPathLength = 256;

// Nesting up to which a container is checked against its ancestors by a plain scan.
constexpr std::size_t kShallowDepth = 32;

void appendBigEndian(std::string& out, std::uint64_t value, std::size_t width) {
    for (std::size_t i = width; i-- > 0;) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void appendDouble(std::string& out, double value) {
    appendBigEndian(out, std::bit_cast<std::uint64_t>(value), 8);
}

// A marker with its count: in the low nibble when it fits, else as a following integer object.
void appendMarker(std::string& out, std::uint8_t kind, std::uint64_t count) {
    if (count < kCountFollows) {
        out.push_back(static_cast<char>(kind | count));
        return;
    }
    const std::size_t width = unsignedWidth(count);
    out.push_back(static_cast<char>(kind | kCountFollows));
    out.push_back(static_cast<char>(kInteger | widthNibble(width)));
    appendBigEndian(out, count, width);
}

// Appends the UTF-16 code units of `text` to `units`, or returns false when `text` is not valid
// UTF-8 (overlong forms, surrogate code points and values above U+10FFFF included).
bool appendUtf16(std::u16string& units, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            length = 1, code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        if (length > text.size() - i) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return true;
}

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool isContainer(const Value& value) {
    return value.kind() == Value::Kind::array || value.kind() == Value::Kind::dictionary;
}

// Writes a tree in two passes. The first walks it depth first, numbering objects in the order
// they are met (a container before its children) and storing every distinct scalar once; the
// second lays the objects out in that order, now that the object count fixes the reference width.
// Both passes use explicit stacks, so the depth of a tree is bounded by memory, not by the stack.
class Writer {
public:
    std::string write(const Value& root) {
        number(root);
        return layOut();
    }

private:
    // A container (value set: its children's ids are m_refs[begin, begin + length)) or a scalar
    // (value null: its encoded bytes are m_scalars[begin, begin + length)).
    struct Object {
        const Value* value = nullptr;
        std::size_t begin = 0;
        std::size_t length = 0;
    };

    // A container being numbered: its object and the next child to visit.
    struct Frame {
        std::size_t object;
        std::size_t nextChild = 0;
    };

    void number(const Value& root) {
        if (!isContainer(root)) {
            scalarId(root, {});
            return;
        }
        std::vector<Frame> stack;
        stack.push_back({addContainer(root, stack)});
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const Object& container = m_objects[frame.object];
            if (frame.nextChild == container.length) {
                if (stack.size() > kShallowDepth) {
                    m_deepAncestors.erase(storageOf(*container.value));
                }
                stack.pop_back();
                continue;
            }
            const std::size_t slot = container.begin + frame.nextChild;
            const std::size_t index = frame.nextChild++;
            const auto* entries = container.value->asDictionary();
            if (entries && index < entries->size()) {
                m_refs[slot] = static_cast<std::uint32_t>(keyId(entries->at(index).key, stack));
                continue;
            }
            const Value& child = entries ? entries->at(index - entries->size()).value
                                         : container.value->asArray()->at(index);
            if (isContainer(child)) {
                const std::size_t id = addContainer(child, stack);
                m_refs[slot] = static_cast<std::uint32_t>(id);
                stack.push_back({id});
            } else {
                m_refs[slot] = static_cast<std::uint32_t>(scalarId(child, stack));
            }
        }
    }

    static const void* storageOf(const Value& container) {
        if (const auto* array = container.asArray()) {
            return array;
        }
        return container.asDictionary();
    }

    std::size_t addContainer(const Value& container, const std::vector<Frame>& stack) {
        checkNotAncestor(storageOf(container), stack);
        Object object;
        object.value = &container;
        object.begin = m_refs.size();
        object.length = container.asArray() ? container.asArray()->size()
                                              : 2 * container.asDictionary()->size();
        m_refs.resize(m_refs.size() + object.length);
        return addObject(object, stack);
    }

    // Shared storage lets a careless builder put a container inside itself; writing that would
    // never end. The few shallow ancestors are compared directly; deeper ones, in pathological
    // trees only, are kept in a set.
    void checkNotAncestor(const void* storage, const std::vector<Frame>& stack) {
        const std::size_t shallow = std::min(stack.size(), kShallowDepth);
        for (std::size_t depth = 0; depth < shallow; ++depth) {
            if (storageOf(*m_objects[stack[depth].object].value) == storage) {
                fail(stack, "A container contains itself.");
            }
        }
        if (stack.size() >= kShallowDepth && !m_deepAncestors.insert(storage).second) {
            fail(stack, "A container contains itself.");
        }
    }

    // References are stored in 32 bits here (and written in at most 4 bytes).
    std::size_t addObject(const Object& object, const std::vector<Frame>& stack) {
        if (m_objects.size() >= std::numeric_limits<std::uint32_t>::max()) {
            fail(stack, "Too many objects for one property list.");
        }
        m_objects.push_back(object);
        return m_objects.size() - 1;
    }

    std::size_t scalarId(const Value& value, const std::vector<Frame>& stack) {
        const std::size_t start = m_scalars.size();
        encodeScalar(value, stack);
        return intern(start, stack);
    }

    // Dictionary keys are string objects like any other.
    std::size_t keyId(const std::string& key, const std::vector<Frame>& stack) {
        const std::size_t start = m_scalars.size();
        encodeString(key, stack);
        return intern(start, stack);
    }

    // The id of the scalar just encoded at the end of m_scalars: an earlier equal one's, whose
    // bytes then stay the only copy, or a new one.
    std::size_t intern(std::size_t start, const std::vector<Frame>& stack) {
        const std::string_view bytes = scalarBytes(start, m_scalars.size() - start);
        const std::size_t hash = static_cast<std::size_t>(keyedHash(bytes));
        if (2 * (m_scalarCount + 1) > m_scalarTable.size()) {
            growScalarTable();
        }
        const std::size_t mask = m_scalarTable.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const ScalarSlot stored = m_scalarTable[slot];
            if (stored.idPlusOne == 0) {
                m_scalarTable[slot] = {hash, m_objects.size() + 1};
                ++m_scalarCount;
                return addObject({nullptr, start, bytes.size()}, stack);
            }
            if (stored.hash != hash) {
                continue;
            }
            const Object& existing = m_objects[stored.idPlusOne - 1];
            if (scalarBytes(existing.begin, existing.length) == bytes) {
                m_scalars.resize(start);
                return stored.idPlusOne - 1;
            }
        }
    }

    std::string_view scalarBytes(std::size_t at, std::size_t length) const {
        return std::string_view(m_scalars).substr(at, length);
    }

    void growScalarTable() {
        std::vector<ScalarSlot> table(std::max<std::size_t>(64, 2 * m_scalarTable.size()));
        const std::size_t mask = table.size() - 1;
        for (const ScalarSlot stored : m_scalarTable) {
            if (stored.idPlusOne == 0) {
                continue;
            }
            std::size_t slot = stored.hash & mask;
            while (table[slot].idPlusOne != 0) {
                slot = (slot + 1) & mask;
            }
            table[slot] = stored;
        }
        m_scalarTable = std::move(table);
    }

    void encodeScalar(const Value& value, const std::vector<Frame>& stack) {
        std::string& out = m_scalars;
        switch (value.kind()) {
        case Value::Kind::null:
            fail(stack, "Null cannot be stored in a property list.");
        case Value::Kind::boolean:
            out.push_back(static_cast<char>(*value.asBool() ? kTrue : kFalse));
            return;
        case Value::Kind::integer:
            encodeInteger(value, stack);
            return;
        case Value::Kind::real:
            out.push_back(static_cast<char>(kReal | widthNibble(8)));
            appendDouble(out, *value.asDouble());
            return;
        case Value::Kind::date:
            out.push_back(static_cast<char>(kDate));
            appendDouble(out, value.asDate()->secondsSinceReferenceDate);
            return;
        case Value::Kind::data: {
            const Bytes& bytes = *value.asData();
            appendMarker(out, kData, bytes.size());
            out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            return;
        }
        case Value::Kind::string:
            encodeString(*value.asString(), stack);
            return;
        case Value::Kind::array:
        case Value::Kind::dictionary:
            break;
        }
        fail(stack, "Unexpected value kind.");
    }

    // Negative integers take 8 bytes, which readers treat as signed; values above the int64 range
    // take 16 bytes so that they do not read back as negative.
    void encodeInteger(const Value& value, const std::vector<Frame>& stack) {
        std::string& out = m_scalars;
        if (value.isNegativeInteger()) {
            const auto signedValue = value.asInt64();
            if (!signedValue) {
                fail(stack, "Integer out of range.");
            }
            out.push_back(static_cast<char>(kInteger | widthNibble(8)));
            appendBigEndian(out, static_cast<std::uint64_t>(*signedValue), 8);
            return;
        }
        const auto unsignedValue = value.asUInt64();
        if (!unsignedValue) {
            fail(stack, "Integer out of range.");
        }
        if (*unsignedValue > static_cast<std::uint64_t>(INT64_MAX)) {
            out.push_back(static_cast<char>(kInteger | widthNibble(16)));
            appendBigEndian(out, 0, 8);
            appendBigEndian(out, *unsignedValue, 8);
            return;
        }
        const std::size_t width = unsignedWidth(*unsignedValue);
        out.push_back(static_cast<char>(kInteger | widthNibble(width)));
        appendBigEndian(out, *unsignedValue, width);
    }

    void encodeString(const std::string& text, const std::vector<Frame>& stack) {
        std::string& out = m_scalars;
        if (isAscii(text)) {
            appendMarker(out, kAsciiString, text.size());
            out.append(text);
            return;
        }
        m_units.clear();
        if (!appendUtf16(m_units, text)) {
            fail(stack, "String is not valid UTF-8.");
        }
        appendMarker(out, kUtf16String, m_units.size());
        for (const char16_t unit : m_units) {
            appendBigEndian(out, unit, 2);
        }
    }

    std::string layOut() const {
        const std::size_t count = m_objects.size();
        const std::size_t refWidth = unsignedWidth(count - 1);
        const std::size_t estimate = kHeader.size() + kTrailerSize + m_scalars.size() +
                                     m_refs.size() * refWidth + count * 19;

        std::string out;
        out.reserve(estimate);
        out.append(kHeader);
        std::vector<std::uint64_t> offsets;
        offsets.reserve(count);
        for (const Object& object : m_objects) {
            offsets.push_back(out.size());
            if (!object.value) {
                out.append(scalarBytes(object.begin, object.length));
                continue;
            }
            const bool isArray = object.value->kind() == Value::Kind::array;
            appendMarker(out, isArray ? kArray : kDictionary,
                         isArray ? object.length : object.length / 2);
            for (std::size_t i = 0; i < object.length; ++i) {
                appendBigEndian(out, m_refs[object.begin + i], refWidth);
            }
        }

        const std::uint64_t tableOffset = out.size();
        const std::size_t offsetWidth = unsignedWidth(offsets.back());
        for (const std::uint64_t offset : offsets) {
            appendBigEndian(out, offset, offsetWidth);
        }
        out.append(6, '\0');
        out.push_back(static_cast<char>(offsetWidth));
        out.push_back(static_cast<char>(refWidth));
        appendBigEndian(out, count, 8);
        appendBigEndian(out, 0, 8); // the root is numbered first
        appendBigEndian(out, tableOffset, 8);
        return out;
    }

    // The coding path of the child just taken from the innermost container. Paths are built by
    // copying, so a very deep one is cut short rather than made in quadratic time.
    CodingPath pathTo(const std::vector<Frame>& stack) const {
        CodingPath path;
        for (const Frame& frame : stack) {
            if (path.size() == kMaxPathLength) {
                break;
            }
            const Value& container = *m_objects[frame.object].value;
            const std::size_t index = frame.nextChild - 1;
            if (const auto* entries = container.asDictionary()) {
                path = path.appending(entries->at(index % entries->size()).key);
            } else {
                path = path.appending(index);
            }
        }
        return path;
    }

    [[noreturn]] void fail(const std::vector<Frame>& stack, std::string description) const {
        throw EncodingError(pathTo(stack), std::move(description));
    }

    std::vector<Object> m_objects;
    std::vector<std::uint32_t> m_refs;
    // Every distinct scalar's encoded bytes, back to back, and an open-addressing table of their
    // hashes and object ids + 1 (0 marks a free slot), kept at most half full.
    struct ScalarSlot {
        std::size_t hash = 0;
        std::size_t idPlusOne = 0;
    };
    std::string m_scalars;
    std::vector<ScalarSlot> m_scalarTable;
    std::size_t m_scalarCount = 0;
    std::unordered_set<const void*> m_deepAncestors; // containers on the stack below kShallowDepth
    std::u16string m_units;
};

} // namespace

std::string write(const Value& root) {
    return Writer().write(root);
}

} // namespace tallyfern::plist
