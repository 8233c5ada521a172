#include "Platform/Allocator.h"
#include "Platform/Coding/KeyedHash.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Coding/PropertyListFormat.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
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

const void* storageOf(const Value& container) {
    if (const auto* array = container.asArray()) {
        return array;
    }
    return container.asDictionary();
}

// In a shape's references, marks a reference to one of the shape's own containers, by position.
constexpr std::uint32_t kShapeContainer = 0x8000'0000;

} // namespace

// Objects are numbered in the order they are met, a container before its children and a
// dictionary's keys before its values, with every distinct scalar stored once; the objects are laid
// out in that order (group by group, where layout groups were set) once the object count fixes the
// reference width. A part written again from a shape is kept as that shape and what differs, and
// its objects are made only when the file is laid out: a file of records that mostly repeat earlier
// ones holds no more than it must until then. Trees are walked with an explicit stack, so their
// depth is bounded by memory, not by the thread's stack.
class StreamWriter::Impl {
public:
    void beginContainer(bool isArray, std::size_t count, const std::vector<std::string>* keys) {
        const std::size_t length = isArray ? count : 2 * count;
        const std::size_t slot = takeSlot();
        m_lastIsTree = false;
        m_lastCopy.reset();
        const std::uint32_t id =
            addObject(isArray ? Kind::array : Kind::dictionary, m_refs.size(), length);
        const std::size_t index = m_objects.size() - 1;
        m_refs.resize(m_refs.size() + length);
        m_open.push_back({index, 0, isArray, {}});
        if (keys) {
            m_open.back().keys = *keys;
            for (std::size_t i = 0; i < count; ++i) {
                m_open.back().next = i + 1;
                const std::size_t keyId = this->keyId((*keys)[i]);
                m_refs[m_objects[index].begin + i] = static_cast<std::uint32_t>(keyId);
            }
            m_open.back().next = count;
        }
        placeChild(slot, id);
    }

    void setLayoutGroup(std::uint32_t group) {
        if (group > kMaxLayoutGroup) {
            throw std::logic_error("plist::StreamWriter: layout group out of range");
        }
        m_group = group;
        m_lastGroup = std::max(m_lastGroup, group);
    }

    void end() {
        if (m_open.empty()) {
            throw std::logic_error("plist::StreamWriter: no container to end");
        }
        const Open& open = m_open.back();
        if (open.next != m_objects[open.object].length) {
            throw std::logic_error("plist::StreamWriter: container ended before its last child");
        }
        m_open.pop_back();
    }

    void add(const Value& value) {
        const std::size_t slot = takeSlot();
        m_lastFirst = m_count;
        m_lastFirstIndex = m_objects.size();
        m_lastCopy.reset();
        m_lastIsTree = true;
        m_lastRoot = numberTree(value);
        placeChild(slot, m_lastRoot);
    }

    [[nodiscard]] Shape lastShape() {
        if (m_lastCopy) {
            // The copy's shape is its original's with the one reference it changed.
            const Run& copy = *m_lastCopy;
            StoredShape shape = m_shapes[copy.shape];
            shape.refs[copy.at] = copy.value;
            return keepShape(std::move(shape));
        }
        if (!m_lastIsTree || m_lastRoot < m_lastFirst ||
            objectOfTree(m_lastRoot).kind == Kind::scalar || m_count > kShapeContainer) {
            return {}; // a scalar, or ids that the shape cannot mark
        }
        std::vector<std::uint32_t> ids; // the subtree's containers, in increasing order
        for (std::uint32_t id = m_lastRoot; id < m_count; ++id) {
            if (objectOfTree(id).kind != Kind::scalar) {
                ids.push_back(id);
            }
        }
        StoredShape shape;
        for (const std::uint32_t id : ids) {
            const Object& object = objectOfTree(id);
            shape.containers.push_back({static_cast<std::uint32_t>(shape.refs.size()),
                                        object.length, object.kind == Kind::array});
            for (std::size_t i = 0; i < object.length; ++i) {
                // The tree's own objects are all new; what it shares with the file are scalars.
                const std::uint32_t ref = m_refs[object.begin + i];
                if (ref < m_lastFirst || objectOfTree(ref).kind == Kind::scalar) {
                    shape.refs.push_back(ref);
                    continue;
                }
                const auto at = std::lower_bound(ids.begin(), ids.end(), ref);
                shape.refs.push_back(static_cast<std::uint32_t>(at - ids.begin()) |
                                     kShapeContainer);
            }
        }
        return keepShape(std::move(shape));
    }

    bool addAgain(const Shape& handle, std::string_view key, const Value& value) {
        if (handle.empty() || handle.m_writer != this || isContainer(value)) {
            return false;
        }
        const std::uint32_t shapeIndex = handle.m_index - 1;
        const StoredShape& shape = m_shapes[shapeIndex];
        if (shape.containers.front().isArray ||
            m_count + shape.containers.size() >= kShapeContainer) {
            return false;
        }
        const ShapeContainer& top = shape.containers.front();
        const std::size_t entries = top.length / 2;
        const std::optional<std::uint32_t> keyRef = existingScalar([&] { encodeString(key); });
        if (!keyRef) {
            return false;
        }
        std::size_t keyIndex = entries;
        for (std::size_t i = 0; i < entries; ++i) {
            if (shape.refs[top.refsBegin + i] == *keyRef) {
                keyIndex = i;
                break;
            }
        }
        const std::optional<std::uint32_t> valueRef =
            keyIndex < entries ? existingScalar([&] { encodeScalar(value); }) : std::nullopt;
        if (!valueRef) {
            return false;
        }
        // With every scalar stored already, the copy's objects are its containers alone, numbered
        // one after another in the order the shape met them.
        const std::size_t slot = takeSlot();
        const std::uint32_t base = m_count;
        m_runs.push_back({static_cast<std::uint32_t>(shape.containers.size()), shapeIndex,
                          static_cast<std::uint32_t>(top.refsBegin + entries + keyIndex), *valueRef,
                          m_group});
        m_count += static_cast<std::uint32_t>(shape.containers.size());
        m_lastFirst = base;
        m_lastRoot = base;
        m_lastCopy = m_runs.back();
        m_lastIsTree = false;
        placeChild(slot, base);
        return true;
    }

    std::string finish() const {
        if (!m_open.empty() || m_count == 0) {
            throw std::logic_error("plist::StreamWriter: the file is not complete");
        }
        return layOut();
    }

private:
    enum class Kind : std::uint8_t { scalar, array, dictionary };

    // A container (its children's ids are m_refs[begin, begin + length)) or a scalar (its encoded
    // bytes are m_scalars[begin, begin + length)).
    struct Object {
        std::uint64_t begin = 0;
        std::uint32_t length = 0;
        Kind kind = Kind::scalar;
    };

    // A shape's container: its references are the shape's refs[refsBegin, refsBegin + length).
    struct ShapeContainer {
        std::uint32_t refsBegin = 0;
        std::uint32_t length = 0;
        bool isArray = false;
    };
    // References to scalars by id, to the shape's containers by position with kShapeContainer.
    struct StoredShape {
        std::vector<ShapeContainer> containers;
        std::vector<std::uint32_t> refs;
    };

    // Objects in id order: `count` of m_objects from index `at`, or a copy of a stored shape
    // whose reference `at` is `value`.
    struct Run {
        static constexpr std::uint32_t kObjects = std::numeric_limits<std::uint32_t>::max();
        std::uint32_t count = 0;
        std::uint32_t shape = kObjects;
        std::uint32_t at = 0;
        std::uint32_t value = 0;
        std::uint32_t group = 0; // where the run is laid out: see setLayoutGroup()
    };

    // Every distinct scalar's encoded bytes are kept back to back in m_scalars, and found by an
    // open-addressing table of their hashes, places, lengths and object ids + 1 (0 marks a free
    // slot), kept at most half full.
    struct ScalarSlot {
        std::uint64_t hash = 0;
        std::uint64_t begin = 0;
        std::uint32_t length = 0;
        std::uint32_t idPlusOne = 0;
    };

    // A container opened by the caller (its index in m_objects), and the next of its references
    // to fill.
    struct Open {
        std::size_t object = 0;
        std::size_t next = 0;
        bool isArray = false;
        std::vector<std::string> keys;
    };

    // A container of a tree being numbered: its index in m_objects, the next child to visit and
    // its value.
    struct Frame {
        std::size_t object;
        std::size_t nextChild;
        const Value* value;
    };

    // The reference slot of the next child of the innermost open container; none for the root.
    std::size_t takeSlot() {
        if (m_open.empty()) {
            if (m_count != 0) {
                throw std::logic_error("plist::StreamWriter: a second root");
            }
            return kNoSlot;
        }
        Open& open = m_open.back();
        if (open.next == m_objects[open.object].length) {
            throw std::logic_error("plist::StreamWriter: more children than announced");
        }
        return m_objects[open.object].begin + open.next++;
    }

    void placeChild(std::size_t slot, std::size_t id) {
        if (slot != kNoSlot) {
            m_refs[slot] = static_cast<std::uint32_t>(id);
        }
    }

    // The tree's objects are all made by addObject(), one after another.
    const Object& objectOfTree(std::uint32_t id) const {
        return m_objects[m_lastFirstIndex + (id - m_lastFirst)];
    }

    std::uint32_t numberTree(const Value& root) {
        if (!isContainer(root)) {
            return scalarId(root);
        }
        m_stack.clear();
        const std::uint32_t rootId = addContainer(root);
        m_stack.push_back({m_objects.size() - 1, 0, &root});
        while (!m_stack.empty()) {
            Frame& frame = m_stack.back();
            const Object& container = m_objects[frame.object];
            if (frame.nextChild == container.length) {
                if (m_stack.size() > kShallowDepth) {
                    m_deepAncestors.erase(storageOf(*frame.value));
                }
                m_stack.pop_back();
                continue;
            }
            const std::size_t slot = container.begin + frame.nextChild;
            const std::size_t index = frame.nextChild++;
            const auto* entries = frame.value->asDictionary();
            if (entries && index < entries->size()) {
                m_refs[slot] = static_cast<std::uint32_t>(keyId((*entries)[index].key));
                continue;
            }
            const Value& child = entries ? (*entries)[index - entries->size()].value
                                         : (*frame.value->asArray())[index];
            if (isContainer(child)) {
                m_refs[slot] = addContainer(child);
                m_stack.push_back({m_objects.size() - 1, 0, &child});
            } else {
                m_refs[slot] = static_cast<std::uint32_t>(scalarId(child));
            }
        }
        return rootId;
    }

    std::uint32_t addContainer(const Value& container) {
        checkNotAncestor(storageOf(container));
        const bool isArray = container.asArray() != nullptr;
        const std::size_t length =
            isArray ? container.asArray()->size() : 2 * container.asDictionary()->size();
        const std::uint32_t id =
            addObject(isArray ? Kind::array : Kind::dictionary, m_refs.size(), length);
        m_refs.resize(m_refs.size() + length);
        return id;
    }

    // Shared storage lets a careless builder put a container inside itself; writing that would
    // never end. The few shallow ancestors are compared directly; deeper ones, in pathological
    // trees only, are kept in a set.
    void checkNotAncestor(const void* storage) {
        const std::size_t shallow = std::min(m_stack.size(), kShallowDepth);
        for (std::size_t depth = 0; depth < shallow; ++depth) {
            if (storageOf(*m_stack[depth].value) == storage) {
                fail("A container contains itself.");
            }
        }
        if (m_stack.size() >= kShallowDepth && !m_deepAncestors.insert(storage).second) {
            fail("A container contains itself.");
        }
    }

    // An object at the end of m_objects; returns its id. References are stored in 32 bits here
    // (and written in at most 4 bytes).
    std::uint32_t addObject(Kind kind, std::size_t begin, std::size_t length) {
        if (m_count >= Run::kObjects - 1 || length > std::numeric_limits<std::uint32_t>::max()) {
            fail("Too many objects for one property list.");
        }
        if (m_runs.empty() || m_runs.back().shape != Run::kObjects ||
            m_runs.back().group != m_group) {
            m_runs.push_back(
                {0, Run::kObjects, static_cast<std::uint32_t>(m_objects.size()), 0, m_group});
        }
        ++m_runs.back().count;
        m_objects.push_back({begin, static_cast<std::uint32_t>(length), kind});
        return m_count++;
    }

    Shape keepShape(StoredShape shape) {
        m_shapes.push_back(std::move(shape));
        Shape handle;
        handle.m_writer = this;
        handle.m_index = static_cast<std::uint32_t>(m_shapes.size());
        return handle;
    }

    std::uint32_t scalarId(const Value& value) {
        const std::size_t start = m_scalars.size();
        encodeScalar(value);
        return intern(start);
    }

    // Dictionary keys are string objects like any other.
    std::uint32_t keyId(const std::string& key) {
        const std::size_t start = m_scalars.size();
        encodeString(key);
        return intern(start);
    }

    // The id of a scalar stored already, given what encodes it; nothing is kept either way.
    template <class Encode> std::optional<std::uint32_t> existingScalar(Encode encode) {
        const std::size_t start = m_scalars.size();
        encode();
        const std::string_view bytes = scalarBytes(start, m_scalars.size() - start);
        std::optional<std::uint32_t> found;
        if (!m_scalarTable.empty()) {
            const std::uint64_t hash = keyedHash(bytes);
            const std::size_t mask = m_scalarTable.size() - 1;
            for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
                const ScalarSlot& stored = m_scalarTable[slot];
                if (stored.idPlusOne == 0) {
                    break;
                }
                if (holds(stored, hash, bytes)) {
                    found = stored.idPlusOne - 1;
                    break;
                }
            }
        }
        m_scalars.resize(start);
        return found;
    }

    // The id of the scalar just encoded at the end of m_scalars: an earlier equal one's, whose
    // bytes then stay the only copy, or a new one.
    std::uint32_t intern(std::size_t start) {
        const std::string_view bytes = scalarBytes(start, m_scalars.size() - start);
        const std::uint64_t hash = keyedHash(bytes);
        if (2 * (m_scalarCount + 1) > m_scalarTable.size()) {
            growScalarTable();
        }
        const std::size_t mask = m_scalarTable.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            ScalarSlot& stored = m_scalarTable[slot];
            if (stored.idPlusOne == 0) {
                const std::uint32_t id = addObject(Kind::scalar, start, bytes.size());
                stored = {hash, start, static_cast<std::uint32_t>(bytes.size()), id + 1};
                ++m_scalarCount;
                return id;
            }
            if (holds(stored, hash, bytes)) {
                m_scalars.resize(start);
                return stored.idPlusOne - 1;
            }
        }
    }

    // Whether the slot holds these bytes: its hash and length tell nearly every other scalar
    // apart before the stored bytes are looked at.
    bool holds(const ScalarSlot& stored, std::uint64_t hash, std::string_view bytes) const {
        return stored.hash == hash && stored.length == bytes.size() &&
               scalarBytes(stored.begin, stored.length) == bytes;
    }

    std::string_view scalarBytes(std::size_t at, std::size_t length) const {
        return std::string_view(m_scalars).substr(at, length);
    }

    void growScalarTable() {
        std::vector<ScalarSlot> table(std::max<std::size_t>(64, 2 * m_scalarTable.size()));
        const std::size_t mask = table.size() - 1;
        for (const ScalarSlot& stored : m_scalarTable) {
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

    void encodeScalar(const Value& value) {
        std::string& out = m_scalars;
        switch (value.kind()) {
        case Value::Kind::null:
            fail("Null cannot be stored in a property list.");
        case Value::Kind::boolean:
            out.push_back(static_cast<char>(*value.asBool() ? kTrue : kFalse));
            return;
        case Value::Kind::integer:
            encodeInteger(value);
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
            encodeString(*value.asString());
            return;
        case Value::Kind::array:
        case Value::Kind::dictionary:
            break;
        }
        fail("Unexpected value kind.");
    }

    // Negative integers take 8 bytes, which readers treat as signed; values above the int64 range
    // take 16 bytes so that they do not read back as negative.
    void encodeInteger(const Value& value) {
        std::string& out = m_scalars;
        if (value.isNegativeInteger()) {
            const auto signedValue = value.asInt64();
            if (!signedValue) {
                fail("Integer out of range.");
            }
            out.push_back(static_cast<char>(kInteger | widthNibble(8)));
            appendBigEndian(out, static_cast<std::uint64_t>(*signedValue), 8);
            return;
        }
        const auto unsignedValue = value.asUInt64();
        if (!unsignedValue) {
            fail("Integer out of range.");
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

    void encodeString(std::string_view text) {
        std::string& out = m_scalars;
        if (isAscii(text)) {
            appendMarker(out, kAsciiString, text.size());
            out.append(text);
            return;
        }
        m_units.clear();
        if (!appendUtf16(m_units, text)) {
            fail("String is not valid UTF-8.");
        }
        appendMarker(out, kUtf16String, m_units.size());
        for (const char16_t unit : m_units) {
            appendBigEndian(out, unit, 2);
        }
    }

    // The runs in the order they are laid out: by group, each group's in the order they were
    // made. A counting sort: groups are small numbers.
    std::vector<std::uint32_t> layoutOrder() const {
        std::vector<std::uint32_t> order(m_runs.size());
        std::vector<std::uint32_t> firstOfGroup(std::size_t{m_lastGroup} + 2);
        for (const Run& run : m_runs) {
            ++firstOfGroup[run.group + 1];
        }
        for (std::size_t g = 1; g < firstOfGroup.size(); ++g) {
            firstOfGroup[g] += firstOfGroup[g - 1];
        }
        for (std::uint32_t i = 0; i < m_runs.size(); ++i) {
            order[firstOfGroup[m_runs[i].group]++] = i;
        }
        return order;
    }

    // The objects by group, then the offset table (in id order) and the trailer, written into a
    // buffer of the file's exact size: the offsets are added up first, since the last one fixes
    // their width.
    std::string layOut() const {
        const std::size_t count = m_count;
        const std::size_t refWidth = unsignedWidth(count - 1);
        // Each shape copied takes the same bytes every time: its containers', the last's apart.
        std::vector<std::uint64_t> shapeBytes(m_shapes.size());
        std::vector<std::uint64_t> lastContainerBytes(m_shapes.size());
        for (std::size_t i = 0; i < m_shapes.size(); ++i) {
            for (const ShapeContainer& container : m_shapes[i].containers) {
                lastContainerBytes[i] =
                    containerBytes(container.isArray, container.length, refWidth);
                shapeBytes[i] += lastContainerBytes[i];
            }
        }
        // Each run's first id: runs are numbered in the order they were made.
        std::vector<std::uint32_t> firstIds(m_runs.size());
        std::uint32_t nextId = 0;
        for (std::size_t i = 0; i < m_runs.size(); ++i) {
            firstIds[i] = nextId;
            nextId += m_runs[i].count;
        }
        const std::vector<std::uint32_t> order = layoutOrder();
        std::uint64_t at = kHeader.size();
        std::uint64_t lastOffset = at;
        for (const std::uint32_t index : order) {
            const Run& run = m_runs[index];
            if (run.shape != Run::kObjects) {
                lastOffset = at + shapeBytes[run.shape] - lastContainerBytes[run.shape];
                at += shapeBytes[run.shape];
                continue;
            }
            for (std::size_t i = run.at; i < run.at + run.count; ++i) {
                const Object& object = m_objects[i];
                lastOffset = at;
                at += object.kind == Kind::scalar
                          ? object.length
                          : containerBytes(object.kind == Kind::array, object.length, refWidth);
            }
        }
        const std::uint64_t tableOffset = at;
        const std::size_t offsetWidth = unsignedWidth(lastOffset);

        std::string out;
        out.reserve(tableOffset + count * offsetWidth + kTrailerSize);
        allocator::prepareForWriting(out.data(), out.capacity());
        out.resize(tableOffset + count * offsetWidth + kTrailerSize);
        char* const begin = out.data();
        char* p = begin + kHeader.size();
        std::memcpy(begin, kHeader.data(), kHeader.size());
        for (const std::uint32_t index : order) {
            const Run& run = m_runs[index];
            const std::uint32_t id = firstIds[index];
            char* table = begin + tableOffset + std::uint64_t{id} * offsetWidth;
            if (run.shape != Run::kObjects) {
                const StoredShape& shape = m_shapes[run.shape];
                for (const ShapeContainer& container : shape.containers) {
                    table = putBigEndian(table, static_cast<std::uint64_t>(p - begin), offsetWidth);
                    p = putMarker(p, container.isArray ? kArray : kDictionary,
                                  container.isArray ? container.length : container.length / 2);
                    for (std::uint32_t i = container.refsBegin;
                         i < container.refsBegin + container.length; ++i) {
                        const std::uint32_t ref = shape.refs[i];
                        const std::uint32_t to = i == run.at ? run.value
                                                 : ref & kShapeContainer
                                                     ? id + (ref & ~kShapeContainer)
                                                     : ref;
                        p = putBigEndian(p, to, refWidth);
                    }
                }
                continue;
            }
            for (std::size_t i = run.at; i < run.at + run.count; ++i) {
                const Object& object = m_objects[i];
                table = putBigEndian(table, static_cast<std::uint64_t>(p - begin), offsetWidth);
                if (object.kind == Kind::scalar) {
                    std::memcpy(p, m_scalars.data() + object.begin, object.length);
                    p += object.length;
                    continue;
                }
                p = putMarker(p, object.kind == Kind::array ? kArray : kDictionary,
                              containerCount(object));
                const std::uint32_t* refs = m_refs.data() + object.begin;
                for (std::size_t k = 0; k < object.length; ++k) {
                    p = putBigEndian(p, refs[k], refWidth);
                }
            }
        }
        char* table = begin + tableOffset + count * offsetWidth;
        char* trailer = table + 6; // six unused bytes, zero
        *trailer++ = static_cast<char>(offsetWidth);
        *trailer++ = static_cast<char>(refWidth);
        trailer = putBigEndian(trailer, count, 8);
        trailer = putBigEndian(trailer, 0, 8); // the root is numbered first
        putBigEndian(trailer, tableOffset, 8);
        return out;
    }

    // A container's bytes: its marker and `length` references.
    static std::uint64_t containerBytes(bool isArray, std::uint64_t length, std::size_t refWidth) {
        return markerSize(isArray ? length : length / 2) + length * refWidth;
    }

    static std::size_t containerCount(const Object& object) {
        return object.kind == Kind::array ? object.length : object.length / 2;
    }

    static std::size_t markerSize(std::uint64_t count) {
        return count < kCountFollows ? 1 : 2 + unsignedWidth(count);
    }

    // appendMarker's bytes, at `p`; returns the end.
    static char* putMarker(char* p, std::uint8_t kind, std::uint64_t count) {
        if (count < kCountFollows) {
            *p = static_cast<char>(kind | count);
            return p + 1;
        }
        const std::size_t width = unsignedWidth(count);
        p[0] = static_cast<char>(kind | kCountFollows);
        p[1] = static_cast<char>(kInteger | widthNibble(width));
        return putBigEndian(p + 2, count, width);
    }

    static char* putBigEndian(char* p, std::uint64_t value, std::size_t width) {
        for (std::size_t i = width; i-- > 0;) {
            *p++ = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
        return p;
    }

    // The coding path of the child being written: through the open containers, then the tree
    // being numbered. Paths are built by copying, so a very deep one is cut short rather than
    // made in quadratic time.
    CodingPath path() const {
        CodingPath path;
        for (const Open& open : m_open) {
            if (path.size() == kMaxPathLength || open.next == 0) {
                return path;
            }
            const std::size_t index = open.next - 1;
            if (open.isArray) {
                path = path.appending(index);
            } else {
                path = path.appending(open.keys[index % open.keys.size()]);
            }
        }
        for (const Frame& frame : m_stack) {
            if (path.size() == kMaxPathLength) {
                break;
            }
            const std::size_t index = frame.nextChild - 1;
            if (const auto* entries = frame.value->asDictionary()) {
                path = path.appending((*entries)[index % entries->size()].key);
            } else {
                path = path.appending(index);
            }
        }
        return path;
    }

    [[noreturn]] void fail(std::string description) const {
        throw EncodingError(path(), std::move(description));
    }

    static constexpr std::size_t kNoSlot = std::numeric_limits<std::size_t>::max();
    static constexpr std::uint32_t kMaxLayoutGroup = 1u << 24;

    // The objects made so far, m_count in all: those made one by one in m_objects, and their
    // sequence with the copies of shapes in m_runs.
    std::uint32_t m_count = 0;
    std::vector<Object> m_objects;
    std::vector<Run> m_runs;
    std::vector<std::uint32_t> m_refs;
    std::vector<StoredShape> m_shapes;
    std::string m_scalars;
    std::vector<ScalarSlot> m_scalarTable;
    std::size_t m_scalarCount = 0;
    std::vector<Open> m_open;
    std::vector<Frame> m_stack;
    std::unordered_set<const void*> m_deepAncestors; // containers on the stack below kShallowDepth
    std::u16string m_units;
    // The objects of the child added last: from m_lastFirst on (m_objects' index
    // m_lastFirstIndex, when add() made them), its root m_lastRoot; the copy, when addAgain() did.
    std::uint32_t m_lastFirst = 0;
    std::size_t m_lastFirstIndex = 0;
    std::uint32_t m_lastRoot = 0;
    bool m_lastIsTree = false;
    std::optional<Run> m_lastCopy;
    std::uint32_t m_group = 0;     // the group of the objects made next
    std::uint32_t m_lastGroup = 0; // the largest group set so far
};

StreamWriter::StreamWriter() : m_impl(std::make_unique<Impl>()) {}
StreamWriter::~StreamWriter() = default;

void StreamWriter::beginDictionary(const std::vector<std::string>& keys) {
    m_impl->beginContainer(false, keys.size(), &keys);
}

void StreamWriter::beginArray(std::size_t count) {
    m_impl->beginContainer(true, count, nullptr);
}

void StreamWriter::end() {
    m_impl->end();
}

void StreamWriter::add(const Value& value) {
    m_impl->add(value);
}

StreamWriter::Shape StreamWriter::lastShape() {
    return m_impl->lastShape();
}

bool StreamWriter::addAgain(const Shape& shape, std::string_view key, const Value& value) {
    return m_impl->addAgain(shape, key, value);
}

void StreamWriter::setLayoutGroup(std::uint32_t group) {
    m_impl->setLayoutGroup(group);
}

std::string StreamWriter::finish() const {
    return m_impl->finish();
}

std::string write(const Value& root) {
    StreamWriter writer;
    writer.add(root);
    return writer.finish();
}

} // namespace tallyfern::plist
