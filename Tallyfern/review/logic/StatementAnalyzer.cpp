#include "Tallyfern/review/logic/StatementAnalyzer.h"

#include "ExpenseFinder/ExpenseFinder.h"
#include "Platform/Executor.h"

namespace tallyfern {

namespace {

class ExpenseFinderAnalyzer final : public StatementAnalyzer {
public:
    ExpenseFinderAnalyzer(const Clock& clock, Executor& executor)
        : m_finder(clock), m_executor(executor) {}

    void parseFiles(std::vector<std::filesystem::path> files,
                    std::function<void(std::vector<FileParseResult>)> done) override {
        m_finder.parseFilesAsync(m_executor, std::move(files), std::move(done));
    }
    void applyChosenLayout(FileParseResult& result,
                           const ColumnDetector::ColumnLayout& layout) override {
        m_finder.applyChosenLayout(result, layout);
    }
    void analyze(std::vector<FileParseResult> results, std::vector<MerchantRule> rules,
                 std::function<void(ExpenseReport)> done) override {
        m_finder.analyzeAsync(m_executor, std::move(results), std::move(rules), std::move(done));
    }

private:
    ExpenseFinder m_finder;
    Executor& m_executor;
};

} // namespace

std::unique_ptr<StatementAnalyzer> expenseFinderAnalyzer(const Clock& clock, Executor& executor) {
    return std::make_unique<ExpenseFinderAnalyzer>(clock, executor);
}

} // namespace tallyfern
