// Reads arbitrary bytes the way the tax classification import reads a file the user picks:
// checked as UTF-8, then parsed. A refused file must say why; a row must keep to what the reader
// promises (a symbol, percentages that are never negative, an error whenever they add up to more
// than 100; a line read wrongly has one too) and its rule must stay within 0 to 100 per category.

#include "ImportFuzzText.h"

#include "Tallyfern/imports/logic/TaxClassificationCsvReader.h"

#include <cstdint>
#include <cstdlib>

using namespace tallyfern;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzzing::importText(data, size);
    if (!text) {
        return 0;
    }
    const auto result = csv::parseTaxClassificationRows(*text);
    if (result.error && (!result.rows.empty() || !result.skippedLines.empty())) {
        std::abort();
    }
    for (const auto& row : result.rows) {
        const Decimal total = row.qualified + row.capitalGains + row.returnOfCapital;
        if (row.symbol.empty() || row.qualified.isNegative() || row.capitalGains.isNegative() ||
            row.returnOfCapital.isNegative() || total.isNaN() ||
            (total > Decimal(100) && !row.error)) {
            std::abort();
        }
        if (const auto rule = row.taxAllocation()) {
            for (const IncomeTaxCategory category :
                 {IncomeTaxCategory::qualifiedDividend, IncomeTaxCategory::capitalGains,
                  IncomeTaxCategory::returnOfCapital}) {
                const Percent* percent = rule->allocation().find(category);
                if (percent &&
                    (percent->decimal().isNegative() || percent->decimal() > Decimal(100))) {
                    std::abort();
                }
            }
        }
    }
    return 0;
}
