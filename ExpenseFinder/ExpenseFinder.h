#pragma once

// The public entry of the statement analysis. parseFiles() reads the chosen statement files and
// tells for each whether its columns were recognised; analyze() turns the ready ones into an
// ExpenseReport: every transaction with its merchant (a known merchant rule, else the cleaned
// description) and its expense category (the rule's, else the bank's category through the fixed
// table, else the model's mapping of the bank's text, else uncategorized), grouped by month.
//
// Nothing here throws: an unreadable or empty file becomes an error result with a message,
// unreadable rows are left out and named in the report (line and reason), and the language model is
// optional (unavailable by default; any failure of it means no mapping). Calls share no state, so
// several may run at once. The synchronous calls block while files are read and the model answers;
// the *Async forms run them on the executor's background side and deliver the result on its main
// side. The clock (the user's zone and "now") must outlive every call.

#include "ExpenseFinder/BankCategoryMapper.h"
#include "ExpenseFinder/CSVImporter.h"
#include "ExpenseFinder/ExpenseReport.h"
#include "ExpenseFinder/FileParseResult.h"
#include "ExpenseFinder/LanguageModel.h"
#include "ExpenseFinder/MerchantNormalizer.h"
#include "ExpenseFinder/MerchantRule.h"
#include "Platform/Clock.h"
#include "Platform/Executor.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tallyfern {

class ExpenseFinder {
public:
    using CategoryMappings = std::unordered_map<std::string, ExpenseCategory>;

    // The error of a file that holds no text at all (blank lines and a byte-order mark aside).
    static constexpr std::string_view kEmptyFileMessage = "The file is empty.";

    explicit ExpenseFinder(const Clock& clock,
                           std::shared_ptr<LanguageModel> model = defaultLanguageModel());

    [[nodiscard]] std::vector<FileParseResult>
    parseFiles(const std::vector<std::filesystem::path>& paths) const;
    // Results that are not ready are skipped; fileCount counts the ready ones.
    [[nodiscard]] ExpenseReport analyze(const std::vector<FileParseResult>& results,
                                        const std::vector<MerchantRule>& merchantRules) const;
    [[nodiscard]] ExpenseReport analyzeFiles(const std::vector<std::filesystem::path>& paths,
                                             const std::vector<MerchantRule>& merchantRules) const {
        return analyze(parseFiles(paths), merchantRules);
    }
    // The spending of raw statement texts, without rules and without the model.
    [[nodiscard]] SpendingSummary summarize(const std::vector<std::string>& csvTexts) const;
    [[nodiscard]] SpendingSummary summarizeText(const std::string& csvText) const {
        return summarize({csvText});
    }

    // Takes the layout the user chose for a file that needed one (FileParseResult::applyMapping).
    // Nothing told its first line from its rows: that line is read as the first transaction when
    // it reads as one under the chosen columns (a file without a header row), and is otherwise
    // kept as the header with its line noted in keptHeaderLine.
    void applyChosenLayout(FileParseResult& result,
                           const ColumnDetector::ColumnLayout& layout) const;

    void parseFilesAsync(Executor& executor, std::vector<std::filesystem::path> paths,
                         std::function<void(std::vector<FileParseResult>)> done) const;
    void analyzeAsync(Executor& executor, std::vector<FileParseResult> results,
                      std::vector<MerchantRule> merchantRules,
                      std::function<void(ExpenseReport)> done) const;

    // The steps, exposed for tests.
    [[nodiscard]] FileParseResult parseText(std::string fileName, std::string_view text) const;
    [[nodiscard]] CategoryMappings
    mapUnknownBankCategories(const std::vector<CSVTransaction>& transactions) const;
    [[nodiscard]] std::vector<NormalizedTransaction>
    normalize(std::vector<CSVTransaction> transactions,
              const std::vector<MerchantRule>& merchantRules,
              const CategoryMappings& categoryMappings) const;

    [[nodiscard]] const CSVImporter& csvImporter() const { return m_csvImporter; }

private:
    const Clock* m_clock;
    std::shared_ptr<LanguageModel> m_model;
    MerchantNormalizer m_normalizer;
    CSVImporter m_csvImporter;
    BankCategoryMapper m_bankCategoryMapper;
};

} // namespace tallyfern
