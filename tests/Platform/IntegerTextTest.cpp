/*
 * Runs parseInteger over a table of texts, each paired with the signs allowed and the value
 * expected, where nullopt means the text must be refused.
 */
#include "Platform/IntegerText.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

constexpr auto kNone = IntegerSigns::none;
constexpr auto kMinus = IntegerSigns::minusOnly;
constexpr auto kBoth = IntegerSigns::plusOrMinus;

TEST(IntegerText, ReadsOnlyAWholeIntegerWithTheSignsAllowed) {
    const struct {
        const char* name;
        std::string_view text;
        IntegerSigns signs;
        // The limits are not symmetric: 9223372036854775808 is one past INT64_MAX and is refused,
        // yet with a minus in front it is exactly INT64_MIN and must be read. Negating a magnitude
        // already stored as int64_t would lose that case.
        std::optional<std::int64_t> value;
    } kCases[] = {
        {"digits", "0042", kNone, 42},
        {"minus where allowed", "-7", kMinus, -7},
        {"minus where not", "-7", kNone, std::nullopt},
        {"plus where allowed", "+7", kBoth, 7},
        {"plus where only minus is", "+7", kMinus, std::nullopt},
        {"plus then minus", "+-7", kBoth, std::nullopt},
        {"lone sign", "-", kBoth, std::nullopt},
        {"empty", "", kBoth, std::nullopt},
        {"leading space", " 7", kBoth, std::nullopt},
        {"trailing letters", "12abc", kBoth, std::nullopt},
        {"digit separator", "1,000", kBoth, std::nullopt},
        {"decimal point", "1.0", kBoth, std::nullopt},
        {"largest", "9223372036854775807", kNone, INT64_MAX},
        {"smallest", "-9223372036854775808", kMinus, INT64_MIN},
        {"past 64 bits", "9223372036854775808", kBoth, std::nullopt},
    };
    for (const auto& c : kCases) {
        // All rows share one assertion, so the trace is what names the failing row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseInteger(c.text, c.signs), c.value);
    }
}

} // namespace
} // namespace tallyfern
