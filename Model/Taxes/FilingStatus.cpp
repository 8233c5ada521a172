#include "Model/Taxes/FilingStatus.h"

#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/EnumCoding.h"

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
    return caseForCode<FilingStatus>(kCodes, text);
}

std::string_view displayName(FilingStatus status) {
    return kDisplayNames[static_cast<std::size_t>(status)];
}

void Coding<FilingStatus>::encode(FilingStatus status, Encoder& encoder) {
    encoder.encode(code(status));
}

FilingStatus Coding<FilingStatus>::decode(const Decoder& decoder) {
    return decodeCode<FilingStatus>(decoder, "FilingStatus", filingStatusFromCode);
}

} // namespace tallyfern
