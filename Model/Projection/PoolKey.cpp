#include "Model/Projection/PoolKey.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Hashing.h"

namespace tallyfern {
namespace {

std::string_view kindCode(PoolKey::Kind kind) {
    switch (kind) {
    case PoolKey::Kind::transfer:
        return "xfr";
    case PoolKey::Kind::value:
        return "val";
    case PoolKey::Kind::taxStatus:
        return "ts";
    }
    return "ts";
}

} // namespace

void PoolKey::encode(KeyedEncoder& encoder) const {
    encoder.encode("t", kindCode(m_kind));
    if (const auto* id = itemId()) {
        encoder.encode("id", *id);
    } else {
        encoder.encode("id", *status());
    }
}

PoolKey PoolKey::decode(const KeyedDecoder& decoder) {
    const auto type = decoder.decode<std::string>("t");
    if (type == "xfr") {
        return transfer(decoder.decode<std::string>("id"));
    }
    if (type == "val") {
        return value(decoder.decode<std::string>("id"));
    }
    if (type == "ts") {
        return taxStatus(decoder.decode<AccountTaxStatus>("id"));
    }
    decoder.dataCorrupted("t", "Unknown KeyType raw value: " + type);
}

} // namespace tallyfern

std::size_t
std::hash<tallyfern::PoolKey>::operator()(const tallyfern::PoolKey& key) const noexcept {
    using namespace tallyfern;
    std::size_t seed = std::hash<int>{}(static_cast<int>(key.kind()));
    if (const auto* id = key.itemId()) {
        hashCombine(seed, std::hash<std::string>{}(*id));
    } else {
        hashCombine(seed, std::hash<AccountTaxStatus>{}(*key.status()));
    }
    return seed;
}
