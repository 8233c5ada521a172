#include "Model/Records/GroupBySelection.h"

#include "Platform/Hashing.h"

namespace tallyfern {

std::optional<std::string> GroupBySelection::tagId() const {
    if (const auto* id = std::get_if<std::string>(&m_value)) {
        return *id;
    }
    return std::nullopt;
}

std::optional<TagKind> GroupBySelection::tagKind() const {
    if (const auto* kind = std::get_if<TagKind>(&m_value)) {
        return *kind;
    }
    return std::nullopt;
}

void GroupBySelection::encode(KeyedEncoder& encoder) const {
    if (const auto* id = std::get_if<std::string>(&m_value)) {
        encoder.encode("t", *id);
    } else {
        encoder.encode("c", std::get<TagKind>(m_value));
    }
}

GroupBySelection GroupBySelection::decode(const KeyedDecoder& decoder) {
    if (auto id = decoder.decodeIfPresent<std::string>("t")) {
        return tag(std::move(*id));
    }
    if (decoder.contains("c")) {
        return kind(decoder.decode<TagKind>("c"));
    }
    decoder.dataCorrupted("Expected 't' or 'c' key");
}

} // namespace tallyfern

std::size_t std::hash<tallyfern::GroupBySelection>::operator()(
    const tallyfern::GroupBySelection& selection) const noexcept {
    tallyfern::HashBuilder builder;
    builder.add(static_cast<int>(selection.selectionCase()));
    if (const auto id = selection.tagId()) {
        builder.add(*id);
    } else {
        builder.add(*selection.tagKind());
    }
    return builder.value();
}
