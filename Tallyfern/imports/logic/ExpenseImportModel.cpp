#include "Tallyfern/imports/logic/ExpenseImportModel.h"

#include "Model/Records/IDGenerator.h"
#include "Model/Records/UnicodeText.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/imports/logic/CsvText.h"

#include <algorithm>
#include <array>
#include <set>
#include <unordered_set>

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

// The row's texts move into the item: the import is the rows' last use.
Item expenseItem(ParsedExpenseRow&& row, const std::string& folderId, Currency currency,
                 std::vector<std::string> tagIds) {
    std::vector<Payment> payments;
    payments.reserve(1);
    payments.emplace_back(IDGenerator::newID(), PaymentPurpose::general, std::nullopt, std::nullopt,
                          row.frequency, std::nullopt, PaymentBasis::fixed, row.amount,
                          std::nullopt);
    return Item::make(folderId, std::move(row.name), ItemSubtype::expense, std::nullopt,
                      std::nullopt, std::nullopt, std::nullopt, std::move(row.notes),
                      std::move(tagIds), currency, AccountTaxStatus::standardDefault,
                      std::move(payments));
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
    std::vector<ParsedExpenseRow*> rows;
    for (ParsedExpenseRow& row : m_rows) {
        if (rowGroup(row) == ExpenseRowGroup::ready) {
            rows.push_back(&row);
        }
    }
    if (rows.empty() || phase().kind != ImportPhase::Kind::confirming) {
        return;
    }
    const std::size_t total = rows.size();
    const std::size_t skipped = m_rows.size() - total;
    setPhase(ImportPhase::importing(0, total));
    const Currency currency = m_store.currency();
    m_store.performBatchUpdates("Import Expenses", [&] {
        const auto tags = resolveCategoryTags(rows);
        m_store.reserveItems(rows.size());
        for (ParsedExpenseRow* row : rows) {
            std::vector<std::string> tagIds;
            if (row->category) {
                if (const auto tag = tags.find(*row->category); tag != tags.end()) {
                    tagIds.push_back(tag->second);
                }
            }
            m_store.insertItem(
                expenseItem(std::move(*row), m_folderId, currency, std::move(tagIds)));
        }
    });
    // Only the counts are needed from here on. The rows go before the folder shows the new items,
    // which is when a large import needs the most memory.
    std::vector<ParsedExpenseRow>().swap(m_rows);
    setPhase(ImportPhase::done(total, skipped));
}

std::unordered_map<std::string, std::string>
ExpenseImportModel::resolveCategoryTags(const std::vector<ParsedExpenseRow*>& rows) {
    // Each spelling is folded once: a file repeats a few categories over thousands of rows.
    std::unordered_map<std::string, std::string> keyOf;
    for (const ParsedExpenseRow* row : rows) {
        if (row->category && keyOf.count(*row->category) == 0) {
            keyOf.emplace(*row->category, tagKey(*row->category));
        }
    }
    std::map<std::string, std::string> existing;
    for (const Tag& tag : m_store.tags()) {
        existing.emplace(tagKey(tag.name), tag.tagId); // the first of a name wins
    }
    std::map<std::string, std::string> byKey;
    std::vector<std::string> missing; // the first spelling of each new name, in row order
    std::set<std::string> seen;
    for (const ParsedExpenseRow* row : rows) {
        if (!row->category) {
            continue;
        }
        const std::string& key = keyOf.at(*row->category);
        if (!seen.insert(key).second) {
            continue;
        }
        if (const auto tag = existing.find(key); tag != existing.end()) {
            byKey[key] = tag->second;
        } else {
            missing.push_back(*row->category);
        }
    }
    if (!missing.empty()) {
        makeCategoryTags(missing, byKey);
    }
    std::unordered_map<std::string, std::string> bySpelling;
    for (const auto& [spelling, key] : keyOf) {
        if (const auto tag = byKey.find(key); tag != byKey.end()) {
            bySpelling.emplace(spelling, tag->second);
        }
    }
    return bySpelling;
}

void ExpenseImportModel::makeCategoryTags(const std::vector<std::string>& names,
                                          std::map<std::string, std::string>& byKey) {
    const auto letters = TagIcon::smartLetters(names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const auto icon = letters.find(name);
        Tag tag = Tag::make(name, kNewTagColors[i % kNewTagColors.size()],
                            icon != letters.end() ? icon->second : TagIcon::defaultLetter(name), 0,
                            kExpenseCategory);
        byKey[tagKey(name)] = tag.tagId;
        m_store.insertTag(tag);
    }
    const auto folder = m_store.folder(m_folderId);
    if (folder &&
        std::find(folder->groupBySelections.begin(), folder->groupBySelections.end(),
                  GroupBySelection::kind(kExpenseCategory)) == folder->groupBySelections.end()) {
        m_store.toggleGroupByCategory(kExpenseCategory, m_folderId);
    }
}

std::string expenseSummaryText(const std::vector<ParsedExpenseRow>& rows) {
    std::unordered_set<std::string_view> spellings;
    for (const ParsedExpenseRow& row : rows) {
        if (row.category) {
            spellings.insert(*row.category);
        }
    }
    std::set<std::string> categories;
    for (const std::string_view spelling : spellings) {
        categories.insert(tagKey(spelling));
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
