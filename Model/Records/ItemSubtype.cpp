#include "Model/Records/ItemSubtype.h"

namespace tallyfern {
namespace {

using I = ItemSubtype;
using S = SymbolSetting;
using T = ItemType;
using C = IncomeTaxCategory;
using A = AccountTaxStatus;

struct SubtypeInfo {
    std::string_view code;
    std::string_view displayName;
    ItemType type;
    SymbolSetting icon;
    IncomeTaxCategory incomeTaxCategory;
    bool tagging;
    bool unitsBasis;
    std::optional<AccountTaxStatus> intrinsicTaxStatus;
};

constexpr std::array<SubtypeInfo, kItemSubtypeCount> kSubtypes{{
    {"sal", "Salary", T::income, S::briefcase, C::salary, true, false, {}},
    {"free", "Freelance", T::income, S::laptopcomputer, C::ordinary, true, true, {}},
    {"rent", "Rental Income", T::income, S::house, C::rental, true, false, {}},
    {"pen", "Pension", T::income, S::shield, C::pension, true, false, {}},
    {"soc", "Social Security", T::income, S::building, C::socialSecurity, true, false, {}},
    {"back", "Cash Back", T::income, S::giftcard, C::cashBack, true, false, {}},
    {"inc", "Income", T::income, S::arrowDownCircle, C::ordinary, false, false, {}},
    {"exp", "Expense", T::expense, S::arrowUpCircle, C::ordinary, true, true, {}},
    {"xlog", "Expense Log", T::expense, S::listBullet, C::ordinary, false, false, {}},
    {"chk", "Checking Account", T::balance, S::building, C::interest, true, false, {}},
    {"sav", "Savings Account", T::balance, S::banknote, C::interest, true, false, {}},
    {"csh", "Cash", T::balance, S::dollarsign, C::ordinary, false, false, {}},
    {"bCash", "Brokerage Cash", T::balance, S::banknote, C::ordinary, false, false, {}},
    {"alloc", "Allocated", T::balance, S::trayArrowDown, C::ordinary, false, false, {}},
    {"expct", "Expected", T::balance, S::trayArrowUp, C::ordinary, false, false, {}},
    {"cc", "Credit Card", T::liability, S::creditcard, C::ordinary, true, false, {}},
    {"loan", "Loan", T::liability, S::doc, C::ordinary, true, false, {}},
    {"mort", "Mortgage", T::liability, S::house, C::ordinary, true, false, {}},
    {"lia", "Line of Credit", T::liability, S::percent, C::ordinary, false, false, {}},
    {"stk", "Stock", T::investment, S::chart, C::ordinaryDividend, true, false, {}},
    {"crypt", "Crypto", T::investment, S::bitcoinsign, C::ordinary, true, false, {}},
    {"ctr", "Contribution", T::transfer, S::shield, C::ordinary, true, false, A::taxAdvantaged},
    {"svpl", "Savings Plan", T::transfer, S::wallet, C::ordinary, false, false, A::standardDefault},
    {"wdrl", "Withdrawal", T::transfer, S::shield, C::retirementDistribution, false, false,
     A::standardDefault},
    {"prp", "Property", T::asset, S::house, C::ordinary, true, false, {}},
    {"veh", "Vehicle", T::asset, S::car, C::ordinary, true, false, {}},
    {"col", "Collectible", T::asset, S::starCircle, C::ordinary, true, false, {}},
    {"set", "Asset", T::asset, S::archivebox, C::ordinary, false, false, {}},
}};

constexpr std::array<ItemSubtype, kItemSubtypeCount> makeAll() {
    std::array<ItemSubtype, kItemSubtypeCount> all{};
    for (std::size_t i = 0; i < kItemSubtypeCount; ++i) {
        all[i] = static_cast<ItemSubtype>(i);
    }
    return all;
}

constexpr std::array<ItemSubtype, kItemSubtypeCount> kAll = makeAll();

// The reader's rule: earlier versions had retirement and health savings subtypes, both
// contributions now.
std::optional<ItemSubtype> currentOrLegacySubtype(std::string_view text) {
    if (text == "ret" || text == "hsa") {
        return ItemSubtype::contribution;
    }
    return itemSubtypeFromCode(text);
}

const SubtypeInfo& info(ItemSubtype subtype) {
    return kSubtypes[static_cast<std::size_t>(subtype)];
}

} // namespace

const std::array<ItemSubtype, kItemSubtypeCount>& allItemSubtypes() {
    return kAll;
}

std::string_view code(ItemSubtype subtype) {
    return info(subtype).code;
}

std::optional<ItemSubtype> itemSubtypeFromCode(std::string_view text) {
    return caseForCode<ItemSubtype>(kSubtypes, text, &SubtypeInfo::code);
}

ItemSubtype parseItemSubtype(std::string_view text) {
    return parseCode("ItemSubtype", text, currentOrLegacySubtype);
}

std::string_view displayName(ItemSubtype subtype) {
    return info(subtype).displayName;
}

ItemType itemType(ItemSubtype subtype) {
    return info(subtype).type;
}

SymbolSetting icon(ItemSubtype subtype) {
    return info(subtype).icon;
}

const std::vector<PaymentCategory>& supportedPaymentCategories(ItemSubtype subtype) {
    using P = PaymentCategory;
    static const std::vector<PaymentCategory> kNone;
    static const std::vector<PaymentCategory> kIncome{P::income};
    static const std::vector<PaymentCategory> kExpense{P::expense};
    static const std::vector<PaymentCategory> kInvestment{P::reinvestment, P::income};
    static const std::vector<PaymentCategory> kContribution{P::contribution};
    static const std::vector<PaymentCategory> kWithdrawal{P::withdrawal};
    switch (subtype) {
    case I::salary:
    case I::freelance:
    case I::rental:
    case I::pension:
    case I::socialSecurity:
    case I::cashBack:
    case I::otherIncome:
    case I::checking:
    case I::savings:
        return kIncome;
    case I::expense:
    case I::expenseLog:
    case I::loan:
    case I::mortgage:
    case I::lineOfCredit:
        return kExpense;
    case I::stock:
        return kInvestment;
    case I::contribution:
    case I::savingsPlan:
        return kContribution;
    case I::withdrawal:
        return kWithdrawal;
    default:
        return kNone;
    }
}

std::optional<PaymentCategory> defaultPaymentCategory(ItemSubtype subtype) {
    const auto& supported = supportedPaymentCategories(subtype);
    if (supported.empty()) {
        return std::nullopt;
    }
    return supported.front();
}

bool supportsPayments(ItemSubtype subtype) {
    return !supportedPaymentCategories(subtype).empty();
}

IncomeTaxCategory defaultIncomeTaxCategory(ItemSubtype subtype) {
    return info(subtype).incomeTaxCategory;
}

bool supportsTagging(ItemSubtype subtype) {
    return info(subtype).tagging;
}

bool supportsUnitsBasis(ItemSubtype subtype) {
    return info(subtype).unitsBasis;
}

std::optional<AccountTaxStatus> intrinsicTaxStatus(ItemSubtype subtype) {
    return info(subtype).intrinsicTaxStatus;
}

bool usesSymbol(ItemSubtype subtype) {
    return subtype == ItemSubtype::stock || subtype == ItemSubtype::crypto;
}

bool supportsLinkedItem(ItemSubtype subtype) {
    return itemType(subtype) == ItemType::transfer;
}

const std::set<ItemSubtype>& validLinkTargetSubtypes(ItemSubtype subtype) {
    static const std::set<ItemSubtype> kNone;
    static const std::set<ItemSubtype> kAccounts{I::checking, I::savings, I::brokerageCash};
    static const std::set<ItemSubtype> kPlanTargets{I::checking, I::savings, I::brokerageCash,
                                                    I::allocated};
    switch (subtype) {
    case I::contribution:
    case I::withdrawal:
        return kAccounts;
    case I::savingsPlan:
        return kPlanTargets;
    default:
        return kNone;
    }
}

ShareHistory defaultShareHistory(ItemSubtype subtype) {
    return defaultShareHistory(itemType(subtype));
}

const std::vector<ItemSubtype>& subtypesFor(ItemType type) {
    static const std::array<std::vector<ItemSubtype>, 7> kByType = [] {
        std::array<std::vector<ItemSubtype>, 7> byType;
        for (ItemSubtype subtype : kAll) {
            byType[static_cast<std::size_t>(itemType(subtype))].push_back(subtype);
        }
        return byType;
    }();
    return kByType[static_cast<std::size_t>(type)];
}

ItemSubtype Coding<ItemSubtype>::decode(const Decoder& decoder) {
    return decodeCode<ItemSubtype>(decoder, "ItemSubtype", currentOrLegacySubtype);
}

bool isBalanceKind(ItemSubtype subtype) {
    switch (subtype) {
    case ItemSubtype::checking:
    case ItemSubtype::savings:
    case ItemSubtype::cash:
    case ItemSubtype::brokerageCash:
    case ItemSubtype::allocated:
    case ItemSubtype::expected:
    case ItemSubtype::creditCard:
    case ItemSubtype::loan:
    case ItemSubtype::mortgage:
    case ItemSubtype::lineOfCredit:
    case ItemSubtype::property:
    case ItemSubtype::vehicle:
    case ItemSubtype::collectible:
    case ItemSubtype::otherAsset:
        return true;
    default:
        return false;
    }
}

bool isLiabilityKind(ItemSubtype subtype) {
    switch (subtype) {
    case ItemSubtype::creditCard:
    case ItemSubtype::loan:
    case ItemSubtype::mortgage:
    case ItemSubtype::lineOfCredit:
        return true;
    default:
        return false;
    }
}

} // namespace tallyfern
