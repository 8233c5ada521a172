/*
 * Holds the rules of the sheet's three steps apart from any widget. The step is not stored but
 * derived from which selections are set, so moving forward sets a selection and going back clears
 * it. Presets go through the same fields, which lets the sheet open on a later step. The form's
 * fields feed the checks of canCreate and, once Create runs, the share history and first payments
 * that buildNewItem puts into the item. Payment figures shown in the form follow the same schedule
 * rules as the payment that is made.
 */
#include "Tallyfern/newitem/logic/NewItemSheetState.h"

#include "Model/Payments/PaymentDescription.h"
#include "Model/Records/Currency.h"
#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/IDGenerator.h"
#include "Model/Records/TagKind.h"
#include "Tallyfern/folder/logic/FolderTemplate.h"

#include <algorithm>
#include <cctype>

namespace tallyfern {

// Other white space, such as a line break, is kept. For a tab, a space, "ab" and a space, first is
// 2 and last is 3, so two characters from position 2 remain. Blank text gives an empty string.
std::string trimmedSpacesAndTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// The lambda takes unsigned char because std::toupper is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string upperCasedAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// ---- Flow ----

NewItemStep NewItemSheetState::step() const {
    // The subtype is tested first, so a preset subtype opens the form even when no category is
    // set.
    if (selectedSubtype) {
        return NewItemStep::form;
    }
    return selectedCategory ? NewItemStep::subtype : NewItemStep::category;
}

// The bucket flag must be read before the item type: buckets and accounts both have
// ItemType::balance, and the type alone would always lead to the account tile.
std::optional<ItemCategory> NewItemSheetState::currentCategory() const {
    if (isBucketCategory) {
        return ItemCategory::bucket;
    }
    if (!selectedCategory) {
        return std::nullopt;
    }
    // Skipping the bucket tile leaves one row per item type, so the first match is the only one.
    for (const auto& tile : NewItemCatalog::tiles()) {
        if (!tile.isBucket && tile.itemType == *selectedCategory) {
            return tile.category;
        }
    }
    return std::nullopt;
}

std::optional<ItemCategory> NewItemSheetState::listedCategory() const {
    return currentCategory();
}

std::string NewItemSheetState::title() const {
    if (selectedSubtype) {
        return std::string(displayName(*selectedSubtype));
    }
    if (const auto category = currentCategory()) {
        return NewItemCatalog::tile(*category).title;
    }
    return "New Item";
}

// Names the place that going back leads to. The plain "Back" is for a form opened by a preset
// subtype with no category behind it.
std::string NewItemSheetState::backLabel() const {
    if (!selectedSubtype) {
        return "All Categories";
    }
    if (const auto category = currentCategory()) {
        return NewItemCatalog::tile(*category).title;
    }
    return "Back";
}

bool NewItemSheetState::showsExpenseNoteRow() const {
    return !isBucketCategory && selectedCategory == ItemType::expense;
}

// The category preset is an item type and is set directly, not through chooseCategory, so a bucket
// needs autoSelectIsBucket as well. The subtype comes last and also picks the default folder.
void NewItemSheetState::applyPresets(const std::vector<Folder>& folders) {
    if (autoSelectIsBucket) {
        isBucketCategory = true;
    }
    if (autoSelectCategory) {
        selectedCategory = autoSelectCategory;
    }
    if (autoSelectSubtype) {
        (void)chooseSubtype(*autoSelectSubtype, folders);
    }
}

// Only ever raises the bucket flag. Lowering it is left to backToCategories, which must run before
// another category is chosen, or an account would still count as a bucket.
void NewItemSheetState::chooseCategory(ItemCategory category) {
    const auto& tile = NewItemCatalog::tile(category);
    selectedCategory = tile.itemType;
    if (tile.isBucket) {
        isBucketCategory = true;
    }
}

// A folder given in folderId is final; a default is worked out only without one, and anew for each
// subtype chosen. Returns false for the two kinds that need a ticker, stock and crypto.
bool NewItemSheetState::chooseSubtype(ItemSubtype subtype, const std::vector<Folder>& folders) {
    selectedSubtype = subtype;
    if (!folderId) {
        selectedFolderId = defaultFolderId(subtype, folders);
    }
    return subtype != ItemSubtype::stock && subtype != ItemSubtype::crypto;
}

// Expects the subtype to be cleared already, since step() would otherwise stay on the form.
void NewItemSheetState::backToCategories() {
    selectedCategory.reset();
    isBucketCategory = false;
}

// The category and bucket flag survive, so step() falls back to the subtype list of the same
// category. The form is emptied so that entries for one subtype, such as an expense tag, cannot
// end up in an item of another.
void NewItemSheetState::backToSubtypes() {
    selectedSubtype.reset();
    resetForm();
}

// Any new form field that feeds Create belongs here too, with the same starting value as a fresh
// form.
void NewItemSheetState::resetForm() {
    name.clear();
    didAttemptCreate = false;
    selectedExpenseTagId.reset();
    annualDeduction.reset();
    taxFreePercent = 0;
    initialBalance.reset();
    paymentAmount.reset();
    interestRatePercent.reset();
    paymentBasis = PaymentBasis::fixed;
    paymentOccurs = PaymentOccurs::monthlyLastWeekday();
    paymentUnits = 1;
    paymentUnitsLabel = "items";
    paymentUnitsPeriod = UnitsPeriod::month;
    tickerSymbol.clear();
    lookupState = {};
    tickerConfirmed = false;
    lastLookedUpSymbol.clear();
    trackIndividualTrades = false;
    dividendAmount.reset();
    dividendOccurs = PaymentOccurs::quarterlyOnLastWeekday();
    refusedAmountTexts.clear();
    // A lookup still running belongs to the form that was just cleared.
    ++lookupGeneration;
}

// The qualifier is needed: a bare defaultFolderId would find this member first and call itself
// without end.
std::optional<std::string> NewItemSheetState::defaultFolderId(ItemSubtype subtype,
                                                              const std::vector<Folder>& folders) {
    return tallyfern::defaultFolderId(subtype, folders);
}

// ---- Validation ----

bool NewItemSheetState::isNameEmpty() const {
    return trimmedSpacesAndTabs(name).empty();
}

// A quote is enough by itself. After a lookup that found nothing or failed, the user must have
// confirmed the ticker; in the remaining lookup states it is not ready.
bool NewItemSheetState::isTickerReady() const {
    if (lookupState.hasQuote()) {
        return true;
    }
    if (lookupState.is<StockLookupState::NotFound>() || lookupState.is<StockLookupState::Error>()) {
        return tickerConfirmed;
    }
    return false;
}

// A missing or zero amount does not block Create, since firstPayments then just makes no payment.
// Only amount text that was refused does.
bool NewItemSheetState::canCreate() const {
    if (refusesAmount()) {
        return false;
    }
    if (isShareKind() && !isTickerReady()) {
        return false;
    }
    if (!folderId && !selectedFolderId) {
        return false;
    }
    return !isNameEmpty();
}

// The given folder takes precedence over the one picked for the subtype, and none is returned when
// neither is set.
std::optional<std::string> NewItemSheetState::destinationFolderId() const {
    return folderId ? folderId : selectedFolderId;
}

// ---- Reads ----

std::vector<Tag> NewItemSheetState::expenseCategoryTags(const std::vector<Tag>& tags) {
    std::vector<Tag> result;
    for (const Tag& tag : tags) {
        if (tag.kind == TagKind::category(ItemSubtype::expense)) {
            result.push_back(tag);
        }
    }
    // The stable sort keeps tags with equal sortOrder in the order they came in, so the list does
    // not shift between calls.
    std::stable_sort(result.begin(), result.end(),
                     [](const Tag& a, const Tag& b) { return a.sortOrder < b.sortOrder; });
    return result;
}

std::optional<std::string>
NewItemSheetState::existingItemNameForTicker(const std::vector<Item>& items) const {
    // Only the typed text is normalised; item symbols are compared as stored, and the first match
    // gives the name. Items without a symbol never match, as the ticker is not empty here.
    const std::string ticker = upperCasedAscii(trimmedSpacesAndTabs(tickerSymbol));
    if (ticker.empty()) {
        return std::nullopt;
    }
    for (const Item& item : items) {
        if (item.symbol == ticker) {
            return item.name;
        }
    }
    return std::nullopt;
}

// ---- What Create makes ----

std::optional<ShareHistory> NewItemSheetState::shareHistory() const {
    if (!selectedSubtype) {
        return std::nullopt;
    }
    switch (*selectedSubtype) {
    case ItemSubtype::expenseLog:
        return ShareHistory::log;
    case ItemSubtype::stock:
    case ItemSubtype::crypto:
        // "Just the totals" promises shares and a cost basis, which the totals-only history
        // keeps (and can switch to trades later); a simple history keeps a share count alone.
        return trackIndividualTrades ? ShareHistory::cumulative : ShareHistory::discrete;
    default:
        // Balance kinds get a simple history, which is also what lets createItem record an opening
        // balance; the rest keep none.
        return isBalanceKind(*selectedSubtype) ? ShareHistory::simple : ShareHistory::none;
    }
}

// Returns at most one payment. Shares and credit lines have their own rules and return early; the
// other kinds share the general path, and an amount that is missing, zero or negative gives an
// empty list.
std::vector<Payment> NewItemSheetState::firstPayments() const {
    if (!selectedSubtype) {
        return {};
    }
    const auto positive = [](const std::optional<Decimal>& value) {
        return value && *value > Decimal();
    };
    const ItemSubtype subtype = *selectedSubtype;
    // The dividend is a yearly amount per share, while dividendOccurs only sets when it is paid.
    if (subtype == ItemSubtype::stock || subtype == ItemSubtype::crypto) {
        if (!positive(dividendAmount)) {
            return {};
        }
        return {Payment(IDGenerator::newID(), PaymentPurpose::regularDividend, std::nullopt,
                        std::nullopt, dividendOccurs, std::nullopt, PaymentBasis::yearlyShares,
                        *dividendAmount, std::nullopt)};
    }
    // The typed rate is a percentage and the payment wants a fraction of the balance per year: 7.5
    // becomes 0.075, due on the monthly last weekday schedule.
    if (subtype == ItemSubtype::lineOfCredit) {
        if (!positive(interestRatePercent)) {
            return {};
        }
        return {Payment(IDGenerator::newID(), PaymentPurpose::general, std::nullopt, std::nullopt,
                        PaymentOccurs::monthlyLastWeekday(), std::nullopt,
                        PaymentBasis::yearlyShares, *interestRatePercent / Decimal(100),
                        std::nullopt)};
    }
    // Kinds that may start with a payment. Cash, brokerage cash, credit cards, the allocated and
    // expected buckets and the assets are left out, so an amount set for them makes no payment.
    static const std::vector<ItemSubtype> kWithPayment{
        ItemSubtype::salary,      ItemSubtype::freelance,      ItemSubtype::rental,
        ItemSubtype::pension,     ItemSubtype::socialSecurity, ItemSubtype::cashBack,
        ItemSubtype::otherIncome, ItemSubtype::expense,        ItemSubtype::expenseLog,
        ItemSubtype::checking,    ItemSubtype::savings,        ItemSubtype::loan,
        ItemSubtype::mortgage,    ItemSubtype::contribution,   ItemSubtype::savingsPlan,
        ItemSubtype::withdrawal};
    if (std::find(kWithPayment.begin(), kWithPayment.end(), subtype) == kWithPayment.end() ||
        !positive(paymentAmount)) {
        return {};
    }
    // With the units basis the schedule comes from the units period and paymentOccurs is ignored.
    // For 3 units at 20 per month, the payment holds 20 as its amount and 3.0 as its count; other
    // bases carry no count.
    const bool units = paymentBasis == PaymentBasis::units;
    Payment payment(IDGenerator::newID(), PaymentPurpose::general, std::nullopt, std::nullopt,
                    units ? occursOf(paymentUnitsPeriod) : paymentOccurs, std::nullopt,
                    paymentBasis, *paymentAmount,
                    units ? std::optional<double>(static_cast<double>(paymentUnits))
                          : std::nullopt);
    if (units && !paymentUnitsLabel.empty()) {
        payment.setUnitsLabel(paymentUnitsLabel);
    }
    return {payment};
}

std::optional<FetchedQuote> NewItemSheetState::quoteInUse() const {
    return lookupState.quote();
}

// Units is offered for freelance and expense, and also whenever it is already the basis, so that
// the current choice is always among the options.
std::vector<PaymentBasis> NewItemSheetState::basisOptions() const {
    std::vector<PaymentBasis> options{PaymentBasis::fixed, PaymentBasis::yearlyFixed};
    if (selectedSubtype == ItemSubtype::freelance || selectedSubtype == ItemSubtype::expense ||
        paymentBasis == PaymentBasis::units) {
        options.push_back(PaymentBasis::units);
    }
    return options;
}

std::string NewItemSheetState::amountTitle() const {
    return paymentBasis == PaymentBasis::yearlyFixed ? "Yearly Amount" : "Amount Each Time";
}

// Hands out a reference to the field itself, so writing through it changes the state. The payment
// case leaves the switch to reach the final return, which gives the function a result on each
// path.
std::optional<Decimal>& NewItemSheetState::amount(NewItemAmount which) {
    switch (which) {
    case NewItemAmount::initialBalance:
        return initialBalance;
    case NewItemAmount::interestRate:
        return interestRatePercent;
    case NewItemAmount::annualDeduction:
        return annualDeduction;
    case NewItemAmount::payment:
        break;
    }
    return paymentAmount;
}

// Records only the text, not the amount. Accepted text must be reported as well, because that is
// what removes an earlier refusal of the same field.
void NewItemSheetState::amountTyped(NewItemAmount which, const std::string& text, bool refused) {
    if (refused) {
        refusedAmountTexts[which] = text;
    } else {
        refusedAmountTexts.erase(which);
    }
}

std::optional<std::string> NewItemSheetState::refusedText(NewItemAmount which) const {
    const auto found = refusedAmountTexts.find(which);
    return found == refusedAmountTexts.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::string>
NewItemSheetState::amountDescription(Currency currency, const CurrencyFormatter& formatter) const {
    // An amount whose text does not read is not the one the user means: no figure for it.
    if (!paymentAmount || !(*paymentAmount > Decimal()) || refusesAmount()) {
        return std::nullopt;
    }
    // Picks schedule and count as firstPayments does, so the sentence describes the payment Create
    // would make. A change to one must be made in the other.
    const bool units = paymentBasis == PaymentBasis::units;
    const PaymentDescription description(
        *paymentAmount, paymentBasis, units ? occursOf(paymentUnitsPeriod) : paymentOccurs,
        currency, units ? std::optional<double>(static_cast<double>(paymentUnits)) : std::nullopt,
        units ? std::optional<std::string>(paymentUnitsLabel) : std::nullopt);
    return description.summary(formatter);
}

} // namespace tallyfern
