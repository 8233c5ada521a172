#pragma once

// Small helpers for the tax tests: decimals from text and readable comparisons of result lines.

#include "Model/Taxes/TaxResult.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

namespace tallyfern::tax_test {

inline Decimal dec(std::string_view text) {
    return Decimal::precise(text);
}

// Lines as code -> canonical text, so a failed comparison prints both sides legibly.
inline std::map<std::string, std::string> linesOf(const TaxLines& lines) {
    std::map<std::string, std::string> texts;
    for (const auto& [category, amount] : lines) {
        texts[std::string(code(category))] = amount.toString();
    }
    return texts;
}

inline std::map<std::string, std::string> linesOf(const DeductionLines& lines) {
    std::map<std::string, std::string> texts;
    for (const auto& [type, amount] : lines) {
        texts[std::string(code(type))] = amount.toString();
    }
    return texts;
}

} // namespace tallyfern::tax_test
