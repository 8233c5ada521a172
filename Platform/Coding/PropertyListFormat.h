#pragma once

// Layout of the binary property-list format ("bplist00") shared by its writer and reader.
//
// A file is the 8-byte header, the objects, a table of object offsets and a 32-byte trailer.
// Every object starts with a marker byte: the high nibble names the kind, the low nibble a size
// (a power of two for numbers, a count for strings, data and containers; 0xF means the count
// follows as an integer object). Containers hold object references (indexes into the offset
// table), a dictionary all its key references before its value references. All multi-byte
// numbers are big-endian.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tallyfern::plist::format {

inline constexpr std::string_view kHeader = "bplist00";
inline constexpr std::size_t kTrailerSize = 32;

inline constexpr std::uint8_t kNull = 0x00;
inline constexpr std::uint8_t kFalse = 0x08;
inline constexpr std::uint8_t kTrue = 0x09;
inline constexpr std::uint8_t kDate = 0x33;

// High nibbles.
inline constexpr std::uint8_t kSimple = 0x00;
inline constexpr std::uint8_t kInteger = 0x10;
inline constexpr std::uint8_t kReal = 0x20;
inline constexpr std::uint8_t kDateKind = 0x30;
inline constexpr std::uint8_t kData = 0x40;
inline constexpr std::uint8_t kAsciiString = 0x50;
inline constexpr std::uint8_t kUtf16String = 0x60;
inline constexpr std::uint8_t kArray = 0xA0;
inline constexpr std::uint8_t kDictionary = 0xD0;

// A low nibble of 0xF: the count does not fit the nibble and follows as an integer object.
inline constexpr std::uint8_t kCountFollows = 0x0F;

// Trailer fields, as offsets from the trailer's start (bytes 0–4 are unused).
inline constexpr std::size_t kTrailerSortVersion = 5;
inline constexpr std::size_t kTrailerOffsetIntSize = 6;
inline constexpr std::size_t kTrailerObjectRefSize = 7;
inline constexpr std::size_t kTrailerObjectCount = 8;
inline constexpr std::size_t kTrailerTopObject = 16;
inline constexpr std::size_t kTrailerOffsetTableOffset = 24;

// The fewest of 1, 2, 4 or 8 bytes that hold `value` unsigned.
constexpr std::size_t unsignedWidth(std::uint64_t value) {
    if (value <= 0xFF) {
        return 1;
    }
    if (value <= 0xFFFF) {
        return 2;
    }
    if (value <= 0xFFFF'FFFF) {
        return 4;
    }
    return 8;
}

// log2 of a width of 1, 2, 4, 8 or 16 bytes, the low nibble of an integer or real marker.
constexpr std::uint8_t widthNibble(std::size_t width) {
    std::uint8_t nibble = 0;
    while ((std::size_t{1} << nibble) < width) {
        ++nibble;
    }
    return nibble;
}

} // namespace tallyfern::plist::format
