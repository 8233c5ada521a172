// Reads arbitrary bytes as a scenario's stored split templates and last split (user defaults):
// the calculator must come up with whatever it can read, compute every figure and store its state
// again without stopping the program.

#include "Tallyfern/calculators/logic/SplitCalculator.h"

#include <cstdlib>

using namespace tallyfern;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    MemoryDefaults defaults;
    defaults.setString("splitPresets-s", text);
    defaults.setString("splitSession-s", text);
    SplitCalculator calculator(Currency::USD, "s", defaults);
    calculator.show();
    for (const auto& row : calculator.rows()) {
        (void)calculator.amount(row);
        (void)SplitCalculator::paletteIndex(row.colorIndex);
        (void)SplitCalculator::symbolForLabel(row.label);
    }
    (void)calculator.totalAllocated();
    (void)calculator.nextColorIndex();
    for (const auto& preset : calculator.allPresets()) {
        calculator.applyPreset(preset);
    }
    calculator.setTotal(Decimal(1000));
    (void)calculator.saveAsPreset("fuzz");
    // What was stored reads back.
    SplitPresetStore reread(defaults, "s");
    if (!reread.loadSession()) {
        std::abort();
    }
    return 0;
}
