// Reads arbitrary bytes as a stored tax profile (JSON text); whatever reads must write stably and
// must compute a year's tax without stopping the program, however hostile its numbers.

#include "Model/Taxes/TaxProfile.h"
#include "Platform/Coding/Json.h"

#include <cstdlib>

using namespace tallyfern;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<TaxProfile> profile;
    try {
        profile = decodeFromValue<TaxProfile>(json::read(text, json::ReadLimits{.maxDepth = 64}));
    } catch (const DecodingError&) {
        return 0;
    }
    // Empty lists are not written, so the first rewrite may differ from the input; after it the
    // stored form is stable.
    const Value written = encodeToValue(*profile);
    if (!(encodeToValue(decodeFromValue<TaxProfile>(written)) == written)) {
        std::abort();
    }
    if (const auto* custom = profile->customProfile()) {
        (void)custom->validate();
    }
    const IncomeByCategory income{{IncomeTaxCategory::salary, Decimal(85000)},
                                  {IncomeTaxCategory::ordinary, Decimal(-4000)},
                                  {IncomeTaxCategory::capitalGains, Decimal(12000)},
                                  {IncomeTaxCategory::qualifiedDividend, Decimal(3000)},
                                  {IncomeTaxCategory::cashBack, Decimal(150)}};
    (void)profile->makeCalculator(2025)->tax(income, Decimal(6000)).totalTax();
    return 0;
}
