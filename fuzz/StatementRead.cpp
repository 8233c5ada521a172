// Reads arbitrary bytes as a statement file and analyses it; a first byte of 0x01 instead feeds
// the rest to the language-model answer readers.

#include "ExpenseFinder/AICategoryMapper.h"
#include "ExpenseFinder/AITransactionParser.h"
#include "ExpenseFinder/ExpenseFinder.h"
#include "ExpenseFinder/StatementFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace tallyfern;

class EchoModel final : public LanguageModel {
public:
    explicit EchoModel(std::string answer) : m_answer(std::move(answer)) {}
    [[nodiscard]] bool isAvailable() const override { return true; }
    std::string respond(const LanguageModelRequest&) override { return m_answer; }

private:
    std::string m_answer;
};

const FakeClock& clock() {
    static const FakeClock fixed(Instant::fromUnixSeconds(1'718'000'000), -5 * 3600);
    return fixed;
}

void readModelAnswer(const std::string& answer) {
    EchoModel model(answer);
    (void)AICategoryMapper(model).mapCategories({"Pets", "Food & Drink", "&&", "Pets "});
    (void)AITransactionParser(model).mapColumns({"Date", "Description", "Amount", "none"}, {});
}

// Each data row gives one transaction, one named reason or its line as no spending, and rows left
// out are named by their own lines, in order.
void checkRowsAccountedFor(const ExpenseFinder& finder, const FileParseResult& result) {
    const auto& parsed = result.csvResult;
    const CSVReading reading = finder.csvImporter().read(parsed, *parsed.detectedLayout);
    if (parsed.dataOrigins.size() != parsed.dataRows.size() ||
        reading.transactions.size() + reading.leftOut.size() + reading.notSpending.size() !=
            parsed.dataRows.size()) {
        std::abort();
    }
    std::size_t lastLine = 0;
    for (const LeftOutRow& row : reading.leftOut) {
        if (row.line <= lastLine) {
            std::abort();
        }
        lastLine = row.line;
    }
}

void readStatement(const std::string& bytes) {
    static const ExpenseFinder finder(clock());
    auto decoded = StatementFile::decode(bytes, "fuzz.csv");
    const auto* text = std::get_if<std::string>(&decoded);
    if (text == nullptr) {
        // The file reader refuses such bytes; the text reader must still stay orderly with them.
        (void)finder.analyze({finder.parseText("fuzz.csv", bytes)}, {});
        return;
    }
    static const std::vector<MerchantRule> rules = {
        {"Cafe", {"cafe", ""}, ExpenseCategory::dining},
        {"Market", {"mark"}, ExpenseCategory::groceries},
    };
    FileParseResult result = finder.parseText("fuzz.csv", *text);
    (void)finder.analyze({result}, rules);
    // Every column read under a fixed layout too, whatever the detector found, chosen as the
    // review chooses one: a first line that reads as a transaction under it is taken as one.
    finder.applyChosenLayout(result, {0, 1, 2, 3, 4});
    (void)finder.analyze({result}, rules);
    checkRowsAccountedFor(finder, result);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!bytes.empty() && bytes.front() == '\x01') {
        readModelAnswer(bytes.substr(1));
    } else {
        readStatement(bytes);
    }
    return 0;
}
