#include "Model/Pipelines/TextOrder.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace tallyfern {

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string composed(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const icu::UnicodeString source = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    if (U_FAILURE(status) || nfc == nullptr) {
        return std::string(text);
    }
    const icu::UnicodeString normal = nfc->normalize(source, status);
    std::string result;
    (U_SUCCESS(status) ? normal : source).toUTF8String(result);
    return result;
}

} // namespace

bool textLess(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) {
        return a < b;
    }
    return composed(a) < composed(b);
}

bool keysLess(const std::vector<std::string>& x, const std::vector<std::string>& y) {
    const std::size_t common = std::min(x.size(), y.size());
    for (std::size_t index = 0; index < common; ++index) {
        if (x[index] == y[index]) {
            continue;
        }
        if (textLess(x[index], y[index])) {
            return true;
        }
        if (textLess(y[index], x[index])) {
            return false;
        }
        // Different bytes, one canonical text: equal here, decided by what follows.
    }
    return x.size() < y.size();
}

} // namespace tallyfern
