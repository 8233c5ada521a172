/*
 * Compares two UTF-8 names through an ICU collator built on first use and kept per thread and
 * locale, with plain byte order as the answer whenever ICU reports a failure.
 */
#include "Tallyfern/folder/logic/NameOrder.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <map>
#include <memory>

namespace tallyfern {
namespace {

// The calling thread's map owns the collator, so the pointer must not be handed to another thread.
// A failed creation leaves the slot empty, which makes the next call try again.
icu::Collator* collator(const std::string& localeId) {
    thread_local std::map<std::string, std::unique_ptr<icu::Collator>> collators;
    auto& slot = collators[localeId];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(icu::Collator::createInstance(icu::Locale(localeId.c_str()), status));
        if (U_FAILURE(status) || !slot) {
            slot.reset();
            return nullptr;
        }
        // Secondary strength drops case differences but keeps accents, so "resume" still sorts
        // before "résumé".
        slot->setStrength(icu::Collator::SECONDARY);
        slot->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    }
    return slot.get();
}

} // namespace

bool nameLess(std::string_view a, std::string_view b, const std::string& localeId) {
    icu::Collator* instance = collator(localeId);
    if (instance == nullptr) {
        return a < b;
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        instance->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                              icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    return U_SUCCESS(status) ? result == UCOL_LESS : a < b;
}

} // namespace tallyfern
