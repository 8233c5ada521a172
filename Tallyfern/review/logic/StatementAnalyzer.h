#pragma once

// The statement analysis a review waits for: reading the chosen files and analysing the ones whose
// columns are known. Both steps work away from the main thread and deliver on it. Reading and
// analysing are separate so that files needing a column mapping can be mapped in between
// (FileParseResult::applyMapping).

#include "ExpenseFinder/ExpenseReport.h"
#include "ExpenseFinder/FileParseResult.h"
#include "ExpenseFinder/MerchantRule.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace tallyfern {

class Clock;
class Executor;

class StatementAnalyzer {
public:
    virtual ~StatementAnalyzer() = default;

    // One result per file, in the files' order.
    virtual void parseFiles(std::vector<std::filesystem::path> files,
                            std::function<void(std::vector<FileParseResult>)> done) = 0;
    // Columns the user chose for a file that needed them (ExpenseFinder::applyChosenLayout).
    virtual void applyChosenLayout(FileParseResult& result,
                                   const ColumnDetector::ColumnLayout& layout) = 0;
    // Only ready results take part; the report's file count counts them.
    virtual void analyze(std::vector<FileParseResult> results, std::vector<MerchantRule> rules,
                         std::function<void(ExpenseReport)> done) = 0;
};

// The expense finder on the executor's background side. The clock and the executor must outlive
// every call.
[[nodiscard]] std::unique_ptr<StatementAnalyzer> expenseFinderAnalyzer(const Clock& clock,
                                                                       Executor& executor);

} // namespace tallyfern
