#pragma once

// A merchant the user already knows: when one of its aliases occurs in a statement description
// (compared lower-cased), the transaction takes the rule's name, exactly as stored, and its
// category. Among several aliases that occur, the longest wins; between aliases of equal length
// the earlier rule, then the earlier alias. An empty alias, and a rule without aliases, match
// nothing. Coded with the keys "name", "aliases" and "category".

#include "ExpenseFinder/ExpenseCategory.h"

#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

struct MerchantRule {
    std::string name;
    std::vector<std::string> aliases;
    ExpenseCategory category = ExpenseCategory::uncategorized;

    // The lower-cased aliases with their rules, longest first, built once for many descriptions.
    class AliasIndex {
    public:
        explicit AliasIndex(const std::vector<MerchantRule>& rules);
        // The rule that claims the description, if any; it points into the rules given.
        [[nodiscard]] const MerchantRule* firstMatch(std::string_view description) const;

    private:
        struct Entry {
            std::string alias;
            std::size_t length; // in user-perceived characters
            const MerchantRule* rule;
        };
        std::vector<Entry> m_entries;
    };

    [[nodiscard]] static const MerchantRule* firstMatch(std::string_view description,
                                                        const std::vector<MerchantRule>& rules) {
        return AliasIndex(rules).firstMatch(description);
    }

    void encode(KeyedEncoder& encoder) const;
    static MerchantRule decode(const KeyedDecoder& decoder);

    friend bool operator==(const MerchantRule&, const MerchantRule&) = default;
};

} // namespace tallyfern
