#pragma once

// One run of the tax lot import into one folder: the parsed symbol groups and skipped lines, the
// company names looked up for the symbols, the user's choices, and the write of one share item
// per chosen symbol with its lots as share entries.
//
// - Names: after parsing, the symbols go to the quote service in batches of kBatchSize, one batch
//   at a time, and each group takes the company name the service then holds. Only symbols that
//   can be tickers are sent: at most kMaxQuoteSymbolLength characters of A-Z, 0-9 and ". - ^ = _"
//   (the service percent-encodes what it sends, but joins a request's symbols with commas, so a
//   comma inside a symbol would ask for other symbols). Offline, or for a symbol the service does
//   not know or is not asked about, the group simply has no name: it is imported under the name
//   the user types, or its symbol.
// - Groups whose lots have any issue are never imported; the import needs the user to
//   acknowledge that they are left out. Groups whose shares add up to zero start deselected.
// - The import is one store batch, dividend-change notice rules included, so it is one step of
//   Undo. The caller passes it through the folder's edit lock.
// Main thread only, like the store and the quote service. Every change calls the change handler;
// a model destroyed while a batch is out is never called back.

#include "Model/Records/Currency.h"
#include "Model/Records/Item.h"
#include "Tallyfern/imports/logic/ImportRun.h"
#include "Tallyfern/imports/logic/TaxLotCsvReader.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {
class CurrencyFormatter;
class QuoteService;
class ScenarioStore;
} // namespace tallyfern

namespace tallyfern::csv {

class TaxLotImportModel : public ImportRun {
public:
    static constexpr std::string_view kNoLotsMessage = "No valid tax lots found in the CSV file.";
    static constexpr std::string_view kUndoName = "Import Tax Lots";
    static constexpr std::size_t kBatchSize = 50;
    static constexpr std::size_t kMaxQuoteSymbolLength = 32; // bytes

    TaxLotImportModel(ScenarioStore& store, QuoteService& quotes, std::string folderId);
    ~TaxLotImportModel();
    TaxLotImportModel(const TaxLotImportModel&) = delete;
    TaxLotImportModel& operator=(const TaxLotImportModel&) = delete;

    [[nodiscard]] const std::vector<ParsedSymbolGroup>& groups() const { return m_groups; }
    [[nodiscard]] const std::string& folderId() const { return m_folderId; }
    [[nodiscard]] bool watchDividends() const { return m_watchDividends; }
    void setWatchDividends(bool watch);
    [[nodiscard]] bool errorsAcknowledged() const { return m_errorsAcknowledged; }
    void setErrorsAcknowledged(bool acknowledged);

    // Reads the file's text, then looks up the names (resolving) and ends confirming; or ends
    // in error with the reader's message or kNoLotsMessage. The look-up finishes when the quote
    // service answers the last batch.
    void parse(std::string_view text);
    // Nothing for an id no group has.
    void toggleGroup(std::string_view id);
    void setEditedName(std::string_view id, std::string name);

    [[nodiscard]] std::vector<ParsedSymbolGroup> errorGroups() const;
    [[nodiscard]] std::vector<ParsedSymbolGroup> noSharesGroups() const;
    [[nodiscard]] std::vector<ParsedSymbolGroup> missingNameGroups() const;
    [[nodiscard]] std::vector<ParsedSymbolGroup> cleanGroups() const;
    [[nodiscard]] std::vector<ParsedSymbolGroup> deselectedGroups() const;
    // Selected groups without errors: what the import writes.
    [[nodiscard]] std::vector<ParsedSymbolGroup> groupsToImport() const;
    // Something to import, and groups with errors acknowledged.
    [[nodiscard]] bool canImport() const;

    // Writes the groups to import and ends done; returns the new items' ids. Does nothing
    // unless confirming and canImport().
    std::vector<std::string> importGroups();

    // The new holding of a group: a stock in the folder, named by displayName, trading in the
    // currency of the symbol's exchange (US dollars when that is no document currency).
    [[nodiscard]] static Item itemFor(const ParsedSymbolGroup& group, const std::string& folderId);
    // Whether the symbol is sent to the quote service.
    [[nodiscard]] static bool isQuotableSymbol(std::string_view symbol);

private:
    void resolveFrom(std::size_t start);
    void finishResolving();
    template <class Keep> std::vector<ParsedSymbolGroup> groupsWhere(Keep keep) const;

    ScenarioStore& m_store;
    QuoteService& m_quotes;
    std::string m_folderId;
    std::vector<ParsedSymbolGroup> m_groups;
    bool m_watchDividends = true;
    bool m_errorsAcknowledged = false;
    // Held weakly by the quote service's callbacks, which do nothing once the model is gone.
    std::shared_ptr<TaxLotImportModel*> m_self;
};

// "3 symbols, 7 tax lots": always plural.
[[nodiscard]] std::string taxLotSummaryText(const std::vector<ParsedSymbolGroup>& groups);
// "Resolving symbols… 50 of 120".
[[nodiscard]] std::string resolvingText(std::size_t progress, std::size_t total);
// "Importing VTI…".
[[nodiscard]] std::string importingSymbolText(std::string_view symbol);
// A share count in the locale's grouping with at most four fraction digits ("1,234.5").
[[nodiscard]] std::string shareCountText(const Decimal& shares, std::string_view localeId);
// "2 lots · 15 sh · avg $5.00 · $75.00"; the amounts only when some lot has shares.
[[nodiscard]] std::string groupSummaryText(const ParsedSymbolGroup& group, Currency currency,
                                           const CurrencyFormatter& formatter);

} // namespace tallyfern::csv
