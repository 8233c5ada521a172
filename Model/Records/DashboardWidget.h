#pragma once

// One widget placed on a dashboard: its kind (a text), size, grid cell and the settings the kinds
// use. The record keeps whatever it is given; which kinds and sizes exist and what minimum,
// target and increment mean belong to the widget kinds.
//
// Stored form, keys in writing order: "id", "did", "t", "sz" (all required), then "iid", "cfg",
// "ttl", "ac" (each when present), "col" and "row" (always; missing reads as 0), "per", "tax",
// "min", "tgt", "inc" (each when present), "sts" (when present and not empty: subtype codes),
// "tx" (when present), "nt" (when present). An empty subtype set is thus written as nothing and
// reads back absent; reading collapses repeated subtype codes.
// Equality covers all eighteen fields (the three doubles as doubles: NaN is unequal to itself,
// the subtypes as a set); hashing covers only widgetId.

#include "Model/Records/AccountTaxStatus.h"
#include "Model/Records/ColorSetting.h"
#include "Model/Records/ItemPipelineFilter.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Records/JSON.h"
#include "Platform/Coding/EnumCoding.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace tallyfern {

enum class WidgetPeriod : std::uint8_t { yearly, monthly };
enum class WidgetTaxMode : std::uint8_t { beforeTax, afterTax };

// "annual" and "monthly".
[[nodiscard]] std::string_view code(WidgetPeriod period);
[[nodiscard]] std::optional<WidgetPeriod> widgetPeriodFromCode(std::string_view text);
// Throws DecodingError "Unknown WidgetPeriod raw value: <text>".
[[nodiscard]] WidgetPeriod parseWidgetPeriod(std::string_view text);

// "gross" and "afterTax".
[[nodiscard]] std::string_view code(WidgetTaxMode mode);
[[nodiscard]] std::optional<WidgetTaxMode> widgetTaxModeFromCode(std::string_view text);
// Throws DecodingError "Unknown WidgetTaxMode raw value: <text>".
[[nodiscard]] WidgetTaxMode parseWidgetTaxMode(std::string_view text);

template <> struct Coding<WidgetPeriod> {
    static void encode(WidgetPeriod value, Encoder& encoder) { encoder.encode(code(value)); }
    static WidgetPeriod decode(const Decoder& decoder) {
        return decodeCode<WidgetPeriod>(decoder, "WidgetPeriod", widgetPeriodFromCode);
    }
};

template <> struct Coding<WidgetTaxMode> {
    static void encode(WidgetTaxMode value, Encoder& encoder) { encoder.encode(code(value)); }
    static WidgetTaxMode decode(const Decoder& decoder) {
        return decodeCode<WidgetTaxMode>(decoder, "WidgetTaxMode", widgetTaxModeFromCode);
    }
};

struct DashboardWidget {
    std::string widgetId;
    std::string dashboardId;
    std::string type;
    std::string displaySize;
    std::optional<std::string> title;
    std::optional<ColorSetting> accentColor;
    std::int64_t column = 0;
    std::int64_t row = 0;
    std::optional<std::set<ItemSubtype>> subtypes;
    std::optional<AccountTaxStatus> taxStatus;
    std::optional<std::string> itemId;
    // Settings of older documents as JSON text; migrations move them into the typed fields.
    std::optional<std::string> config;
    std::optional<WidgetPeriod> period;
    std::optional<WidgetTaxMode> taxMode;
    std::optional<double> minimum;
    std::optional<double> target;
    std::optional<double> increment;
    std::optional<std::string> notes;

    // A new widget with a fresh id; every setting not named here is absent.
    [[nodiscard]] static DashboardWidget
    make(std::string dashboardId, std::string type, std::string displaySize,
         std::optional<std::string> itemId, std::optional<std::string> config,
         std::optional<std::string> title, std::optional<ColorSetting> accentColor,
         std::int64_t column, std::int64_t row);

    // The item-query filter of the widget's subtypes (when present, even empty) followed by its
    // tax status (when present, as a one-element set).
    [[nodiscard]] ItemPipelineFilter configurationFilter() const;

    // `config` read as JSON of T; nothing when absent, empty or unreadable.
    template <class T> [[nodiscard]] std::optional<T> decodedConfig() const {
        if (!config || config->empty()) {
            return std::nullopt;
        }
        try {
            return JSON::decode<T>(*config);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    // Stores the JSON of a value (keys sorted) as `config`; absent when it cannot be encoded.
    template <class T> void encodeConfig(const T& value) {
        try {
            config = JSON::encode(value);
        } catch (const std::exception&) {
            config.reset();
        }
    }

    void encode(KeyedEncoder& encoder) const;
    static DashboardWidget decode(const KeyedDecoder& decoder);

    friend bool operator==(const DashboardWidget&, const DashboardWidget&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::DashboardWidget> {
    std::size_t operator()(const tallyfern::DashboardWidget& widget) const noexcept {
        return std::hash<std::string>{}(widget.widgetId);
    }
};
