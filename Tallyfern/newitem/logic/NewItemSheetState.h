#pragma once

// The state of the new item sheet and its rules: the three steps (category, subtype, form), the
// title and back button, presets, the form reset, the default destination folder, the test that
// lets Create proceed, and the ticker lookup of share and crypto-currency items.
//
// Policies:
// - Plain value, main thread only. The widgets edit its fields and call its operations; nothing
//   here touches the store except the reads passed in.
// - Ticker lookups carry a generation number: an answer that comes back after a later lookup was
//   started is dropped, so an older lookup never overwrites a newer one.

#include "Model/Records/Folder.h"
#include "Model/Records/Item.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Records/ItemType.h"
#include "Model/Records/Payment.h"
#include "Model/Records/PaymentBasis.h"
#include "Model/Records/PaymentOccurs.h"
#include "Model/Records/ShareType.h"
#include "Model/Records/Tag.h"
#include "Quotes/FetchedQuote.h"
#include "Quotes/StockExchange.h"
#include "Tallyfern/components/logic/StockLookupState.h"
#include "Tallyfern/newitem/logic/NewItemCatalog.h"

#include "Tallyfern/components/logic/UnitsPeriod.h"
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class CurrencyFormatter;

// One lookup to run against the quote service.
struct TickerLookupRequest {
    std::uint64_t generation = 0;
    std::string symbol;
    bool crypto = false;
    std::string currencyCode;
};

enum class NewItemStep { category, subtype, form };

// The amounts of the form that a field is bound to. One amount may be shown by another field as
// the form changes shape ("Amount Each Time", "Yearly Amount", "Price of one unit").
enum class NewItemAmount { initialBalance, payment, interestRate, annualDeduction };

struct NewItemSheetState {
    // Set by the opener.
    std::optional<std::string> folderId;
    std::optional<std::string> folderName;
    std::optional<ItemType> autoSelectCategory;
    std::optional<ItemSubtype> autoSelectSubtype;
    bool autoSelectIsBucket = false;

    std::optional<ItemType> selectedCategory;
    bool isBucketCategory = false;
    std::optional<ItemSubtype> selectedSubtype;
    std::string name;
    std::optional<Decimal> initialBalance;
    std::optional<Decimal> paymentAmount;
    std::optional<Decimal> interestRatePercent;
    PaymentBasis paymentBasis = PaymentBasis::fixed;
    PaymentOccurs paymentOccurs = PaymentOccurs::monthlyLastWeekday();
    std::int64_t paymentUnits = 1;
    std::string paymentUnitsLabel = "units";
    UnitsPeriod paymentUnitsPeriod = UnitsPeriod::month;
    std::string tickerSymbol;
    StockLookupState lookupState;
    bool tickerConfirmed = false;
    std::string lastLookedUpSymbol;
    bool trackIndividualTrades = false;
    std::optional<Decimal> dividendAmount;
    PaymentOccurs dividendOccurs = PaymentOccurs::quarterlyOnLastWeekday();
    std::optional<Decimal> annualDeduction;
    int taxFreePercent = 0;
    std::optional<std::string> selectedExpenseTagId;
    std::optional<std::string> linkedItemId;
    std::optional<std::string> selectedFolderId;
    bool didAttemptCreate = false;
    std::uint64_t lookupGeneration = 0;
    // Text typed for an amount that its field refuses. The amount itself still holds its last
    // readable value, so Create waits until every field reads again; a field built anew for the
    // amount (another basis, another folder) shows the text again, refused, rather than that
    // value. A new form starts without any.
    std::map<NewItemAmount, std::string> refusedAmountTexts;

    // --- Flow ---
    [[nodiscard]] NewItemStep step() const;
    [[nodiscard]] std::optional<ItemCategory> currentCategory() const;
    // The category whose subtypes the subtype step lists (the category tiles when none).
    [[nodiscard]] std::optional<ItemCategory> listedCategory() const;
    [[nodiscard]] std::string title() const;
    [[nodiscard]] std::string backLabel() const;
    [[nodiscard]] bool showsExpenseNoteRow() const;

    void applyPresets(const std::vector<Folder>& folders);
    void chooseCategory(ItemCategory category);
    // Returns whether the name field should take the focus shortly after.
    bool chooseSubtype(ItemSubtype subtype, const std::vector<Folder>& folders);
    void backToCategories();
    void backToSubtypes();
    void resetForm();
    [[nodiscard]] static std::optional<std::string>
    defaultFolderId(ItemSubtype subtype, const std::vector<Folder>& folders);

    // --- Validation ---
    [[nodiscard]] bool isNameEmpty() const;
    [[nodiscard]] bool isCrypto() const { return selectedSubtype == ItemSubtype::crypto; }
    [[nodiscard]] bool isShareKind() const {
        return selectedSubtype == ItemSubtype::stock || selectedSubtype == ItemSubtype::crypto;
    }
    [[nodiscard]] bool isTickerReady() const;
    [[nodiscard]] bool canCreate() const;
    [[nodiscard]] bool refusesAmount() const { return !refusedAmountTexts.empty(); }
    [[nodiscard]] bool showsNameRequired() const { return didAttemptCreate && isNameEmpty(); }
    [[nodiscard]] bool showsSymbolRequired() const { return didAttemptCreate && !isTickerReady(); }
    [[nodiscard]] std::optional<std::string> destinationFolderId() const;

    // --- Reads of the document ---
    [[nodiscard]] static std::vector<Tag> expenseCategoryTags(const std::vector<Tag>& tags);
    [[nodiscard]] std::optional<std::string>
    existingItemNameForTicker(const std::vector<Item>& items) const;

    // --- What Create makes ---
    [[nodiscard]] std::optional<ShareHistory> shareHistory() const;
    [[nodiscard]] std::vector<Payment> firstPayments() const;
    [[nodiscard]] std::optional<FetchedQuote> quoteInUse() const;
    [[nodiscard]] std::vector<PaymentBasis> basisOptions() const;
    [[nodiscard]] std::string amountTitle() const;
    [[nodiscard]] std::optional<Decimal>& amount(NewItemAmount which);
    // Keeps the text of the amount's field while the field refuses it (`refused`), else forgets it.
    void amountTyped(NewItemAmount which, const std::string& text, bool refused);
    [[nodiscard]] std::optional<std::string> refusedText(NewItemAmount which) const;
    // The sentence under the amount; none until an amount above zero is entered.
    [[nodiscard]] std::optional<std::string>
    amountDescription(Currency currency, const CurrencyFormatter& formatter) const;

    // --- Ticker lookup ---
    // Normalises the ticker and starts a lookup; none when the ticker is blank.
    std::optional<TickerLookupRequest> startLookup(Currency documentCurrency);
    // The answer of a lookup: for shares `foundMultiple` lists the service's first two quotes,
    // which are reordered here. `companyNameOf` reads the cached company name of a symbol.
    // Returns false when the answer is stale and was dropped.
    bool finishLookup(
        std::uint64_t generation, const StockLookupState& answer, Currency documentCurrency,
        const std::function<std::optional<std::string>(const std::string&)>& companyNameOf);
    void confirmTicker();
    // The user typed in the ticker field: whatever an earlier lookup found belongs to another
    // symbol now, so its quote, dividend and confirmation go, and an answer on its way is dropped.
    void tickerEdited(std::string text);
    void useAlternative(
        const std::function<std::optional<std::string>(const std::string&)>& companyNameOf);
    // The ticker moved to another exchange; a lookup of it is to be started.
    void tryExchange(StockExchange exchange);

    [[nodiscard]] static std::vector<FetchedQuote> orderCandidates(std::vector<FetchedQuote> quotes,
                                                                   Currency documentCurrency);
    [[nodiscard]] static bool quoteIsInDocumentCurrency(const FetchedQuote& quote,
                                                        Currency documentCurrency);

private:
    void
    applyQuote(const FetchedQuote& quote,
               const std::function<std::optional<std::string>(const std::string&)>& companyNameOf);
    void
    applySymbol(const std::string& symbol,
                const std::function<std::optional<std::string>(const std::string&)>& companyNameOf);
    [[nodiscard]] bool nameFollowsLookup(const std::optional<std::string>& previousCompany) const;
};

// Spaces and tabs removed at both ends (line breaks stay).
[[nodiscard]] std::string trimmedSpacesAndTabs(std::string_view text);
[[nodiscard]] std::string upperCasedAscii(std::string text);

} // namespace tallyfern
