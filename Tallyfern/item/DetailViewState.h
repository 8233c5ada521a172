#pragma once

// What the detail pane keeps across its redraws: the investment tab, the expense-log entry in
// editing, the totals being edited of a totals-only holding, and the text typed into fields not
// yet committed, keyed by record id and field.
//
// A field kept under a pending key (its "pendingKey" property) has its text taken before each
// redraw while the user has typed into it, and put back into the field the redraw builds for the
// same key. Once its owner has stored what the text says (Save, Add, a count taken) or given it up
// (Cancel, the switch to trades), the owner calls forgetTypedTexts, so that the next editor shows
// the stored figure and not a text that no longer stands for anything.

#include "Tallyfern/item/logic/ItemDetailModel.h"

#include "Platform/Decimal.h"

#include <QHash>
#include <QString>

class QWidget;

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

// The texts typed into `form`'s fields kept under a pending key are done with: the pane keeps
// them no longer, nor takes them again at its next redraw.
void forgetTypedTexts(DetailViewState& state, QWidget& form);

} // namespace tallyfern::ui
