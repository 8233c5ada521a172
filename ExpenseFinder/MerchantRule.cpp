#include "ExpenseFinder/MerchantRule.h"

#include "ExpenseFinder/TextOps.h"

#include <algorithm>

namespace tallyfern {

MerchantRule::AliasIndex::AliasIndex(const std::vector<MerchantRule>& rules) {
    for (const auto& rule : rules) {
        for (const auto& alias : rule.aliases) {
            std::string lowered = textops::lowercased(alias);
            const std::size_t length = textops::characterCount(lowered);
            m_entries.push_back({std::move(lowered), length, &rule});
        }
    }
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.length > b.length; });
}

const MerchantRule* MerchantRule::AliasIndex::firstMatch(std::string_view description) const {
    if (m_entries.empty()) {
        return nullptr;
    }
    const std::string lowered = textops::lowercased(description);
    for (const auto& entry : m_entries) {
        if (!entry.alias.empty() && lowered.find(entry.alias) != std::string::npos) {
            return entry.rule;
        }
    }
    return nullptr;
}

void MerchantRule::encode(KeyedEncoder& encoder) const {
    encoder.encode("name", name);
    encoder.encode("aliases", aliases);
    encoder.encode("category", category);
}

MerchantRule MerchantRule::decode(const KeyedDecoder& decoder) {
    MerchantRule rule;
    rule.name = decoder.decode<std::string>("name");
    rule.aliases = decoder.decode<std::vector<std::string>>("aliases");
    rule.category = decoder.decode<ExpenseCategory>("category");
    return rule;
}

} // namespace tallyfern
