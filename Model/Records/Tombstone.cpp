#include "Model/Records/Tombstone.h"

#include "Platform/Hashing.h"

namespace tallyfern {

void Tombstone::encode(KeyedEncoder& encoder) const {
    encoder.encode("id", id);
    encoder.encode("d", deletedAt);
}

Tombstone Tombstone::decode(const KeyedDecoder& decoder) {
    Tombstone tombstone;
    tombstone.id = decoder.decode<std::string>("id");
    tombstone.deletedAt = decoder.decode<Instant>("d");
    return tombstone;
}

} // namespace tallyfern

std::size_t
std::hash<tallyfern::Tombstone>::operator()(const tallyfern::Tombstone& tombstone) const noexcept {
    return tallyfern::HashBuilder().add(tombstone.id).add(tombstone.deletedAt).value();
}
