#include "Tallyfern/review/logic/SimpleFrequency.h"

namespace tallyfern {

std::string_view rawValue(SimpleFrequency frequency) {
    switch (frequency) {
    case SimpleFrequency::monthly:
        return "Monthly";
    case SimpleFrequency::quarterly:
        return "Quarterly";
    case SimpleFrequency::yearly:
        return "Yearly";
    }
    return "Monthly";
}

std::optional<SimpleFrequency> parseSimpleFrequency(std::string_view text) {
    for (const auto frequency : kAllSimpleFrequencies) {
        if (rawValue(frequency) == text) {
            return frequency;
        }
    }
    return std::nullopt;
}

PaymentOccurs occursFor(std::optional<SimpleFrequency> frequency) {
    switch (frequency.value_or(SimpleFrequency::monthly)) {
    case SimpleFrequency::monthly:
        return PaymentOccurs::monthlyLastWeekday();
    case SimpleFrequency::quarterly:
        return PaymentOccurs::quarterlyOnLastWeekday();
    case SimpleFrequency::yearly:
        return PaymentOccurs::yearlyLastWeekday();
    }
    return PaymentOccurs::monthlyLastWeekday();
}

} // namespace tallyfern
