#include "Platform/Coding/PropertyList.h"
#include "Platform/Coding/PropertyListFormat.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace tallyfern::plist {

namespace {

using namespace format;

// What a file may expand to when every reference is followed. Each object is decoded once and
// shared by every reference to it, so the tree costs what the file holds; the records decoded
// from the tree copy what they reach, though. Our writer shares strings, numbers and dates, never
// containers, so a real file reaches each container once and its expanded tree has about as many
// objects as the file has references; strings repeat (a note on every payment), but their copies
// stay far below the cap. A file that repeats whole records, or one huge string, hits the caps at
// once, and it does so before anything is built.
constexpr std::uint64_t kNodeAllowance = 1ULL << 20;
constexpr std::uint64_t kNodesPerInputByte = 2;

constexpr std::size_t kMaxPathLength = 256;

// Offsets into the object data are kept in 32 bits, and measured costs too: the index of a file
// is one of the larger parts of reading it.
constexpr std::uint64_t kMaxObjectData = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kMaxStoredCost = std::numeric_limits<std::uint32_t>::max();

constexpr std::uint32_t kUnvisited = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kInProgress = kUnvisited - 1;

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max()
                                                             : a + b;
}

std::string hexByte(std::uint8_t byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {'0', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
}

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Reads one file in two passes. The first walks the object graph depth first with an explicit
// stack (so nesting is bounded by ReadLimits::maxDepth rather than by the thread's stack), checks
// every reference, refuses cycles and dictionary keys that are not strings, and adds up how far
// the tree expands, failing as soon as that passes the caps; it decodes nothing. The second builds
// the tree, decoding each object once and sharing it (strings and containers alike) wherever it is
// referenced.
class Reader {
public:
    Reader(std::string_view bytes, const ReadLimits& limits)
        : m_bytes(bytes), m_limits(limits),
          m_maxNodes(std::min<std::uint64_t>(
              {limits.maxObjects, saturatingAdd(kNodeAllowance, kNodesPerInputByte * bytes.size()),
               kMaxStoredCost})),
          m_maxPayload(std::min<std::uint64_t>(limits.maxExpandedPayload, kMaxStoredCost)) {}

    Value read() {
        check();
        return build(m_topObject);
    }

    // The first pass alone: afterwards any object may be built.
    void check() {
        readTrailer();
        readOffsetTable();
        measure();
    }

    [[nodiscard]] std::uint64_t topObject() const { return m_topObject; }
    [[nodiscard]] std::uint64_t objectCount() const { return m_objectCount; }
    [[nodiscard]] bool isArray(std::uint64_t object) const {
        return (byteAt(m_offsets[object]) & 0xF0) == kArray;
    }
    [[nodiscard]] bool isDictionary(std::uint64_t object) const {
        return (byteAt(m_offsets[object]) & 0xF0) == kDictionary;
    }
    [[nodiscard]] std::uint64_t count(std::uint64_t object) const {
        return readHeader(object).count;
    }
    // The i-th element of an array, or the i-th key (i < count) or value (i ≥ count) of a
    // dictionary. References were checked by the first pass.
    [[nodiscard]] std::uint64_t child(std::uint64_t container, std::uint64_t i) const {
        return childRef(containerFrame(container), i);
    }

    // Depth is bounded by the first pass, so building recurses.
    Value build(std::uint64_t object) {
        if (m_slot[object] != kUnvisited) {
            return m_built[m_slot[object]];
        }
        Value value = isContainer(object) ? buildContainer(object) : decodeScalar(object);
        // Only objects referenced more than once are kept for their later references.
        if (m_references[object] > 1) {
            m_slot[object] = static_cast<std::uint32_t>(m_built.size());
            m_built.push_back(value);
        }
        return value;
    }

    // See Document::sameApartFrom. Depth is bounded by the first pass, so this recurses.
    bool sameApartFrom(std::uint64_t a, std::uint64_t b, std::string_view key,
                       std::optional<std::uint64_t>* keyValue) const {
        if (a == b && !keyValue) {
            return true;
        }
        if (!isContainer(a) || !isContainer(b)) {
            if (keyValue) {
                *keyValue = std::nullopt;
            }
            return a == b;
        }
        const Frame first = containerFrame(a);
        const Frame second = containerFrame(b);
        if (first.isDictionary != second.isDictionary || first.count != second.count) {
            return false;
        }
        std::uint64_t skipped = first.refCount; // a reference position, or none
        std::uint64_t from = 0;
        if (first.isDictionary) {
            for (std::uint64_t i = 0; i < first.count; ++i) {
                const std::uint64_t name = childRef(first, i);
                if (name != childRef(second, i)) {
                    return false;
                }
                if (keyValue && isAsciiText(name, key)) {
                    skipped = first.count + i;
                }
            }
            from = first.count;
        }
        for (std::uint64_t i = from; i < first.refCount; ++i) {
            if (i != skipped && !sameApartFrom(childRef(first, i), childRef(second, i), {}, nullptr)) {
                return false;
            }
        }
        if (keyValue) {
            *keyValue = skipped < first.refCount ? std::optional(childRef(first, skipped))
                                                 : std::nullopt;
        }
        return true;
    }

private:
    // Whether an object is an ASCII string of exactly `text`.
    bool isAsciiText(std::uint64_t object, std::string_view text) const {
        if ((byteAt(m_offsets[object]) & 0xF0) != kAsciiString) {
            return false;
        }
        const Header header = readHeader(object);
        return header.count == text.size() && m_bytes.substr(header.bodyAt, text.size()) == text;
    }

    struct Cost {
        std::uint64_t nodes = 1;   // objects in the tree below and including this one, expanded
        std::uint64_t payload = 0; // string and data bytes in that tree, expanded
    };
    // The cost of a measured container, kept until the first pass ends: one per container of the
    // file, so half the size of a Cost. Both caps are at most kMaxStoredCost, and a cost is kept
    // only once it passed them.
    struct StoredCost {
        std::uint32_t nodes = 0;
        std::uint32_t payload = 0;
    };

    // A container being measured, or (without `cost`) being built.
    struct Frame {
        std::uint64_t object = 0;
        bool isDictionary = false;
        std::uint64_t count = 0;    // elements, or entries of a dictionary
        std::uint64_t refCount = 0; // references: a dictionary's keys, then its values
        std::uint64_t refsAt = 0;   // byte position of the first reference
        std::uint64_t next = 0;     // references taken so far
        Cost cost;
    };

    // An object's marker and the size it announces.
    struct Header {
        std::uint8_t marker = 0;
        std::uint64_t count = 0;   // the low nibble, or the integer that follows it
        std::uint64_t bodyAt = 0;  // where the object's contents start
    };

    // --- First pass: shape and cost

    void measure() {
        if (!isContainer(m_topObject)) {
            checkCost(scalarCost(m_topObject));
            return;
        }
        m_stack.push_back(containerFrame(m_topObject));
        m_slot[m_topObject] = kInProgress;
        while (!m_stack.empty()) {
            Frame& frame = m_stack.back();
            if (frame.next == frame.refCount) {
                const Cost cost = frame.cost;
                m_slot[frame.object] = static_cast<std::uint32_t>(m_costs.size());
                m_costs.push_back({static_cast<std::uint32_t>(cost.nodes),
                                   static_cast<std::uint32_t>(cost.payload)});
                m_stack.pop_back();
                if (!m_stack.empty()) {
                    addCost(m_stack.back(), cost);
                }
                continue;
            }
            const std::uint64_t child = childRef(frame, frame.next);
            ++frame.next;
            if (child >= m_objectCount) {
                fail("object " + std::to_string(frame.object) + " refers to object " +
                     std::to_string(child) + " of " + std::to_string(m_objectCount));
            }
            if (m_references[child] < 2) {
                ++m_references[child];
            }
            const bool isKey = frame.isDictionary && frame.next <= frame.count;
            if (!isContainer(child)) {
                if (isKey && !isString(child)) {
                    fail("dictionary key (object " + std::to_string(child) + ") is not a string");
                }
                addCost(frame, scalarCost(child));
            } else if (isKey) {
                fail("dictionary key (object " + std::to_string(child) + ") is not a string");
            } else if (m_slot[child] == kInProgress) {
                fail("object " + std::to_string(child) + " contains itself");
            } else if (m_slot[child] != kUnvisited) {
                const StoredCost stored = m_costs[m_slot[child]];
                addCost(frame, Cost{stored.nodes, stored.payload});
            } else {
                if (m_stack.size() >= m_limits.maxDepth) {
                    fail("containers nest deeper than " + std::to_string(m_limits.maxDepth) +
                         " levels");
                }
                m_stack.push_back(containerFrame(child));
                m_slot[child] = kInProgress;
            }
        }
        m_slot.assign(m_objectCount, kUnvisited);
        m_costs = {};
    }

    Frame containerFrame(std::uint64_t object) const {
        const Header header = readHeader(object);
        Frame frame;
        frame.object = object;
        frame.isDictionary = (header.marker & 0xF0) == kDictionary;
        frame.count = header.count;
        requireRoom(object, header.bodyAt, header.count,
                    frame.isDictionary ? 2 * m_refWidth : m_refWidth);
        frame.refCount = frame.isDictionary ? 2 * header.count : header.count;
        frame.refsAt = header.bodyAt;
        return frame;
    }

    // Strings and data count their stored bytes; whether they decode is checked when built.
    Cost scalarCost(std::uint64_t object) const {
        const Header header = readHeader(object);
        switch (header.marker & 0xF0) {
        case kData:
        case kAsciiString:
            requireRoom(object, header.bodyAt, header.count, 1);
            return {1, header.count};
        case kUtf16String:
            requireRoom(object, header.bodyAt, header.count, 2);
            return {1, 2 * header.count};
        default:
            return {1, 0};
        }
    }

    void addCost(Frame& frame, const Cost& child) {
        frame.cost.nodes = saturatingAdd(frame.cost.nodes, child.nodes);
        frame.cost.payload = saturatingAdd(frame.cost.payload, child.payload);
        checkCost(frame.cost);
    }

    // A container costs at least what any part of it costs, so checking every partial sum finds
    // the overrun as early as it happens.
    void checkCost(const Cost& cost) const {
        if (cost.nodes > m_maxNodes || cost.payload > m_maxPayload) {
            failTooLarge();
        }
    }

    [[noreturn]] void failTooLarge() const {
        fail("the tree expands to more than " + std::to_string(m_maxNodes) + " objects or " +
             std::to_string(m_maxPayload) + " bytes of strings and data");
    }

    // --- Second pass: the tree

    Value buildContainer(std::uint64_t object) {
        m_stack.push_back(containerFrame(object));
        const Frame frame = m_stack.back();
        Value result;
        if (frame.isDictionary) {
            result = Value::dictionary();
            Value::Dictionary& entries = result.mutableDictionary();
            entries.reserve(frame.count);
            for (std::uint64_t i = 0; i < frame.count; ++i) {
                m_stack.back().next = i + 1;
                const Value key = build(childRef(frame, i));
                m_stack.back().next = frame.count + i + 1;
                Value value = build(childRef(frame, frame.count + i));
                // Keys must be unique; which of two equal keys should win is anyone's guess, so
                // neither does.
                if (!entries.insertNew(*key.asString(), std::move(value))) {
                    failRepeatedKey(frame, *key.asString());
                }
            }
        } else {
            result = Value::array();
            Value::Array& elements = result.mutableArray();
            elements.reserve(frame.count);
            for (std::uint64_t i = 0; i < frame.count; ++i) {
                m_stack.back().next = i + 1;
                elements.push_back(build(childRef(frame, i)));
            }
        }
        m_stack.pop_back();
        return result;
    }

    // --- The frame of the file

    void readTrailer() {
        if (m_bytes.size() < kHeader.size() + kTrailerSize) {
            fail("file of " + std::to_string(m_bytes.size()) + " bytes is too short");
        }
        if (m_bytes.substr(0, kHeader.size()) != kHeader) {
            fail("missing \"bplist00\" header");
        }
        const std::uint64_t trailer = m_bytes.size() - kTrailerSize;
        m_offsetWidth = byteAt(trailer + kTrailerOffsetIntSize);
        m_refWidth = byteAt(trailer + kTrailerObjectRefSize);
        m_objectCount = bigEndian(trailer + kTrailerObjectCount, 8);
        m_topObject = bigEndian(trailer + kTrailerTopObject, 8);
        m_tableOffset = bigEndian(trailer + kTrailerOffsetTableOffset, 8);

        if (m_offsetWidth < 1 || m_offsetWidth > 8) {
            fail("offset size " + std::to_string(m_offsetWidth) + " is not 1 to 8 bytes");
        }
        if (m_refWidth < 1 || m_refWidth > 8) {
            fail("object reference size " + std::to_string(m_refWidth) + " is not 1 to 8 bytes");
        }
        if (m_tableOffset < kHeader.size() || m_tableOffset > trailer) {
            fail("offset table at " + std::to_string(m_tableOffset) + " lies outside the file");
        }
        if (m_tableOffset > kMaxObjectData) {
            fail("object data of " + std::to_string(m_tableOffset) + " bytes is larger than 4 GiB");
        }
        // The table must hold every object's offset; this also bounds the object count by the
        // file's size before anything is allocated for it.
        if (m_objectCount == 0 || m_objectCount > (trailer - m_tableOffset) / m_offsetWidth ||
            m_objectCount >= kInProgress) {
            fail("object count " + std::to_string(m_objectCount) +
                 " does not fit the offset table");
        }
        if (m_topObject >= m_objectCount) {
            fail("top object " + std::to_string(m_topObject) + " is not one of the " +
                 std::to_string(m_objectCount) + " objects");
        }
    }

    // Every object must start inside the object data, and no two objects at the same place: that
    // keeps the number of distinct objects, and so the work of reading them, within the file.
    void readOffsetTable() {
        m_offsets.reserve(m_objectCount);
        std::vector<bool> taken(m_tableOffset, false);
        std::uint64_t containers = 0;
        for (std::uint64_t i = 0; i < m_objectCount; ++i) {
            const std::uint64_t offset = bigEndian(m_tableOffset + i * m_offsetWidth, m_offsetWidth);
            if (offset < kHeader.size() || offset >= m_tableOffset) {
                fail("object " + std::to_string(i) + " at offset " + std::to_string(offset) +
                     " lies outside the object data");
            }
            if (taken[offset]) {
                fail("object " + std::to_string(i) + " shares offset " + std::to_string(offset) +
                     " with another object");
            }
            taken[offset] = true;
            m_offsets.push_back(static_cast<std::uint32_t>(offset));
            const std::uint8_t kind = byteAt(offset) & 0xF0;
            containers += kind == kArray || kind == kDictionary ? 1 : 0;
        }
        m_costs.reserve(containers);
        m_slot.assign(m_objectCount, kUnvisited);
        m_references.assign(m_objectCount, 0);
    }

    // --- Bytes

    std::uint8_t byteAt(std::uint64_t position) const {
        return static_cast<std::uint8_t>(m_bytes[position]);
    }

    // References and offsets take 1, 2 or 4 bytes in every file of any size; those are read at
    // once.
    std::uint64_t bigEndian(std::uint64_t position, std::size_t width) const {
        const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.data() + position);
        switch (width) {
        case 1:
            return p[0];
        case 2:
            return std::uint64_t{p[0]} << 8 | p[1];
        case 4:
            return std::uint64_t{p[0]} << 24 | std::uint64_t{p[1]} << 16 |
                   std::uint64_t{p[2]} << 8 | p[3];
        default:
            break;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            value = (value << 8) | byteAt(position + i);
        }
        return value;
    }

    // Fails unless `count` items of `unit` bytes start at `position` and end within the object
    // data. Division keeps huge claimed counts from overflowing.
    void requireRoom(std::uint64_t object, std::uint64_t position, std::uint64_t count,
                     std::uint64_t unit) const {
        if (position > m_tableOffset || count > (m_tableOffset - position) / unit) {
            fail("object " + std::to_string(object) + " at offset " +
                 std::to_string(m_offsets[object]) + " runs past the object data");
        }
    }

    // --- Objects

    Header readHeader(std::uint64_t object) const {
        Header header;
        const std::uint64_t offset = m_offsets[object];
        header.marker = byteAt(offset);
        header.count = header.marker & 0x0F;
        header.bodyAt = offset + 1;
        const std::uint8_t kind = header.marker & 0xF0;
        const bool hasCount = kind == kData || kind == kAsciiString || kind == kUtf16String ||
                              kind == kArray || kind == kDictionary;
        if (hasCount && header.count == kCountFollows) {
            requireRoom(object, offset + 1, 1, 1);
            const std::uint8_t countMarker = byteAt(offset + 1);
            if ((countMarker & 0xF0) != kInteger || (countMarker & 0x0F) > 3) {
                fail("object " + std::to_string(object) + " has a malformed count");
            }
            const std::size_t width = std::size_t{1} << (countMarker & 0x0F);
            requireRoom(object, offset + 2, width, 1);
            header.count = bigEndian(offset + 2, width);
            header.bodyAt = offset + 2 + width;
        }
        return header;
    }

    bool isString(std::uint64_t object) const {
        const std::uint8_t kind = byteAt(m_offsets[object]) & 0xF0;
        return kind == kAsciiString || kind == kUtf16String;
    }

    bool isContainer(std::uint64_t object) const {
        const std::uint8_t kind = byteAt(m_offsets[object]) & 0xF0;
        return kind == kArray || kind == kDictionary;
    }

    Value decodeScalar(std::uint64_t object) const {
        const Header header = readHeader(object);
        const std::uint64_t at = header.bodyAt;
        switch (header.marker & 0xF0) {
        case kSimple:
            if (header.marker == kNull) {
                return Value::null();
            }
            if (header.marker == kFalse || header.marker == kTrue) {
                return Value::boolean(header.marker == kTrue);
            }
            break;
        case kInteger:
            return decodeInteger(object, header);
        case kReal:
            if (header.count == 2) {
                requireRoom(object, at, 4, 1);
                return Value::real(std::bit_cast<float>(static_cast<std::uint32_t>(bigEndian(at, 4))));
            }
            if (header.count == 3) {
                requireRoom(object, at, 8, 1);
                return Value::real(std::bit_cast<double>(bigEndian(at, 8)));
            }
            break;
        case kDateKind:
            if (header.marker == kDate) {
                requireRoom(object, at, 8, 1);
                return Value::date(Instant{std::bit_cast<double>(bigEndian(at, 8))});
            }
            break;
        case kData: {
            requireRoom(object, at, header.count, 1);
            const auto* begin = reinterpret_cast<const std::uint8_t*>(m_bytes.data() + at);
            return Value::data(Bytes(begin, begin + header.count));
        }
        case kAsciiString:
            return decodeAscii(object, header);
        case kUtf16String:
            return decodeUtf16(object, header);
        default:
            break;
        }
        fail("object " + std::to_string(object) + " has unsupported marker " +
             hexByte(header.marker));
    }

    // 1, 2 and 4-byte integers are unsigned, 8-byte ones signed; 16-byte ones carry values beyond
    // int64, of which only those that fit 64 bits can be represented.
    Value decodeInteger(std::uint64_t object, const Header& header) const {
        if (header.count > 4) {
            fail("integer object " + std::to_string(object) + " has unsupported width");
        }
        const std::size_t width = std::size_t{1} << header.count;
        requireRoom(object, header.bodyAt, width, 1);
        if (width < 8) {
            return Value::integer(static_cast<std::int64_t>(bigEndian(header.bodyAt, width)));
        }
        if (width == 8) {
            return Value::integer(static_cast<std::int64_t>(bigEndian(header.bodyAt, 8)));
        }
        const std::uint64_t high = bigEndian(header.bodyAt, 8);
        const std::uint64_t low = bigEndian(header.bodyAt + 8, 8);
        const bool lowIsNegative = low >> 63;
        if (high == 0) {
            return lowIsNegative ? Value::unsignedInteger(low)
                                 : Value::integer(static_cast<std::int64_t>(low));
        }
        if (high == std::numeric_limits<std::uint64_t>::max() && lowIsNegative) {
            return Value::integer(static_cast<std::int64_t>(low));
        }
        fail("integer object " + std::to_string(object) + " does not fit 64 bits");
    }

    Value decodeAscii(std::uint64_t object, const Header& header) const {
        requireRoom(object, header.bodyAt, header.count, 1);
        const std::string_view text = m_bytes.substr(header.bodyAt, header.count);
        unsigned char highBits = 0;
        for (const char c : text) {
            highBits |= static_cast<unsigned char>(c);
        }
        if (highBits & 0x80) {
            fail("ASCII string object " + std::to_string(object) + " has a byte above 0x7F");
        }
        return Value::string(std::string(text));
    }

    // Lone surrogates have no UTF-8 form; they are refused rather than replaced, so that what is
    // read is exactly what was written.
    Value decodeUtf16(std::uint64_t object, const Header& header) const {
        requireRoom(object, header.bodyAt, header.count, 2);
        std::string text;
        text.reserve(header.count * 3);
        for (std::uint64_t i = 0; i < header.count; ++i) {
            char32_t unit = static_cast<char32_t>(bigEndian(header.bodyAt + 2 * i, 2));
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < header.count) {
                const auto low = static_cast<char32_t>(bigEndian(header.bodyAt + 2 * (i + 1), 2));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
            if (unit >= 0xD800 && unit <= 0xDFFF) {
                fail("string object " + std::to_string(object) + " has a lone surrogate");
            }
            appendUtf8(text, unit);
        }
        return Value::string(std::move(text));
    }

    [[noreturn]] void failRepeatedKey(const Frame& frame, const std::string& key) const {
        fail("dictionary object " + std::to_string(frame.object) + " repeats the key \"" + key +
             "\"");
    }

    std::uint64_t childRef(const Frame& frame, std::uint64_t index) const {
        return bigEndian(frame.refsAt + index * m_refWidth, m_refWidth);
    }

    // The coding path of the child being read from the innermost container, made only for an
    // error. A dictionary value is named by its key when the key decodes. Paths are built by
    // copying, so a very deep one is cut short rather than made in quadratic time.
    CodingPath path() const {
        CodingPath path;
        if (m_namingPath) {
            return path; // a key being named failed to decode in turn: the error keeps no path
        }
        m_namingPath = true;
        for (const Frame& frame : m_stack) {
            if (frame.next == 0 || path.size() == kMaxPathLength) {
                break;
            }
            const std::uint64_t index = frame.next - 1;
            if (!frame.isDictionary) {
                path = path.appending(static_cast<std::size_t>(index));
            } else if (index >= frame.count) {
                path = path.appending(keyText(frame, index - frame.count));
            }
        }
        m_namingPath = false;
        return path;
    }

    std::string keyText(const Frame& frame, std::uint64_t entry) const {
        try {
            const std::uint64_t ref = childRef(frame, entry);
            if (ref < m_objectCount && isString(ref)) {
                return *decodeScalar(ref).asString();
            }
        } catch (const DecodingError&) {
        }
        return "?";
    }

    [[noreturn]] void fail(const std::string& detail) const {
        throw DecodingError::dataCorrupted(path(), "Corrupt binary property list: " + detail + ".");
    }

    std::string_view m_bytes;
    ReadLimits m_limits;
    std::uint64_t m_maxNodes;
    std::uint64_t m_maxPayload;

    std::size_t m_offsetWidth = 0;
    std::size_t m_refWidth = 0;
    std::uint64_t m_objectCount = 0;
    std::uint64_t m_topObject = 0;
    std::uint64_t m_tableOffset = 0;
    std::vector<std::uint32_t> m_offsets; // the table's offsets lie below kMaxObjectData

    // Per object: unvisited, in progress, or its index in m_costs (first pass) or m_built.
    std::vector<std::uint32_t> m_slot;
    std::vector<StoredCost> m_costs; // measured containers
    std::vector<Value> m_built; // decoded objects, shared by every later reference
    std::vector<std::uint8_t> m_references; // per object: references to it, counted up to 2
    std::vector<Frame> m_stack;
    mutable bool m_namingPath = false; // path() is decoding keys for an error's path
};

} // namespace

Value read(std::string_view bytes, const ReadLimits& limits) {
    return Reader(bytes, limits).read();
}

struct Document::State {
    Reader reader;
};

Document::Document(std::string_view bytes, const ReadLimits& limits)
    : m_state(std::make_unique<State>(State{Reader(bytes, limits)})) {
    m_state->reader.check();
}

Document::~Document() = default;

Document::Object Document::root() const {
    return Object{m_state->reader.topObject()};
}

bool Document::isArray(Object object) const {
    requireObject(object);
    return m_state->reader.isArray(object.index);
}

bool Document::isDictionary(Object object) const {
    requireObject(object);
    return m_state->reader.isDictionary(object.index);
}

std::size_t Document::count(Object container) const {
    if (!isArray(container) && !isDictionary(container)) {
        throw std::invalid_argument("plist::Document: not a container");
    }
    return static_cast<std::size_t>(m_state->reader.count(container.index));
}

Document::Object Document::element(Object array, std::size_t index) const {
    if (!isArray(array) || index >= count(array)) {
        throw std::out_of_range("plist::Document::element");
    }
    return Object{m_state->reader.child(array.index, index)};
}

Document::Object Document::entryValue(Object dictionary, std::size_t entry) const {
    if (!isDictionary(dictionary) || entry >= count(dictionary)) {
        throw std::out_of_range("plist::Document::entryValue");
    }
    return Object{m_state->reader.child(dictionary.index, count(dictionary) + entry)};
}

Document::Object Document::entryKey(Object dictionary, std::size_t entry) const {
    if (!isDictionary(dictionary) || entry >= count(dictionary)) {
        throw std::out_of_range("plist::Document::entryKey");
    }
    return Object{m_state->reader.child(dictionary.index, entry)};
}

bool Document::sameApartFrom(Object a, Object b, std::string_view key,
                             std::optional<Object>* keyValue) const {
    requireObject(a);
    requireObject(b);
    std::optional<std::uint64_t> value;
    if (!m_state->reader.sameApartFrom(a.index, b.index, key, keyValue ? &value : nullptr)) {
        return false;
    }
    if (keyValue) {
        *keyValue = value ? std::optional(Object{*value}) : std::nullopt;
    }
    return true;
}

std::optional<Document::Object> Document::member(Object dictionary, std::string_view key) const {
    if (!isDictionary(dictionary)) {
        throw std::invalid_argument("plist::Document: not a dictionary");
    }
    Reader& reader = m_state->reader;
    const std::uint64_t entries = reader.count(dictionary.index);
    std::optional<Object> found;
    for (std::uint64_t i = 0; i < entries; ++i) {
        const Value name = reader.build(reader.child(dictionary.index, i));
        if (*name.asString() == key) {
            if (found) {
                // The whole tree refuses the repeated key with its usual error.
                (void)build(dictionary);
            }
            found = Object{reader.child(dictionary.index, entries + i)};
        }
    }
    return found;
}

void Document::requireObject(Object object) const {
    if (object.index >= m_state->reader.objectCount()) {
        throw std::out_of_range("plist::Document: no such object");
    }
}

Value Document::build(Object object) const {
    requireObject(object);
    return m_state->reader.build(object.index);
}

} // namespace tallyfern::plist
