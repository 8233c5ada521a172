/*
 * Guards the table that maps symbol names to icon files. First come the table's order and the
 * lookup rules, then three sources of names are run through the lookup: the names a document can
 * hold, the item icon keywords, and the literals in the application's own source text. A symbol
 * added in any of these without a table entry therefore fails a test.
 */
#include "Tallyfern/components/logic/SymbolTable.h"

#include "Tallyfern/components/logic/ItemIconModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tallyfern {
namespace {

TEST(SymbolTable, RowsAreSortedAndUniqueSoLookupsCanBisect) {
    const auto table = symbolIconTable();
    for (std::size_t index = 1; index < table.size(); ++index) {
        // Strictly less catches both a misplaced row and a duplicate; bisecting could miss the
        // first and would find just one of the second.
        EXPECT_LT(table[index - 1].name, table[index].name) << table[index].name;
    }
}

TEST(SymbolTable, FilledNamesTakeTheFilledIconOrFallBackToTheOutline) {
    struct Case {
        const char* name;
        std::optional<std::string_view> file;
    };
    // ".fill" has no base name to fall back to, so it finds nothing, just like the empty name.
    const Case cases[] = {
        {"house", "house"},
        {"house.fill", "house-fill"},
        {"building.columns.fill", "bank2"},
        {"calendar", "calendar"},
        {"sparkles.fill", "stars"}, // no filled variant: the outline
        {"shoe.fill", "handbag-fill"},
        {"no.such.symbol", std::nullopt},
        {".fill", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(symbolIconFile(c.name), c.file);
    }
}

TEST(SymbolTable, EverySymbolADocumentCanHoldResolves) {
    const auto names = modelSymbolNames();
    // The lower bound keeps the loop below from passing on an empty or shortened list.
    EXPECT_GT(names.size(), 202u);
    for (const std::string& name : names) {
        EXPECT_TRUE(symbolIconFile(name)) << name;
    }
}

TEST(SymbolTable, EveryItemIconKeywordSymbolResolves) {
    for (const ItemIconKeyword& row : itemIconKeywordTable()) {
        EXPECT_TRUE(symbolIconFile(row.symbol)) << row.keyword << " -> " << row.symbol;
    }
}

// The literal names the interface draws: the first string argument of symbolIcon(),
// symbolPixmap(), hasSymbolIcon() and symbolName() anywhere in the application's sources.
std::vector<std::pair<std::string, std::string>>
literalSymbolNames(const std::filesystem::path& root) {
    // Each marker ends in the opening quote, so calls that pass a variable are skipped. The
    // capital S in "hasSymbolIcon" keeps it from also matching "symbolIcon".
    static const char* const kCalls[] = {"symbolIcon(\"", "symbolPixmap(\"", "symbolName(\"",
                                         "hasSymbolIcon(\""};
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
            continue;
        }
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const std::string source = text.str();
        for (const char* call : kCalls) {
            const std::string_view marker(call);
            for (std::size_t at = source.find(marker); at != std::string::npos;
                 at = source.find(marker, at + 1)) {
                // For symbolIcon("cart") at offset 0 the marker is 12 long, so begin is 12, end is
                // 16 and the name is "cart".
                const std::size_t begin = at + marker.size();
                const std::size_t end = source.find('"', begin);
                if (end != std::string::npos) {
                    found.emplace_back(entry.path().filename().string(),
                                       source.substr(begin, end - begin));
                }
            }
        }
    }
    return found;
}

TEST(SymbolTable, EveryLiteralSymbolNameInTheApplicationResolves) {
    const auto root = std::filesystem::path(TALLYFERN_FIXTURES_DIR) / ".." / ".." / "Tallyfern";
    // Checked first because the directory iterator throws on a missing path.
    ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
    const auto literals = literalSymbolNames(root);
    for (const auto& [file, name] : literals) {
        EXPECT_TRUE(symbolIconFile(name)) << name << " in " << file;
    }
}

} // namespace
} // namespace tallyfern
