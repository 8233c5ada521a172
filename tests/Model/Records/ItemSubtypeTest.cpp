#include "Model/Records/ItemSubtype.h"
#include "Model/Records/ItemIdentifier.h"

#include "RecordTesting.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using H = ShareHistory;
using I = ItemSubtype;
using S = SymbolSetting;
using T = ItemType;
using C = IncomeTaxCategory;
using A = AccountTaxStatus;

struct TypeRow {
    ItemType type;
    std::string_view code;
    std::string_view name;
    SymbolSetting icon;
    ShareHistory defaultHistory;
    std::vector<ShareHistory> histories;
    SharePrice price;
    std::optional<PaymentBasis> basis;
    std::vector<ItemSubtype> subtypes;
};

const std::optional<PaymentBasis> kNoBasis;

// clang-format off
const TypeRow kTypeTable[] = {
    {T::income, "inc", "Income", S::arrowDownCircle, H::none, {H::none}, SharePrice::none,
     PaymentBasis::fixed,
     {I::salary, I::freelance, I::rental, I::pension, I::socialSecurity, I::cashBack,
      I::otherIncome}},
    {T::expense, "exp", "Expense", S::arrowUpCircle, H::none, {H::none, H::log}, SharePrice::none,
     PaymentBasis::fixed, {I::expense, I::expenseLog}},
    {T::transfer, "xfr", "Transfer", S::arrowLeftArrowRight, H::none, {H::none}, SharePrice::none,
     PaymentBasis::fixed, {I::contribution, I::savingsPlan, I::withdrawal}},
    {T::balance, "bal", "Account", S::building, H::simple, {H::simple, H::discrete},
     SharePrice::one, kNoBasis,
     {I::checking, I::savings, I::cash, I::brokerageCash, I::allocated, I::expected}},
    {T::liability, "lia", "Debt", S::creditcard, H::simple, {H::simple, H::discrete},
     SharePrice::one, PaymentBasis::shares, {I::creditCard, I::loan, I::mortgage, I::lineOfCredit}},
    {T::investment, "inv", "Investment", S::chart, H::simple,
     {H::simple, H::discrete, H::cumulative}, SharePrice::variable, PaymentBasis::shares,
     {I::stock, I::crypto}},
    {T::asset, "set", "Asset", S::house, H::simple, {H::simple, H::discrete}, SharePrice::one,
     kNoBasis, {I::property, I::vehicle, I::collectible, I::otherAsset}},
};
// clang-format on

TEST(ItemType, Table) {
    ASSERT_EQ(kAllItemTypes.size(), std::size(kTypeTable));
    for (std::size_t i = 0; i < std::size(kTypeTable); ++i) {
        const auto& row = kTypeTable[i];
        SCOPED_TRACE(row.code);
        EXPECT_EQ(kAllItemTypes[i], row.type);
        EXPECT_EQ(code(row.type), row.code);
        EXPECT_EQ(itemTypeFromCode(row.code), row.type);
        EXPECT_EQ(displayName(row.type), row.name);
        EXPECT_EQ(icon(row.type), row.icon);
        EXPECT_EQ(defaultShareHistory(row.type), row.defaultHistory);
        EXPECT_EQ(supportedShareHistories(row.type), row.histories);
        EXPECT_EQ(sharePrice(row.type), row.price);
        EXPECT_EQ(paymentBasisDefault(row.type), row.basis);
        EXPECT_EQ(subtypesFor(row.type), row.subtypes);
        const bool valued = row.type == T::balance || row.type == T::liability ||
                            row.type == T::investment || row.type == T::asset;
        EXPECT_EQ(hasValue(row.type), valued);
        EXPECT_EQ(isLiability(row.type), row.type == T::liability);
        EXPECT_EQ(test::decodeValue<ItemType>(encodeToValue(row.type)), row.type);
    }
    EXPECT_EQ(test::decodingFailure<ItemType>(test::text("Inc")),
              "Unknown ItemType raw value: Inc");
}

struct SubtypeRow {
    ItemSubtype subtype;
    std::string_view code;
    std::string_view name;
    ItemType type;
    SymbolSetting icon;
    std::vector<PaymentCategory> paymentCategories; // the first is the default
    IncomeTaxCategory incomeTaxCategory;
    bool tagging;
    bool unitsBasis;
    std::optional<AccountTaxStatus> intrinsicTaxStatus;
};

const std::optional<AccountTaxStatus> kNone;
using P = PaymentCategory;
const std::vector<PaymentCategory> kNoCategory;

// clang-format off
const SubtypeRow kSubtypeTable[] = {
    {I::salary, "sal", "Salary", T::income, S::briefcase, {P::income}, C::salary, true, false, kNone},
    {I::freelance, "free", "Freelance", T::income, S::laptopcomputer, {P::income}, C::ordinary, true, true, kNone},
    {I::rental, "rent", "Rental Income", T::income, S::house, {P::income}, C::rental, true, false, kNone},
    {I::pension, "pen", "Pension", T::income, S::shield, {P::income}, C::pension, true, false, kNone},
    {I::socialSecurity, "soc", "Social Security", T::income, S::building, {P::income}, C::socialSecurity, true, false, kNone},
    {I::cashBack, "back", "Cash Back", T::income, S::giftcard, {P::income}, C::cashBack, true, false, kNone},
    {I::otherIncome, "inc", "Income", T::income, S::arrowDownCircle, {P::income}, C::ordinary, false, false, kNone},
    {I::expense, "exp", "Expense", T::expense, S::arrowUpCircle, {P::expense}, C::ordinary, true, true, kNone},
    {I::expenseLog, "xlog", "Expense Log", T::expense, S::listBullet, {P::expense}, C::ordinary, false, false, kNone},
    {I::checking, "chk", "Checking Account", T::balance, S::building, {P::income}, C::interest, true, false, kNone},
    {I::savings, "sav", "Savings Account", T::balance, S::banknote, {P::income}, C::interest, true, false, kNone},
    {I::cash, "csh", "Cash", T::balance, S::dollarsign, kNoCategory, C::ordinary, false, false, kNone},
    {I::brokerageCash, "bCash", "Brokerage Cash", T::balance, S::banknote, kNoCategory, C::ordinary, false, false, kNone},
    {I::allocated, "alloc", "Allocated", T::balance, S::trayArrowDown, kNoCategory, C::ordinary, false, false, kNone},
    {I::expected, "expct", "Expected", T::balance, S::trayArrowUp, kNoCategory, C::ordinary, false, false, kNone},
    {I::creditCard, "cc", "Credit Card", T::liability, S::creditcard, kNoCategory, C::ordinary, true, false, kNone},
    {I::loan, "loan", "Loan", T::liability, S::doc, {P::expense}, C::ordinary, true, false, kNone},
    {I::mortgage, "mort", "Mortgage", T::liability, S::house, {P::expense}, C::ordinary, true, false, kNone},
    {I::lineOfCredit, "lia", "Line of Credit", T::liability, S::percent, {P::expense}, C::ordinary, false, false, kNone},
    {I::stock, "stk", "Stock", T::investment, S::chart, {P::reinvestment, P::income}, C::ordinaryDividend, true, false, kNone},
    {I::crypto, "crypt", "Crypto", T::investment, S::bitcoinsign, kNoCategory, C::ordinary, true, false, kNone},
    {I::contribution, "ctr", "Contribution", T::transfer, S::shield, {P::contribution}, C::ordinary, true, false, A::taxAdvantaged},
    {I::savingsPlan, "svpl", "Savings Plan", T::transfer, S::wallet, {P::contribution}, C::ordinary, false, false, A::standardDefault},
    {I::withdrawal, "wdrl", "Withdrawal", T::transfer, S::shield, {P::withdrawal}, C::retirementDistribution, false, false, A::standardDefault},
    {I::property, "prp", "Property", T::asset, S::house, kNoCategory, C::ordinary, true, false, kNone},
    {I::vehicle, "veh", "Vehicle", T::asset, S::car, kNoCategory, C::ordinary, true, false, kNone},
    {I::collectible, "col", "Collectible", T::asset, S::starCircle, kNoCategory, C::ordinary, true, false, kNone},
    {I::otherAsset, "set", "Asset", T::asset, S::archivebox, kNoCategory, C::ordinary, false, false, kNone},
};
// clang-format on

TEST(ItemSubtype, DefaultsAndPermissionsTable) {
    ASSERT_EQ(allItemSubtypes().size(), std::size(kSubtypeTable));
    for (std::size_t i = 0; i < std::size(kSubtypeTable); ++i) {
        const auto& row = kSubtypeTable[i];
        SCOPED_TRACE(row.code);
        EXPECT_EQ(allItemSubtypes()[i], row.subtype);
        EXPECT_EQ(code(row.subtype), row.code);
        EXPECT_EQ(itemSubtypeFromCode(row.code), row.subtype);
        EXPECT_EQ(displayName(row.subtype), row.name);
        EXPECT_EQ(itemType(row.subtype), row.type);
        EXPECT_EQ(icon(row.subtype), row.icon);
        EXPECT_EQ(supportedPaymentCategories(row.subtype), row.paymentCategories);
        EXPECT_EQ(defaultPaymentCategory(row.subtype),
                  row.paymentCategories.empty()
                      ? std::nullopt
                      : std::optional<PaymentCategory>(row.paymentCategories.front()));
        EXPECT_EQ(supportsPayments(row.subtype), !row.paymentCategories.empty());
        EXPECT_EQ(defaultIncomeTaxCategory(row.subtype), row.incomeTaxCategory);
        EXPECT_EQ(supportsTagging(row.subtype), row.tagging);
        EXPECT_EQ(supportsUnitsBasis(row.subtype), row.unitsBasis);
        EXPECT_EQ(intrinsicTaxStatus(row.subtype), row.intrinsicTaxStatus);
        EXPECT_EQ(defaultShareHistory(row.subtype), defaultShareHistory(row.type));
        EXPECT_EQ(usesSymbol(row.subtype), row.type == T::investment);
        EXPECT_EQ(supportsLinkedItem(row.subtype), row.type == T::transfer);
        EXPECT_EQ(test::decodeValue<ItemSubtype>(encodeToValue(row.subtype)), row.subtype);
    }
}

TEST(ItemSubtype, TransfersLinkToAccounts) {
    const std::set<ItemSubtype> accounts{I::checking, I::savings, I::brokerageCash};
    EXPECT_EQ(validLinkTargetSubtypes(I::contribution), accounts);
    EXPECT_EQ(validLinkTargetSubtypes(I::withdrawal), accounts);
    EXPECT_EQ(validLinkTargetSubtypes(I::savingsPlan),
              (std::set<ItemSubtype>{I::checking, I::savings, I::brokerageCash, I::allocated}));
    EXPECT_TRUE(validLinkTargetSubtypes(I::checking).empty());
    EXPECT_TRUE(validLinkTargetSubtypes(I::stock).empty());
}

TEST(ItemSubtype, ReadsLegacyCodesAndWritesCurrentOnes) {
    for (const char* legacy : {"ret", "hsa"}) {
        SCOPED_TRACE(legacy);
        const auto subtype = test::decodeValue<ItemSubtype>(test::text(legacy));
        EXPECT_EQ(subtype, I::contribution);
        EXPECT_EQ(encodeToValue(subtype), test::text("ctr"));
        EXPECT_EQ(itemSubtypeFromCode(legacy), std::nullopt);
    }
}

TEST(ItemSubtype, UnknownCodesFailWithTheirText) {
    for (const char* bad : {"Ret", "stock", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(test::decodingFailure<ItemSubtype>(test::text(bad)),
                  std::string("Unknown ItemSubtype raw value: ") + bad);
    }
    try {
        (void)parseItemSubtype("stock");
        ADD_FAILURE() << "no error";
    } catch (const DecodingError& error) {
        EXPECT_EQ(std::string(error.what()), "Unknown ItemSubtype raw value: stock");
    }
}

TEST(ItemSubtype, LineOfCreditSharesItsCodeWithTheLiabilityType) {
    EXPECT_EQ(code(I::lineOfCredit), code(T::liability));
    EXPECT_EQ(itemSubtypeFromCode("lia"), I::lineOfCredit);
    EXPECT_EQ(itemTypeFromCode("lia"), T::liability);
}

TEST(ItemIdentifier, EqualAndHashedAsItsText) {
    const ItemIdentifier a{"abc"};
    const ItemIdentifier b{"abc"};
    EXPECT_EQ(a, b);
    EXPECT_NE(a, ItemIdentifier{"abd"});
    EXPECT_EQ(std::hash<ItemIdentifier>{}(a), std::hash<std::string>{}("abc"));
}

} // namespace
} // namespace tallyfern
