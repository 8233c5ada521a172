#pragma once

// The order in which the interface sorts names: the locale's collation with case ignored and runs
// of digits compared by their value, so "a9" comes before "a10" and "A" with "a". The locale is
// given (the user's in the app, "en_US" in tests).

#include <unicode/uversion.h>

#include <memory>
#include <string_view>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace tallyfern {

class NaturalTextOrder {
public:
    explicit NaturalTextOrder(std::string_view localeId);
    ~NaturalTextOrder();
    NaturalTextOrder(const NaturalTextOrder&) = delete;
    NaturalTextOrder& operator=(const NaturalTextOrder&) = delete;

    // Negative, zero or positive as a sorts before, with or after b.
    [[nodiscard]] int compare(std::string_view a, std::string_view b) const;
    [[nodiscard]] bool less(std::string_view a, std::string_view b) const {
        return compare(a, b) < 0;
    }

private:
    std::unique_ptr<icu::Collator> m_collator;
};

} // namespace tallyfern
