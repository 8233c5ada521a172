#include "Model/Taxes/FilingStatus.h"

#include "Model/Records/CodedEnum.h"
#include "Platform/Coding/Encoder.h"

namespace tallyfern {

namespace {

constexpr std::array<std::string_view, kFilingStatusCount> kCodes = {
    "us/single", "us/head", "us/widower", "us/joint", "us/separate"};

constexpr std::array<std::string_view, kFilingStatusCount> kDisplayNames = {
    "Single", "Head of Household", "Qualifying Surviving Spouse", "Married Filing Jointly",
    "Married Filing Separately"};

} // namespace

std::string_view code(FilingStatus status) {
    return kCodes[static_cast<std::size_t>(status)];
}

std::optional<FilingStatus> filingStatusFromCode(std::string_view text) {
    return coded_enum::fromCode<FilingStatus>(kCodes, text);
}

std::string_view displayName(FilingStatus status) {
    return kDisplayNames[static_cast<std::size_t>(status)];
}

void Coding<FilingStatus>::encode(FilingStatus status, Encoder& encoder) {
    encoder.encode(code(status));
}

FilingStatus Coding<FilingStatus>::decode(const Decoder& decoder) {
    return coded_enum::decode<FilingStatus>(decoder, kCodes, "FilingStatus");
}

} // namespace tallyfern
