#pragma once

// One row of the notices screen: a notice with the few facts of its item shown beside it. Which
// figures go into the optional fields is the screen's business. Its identity is its notice's; it
// has no equality of its own. A plain value.

#include "Model/Notices/Notice.h"

#include <optional>
#include <string>

namespace tallyfern {

struct NoticeEntryData {
    Notice notice;
    std::string itemName;
    std::optional<std::string> symbol;
    std::optional<std::string> folderName;
    // The dividend figure shown with a dividend-change notice.
    std::optional<Decimal> currentDividendAmount;
    // The balance shown with a balance-update notice, in `balanceCurrency`.
    std::optional<Decimal> currentBalance;
    std::optional<Currency> balanceCurrency;

    [[nodiscard]] std::string id() const { return notice.id(); }
};

} // namespace tallyfern
