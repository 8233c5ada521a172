#pragma once

// What the detail pane keeps across its redraws: the investment tab, the expense-log entry in
// editing and the text typed into fields not yet committed, keyed by record id and field.

#include "Tallyfern/item/logic/ItemDetailModel.h"

#include <QHash>
#include <QString>

#include <optional>
#include <string>

namespace tallyfern::ui {

struct DetailViewState {
    InvestmentTab selectedTab = InvestmentTab::overview;
    std::optional<std::string> editingEntryId;
    QHash<QString, QString> pendingTexts;
    QString focusedKey;
};

} // namespace tallyfern::ui
