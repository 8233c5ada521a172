#include "Model/Records/CurrencyFormatter.h"

#include <gtest/gtest.h>

#include <thread>
#include <variant>
#include <vector>

namespace tallyfern {
namespace {

const CurrencyFormatter& enUS() {
    return CurrencyFormatter::shared("en_US");
}

struct FormatCase {
    const char* name;
    Currency currency;
    const char* amount;
    // The full (true) or whole (false) formatter, or a digit count for the digit formatters.
    std::variant<bool, int> style;
    const char* expected;
};

const FormatCase kFormatCases[] = {
    {"usual fraction digits", Currency::USD, "1234.56", true, "$1,234.56"},
    {"whole rounds half to even, up", Currency::USD, "1234.56", false, "$1,235"},
    {"whole rounds half to even, down", Currency::USD, "1234.5", false, "$1,234"},
    {"whole rounds half to even, odd up", Currency::USD, "1235.5", false, "$1,236"},
    {"full pads to two digits", Currency::USD, "7", true, "$7.00"},
    {"full rounds half to even", Currency::USD, "0.125", true, "$0.12"},
    {"negative amount", Currency::USD, "-5", true, "-$5.00"},
    {"yen has no fraction digits", Currency::JPY, "1234.5", true,
     "\xC2\xA5"
     "1,234"},
    {"euro symbol", Currency::EUR, "1234.56", true,
     "\xE2\x82\xAC"
     "1,234.56"},
    {"38 digits are never squeezed through a double", Currency::USD,
     "12345678901234567890123456789012345678", true,
     "$12,345,678,901,234,567,890,123,456,789,012,345,678.00"},
    {"digits: four at most, two at least", Currency::USD, "1.5", 4, "$1.50"},
    {"digits: four used", Currency::USD, "1.23456", 4, "$1.2346"},
    {"digits: four, tie to even", Currency::USD, "1.23445", 4, "$1.2344"},
    {"digits: yen with two, none needed", Currency::JPY, "1234", 2,
     "\xC2\xA5"
     "1,234"},
    {"digits: yen with two, one used", Currency::JPY, "1234.5", 2,
     "\xC2\xA5"
     "1,234.5"},
    {"digits: yen with two, rounded", Currency::JPY, "1234.567", 2,
     "\xC2\xA5"
     "1,234.57"},
    {"digits: zero drops the usual digits", Currency::USD, "2.5", 0, "$2"},
};

TEST(CurrencyFormatter, FormatsInEnUS) {
    for (const auto& c : kFormatCases) {
        SCOPED_TRACE(c.name);
        const Decimal amount = Decimal::precise(c.amount);
        if (const bool* fractions = std::get_if<bool>(&c.style)) {
            EXPECT_EQ(enUS().format(c.currency, amount, *fractions), c.expected);
        } else {
            EXPECT_EQ(
                enUS().formatWithMaxFractionDigits(c.currency, amount, std::get<int>(c.style)),
                c.expected);
        }
    }
}

TEST(CurrencyFormatter, CompactUsesAtMostTwoDigits) {
    EXPECT_EQ(enUS().formatCompact(Currency::EUR, Decimal::precise("3.14159")), "\xE2\x82\xAC"
                                                                                "3.14");
    EXPECT_EQ(&enUS().formatter(Currency::EUR, 2), &enUS().formatter(Currency::EUR, 2));
}

TEST(CurrencyFormatter, SymbolsComeFromTheLocale) {
    EXPECT_EQ(enUS().symbol(Currency::USD), "$");
    EXPECT_EQ(enUS().symbol(Currency::GBP), "\xC2\xA3");
    EXPECT_EQ(enUS().symbol(Currency::CAD), "CA$");
    EXPECT_EQ(CurrencyFormatter::shared("en_CA").symbol(Currency::CAD), "$");
}

TEST(CurrencyFormatter, TheLocaleIsInjected) {
    const std::string german =
        CurrencyFormatter::shared("de_DE").format(Currency::EUR, Decimal::precise("1234.56"), true);
    EXPECT_NE(german.find("1.234,56"), std::string::npos) << german;
    EXPECT_EQ(&CurrencyFormatter::shared("de_DE"), &CurrencyFormatter::shared("de_DE"));
    EXPECT_NE(&CurrencyFormatter::shared("de_DE"), &enUS());
}

TEST(CurrencyFormatter, NaNFallsBackToThePlainText) {
    EXPECT_EQ(enUS().format(Currency::USD, Decimal::nan(), true), "NaN");
}

TEST(CurrencyFormatter, DigitFormattersAreSharedPerCurrencyAndCount) {
    const auto* jpy2 = &enUS().formatter(Currency::JPY, 2);
    const auto* eur2 = &enUS().formatter(Currency::EUR, 2);
    EXPECT_EQ(jpy2, &enUS().formatter(Currency::JPY, 2));
    EXPECT_NE(jpy2, eur2);
    EXPECT_NE(&enUS().formatter(Currency::USD, 3), &enUS().formatter(Currency::USD, 4));
}

TEST(CurrencyFormatter, ConcurrentFirstRequestsMakeOneFormatter) {
    const CurrencyFormatter formatter("en_GB");
    constexpr int kThreads = 8;
    std::vector<const icu::number::LocalizedNumberFormatter*> seen(kThreads);
    std::vector<std::string> texts(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                seen[i] = &formatter.formatter(Currency::CHF, 3);
                texts[i] = formatter.formatWithMaxFractionDigits(Currency::CHF,
                                                                 Decimal::precise("1.2345"), 3);
            });
        }
    }
    for (int i = 1; i < kThreads; ++i) {
        EXPECT_EQ(seen[i], seen[0]);
        EXPECT_EQ(texts[i], texts[0]);
    }
}

} // namespace
} // namespace tallyfern
