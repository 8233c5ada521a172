#include "Model/Records/Currency.h"

#include "RecordTesting.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::decodingFailure;
using test::text;

struct CurrencyRow {
    int ordinal;
    std::string_view code;
    std::string_view name;
};

// The document format stores the ordinal, so this table must never be reordered.
const CurrencyRow kCurrencyTable[] = {
    {0, "USD", "US Dollar"},          {1, "EUR", "Euro"},
    {2, "GBP", "British Pound"},      {3, "CAD", "Canadian Dollar"},
    {4, "AUD", "Australian Dollar"},  {5, "JPY", "Japanese Yen"},
    {6, "CHF", "Swiss Franc"},        {7, "SEK", "Swedish Krona"},
    {8, "NOK", "Norwegian Krone"},    {9, "NZD", "New Zealand Dollar"},
    {10, "HKD", "Hong Kong Dollar"},  {11, "SGD", "Singapore Dollar"},
    {12, "INR", "Indian Rupee"},      {13, "KRW", "South Korean Won"},
    {14, "TWD", "New Taiwan Dollar"}, {15, "BRL", "Brazilian Real"},
    {16, "MXN", "Mexican Peso"},      {17, "ZAR", "South African Rand"},
    {18, "DKK", "Danish Krone"},      {19, "PLN", "Polish Z\xC5\x82oty"},
    {20, "ILS", "Israeli Shekel"},    {21, "THB", "Thai Baht"},
    {22, "IDR", "Indonesian Rupiah"}, {23, "MYR", "Malaysian Ringgit"},
    {24, "CNY", "Chinese Yuan"},      {25, "TRY", "Turkish Lira"},
    {26, "SAR", "Saudi Riyal"},       {27, "ARS", "Argentine Peso"},
};

TEST(Currency, TableOfOrdinalsCodesAndNames) {
    ASSERT_EQ(allCurrencies().size(), std::size(kCurrencyTable));
    for (const auto& row : kCurrencyTable) {
        SCOPED_TRACE(row.code);
        const Currency currency = allCurrencies()[static_cast<std::size_t>(row.ordinal)];
        EXPECT_EQ(codingIndex(currency), row.ordinal);
        EXPECT_EQ(code(currency), row.code);
        EXPECT_EQ(displayName(currency), row.name);
        EXPECT_EQ(currencyFromCode(row.code), currency);
        EXPECT_EQ(currencyFromCodingIndex(row.ordinal), currency);
    }
}

TEST(Currency, LookupsReportUnknownInputAsAbsent) {
    EXPECT_EQ(currencyFromCodingIndex(27), Currency::ARS);
    EXPECT_EQ(currencyFromCodingIndex(28), std::nullopt);
    EXPECT_EQ(currencyFromCodingIndex(-1), std::nullopt);
    EXPECT_EQ(currencyFromCode("USD"), Currency::USD);
    EXPECT_EQ(currencyFromCode("usd"), std::nullopt);
    EXPECT_EQ(currencyFromCode(""), std::nullopt);
    EXPECT_EQ(currencyFromCode("USD "), std::nullopt);
}

TEST(Currency, StoredOnItsOwnAsTheCode) {
    EXPECT_EQ(encodeToValue(Currency::PLN), text("PLN"));
    EXPECT_EQ(test::decodeValue<Currency>(text("ARS")), Currency::ARS);
    EXPECT_EQ(decodingFailure<Currency>(text("usd")), "Unknown Currency raw value: usd");
    EXPECT_EQ(test::decodingFailureKind<Currency>(test::integer(0)),
              DecodingError::Kind::typeMismatch);
    try {
        (void)parseCurrency("XXX");
        ADD_FAILURE() << "no error";
    } catch (const DecodingError& error) {
        EXPECT_EQ(std::string(error.what()), "Unknown Currency raw value: XXX");
    }
}

} // namespace
} // namespace tallyfern
