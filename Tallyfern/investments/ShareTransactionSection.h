#pragma once

// The "Shares" tab of a holding recorded trade by trade: the trades, newest first, with Buy,
// Sell, Split and Totals Only, a row menu to edit or delete a trade, and notes edited in place.
// Every write goes through the item's share store; the list is read again after each sheet,
// removal and notes save.

#include "Model/Records/Currency.h"
#include "Model/Records/Item.h"
#include "Model/Records/Share.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QDialog;
class QLabel;
class QMessageBox;
class QPushButton;
class QTableWidget;

namespace tallyfern {
class Clock;
class ItemEditGate;
class QuoteService;
class ScenarioStore;
} // namespace tallyfern

namespace tallyfern::ui {

class ShareTransactionSection : public QWidget {
    Q_OBJECT
public:
    ShareTransactionSection(ScenarioStore& store, ItemEditGate& gate, const QuoteService& quotes,
                            const Clock& clock, Item item, Currency currency,
                            QWidget* parent = nullptr);

    // Runs after the switch to totals only.
    void setOnConvertedToDiscrete(std::function<void()> callback) {
        m_onConverted = std::move(callback);
    }
    // The edit lock opened or closed: the actions follow at once.
    void refreshLock() { refreshActions(); }

    void reloadShares();
    [[nodiscard]] bool canEdit() const;
    [[nodiscard]] const std::vector<Share>& shares() const { return m_shares; }
    [[nodiscard]] QTableWidget* table() const { return m_table; }
    [[nodiscard]] QDialog* openSheet() const { return m_sheet; }
    [[nodiscard]] QMessageBox* openConfirmation() const { return m_confirmation; }

    void openBuySheet() { openTradeSheet(false); }
    void openSellSheet() { openTradeSheet(true); }
    void openSplitSheet();
    void openEditSheet(const QString& shareId);
    void askToRemove(const QString& shareId);
    void askToConvert();
    void editNotes(const QString& shareId);

private:
    void openTradeSheet(bool isSell);
    void showSheet(QDialog* sheet);
    void refreshActions();
    void fillTable();
    void showRowMenu(const QPoint& position);
    [[nodiscard]] const Share* shareWithId(const QString& shareId) const;
    // Runs a share store write; a refusal is told to the user and nothing else happens.
    bool write(const std::function<void()>& edit);

    ScenarioStore& m_store;
    ItemEditGate& m_gate;
    const QuoteService& m_quotes;
    const Clock& m_clock;
    Item m_item;
    Currency m_currency;
    std::function<void()> m_onConverted;
    std::vector<Share> m_shares;

    QPushButton* m_buy = nullptr;
    QPushButton* m_sell = nullptr;
    QPushButton* m_split = nullptr;
    QPushButton* m_totalsOnly = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_empty = nullptr;
    QDialog* m_sheet = nullptr;
    QMessageBox* m_confirmation = nullptr;
};

} // namespace tallyfern::ui
