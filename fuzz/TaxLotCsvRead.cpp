// Reads arbitrary bytes the way the tax lot import reads a file the user picks: checked as UTF-8,
// then parsed. A refused file must say why; the groups must keep to what the reader promises
// (one group per symbol in code point order, lots that are never empty, prices that are never
// negative, a day for every lot without issues, figures that are numbers) so that an import of
// them writes nothing the document cannot hold.

#include "ImportFuzzText.h"

#include "Tallyfern/imports/logic/TaxLotCsvReader.h"

#include <cstdint>
#include <cstdlib>

using namespace tallyfern;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzzing::importText(data, size);
    if (!text) {
        return 0;
    }
    const auto result = csv::parseTaxLotRows(*text);
    if (result.error && (!result.groups.empty() || !result.skippedLines.empty())) {
        std::abort();
    }
    for (std::size_t i = 0; i < result.groups.size(); ++i) {
        const auto& group = result.groups[i];
        if (group.lots.empty() || group.symbol.empty() ||
            (i > 0 && !(result.groups[i - 1].symbol < group.symbol))) {
            std::abort();
        }
        for (const auto& lot : group.lots) {
            if (lot.symbol != group.symbol || lot.price.isNegative() || lot.price.isNaN() ||
                lot.count.isNaN() || (lot.issues.empty() && (!lot.day || lot.count.isZero())) ||
                (lot.count * lot.price).isNaN()) {
                std::abort();
            }
        }
        if (group.averagePrice() && group.averagePrice()->isNaN() && !group.hasErrors()) {
            std::abort();
        }
    }
    return 0;
}
