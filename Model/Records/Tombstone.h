#pragma once

// A deletion record: the id of a removed record (of any kind) and when it was removed, kept so
// that merging two copies of a document does not bring the record back. It has no identity of
// its own; equality and hashing cover both fields.
//
// Stored form: exactly "id" then "d" (a date), both required; other keys are ignored.

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Instant.h"

#include <functional>
#include <string>

namespace tallyfern {

struct Tombstone {
    std::string id;
    Instant deletedAt;

    void encode(KeyedEncoder& encoder) const;
    static Tombstone decode(const KeyedDecoder& decoder);

    friend bool operator==(const Tombstone&, const Tombstone&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::Tombstone> {
    std::size_t operator()(const tallyfern::Tombstone& tombstone) const noexcept;
};
