#include "Model/Records/Tag.h"

#include "Model/Records/IDGenerator.h"
#include "Platform/Hashing.h"

namespace tallyfern {
namespace {

TagKind decodeKind(const KeyedDecoder& decoder) {
    const std::optional<Decoder> slot = decoder.decoderIfPresent("cat");
    if (!slot) {
        return TagKind::category(ItemSubtype::expense);
    }
    try {
        return slot->decode<TagKind>();
    } catch (const DecodingError&) {
    }
    try {
        return TagKind::fromLegacyString(slot->decodeString());
    } catch (const DecodingError&) {
    }
    return TagKind::category(ItemSubtype::expense);
}

} // namespace

Tag Tag::make(std::string name, ColorSetting color, std::optional<TagIcon> icon,
              std::int64_t sortOrder, TagKind kind) {
    return Tag{IDGenerator::newID(),
               std::move(name),
               color,
               icon.value_or(TagIcon::automatic()),
               sortOrder,
               kind,
               Instant::distantPast()};
}

TagIcon Tag::iconEffective() const {
    if (icon.iconCase() == TagIcon::Case::automatic) {
        return TagIcon::autoIcon(name, kind);
    }
    return icon;
}

void Tag::encode(KeyedEncoder& encoder) const {
    encoder.encode("id", tagId);
    encoder.encode("n", name);
    encoder.encode("c", color);
    encoder.encode("i", icon);
    encoder.encode("so", sortOrder);
    encoder.encode("cat", kind);
    if (modified != Instant::distantPast()) {
        encoder.encode("lm", modified);
    }
}

Tag Tag::decode(const KeyedDecoder& decoder) {
    Tag tag;
    tag.tagId = decoder.decode<std::string>("id");
    tag.name = decoder.decode<std::string>("n");
    tag.color = decoder.decode<ColorSetting>("c");
    tag.icon = decoder.decode<TagIcon>("i");
    tag.sortOrder = decoder.decode<std::int64_t>("so");
    tag.kind = decodeKind(decoder);
    tag.modified = decoder.decodeIfPresent<Instant>("lm").value_or(Instant::distantPast());
    return tag;
}

} // namespace tallyfern

std::size_t std::hash<tallyfern::Tag>::operator()(const tallyfern::Tag& tag) const noexcept {
    return tallyfern::HashBuilder()
        .add(tag.tagId)
        .add(tag.name)
        .add(tag.color)
        .add(tag.icon)
        .add(tag.sortOrder)
        .add(tag.kind)
        .add(tag.modified)
        .value();
}
