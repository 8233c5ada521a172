// The whole statement page pinned against golden files. After an intended change of the page,
// regenerate them with TALLYFERN_UPDATE_GOLDEN=1 and review the diff before committing.

#include "Model/Report/HTMLReportRenderer.h"

#include "Model/Report/ReportScenario.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace tallyfern {
namespace {

bool updatingGoldenFiles() {
    const char* value = std::getenv("TALLYFERN_UPDATE_GOLDEN");
    return value != nullptr && std::string_view(value) == "1";
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The first differing line with a few lines of context from both sides, and where to look.
std::string describeDifference(const std::string& expected, const std::string& actual,
                               const std::filesystem::path& golden,
                               const std::filesystem::path& actualPath) {
    const auto want = linesOf(expected);
    const auto got = linesOf(actual);
    std::size_t first = 0;
    while (first < want.size() && first < got.size() && want[first] == got[first]) {
        ++first;
    }
    std::ostringstream out;
    out << "page differs from " << golden << " first at line " << first + 1
        << " (- golden, + rendered)\n";
    // Two shared lines of context, then three lines of each side from the first difference.
    for (std::size_t i = first >= 2 ? first - 2 : 0; i < first; ++i) {
        out << "  " << i + 1 << ": " << want[i] << "\n";
    }
    for (std::size_t i = first; i < first + 3 && i < want.size(); ++i) {
        out << "- " << i + 1 << ": " << want[i] << "\n";
    }
    for (std::size_t i = first; i < first + 3 && i < got.size(); ++i) {
        out << "+ " << i + 1 << ": " << got[i] << "\n";
    }
    out << "whole page written to " << actualPath << "\n"
        << "compare: diff -u " << golden << " " << actualPath << "\n"
        << "if the change is intended: TALLYFERN_UPDATE_GOLDEN=1 ./ModelTests "
           "--gtest_filter='HTMLReportGolden*'";
    return out.str();
}

void expectMatchesGolden(const std::string& page, const std::string& name) {
    const auto golden = test::fixturesDir() / "report" / name;
    if (updatingGoldenFiles()) {
        test::writeFile(golden, page);
        GTEST_SKIP() << "golden file rewritten: " << golden;
    }
    ASSERT_TRUE(std::filesystem::exists(golden))
        << "missing golden file " << golden << "; make it with TALLYFERN_UPDATE_GOLDEN=1";
    const std::string expected = test::readFile(golden);
    if (expected != page) {
        const auto actualPath = std::filesystem::path(::testing::TempDir()) / (name + ".actual");
        test::writeFile(actualPath, page);
        ADD_FAILURE() << describeDifference(expected, page, golden, actualPath);
    }
}

TEST(HTMLReportGoldenTest, StatementInOneCurrency) {
    const Report report = reporttest::householdReport(false);
    expectMatchesGolden(HTMLReportRenderer("en_US").render(report), "statement-usd.html");
}

TEST(HTMLReportGoldenTest, StatementWithForeignCurrencyLines) {
    const Report report = reporttest::householdReport(true);
    expectMatchesGolden(HTMLReportRenderer("en_US").render(report), "statement-foreign.html");
}

} // namespace
} // namespace tallyfern
