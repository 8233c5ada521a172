#include "Model/Taxes/Uuid.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <random>

namespace tallyfern {

namespace {

constexpr std::size_t kTextLength = 36;

bool isHyphenPosition(std::size_t position) {
    return position == 8 || position == 13 || position == 18 || position == 23;
}

std::optional<std::uint8_t> hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint8_t>(c - '0');
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<std::uint8_t>(c - 'A' + 10);
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<std::uint8_t>(c - 'a' + 10);
    }
    return std::nullopt;
}

std::mt19937_64& generator() {
    thread_local std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return engine;
}

} // namespace

Uuid Uuid::random() {
    Bytes16 bytes;
    auto& engine = generator();
    for (std::size_t offset = 0; offset < bytes.size(); offset += 8) {
        std::uint64_t word = engine();
        for (std::size_t index = 0; index < 8; ++index) {
            bytes[offset + index] = static_cast<std::uint8_t>(word >> (8 * index));
        }
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != kTextLength) {
        return std::nullopt;
    }
    Bytes16 bytes{};
    std::size_t nibble = 0;
    for (std::size_t position = 0; position < kTextLength; ++position) {
        if (isHyphenPosition(position)) {
            if (text[position] != '-') {
                return std::nullopt;
            }
            continue;
        }
        const auto digit = hexDigit(text[position]);
        if (!digit) {
            return std::nullopt;
        }
        bytes[nibble / 2] =
            static_cast<std::uint8_t>(bytes[nibble / 2] | (nibble % 2 == 0 ? *digit << 4 : *digit));
        ++nibble;
    }
    return Uuid(bytes);
}

std::string Uuid::toString() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(kTextLength);
    for (std::size_t index = 0; index < m_bytes.size(); ++index) {
        if (index == 4 || index == 6 || index == 8 || index == 10) {
            text.push_back('-');
        }
        text.push_back(kDigits[m_bytes[index] >> 4]);
        text.push_back(kDigits[m_bytes[index] & 0x0F]);
    }
    return text;
}

std::size_t Uuid::hash() const {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    for (std::size_t index = 0; index < 8; ++index) {
        high = (high << 8) | m_bytes[index];
        low = (low << 8) | m_bytes[index + 8];
    }
    return std::hash<std::uint64_t>{}(high ^ (low * 0x9E3779B97F4A7C15ULL));
}

void Coding<Uuid>::encode(const Uuid& id, Encoder& encoder) {
    encoder.encode(id.toString());
}

Uuid Coding<Uuid>::decode(const Decoder& decoder) {
    const std::string text = decoder.decodeString();
    if (const auto id = Uuid::parse(text)) {
        return *id;
    }
    decoder.dataCorrupted("Invalid UUID string: " + text);
}

} // namespace tallyfern
