#pragma once

// Binary property lists ("bplist00"), written and read straight from the value tree.
//
// Writing is deterministic: the same tree always gives the same bytes (equal strings, numbers and
// dates are stored once; dictionaries keep their key order). Integers take 1, 2, 4 or 8 bytes
// (negative ones 8), values above int64 16 bytes; strings are ASCII or UTF-16 big-endian. Null has
// no form in this format: writing it throws EncodingError.
//
// Reading treats the bytes as hostile: every offset, count and reference is checked against the
// file, nesting depth and expansion are capped, cycles are refused; any fault is a DecodingError
// (dataCorrupted), never a crash. Work and memory are bounded by the input's size: each object is
// decoded once and shared by every reference to it.

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tallyfern::plist {

struct ReadLimits {
    std::size_t maxDepth = 512;
    // Objects in the tree with every reference followed; a smaller cap in proportion to the file
    // applies as well.
    std::size_t maxObjects = 50'000'000;
    // String and data bytes in the tree with every reference followed: what the records read from
    // it copy. A note repeated on every payment of a year of snapshots stays far below it.
    std::uint64_t maxExpandedPayload = std::uint64_t{512} << 20;
    // Both caps above count at most 2^32 - 1, whatever is asked; a file whose object data passes
    // 4 GiB is refused.
};

[[nodiscard]] std::string write(const Value& root);
[[nodiscard]] Value read(std::string_view bytes, const ReadLimits& limits = {});

// A file whose trees are built part by part: checked whole on construction (shape, references,
// nesting, caps: what read() refuses, this refuses too, apart from faults inside strings and
// numbers, found when the object holding them is built), then trees are built only for the
// objects asked for. A reader of a file holding many large records builds and drops one record's
// tree at a time instead of holding the whole file's. Objects referenced more than once are built
// once and shared. The bytes must outlive the document; not safe for concurrent use.
class Document {
public:
    struct Object {
        std::uint64_t index = 0;
    };

    // Throws DecodingError as read() does.
    explicit Document(std::string_view bytes, const ReadLimits& limits = {});
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Asking a container question of an object of another kind, or for an element past the end,
    // is a programming error (std::logic_error), not a fault of the file.
    [[nodiscard]] Object root() const;
    [[nodiscard]] bool isArray(Object object) const;
    [[nodiscard]] bool isDictionary(Object object) const;
    // Elements of an array, entries of a dictionary.
    [[nodiscard]] std::size_t count(Object container) const;
    [[nodiscard]] Object element(Object array, std::size_t index) const;
    [[nodiscard]] Object entryValue(Object dictionary, std::size_t entry) const;
    // The value of `key` in a dictionary; a repeated key fails as read() fails.
    [[nodiscard]] std::optional<Object> member(Object dictionary, std::string_view key) const;
    // The whole tree of an object.
    [[nodiscard]] Value build(Object object) const;

private:
    void requireObject(Object object) const;

    struct State;
    std::unique_ptr<State> m_state;
};

template <class T> [[nodiscard]] std::string encode(const T& value) {
    return write(encodeToValue(value));
}
template <class T> [[nodiscard]] T decode(std::string_view bytes) {
    return decodeFromValue<T>(read(bytes));
}

} // namespace tallyfern::plist
