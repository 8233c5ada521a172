#include "Tallyfern/imports/logic/TaxLotImportModel.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/ShareData.h"
#include "Model/Store/ScenarioStore.h"
#include "Quotes/QuoteService.h"
#include "Quotes/StockExchange.h"
#include "Tallyfern/document/logic/QuoteServiceBridge.h"

#include <unicode/numberformatter.h>

#include <algorithm>

namespace tallyfern::csv {
namespace {

std::string counted(std::size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

} // namespace

TaxLotImportModel::TaxLotImportModel(ScenarioStore& store, QuoteService& quotes,
                                     std::string folderId)
    : m_store(store), m_quotes(quotes), m_folderId(std::move(folderId)),
      m_self(std::make_shared<TaxLotImportModel*>(this)) {}

TaxLotImportModel::~TaxLotImportModel() = default;

void TaxLotImportModel::setWatchDividends(bool watch) {
    setChoice(m_watchDividends, watch);
}

void TaxLotImportModel::setErrorsAcknowledged(bool acknowledged) {
    setChoice(m_errorsAcknowledged, acknowledged);
}

void TaxLotImportModel::parse(std::string_view text) {
    TaxLotParseResult result = parseTaxLotRows(text);
    m_groups = std::move(result.groups);
    if (!takeParse(std::move(result.error), std::move(result.skippedLines), !m_groups.empty(),
                   kNoLotsMessage)) {
        return;
    }
    setPhase(ImportPhase::resolving(0, m_groups.size()));
    resolveFrom(0);
}

void TaxLotImportModel::resolveFrom(std::size_t start) {
    if (start >= m_groups.size()) {
        finishResolving();
        return;
    }
    const std::size_t end = std::min(m_groups.size(), start + kBatchSize);
    std::vector<std::string> batch;
    for (std::size_t index = start; index < end; ++index) {
        if (isQuotableSymbol(m_groups[index].symbol)) {
            batch.push_back(m_groups[index].symbol);
        }
    }
    std::weak_ptr<TaxLotImportModel*> self = m_self;
    auto next = [self, end] {
        if (const auto model = self.lock()) {
            (*model)->setPhase(ImportPhase::resolving(end, (*model)->m_groups.size()));
            (*model)->resolveFrom(end);
        }
    };
    if (batch.empty()) {
        next();
        return;
    }
    m_quotes.refresh(batch, std::move(next));
}

void TaxLotImportModel::finishResolving() {
    for (ParsedSymbolGroup& group : m_groups) {
        group.resolvedName =
            isQuotableSymbol(group.symbol) ? m_quotes.companyName(group.symbol) : std::nullopt;
        if (!group.hasErrors() && group.totalShares().isZero()) {
            group.isSelected = false;
        }
    }
    setPhase(ImportPhase::confirming());
}

void TaxLotImportModel::toggleGroup(std::string_view id) {
    const auto group = std::find_if(m_groups.begin(), m_groups.end(),
                                    [&](const ParsedSymbolGroup& g) { return g.id() == id; });
    if (group != m_groups.end()) {
        group->isSelected = !group->isSelected;
        changed();
    }
}

void TaxLotImportModel::setEditedName(std::string_view id, std::string name) {
    const auto group = std::find_if(m_groups.begin(), m_groups.end(),
                                    [&](const ParsedSymbolGroup& g) { return g.id() == id; });
    if (group != m_groups.end() && group->editedName != name) {
        group->editedName = std::move(name);
        changed();
    }
}

template <class Keep>
std::vector<ParsedSymbolGroup> TaxLotImportModel::groupsWhere(Keep keep) const {
    std::vector<ParsedSymbolGroup> kept;
    std::copy_if(m_groups.begin(), m_groups.end(), std::back_inserter(kept), keep);
    return kept;
}

std::vector<ParsedSymbolGroup> TaxLotImportModel::errorGroups() const {
    return groupsWhere([](const ParsedSymbolGroup& g) { return g.hasErrors(); });
}

std::vector<ParsedSymbolGroup> TaxLotImportModel::noSharesGroups() const {
    return groupsWhere(
        [](const ParsedSymbolGroup& g) { return !g.hasErrors() && g.totalShares().isZero(); });
}

std::vector<ParsedSymbolGroup> TaxLotImportModel::missingNameGroups() const {
    return groupsWhere([](const ParsedSymbolGroup& g) {
        return g.isSelected && !g.hasErrors() && !g.totalShares().isZero() && !g.resolvedName;
    });
}

std::vector<ParsedSymbolGroup> TaxLotImportModel::cleanGroups() const {
    return groupsWhere([](const ParsedSymbolGroup& g) {
        return g.isSelected && !g.hasErrors() && !g.totalShares().isZero() &&
               g.resolvedName.has_value();
    });
}

std::vector<ParsedSymbolGroup> TaxLotImportModel::deselectedGroups() const {
    return groupsWhere([](const ParsedSymbolGroup& g) {
        return !g.isSelected && !g.hasErrors() && !g.totalShares().isZero();
    });
}

std::vector<ParsedSymbolGroup> TaxLotImportModel::groupsToImport() const {
    return groupsWhere([](const ParsedSymbolGroup& g) { return g.isSelected && !g.hasErrors(); });
}

bool TaxLotImportModel::canImport() const {
    return !groupsToImport().empty() && (m_errorsAcknowledged || errorGroups().empty());
}

bool TaxLotImportModel::isQuotableSymbol(std::string_view symbol) {
    return !symbol.empty() && symbol.size() <= kMaxQuoteSymbolLength &&
           std::all_of(symbol.begin(), symbol.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view(".-^=_").find(c) != std::string_view::npos;
           });
}

Item TaxLotImportModel::itemFor(const ParsedSymbolGroup& group, const std::string& folderId) {
    const Currency currency = QuoteServiceBridge::currencyFromQuoteCode(
                                  StockExchange::fromSymbol(group.symbol).currencyCode())
                                  .value_or(Currency::USD);
    return Item::make(folderId, group.displayName(), ItemSubtype::stock, ShareHistory::cumulative,
                      group.symbol, std::nullopt, std::nullopt, std::nullopt, {}, currency,
                      AccountTaxStatus::standardDefault);
}

std::vector<std::string> TaxLotImportModel::importGroups() {
    if (phase().kind != ImportPhase::Kind::confirming || !canImport()) {
        return {};
    }
    const auto groups = groupsToImport();
    setPhase(ImportPhase::importing(0, groups.size(), groups.front().symbol));
    std::vector<StockItemImport> imports;
    std::vector<std::string> itemIds;
    for (const ParsedSymbolGroup& group : groups) {
        StockItemImport import{itemFor(group, m_folderId), {}};
        for (const ParsedTaxLot& lot : group.lots) {
            // A group without issues has a day and a price for every lot.
            import.lots.emplace_back(*lot.day, lot.yearOnly, lot.count, lot.price, lot.notes);
        }
        itemIds.push_back(import.item.itemId);
        imports.push_back(std::move(import));
    }
    try {
        m_store.performBatchUpdates(kUndoName, [&] {
            m_store.batchImportStockItems(imports);
            if (m_watchDividends) {
                for (const std::string& itemId : itemIds) {
                    m_store.ensureDividendChangeRule(itemId, std::nullopt);
                }
            }
        });
    } catch (const std::exception& error) {
        setPhase(ImportPhase::error(std::string("Could not write the tax lots: ") + error.what()));
        return {};
    }
    setPhase(ImportPhase::done(groups.size(), m_groups.size() - groups.size()));
    return itemIds;
}

std::string taxLotSummaryText(const std::vector<ParsedSymbolGroup>& groups) {
    std::size_t lots = 0;
    for (const ParsedSymbolGroup& group : groups) {
        lots += group.lots.size();
    }
    return std::to_string(groups.size()) + " symbols, " + std::to_string(lots) + " tax lots";
}

std::string resolvingText(std::size_t progress, std::size_t total) {
    return "Resolving symbols\u2026 " + std::to_string(progress) + " of " + std::to_string(total);
}

std::string importingSymbolText(std::string_view symbol) {
    return "Importing " + std::string(symbol) + "\u2026";
}

std::string shareCountText(const Decimal& shares, std::string_view localeId) {
    const std::string plain = shares.toString();
    UErrorCode status = U_ZERO_ERROR;
    const auto formatter =
        icu::number::NumberFormatter::withLocale(icu::Locale(std::string(localeId).c_str()))
            .precision(icu::number::Precision::minMaxFraction(0, 4))
            .roundingMode(UNUM_ROUND_HALFUP);
    const auto formatted = formatter.formatDecimal(
        icu::StringPiece(plain.data(), static_cast<std::int32_t>(plain.size())), status);
    std::string text;
    formatted.toString(status).toUTF8String(text);
    return U_FAILURE(status) || text.empty() ? plain : text;
}

std::string groupSummaryText(const ParsedSymbolGroup& group, Currency currency,
                             const CurrencyFormatter& formatter) {
    std::string text = counted(group.lots.size(), "lot") + " \u00b7 " +
                       shareCountText(group.totalShares(), formatter.localeId()) + " sh";
    if (const auto average = group.averagePrice()) {
        text += " \u00b7 avg " + formatter.format(currency, *average, true) + " \u00b7 " +
                formatter.format(currency, group.totalCost(), true);
    }
    return text;
}

} // namespace tallyfern::csv
