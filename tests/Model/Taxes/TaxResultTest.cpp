#include "Model/Taxes/TaxResult.h"
#include "Model/Taxes/ExpenseTaxCategory.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyfern {
namespace {

template <class Enum> void expectUnknownCode(const char* text, const std::string& message) {
    SCOPED_TRACE(text);
    try {
        (void)decodeFromValue<Enum>(Value::string(text));
        ADD_FAILURE() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.description(), message);
    }
}

TEST(TaxCategoryTest, CodesNamesAndOrder) {
    const std::vector<std::pair<TaxCategory, const char*>> codes = {
        {TaxCategory::ordinary, "o"},
        {TaxCategory::qualified, "q"},
        {TaxCategory::section199a, "199a"},
        {TaxCategory::medicare, "m"},
        {TaxCategory::socialSecurity, "ss"},
        {TaxCategory::netInvestmentIncome, "n"},
        {TaxCategory::state, "s"},
        {TaxCategory::socialContribution, "sc"},
        {TaxCategory::investmentIncome, "ii"},
        {TaxCategory::credit, "cr"},
        {TaxCategory::childTaxCredit, "c"},
    };
    for (const auto& [category, text] : codes) {
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeFromValue<TaxCategory>(Value::string(text)), category);
        EXPECT_EQ(*encodeToValue(category).asString(), text);
    }
    expectUnknownCode<TaxCategory>("medicare", "Unknown TaxCategory raw value: medicare");
    EXPECT_EQ(displayName(TaxCategory::ordinary), "Federal Income");
    EXPECT_EQ(displayName(TaxCategory::childTaxCredit), "Child Tax Credit");
    EXPECT_EQ(kTaxCategoryDisplayOrder[2], TaxCategory::socialSecurity);
    for (const auto category : kTaxCategoryDisplayOrder) {
        EXPECT_NE(category, TaxCategory::section199a);
    }
}

TEST(DeductionTypeTest, CodesNamesAndOrder) {
    const std::vector<std::pair<DeductionType, const char*>> codes = {
        {DeductionType::standard, "std"},
        {DeductionType::qbi, "qbi"},
        {DeductionType::profile, "prof"},
        {DeductionType::contribution, "cont"},
    };
    for (const auto& [type, text] : codes) {
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeFromValue<DeductionType>(Value::string(text)), type);
        EXPECT_EQ(*encodeToValue(type).asString(), text);
    }
    expectUnknownCode<DeductionType>("standard", "Unknown DeductionType raw value: standard");
    EXPECT_EQ(displayName(DeductionType::qbi), "Section 199A (QBI)");
    EXPECT_EQ(displayName(DeductionType::profile), "Above-the-Line");
    EXPECT_EQ(kDeductionTypeDisplayOrder,
              (std::array<DeductionType, 4>{DeductionType::standard, DeductionType::profile,
                                            DeductionType::contribution, DeductionType::qbi}));
    EXPECT_EQ(decodeFromValue<ExpenseTaxCategory>(Value::string("n")), ExpenseTaxCategory::none);
    expectUnknownCode<ExpenseTaxCategory>("none", "Unknown ExpenseTaxCategory raw value: none");
}

TEST(TaxResultTest, TotalsCountCreditsAsNegative) {
    const TaxResult empty;
    EXPECT_TRUE(empty.taxes().empty());
    EXPECT_TRUE(empty.deductions().empty());
    EXPECT_EQ(empty.totalTax(), Decimal(0));

    const TaxResult result({{TaxCategory::ordinary, Decimal(6000)},
                            {TaxCategory::state, Decimal(300)},
                            {TaxCategory::credit, Decimal(-1500)}},
                           {{DeductionType::standard, Decimal(10000)}});
    EXPECT_EQ(result.totalTax(), Decimal(4800));
    EXPECT_EQ(result.tax(TaxCategory::medicare), Decimal(0));
    EXPECT_FALSE(result.taxes().contains(TaxCategory::medicare));
    EXPECT_EQ(result.deduction(DeductionType::standard), Decimal(10000));
    EXPECT_EQ(result.totalDeductions(), Decimal(10000));
}

} // namespace
} // namespace tallyfern
