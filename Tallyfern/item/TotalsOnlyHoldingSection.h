#pragma once

// The overview section of a share or crypto-currency holding kept as totals only: its shares,
// average and total cost and, with a quote, market value and gain; an editor that records new
// totals for today; and the switch to individual trades. The pencil and the switch are offered
// only while the item may be edited (the strict test of the gate); an open editor's Save and
// Cancel make no further check. Whether the editor is open, and what it holds, lives in the
// pane's state so that it survives a redraw.

#include "Tallyfern/item/DetailViewState.h"
#include "Tallyfern/item/ItemDetailServices.h"

#include "Model/Records/Item.h"

#include <QWidget>

#include <functional>

class QLabel;
class QString;
class QPushButton;

namespace tallyfern::ui {

class AmountField;

class TotalsOnlyHoldingSection final : public QWidget {
    Q_OBJECT
public:
    TotalsOnlyHoldingSection(const Item& item, ItemDetailServices& services, DetailViewState& state,
                             std::function<void()> redraw, QWidget* parent = nullptr);

    void openEditor();
    void save();
    void cancel();
    // Asks to switch to individual trades; "Switch" converts.
    void askToTrackTrades();

private:
    void buildFigures(QWidget* box);
    void buildEditor(QWidget* box);
    void closeEditor();
    // The key under which the pane keeps the text typed into one of the editor's fields.
    [[nodiscard]] QString pendingKey(const char* field) const;

    Item m_item;
    ItemDetailServices& m_services;
    DetailViewState& m_state;
    std::function<void()> m_redraw;
    QLabel* m_average = nullptr;
};

} // namespace tallyfern::ui
