#include "Model/Store/Migrator.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Json.h"

#include <set>

namespace tallyfern {

namespace {

// The JSON settings of widgets before version 5. Every key is required, numbers are doubles and
// the enumerations accept only their listed texts; any other text fails the decoding, which
// leaves the widget as it was.

std::string decodeOneOf(const KeyedDecoder& decoder, std::string_view key,
                        std::initializer_list<std::string_view> accepted) {
    std::string text = decoder.decode<std::string>(key);
    for (const std::string_view option : accepted) {
        if (text == option) {
            return text;
        }
    }
    decoder.dataCorrupted(key, "Cannot initialize from invalid String value " + text);
}

struct LegacySavingsGoalConfig {
    double amount = 0;
    double increment = 0;

    static LegacySavingsGoalConfig decode(const KeyedDecoder& decoder) {
        return {decoder.decode<double>("amount"), decoder.decode<double>("increment")};
    }
};

struct LegacyAvailableCashConfig {
    std::set<ItemSubtype> includedSubtypes;
    double minimum = 0;
    double target = 0;

    static LegacyAvailableCashConfig decode(const KeyedDecoder& decoder) {
        const auto subtypes = decoder.decode<std::vector<ItemSubtype>>("includedSubtypes");
        return {{subtypes.begin(), subtypes.end()},
                decoder.decode<double>("minimum"),
                decoder.decode<double>("target")};
    }
};

struct LegacyIncomeBufferConfig {
    double minimum = 0;
    double target = 0;
    bool afterTax = false; // bufferMode "net"

    static LegacyIncomeBufferConfig decode(const KeyedDecoder& decoder) {
        return {decoder.decode<double>("minimum"), decoder.decode<double>("target"),
                decodeOneOf(decoder, "bufferMode", {"gross", "net"}) == "net"};
    }
};

struct LegacyProjectionValueConfig {
    bool monthly = false;  // displayMode "monthly" rather than "annual"
    bool afterTax = false; // incomeMode "afterTax" rather than "gross"

    static LegacyProjectionValueConfig decode(const KeyedDecoder& decoder) {
        return {decodeOneOf(decoder, "displayMode", {"annual", "monthly"}) == "monthly",
                decodeOneOf(decoder, "incomeMode", {"gross", "afterTax"}) == "afterTax"};
    }
};

// The widget's legacy settings read as T; nothing when absent, empty or not readable as T.
template <class T> std::optional<T> legacyConfig(const DashboardWidget& widget) {
    if (!widget.config || widget.config->empty()) {
        return std::nullopt;
    }
    try {
        const Value root = json::read(*widget.config);
        return T::decode(Decoder(root, CodingPath{}).keyed());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

namespace MigratorV5 {

void migrate(Scenario& scenario) {
    for (Dashboard& dashboard : scenario.dashboards) {
        for (DashboardWidget& widget : dashboard.widgets) {
            migrateWidget(widget);
        }
    }
}

void migrateWidget(DashboardWidget& widget) {
    const std::string& kind = widget.type;
    if (kind == "income" || kind == "expenses" || kind == "taxes") {
        if (const auto config = legacyConfig<LegacyProjectionValueConfig>(widget)) {
            widget.period = config->monthly ? WidgetPeriod::monthly : WidgetPeriod::yearly;
            if (config->afterTax) {
                widget.taxMode = WidgetTaxMode::afterTax;
            }
            widget.config.reset();
        }
    } else if (kind == "incomeBuffer") {
        if (const auto config = legacyConfig<LegacyIncomeBufferConfig>(widget)) {
            widget.minimum = config->minimum;
            widget.target = config->target;
            if (config->afterTax) {
                widget.taxMode = WidgetTaxMode::afterTax;
            }
            widget.config.reset();
        }
    } else if (kind == "cash") {
        if (const auto config = legacyConfig<LegacyAvailableCashConfig>(widget)) {
            widget.subtypes = config->includedSubtypes;
            widget.minimum = config->minimum;
            widget.target = config->target;
            widget.config.reset();
        }
    } else if (kind == "savingsGoal") {
        if (const auto config = legacyConfig<LegacySavingsGoalConfig>(widget)) {
            widget.target = config->amount;
            widget.increment = config->increment;
            widget.config.reset();
        }
    } else if (kind == "notes") {
        if (widget.config) {
            widget.notes = std::move(*widget.config);
            widget.config.reset();
        }
    }
}

} // namespace MigratorV5

} // namespace tallyfern
