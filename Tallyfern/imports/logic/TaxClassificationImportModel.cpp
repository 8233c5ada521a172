#include "Tallyfern/imports/logic/TaxClassificationImportModel.h"

#include "Model/Records/UnicodeText.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/imports/logic/CsvText.h"

#include <algorithm>

namespace tallyfern::csv {
namespace {

std::string counted(std::size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

} // namespace

TaxClassificationImportModel::TaxClassificationImportModel(ScenarioStore& store) : m_store(store) {}

void TaxClassificationImportModel::setWarningsAcknowledged(bool acknowledged) {
    setChoice(m_warningsAcknowledged, acknowledged);
}

void TaxClassificationImportModel::parse(std::string_view text) {
    TaxClassificationParseResult result = parseTaxClassificationRows(text);
    m_rows = std::move(result.rows);
    if (!takeParse(std::move(result.error), std::move(result.skippedLines), !m_rows.empty(),
                   kNoRowsMessage)) {
        return;
    }
    m_symbolToItems.clear();
    for (const Item& item : m_store.items()) {
        if (!item.symbol) {
            continue;
        }
        const std::string key = unicode_text::uppercased(trimmed(*item.symbol));
        if (!key.empty()) {
            m_symbolToItems[key].push_back(item.itemId);
        }
    }
    std::set<std::string> unmatched;
    for (const ParsedTaxClassification& row : m_rows) {
        if (!row.error && !m_symbolToItems.contains(row.symbol)) {
            unmatched.insert(row.symbol);
        }
    }
    m_unmatched.assign(unmatched.begin(), unmatched.end());
    setPhase(ImportPhase::confirming());
}

std::vector<ParsedTaxClassification> TaxClassificationImportModel::matchedRows() const {
    std::vector<ParsedTaxClassification> rows;
    std::copy_if(m_rows.begin(), m_rows.end(), std::back_inserter(rows),
                 [&](const ParsedTaxClassification& row) {
                     return !row.error && m_symbolToItems.contains(row.symbol);
                 });
    return rows;
}

std::vector<ParsedTaxClassification> TaxClassificationImportModel::errorRows() const {
    std::vector<ParsedTaxClassification> rows;
    std::copy_if(m_rows.begin(), m_rows.end(), std::back_inserter(rows),
                 [](const ParsedTaxClassification& row) { return row.error.has_value(); });
    return rows;
}

std::size_t TaxClassificationImportModel::matchedRowsWithWarnings() const {
    const auto rows = matchedRows();
    return static_cast<std::size_t>(
        std::count_if(rows.begin(), rows.end(),
                      [](const ParsedTaxClassification& row) { return !row.warnings.empty(); }));
}

std::size_t TaxClassificationImportModel::itemCount(const std::string& symbol) const {
    const auto found = m_symbolToItems.find(symbol);
    return found == m_symbolToItems.end() ? 0 : found->second.size();
}

std::size_t TaxClassificationImportModel::itemsToApply() const {
    std::size_t count = 0;
    for (const ParsedTaxClassification& row : matchedRows()) {
        count += itemCount(row.symbol);
    }
    return count;
}

std::set<std::string> TaxClassificationImportModel::itemIdsToApply() const {
    std::set<std::string> ids;
    for (const ParsedTaxClassification& row : matchedRows()) {
        const auto& items = m_symbolToItems.at(row.symbol);
        ids.insert(items.begin(), items.end());
    }
    return ids;
}

bool TaxClassificationImportModel::canApply() const {
    return !matchedRows().empty() && (m_warningsAcknowledged || matchedRowsWithWarnings() == 0);
}

void TaxClassificationImportModel::apply() {
    if (phase().kind != ImportPhase::Kind::confirming || !canApply()) {
        return;
    }
    const auto rows = matchedRows();
    const std::size_t total = rows.size();
    setPhase(ImportPhase::importing(0, total));
    m_store.performBatchUpdates(kUndoName, [&] {
        for (std::size_t index = 0; index < total; ++index) {
            setPhase(ImportPhase::importing(index, total));
            const std::optional<IncomeTaxRule> rule = rows[index].taxAllocation();
            for (const std::string& itemId : m_symbolToItems.at(rows[index].symbol)) {
                const Item* current = m_store.itemById(itemId);
                if (!current || current->taxRule == rule) {
                    continue;
                }
                Item changed = *current;
                changed.taxRule = rule;
                m_store.updateItem(changed);
            }
        }
    });
    setPhase(ImportPhase::done(total, errorRows().size() + m_unmatched.size()));
}

std::string rowsParsedText(std::size_t count) {
    return std::to_string(count) + " rows parsed";
}

std::string itemCountText(std::size_t count) {
    return counted(count, "item");
}

std::string applyButtonText(std::size_t items) {
    return "Apply to " + std::to_string(items) + " Items";
}

std::string appliedSummaryText(std::size_t applied, std::size_t skipped) {
    return counted(applied, "symbol") + " applied, " + std::to_string(skipped) + " skipped.";
}

std::string symbolProgressText(std::size_t progress, std::size_t total) {
    return std::to_string(progress) + " of " + std::to_string(total) + " symbols";
}

std::string applyWithWarningsText(std::size_t count) {
    return "Apply " + counted(count, "symbol") + " with warnings";
}

std::string wholePercentText(const Decimal& percent) {
    return percent.rounded(0, RoundingMode::down).toString() + "%";
}

} // namespace tallyfern::csv
