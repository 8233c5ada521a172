#include "Model/Records/TagKind.h"

#include "Model/Records/UnicodeText.h"
#include "Platform/Hashing.h"

namespace tallyfern {
namespace {

bool isExpenseSubtype(ItemSubtype subtype) {
    return subtype == ItemSubtype::expense || subtype == ItemSubtype::expenseLog;
}

bool isInvestmentSubtype(ItemSubtype subtype) {
    return subtype == ItemSubtype::stock || subtype == ItemSubtype::crypto;
}

} // namespace

TagKind TagKind::fromLegacyString(std::string_view text) {
    if (unicode_text::lowercased(text) == "stocks") {
        return category(ItemSubtype::stock);
    }
    return category(ItemSubtype::expense);
}

bool TagKind::appliesTo(ItemSubtype itemSubtype) const {
    return m_case == Case::people || m_subtype == itemSubtype;
}

std::string_view TagKind::displayName() const {
    if (m_case == Case::people) {
        return "Owner";
    }
    return tallyfern::displayName(*m_subtype);
}

int TagKind::sectionOrder() const {
    if (m_case == Case::people) {
        return 10;
    }
    const int labelOffset = m_case == Case::label ? 1 : 0;
    if (isExpenseSubtype(*m_subtype)) {
        return labelOffset;
    }
    if (isInvestmentSubtype(*m_subtype)) {
        return 2 + labelOffset;
    }
    return 4 + labelOffset;
}

void TagKind::encode(Encoder& encoder) const {
    KeyedEncoder container = encoder.keyed();
    switch (m_case) {
    case Case::category:
        container.encode("k", "c");
        container.encode("s", *m_subtype);
        break;
    case Case::label:
        container.encode("k", "t");
        container.encode("s", *m_subtype);
        break;
    case Case::people:
        container.encode("k", "p");
        break;
    }
}

TagKind TagKind::decode(const Decoder& decoder) {
    const Value& value = decoder.value();
    if (value.kind() == Value::Kind::dictionary) {
        const Value* kindText = value.find("k");
        if (kindText != nullptr && kindText->asString() != nullptr) {
            const KeyedDecoder container = decoder.keyed();
            const std::string& k = *kindText->asString();
            if (k == "c") {
                return category(container.decode<ItemSubtype>("s"));
            }
            if (k == "t") {
                return label(container.decode<ItemSubtype>("s"));
            }
            if (k == "p") {
                return people();
            }
            return category(ItemSubtype::expense);
        }
    }
    return fromLegacyString(decoder.decodeString());
}

} // namespace tallyfern

std::size_t
std::hash<tallyfern::TagKind>::operator()(const tallyfern::TagKind& kind) const noexcept {
    tallyfern::HashBuilder builder;
    builder.add(static_cast<int>(kind.kindCase()));
    if (const auto subtype = kind.subtype()) {
        builder.add(tallyfern::code(*subtype));
    }
    return builder.value();
}
