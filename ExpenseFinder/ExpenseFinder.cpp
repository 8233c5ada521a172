#include "ExpenseFinder/ExpenseFinder.h"

#include "ExpenseFinder/AICategoryMapper.h"
#include "ExpenseFinder/CsvTokenizer.h"
#include "ExpenseFinder/StatementFile.h"
#include "ExpenseFinder/TextOps.h"

#include <algorithm>
#include <unordered_set>

namespace tallyfern {
namespace {

// Nothing but line breaks, spaces, tabs, commas and a byte-order mark.
bool isBlank(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == '\n' || c == '\r' || c == ' ' || c == '\t' || c == ',';
    });
}

} // namespace

ExpenseFinder::ExpenseFinder(const Clock& clock, std::shared_ptr<LanguageModel> model)
    : m_clock(&clock), m_model(model ? std::move(model) : defaultLanguageModel()),
      m_csvImporter(clock, m_model) {}

FileParseResult ExpenseFinder::parseText(std::string fileName, std::string_view text) const {
    FileParseResult result;
    result.fileName = std::move(fileName);
    if (isBlank(text)) {
        result.status = FileParseResult::Status::error(std::string(kEmptyFileMessage));
        return result;
    }
    auto parsed = m_csvImporter.parseWithinLimits(text);
    if (!parsed) {
        result.status = FileParseResult::Status::error(
            "The file \u201C" + result.fileName +
            "\u201D has too many rows or columns to be read as a statement.");
        return result;
    }
    result.csvResult = std::move(*parsed);
    result.status = result.csvResult.detectedLayout ? FileParseResult::Status::ready()
                                                    : FileParseResult::Status::needsMapping();
    return result;
}

std::vector<FileParseResult>
ExpenseFinder::parseFiles(const std::vector<std::filesystem::path>& paths) const {
    std::vector<FileParseResult> results;
    results.reserve(paths.size());
    for (const auto& path : paths) {
        auto outcome = StatementFile::read(path);
        if (auto* failure = std::get_if<StatementFile::Failure>(&outcome)) {
            results.push_back({path.filename().string(),
                               {},
                               FileParseResult::Status::error(std::move(failure->message))});
        } else {
            results.push_back(parseText(path.filename().string(), std::get<std::string>(outcome)));
        }
    }
    return results;
}

ExpenseFinder::CategoryMappings
ExpenseFinder::mapUnknownBankCategories(const std::vector<CSVTransaction>& transactions) const {
    AICategoryMapper mapper(*m_model);
    if (!mapper.isAvailable()) {
        return {};
    }
    std::vector<std::string> unknown;
    std::unordered_set<std::string> seen;
    for (const auto& transaction : transactions) {
        const auto& text = transaction.bankCategory;
        if (text && !text->empty() && !m_bankCategoryMapper.map(std::string_view(*text)) &&
            seen.insert(*text).second) {
            unknown.push_back(*text);
        }
    }
    try {
        return mapper.mapCategories(unknown);
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<NormalizedTransaction>
ExpenseFinder::normalize(std::vector<CSVTransaction> transactions,
                         const std::vector<MerchantRule>& merchantRules,
                         const CategoryMappings& categoryMappings) const {
    const MerchantRule::AliasIndex aliases(merchantRules);
    // Statements repeat their descriptions; each distinct one is cleaned once.
    std::unordered_map<std::string, std::string> merchantNames;
    std::vector<NormalizedTransaction> normalized;
    normalized.reserve(transactions.size());
    for (auto& transaction : transactions) {
        const std::string& description = transaction.parsed.description;
        if (const MerchantRule* rule = aliases.firstMatch(description)) {
            normalized.push_back({std::move(transaction.parsed), rule->name, rule->category});
            continue;
        }
        auto name = merchantNames.find(description);
        if (name == merchantNames.end()) {
            name = merchantNames.emplace(description, m_normalizer.normalize(description)).first;
        }
        ExpenseCategory category = ExpenseCategory::uncategorized;
        if (auto known = m_bankCategoryMapper.map(transaction.bankCategory)) {
            category = *known;
        } else if (auto mapped = categoryMappings.find(transaction.bankCategory.value_or(""));
                   mapped != categoryMappings.end()) {
            category = mapped->second;
        }
        normalized.push_back({std::move(transaction.parsed), name->second, category});
    }
    return normalized;
}

void ExpenseFinder::applyChosenLayout(FileParseResult& result,
                                      const ColumnDetector::ColumnLayout& layout) const {
    result.applyMapping(layout);
    result.keptHeaderLine.reset();
    if (result.status.kind != FileParseResult::Status::Kind::ready ||
        m_csvImporter.takeHeaderAsTransaction(result.csvResult, layout)) {
        return;
    }
    const auto& header = result.csvResult.header;
    if (std::all_of(header.begin(), header.end(), textops::isBlank)) {
        return; // no line stands there: the first line was taken as a transaction already
    }
    // A result built by hand starts at the text's first line.
    result.keptHeaderLine = std::max<std::size_t>(result.csvResult.headerOrigin.line, 1);
}

ExpenseReport ExpenseFinder::analyze(const std::vector<FileParseResult>& results,
                                     const std::vector<MerchantRule>& merchantRules) const {
    std::vector<CSVTransaction> transactions;
    std::vector<FileLeftOutRows> leftOut;
    int fileCount = 0;
    for (const auto& result : results) {
        if (result.status.kind != FileParseResult::Status::Kind::ready) {
            continue;
        }
        ++fileCount;
        const auto& layout = result.csvResult.detectedLayout;
        if (layout && layout->isComplete()) {
            CSVReading reading = m_csvImporter.read(result.csvResult, *layout);
            transactions.insert(transactions.end(),
                                std::make_move_iterator(reading.transactions.begin()),
                                std::make_move_iterator(reading.transactions.end()));
            if (!reading.leftOut.empty()) {
                leftOut.push_back({result.fileName, std::move(reading.leftOut)});
            }
        }
    }
    const CategoryMappings mappings = mapUnknownBankCategories(transactions);
    ExpenseReport report = ExpenseReport::build(
        normalize(std::move(transactions), merchantRules, mappings), fileCount, *m_clock);
    report.leftOut = std::move(leftOut);
    return report;
}

SpendingSummary ExpenseFinder::summarize(const std::vector<std::string>& csvTexts) const {
    std::vector<CSVTransaction> transactions;
    for (const auto& text : csvTexts) {
        auto rows = m_csvImporter.transactions(m_csvImporter.parse(text));
        transactions.insert(transactions.end(), std::make_move_iterator(rows.begin()),
                            std::make_move_iterator(rows.end()));
    }
    return SpendingSummary::build(normalize(std::move(transactions), {}, {}), *m_clock);
}

void ExpenseFinder::parseFilesAsync(Executor& executor, std::vector<std::filesystem::path> paths,
                                    std::function<void(std::vector<FileParseResult>)> done) const {
    executor.runInBackground(
        [finder = *this, &executor, paths = std::move(paths), done = std::move(done)]() mutable {
            auto results = finder.parseFiles(paths);
            executor.postToMain([done = std::move(done), results = std::move(results)]() mutable {
                done(std::move(results));
            });
        });
}

void ExpenseFinder::analyzeAsync(Executor& executor, std::vector<FileParseResult> results,
                                 std::vector<MerchantRule> merchantRules,
                                 std::function<void(ExpenseReport)> done) const {
    executor.runInBackground([finder = *this, &executor, results = std::move(results),
                              rules = std::move(merchantRules), done = std::move(done)]() mutable {
        auto report = finder.analyze(results, rules);
        executor.postToMain([done = std::move(done), report = std::move(report)]() mutable {
            done(std::move(report));
        });
    });
}

} // namespace tallyfern
