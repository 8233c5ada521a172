// Reads arbitrary bytes the way a statement file the user picks is read: from a real file, checked,
// parsed and analysed. A refused file gives its message; a read one is analysed without a fault.

#include "ExpenseFinder/ExpenseFinder.h"
#include "ExpenseFinder/StatementFile.h"
#include "FuzzScratch.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace tallyfern;

namespace {

const FakeClock& fixedClock() {
    static const FakeClock fixed(Instant::fromUnixSeconds(1'718'000'000), -5 * 3600);
    return fixed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = fuzzing::scratch().fresh() / "statement.csv";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const StatementFile::Outcome outcome = StatementFile::read(path);
    if (const auto* failure = std::get_if<StatementFile::Failure>(&outcome)) {
        if (failure->message.empty()) {
            std::abort(); // a refusal must say why
        }
        return 0;
    }
    static const ExpenseFinder finder(fixedClock());
    static const std::vector<MerchantRule> rules = {
        {"Cafe", {"cafe"}, ExpenseCategory::dining},
        {"Market", {"mark", "grocer"}, ExpenseCategory::groceries},
    };
    const FileParseResult result = finder.parseText("statement.csv", std::get<std::string>(outcome));
    (void)finder.analyze({result}, rules);
    return 0;
}
