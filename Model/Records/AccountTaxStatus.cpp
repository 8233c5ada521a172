#include "Model/Records/AccountTaxStatus.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <string>

namespace tallyfern {

namespace {

std::optional<AccountTaxStatus> readableStatus(std::string_view text) {
    if (text == "txS") {
        return AccountTaxStatus::taxAdvantaged;
    }
    return accountTaxStatusFromRawValue(text);
}

std::string unknownCodeMessage(std::string_view text) {
    return "Unknown AccountTaxStatus raw value: " + std::string(text);
}

} // namespace

std::string_view code(AccountTaxStatus status) {
    switch (status) {
    case AccountTaxStatus::standardDefault:
        return "std";
    case AccountTaxStatus::taxAdvantaged:
        return "txF";
    }
    return "std";
}

std::optional<AccountTaxStatus> accountTaxStatusFromRawValue(std::string_view text) {
    for (const auto status : kAllAccountTaxStatuses) {
        if (code(status) == text) {
            return status;
        }
    }
    return std::nullopt;
}

AccountTaxStatus parseAccountTaxStatus(std::string_view text) {
    if (const auto status = readableStatus(text)) {
        return *status;
    }
    throw DecodingError::dataCorrupted(CodingPath{}, unknownCodeMessage(text));
}

std::string_view displayName(AccountTaxStatus status) {
    switch (status) {
    case AccountTaxStatus::standardDefault:
        return "Standard";
    case AccountTaxStatus::taxAdvantaged:
        return "Tax-Advantaged";
    }
    return {};
}

std::string_view explanation(AccountTaxStatus status) {
    switch (status) {
    case AccountTaxStatus::standardDefault:
        return "Income is taxable and counts toward your available cash flow.";
    case AccountTaxStatus::taxAdvantaged:
        return "Income is not taxed. Growth and income accumulate in the account.";
    }
    return {};
}

std::string_view examples(AccountTaxStatus status) {
    switch (status) {
    case AccountTaxStatus::standardDefault:
        return "Brokerage accounts, checking, savings";
    case AccountTaxStatus::taxAdvantaged:
        return "Traditional IRA, Roth IRA, 401(k), HSA, TFSA, ISA, RRSP, SIPP";
    }
    return {};
}

void Coding<AccountTaxStatus>::encode(AccountTaxStatus status, Encoder& encoder) {
    encoder.encode(code(status));
}

AccountTaxStatus Coding<AccountTaxStatus>::decode(const Decoder& decoder) {
    const std::string text = decoder.decodeString();
    if (const auto status = readableStatus(text)) {
        return *status;
    }
    decoder.dataCorrupted(unknownCodeMessage(text));
}

} // namespace tallyfern
