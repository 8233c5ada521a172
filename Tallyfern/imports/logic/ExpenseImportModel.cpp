#include "Tallyfern/imports/logic/ExpenseImportModel.h"

#include "Model/Records/IDGenerator.h"
#include "Model/Records/UnicodeText.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/imports/logic/CsvText.h"

#include <algorithm>
#include <array>
#include <set>

namespace tallyfern::csv {
namespace {

constexpr std::array<ColorSetting, 10> kNewTagColors = {
    ColorSetting::red,    ColorSetting::orange, ColorSetting::yellow, ColorSetting::green,
    ColorSetting::teal,   ColorSetting::cyan,   ColorSetting::blue,   ColorSetting::indigo,
    ColorSetting::purple, ColorSetting::brown,
};

// Two category names that fold alike name one tag.
std::string tagKey(std::string_view name) {
    return unicode_text::caseFolded(unicode_text::trimmingSpacesAndTabs(name));
}

const TagKind kExpenseCategory = TagKind::category(ItemSubtype::expense);

std::vector<ParsedExpenseRow> rowsIn(const std::vector<ParsedExpenseRow>& rows,
                                     ExpenseRowGroup group) {
    std::vector<ParsedExpenseRow> kept;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept),
                 [group](const ParsedExpenseRow& row) { return rowGroup(row) == group; });
    return kept;
}

Item expenseItem(const ParsedExpenseRow& row, const std::string& folderId, Currency currency,
                 std::vector<std::string> tagIds) {
    Payment payment(IDGenerator::newID(), PaymentPurpose::general, std::nullopt, std::nullopt,
                    row.frequency, std::nullopt, PaymentBasis::fixed, row.amount, std::nullopt);
    return Item::make(folderId, row.name, ItemSubtype::expense, std::nullopt, std::nullopt,
                      std::nullopt, std::nullopt, row.notes, std::move(tagIds), currency,
                      AccountTaxStatus::standardDefault, {std::move(payment)});
}

} // namespace

ExpenseImportModel::ExpenseImportModel(ScenarioStore& store, std::string folderId)
    : m_store(store), m_folderId(std::move(folderId)) {}

void ExpenseImportModel::setErrorsAcknowledged(bool acknowledged) {
    setChoice(m_errorsAcknowledged, acknowledged);
}

void ExpenseImportModel::parse(std::string_view text) {
    ExpenseParseResult result = parseExpenseRows(text);
    m_rows = std::move(result.rows);
    if (takeParse(std::move(result.error), std::move(result.skippedLines), !m_rows.empty(),
                  kNoRowsMessage)) {
        setPhase(ImportPhase::confirming());
    }
}

void ExpenseImportModel::toggleRow(std::string_view id) {
    const auto row = std::find_if(m_rows.begin(), m_rows.end(),
                                  [&](const ParsedExpenseRow& r) { return r.id == id; });
    if (row != m_rows.end()) {
        row->isSelected = !row->isSelected;
        changed();
    }
}

ExpenseRowGroup rowGroup(const ParsedExpenseRow& row) {
    if (!row.issues.empty()) {
        return ExpenseRowGroup::errors;
    }
    return row.isSelected ? ExpenseRowGroup::ready : ExpenseRowGroup::skipped;
}

std::vector<ParsedExpenseRow> ExpenseImportModel::rowsWithIssues() const {
    return rowsIn(m_rows, ExpenseRowGroup::errors);
}

std::vector<ParsedExpenseRow> ExpenseImportModel::rowsToImport() const {
    return rowsIn(m_rows, ExpenseRowGroup::ready);
}

std::vector<ParsedExpenseRow> ExpenseImportModel::deselectedRows() const {
    return rowsIn(m_rows, ExpenseRowGroup::skipped);
}

ExpenseRowCounts ExpenseImportModel::rowCounts() const {
    ExpenseRowCounts counts;
    for (const ParsedExpenseRow& row : m_rows) {
        switch (rowGroup(row)) {
        case ExpenseRowGroup::ready:
            ++counts.ready;
            break;
        case ExpenseRowGroup::errors:
            ++counts.errors;
            break;
        case ExpenseRowGroup::skipped:
            ++counts.skipped;
            break;
        }
    }
    return counts;
}

bool ExpenseImportModel::canImport() const {
    const ExpenseRowCounts counts = rowCounts();
    return counts.ready > 0 && (m_errorsAcknowledged || counts.errors == 0);
}

void ExpenseImportModel::importRows() {
    // The rows are read in place: a copy of a large file's rows would cost as much again.
    std::vector<const ParsedExpenseRow*> rows;
    for (const ParsedExpenseRow& row : m_rows) {
        if (rowGroup(row) == ExpenseRowGroup::ready) {
            rows.push_back(&row);
        }
    }
    if (rows.empty() || phase().kind != ImportPhase::Kind::confirming) {
        return;
    }
    const std::size_t total = rows.size();
    setPhase(ImportPhase::importing(0, total));
    const Currency currency = m_store.currency();
    m_store.performBatchUpdates("Import Expenses", [&] {
        const auto tags = resolveCategoryTags(rows);
        m_store.reserveItems(rows.size());
        for (const ParsedExpenseRow* row : rows) {
            std::vector<std::string> tagIds;
            if (row->category) {
                if (const auto tag = tags.find(tagKey(*row->category)); tag != tags.end()) {
                    tagIds.push_back(tag->second);
                }
            }
            m_store.insertItem(expenseItem(*row, m_folderId, currency, std::move(tagIds)));
        }
    });
    setPhase(ImportPhase::done(total, m_rows.size() - total));
}

std::map<std::string, std::string>
ExpenseImportModel::resolveCategoryTags(const std::vector<const ParsedExpenseRow*>& rows) {
    std::map<std::string, std::string> result;
    std::map<std::string, std::string> existing;
    for (const Tag& tag : m_store.tags()) {
        existing.emplace(tagKey(tag.name), tag.tagId); // the first of a name wins
    }
    std::vector<std::string> missing; // the first spelling of each new name, in row order
    std::set<std::string> seen;
    for (const ParsedExpenseRow* row : rows) {
        if (!row->category || !seen.insert(tagKey(*row->category)).second) {
            continue;
        }
        const std::string key = tagKey(*row->category);
        if (const auto tag = existing.find(key); tag != existing.end()) {
            result[key] = tag->second;
        } else {
            missing.push_back(*row->category);
        }
    }
    if (missing.empty()) {
        return result;
    }
    const auto letters = TagIcon::smartLetters(missing);
    for (std::size_t i = 0; i < missing.size(); ++i) {
        const std::string& name = missing[i];
        const auto icon = letters.find(name);
        Tag tag = Tag::make(name, kNewTagColors[i % kNewTagColors.size()],
                            icon != letters.end() ? icon->second : TagIcon::defaultLetter(name), 0,
                            kExpenseCategory);
        result[tagKey(name)] = tag.tagId;
        m_store.insertTag(tag);
    }
    const auto folder = m_store.folder(m_folderId);
    if (folder &&
        std::find(folder->groupBySelections.begin(), folder->groupBySelections.end(),
                  GroupBySelection::kind(kExpenseCategory)) == folder->groupBySelections.end()) {
        m_store.toggleGroupByCategory(kExpenseCategory, m_folderId);
    }
    return result;
}

std::string expenseSummaryText(const std::vector<ParsedExpenseRow>& rows) {
    std::set<std::string> categories;
    for (const ParsedExpenseRow& row : rows) {
        if (row.category) {
            categories.insert(tagKey(*row.category));
        }
    }
    std::string text = std::to_string(rows.size()) + " expenses";
    if (!categories.empty()) {
        text += ", " + std::to_string(categories.size()) + " categories";
    }
    return text;
}

std::string frequencyText(const PaymentOccurs& occurs) {
    if (occurs == PaymentOccurs::monthlyLastWeekday()) {
        return "Monthly";
    }
    if (occurs == PaymentOccurs::quarterlyOnLastWeekday()) {
        return "Quarterly";
    }
    if (occurs == PaymentOccurs::yearlyLastWeekday()) {
        return "Yearly";
    }
    return "Custom";
}

} // namespace tallyfern::csv
