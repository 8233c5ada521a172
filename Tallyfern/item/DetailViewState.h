#pragma once

// What the detail pane keeps across its redraws: the investment tab, the expense-log entry in
// editing, the totals being edited of a totals-only holding, and the text typed into fields not
// yet committed, keyed by record id and field.

#include "Tallyfern/item/logic/ItemDetailModel.h"

#include "Platform/Decimal.h"

#include <QHash>
#include <QString>

#include <optional>
#include <string>

namespace tallyfern::ui {

struct DetailViewState {
    InvestmentTab selectedTab = InvestmentTab::overview;
    std::optional<std::string> editingEntryId;
    // While the totals editor is open: the count and the cost basis as typed.
    struct TotalsEditor {
        Decimal count;
        Decimal costBasis;
    };
    std::optional<TotalsEditor> totalsEditor;
    QHash<QString, QString> pendingTexts;
    QString focusedKey;
};

} // namespace tallyfern::ui
