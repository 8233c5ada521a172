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

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// A file written part by part: containers opened and closed in order, their children added as
// trees. The bytes are exactly those write() gives for the tree the parts make (laid out in
// groups when asked, see setLayoutGroup()), so a writer of a large file can make and drop one
// part's tree at a time instead of holding the whole. A part written before can be written again,
// one value of its top dictionary changed, without making its tree again: the bulk of a file of
// records that mostly repeat earlier ones. Errors are write()'s, with the path from the root;
// misuse (a child too many or too few, a second root) is std::logic_error.
class StreamWriter {
public:
    // How a part was written, kept by the writer that wrote it: its containers in the order they
    // were numbered, and their references to the file's scalars and to one another. Parts
    // written again from a shape take a few bytes each until the file is laid out.
    class Shape {
    public:
        // A scalar's, or none: nothing to write again.
        [[nodiscard]] bool empty() const { return m_index == 0; }

    private:
        friend class StreamWriter;
        const void* m_writer = nullptr;
        std::uint32_t m_index = 0; // the writer's shape + 1
    };

    StreamWriter();
    ~StreamWriter();
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    // Opens a container as the root or as the next child of the innermost open one: a dictionary
    // with these keys, whose values are the children that follow, or an array of `count`.
    void beginDictionary(const std::vector<std::string>& keys);
    void beginArray(std::size_t count);
    // Closes the innermost container, which must have all its children.
    void end();
    // A whole tree as the root or the next child.
    void add(const Value& value);

    // The shape of the container the last add() or addAgain() wrote; empty for a scalar.
    [[nodiscard]] Shape lastShape();
    // The next child: a copy of the part `shape` describes whose top dictionary holds the scalar
    // `value` under `key`, exactly as add() would write that copy's tree. False, with nothing
    // written, when that cannot be done without the tree (no such key, `value` not a scalar the
    // file holds already, a shape of another writer): add() the tree then.
    bool addAgain(const Shape& shape, std::string_view key, const Value& value);

    // Where the objects made from now on are laid out in the file: groups go in increasing order
    // (from 0, the group until this is called), each holding its objects in the order they were
    // made. Objects are numbered as ever, so the file means the same; only their places differ.
    // A writer of records that repeat earlier ones part by part can keep those parts near one
    // another, where a compressor's window finds them. Groups are small numbers: the largest
    // costs a word of memory each while the file is laid out.
    void setLayoutGroup(std::uint32_t group);

    // The file, once the root and every container are complete.
    [[nodiscard]] std::string finish() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};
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
    [[nodiscard]] Object entryKey(Object dictionary, std::size_t entry) const;
    // The value of `key` in a dictionary; a repeated key fails as read() fails.
    [[nodiscard]] std::optional<Object> member(Object dictionary, std::string_view key) const;
    // Whether two objects hold the same tree by their references alone, apart from what `key`
    // holds in the two (when both are dictionaries): containers of one kind and count all the
    // way down, holding the same key objects and the same scalar objects. A writer that stores
    // equal scalars once gives equal trees the same references, so a file of records that repeat
    // earlier ones is read by building the first of each alone; equal trees of a writer that
    // repeats its scalars are not recognised (false). When true, `keyValue` (if given) is what
    // `key` holds in `a`, if anything.
    [[nodiscard]] bool sameApartFrom(Object a, Object b, std::string_view key,
                                     std::optional<Object>* keyValue = nullptr) const;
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
