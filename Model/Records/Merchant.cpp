#include "Model/Records/Merchant.h"

#include "Model/Records/IDGenerator.h"
#include "Platform/Hashing.h"

namespace tallyfern {

Merchant Merchant::make(std::string name, std::vector<std::string> aliases,
                        std::optional<std::string> itemId) {
    return Merchant{IDGenerator::newID(), std::move(name), std::move(aliases), std::move(itemId),
                    Instant::distantPast()};
}

void Merchant::encode(KeyedEncoder& encoder) const {
    encoder.encode("id", merchantId);
    encoder.encode("n", name);
    if (!aliases.empty()) {
        encoder.encode("a", aliases);
    }
    encoder.encodeIfPresent("ii", itemId);
    if (modified != Instant::distantPast()) {
        encoder.encode("lm", modified);
    }
}

Merchant Merchant::decode(const KeyedDecoder& decoder) {
    Merchant merchant;
    merchant.merchantId = decoder.decode<std::string>("id");
    merchant.name = decoder.decode<std::string>("n");
    merchant.aliases =
        decoder.decodeIfPresent<std::vector<std::string>>("a").value_or(std::vector<std::string>{});
    merchant.itemId = decoder.decodeIfPresent<std::string>("ii");
    merchant.modified = decoder.decodeIfPresent<Instant>("lm").value_or(Instant::distantPast());
    return merchant;
}

} // namespace tallyfern

std::size_t
std::hash<tallyfern::Merchant>::operator()(const tallyfern::Merchant& merchant) const noexcept {
    return tallyfern::HashBuilder()
        .add(merchant.merchantId)
        .add(merchant.name)
        .add(merchant.aliases)
        .add(merchant.itemId)
        .add(merchant.modified)
        .value();
}
