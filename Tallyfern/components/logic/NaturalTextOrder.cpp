/*
 * Compares names through an ICU collator set up once in the constructor, falling back to the root
 * locale's rules and, without any collator, to plain byte order.
 */
#include "Tallyfern/components/logic/NaturalTextOrder.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <string>

namespace tallyfern {

NaturalTextOrder::NaturalTextOrder(std::string_view localeId) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(std::string(localeId).c_str());
    m_collator.reset(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !m_collator) {
        // ICU calls do nothing when handed a failed status, so it must be cleared before the
        // second try.
        status = U_ZERO_ERROR;
        m_collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (m_collator) {
        m_collator->setStrength(icu::Collator::SECONDARY); // letter case ignored
        m_collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    }
}

// Defined here because deleting the collator needs its full type, which the header only declares.
NaturalTextOrder::~NaturalTextOrder() = default;

int NaturalTextOrder::compare(std::string_view a, std::string_view b) const {
    if (!m_collator)
        return a.compare(b);
    UErrorCode status = U_ZERO_ERROR;
    const auto result = m_collator->compareUTF8(
        icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
        icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
    if (U_FAILURE(status))
        return a.compare(b);
    return static_cast<int>(result);
}

} // namespace tallyfern
