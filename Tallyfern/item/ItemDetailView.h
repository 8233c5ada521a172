#pragma once

// The detail pane of one item, in the inspector or in the item's own window: its header (badge,
// folder menu, notice switch, name, linked account, notes, tags) and the body its subtype calls
// for. The pane keeps only the item id: every redraw looks the item up again, so it always shows
// the stored state; it redraws once per turn of the event loop after the store changes and
// whenever refresh() is called (the window calls it when the edit lock opens or closes). The
// selected tab, the expense-log entry in editing and uncommitted field texts survive a redraw.

#include "Tallyfern/item/DetailViewState.h"
#include "Tallyfern/item/ItemDetailServices.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

class QVBoxLayout;

namespace tallyfern {
struct Item;
struct ItemQuoteRows;
} // namespace tallyfern

namespace tallyfern::ui {

class ItemDetailView final : public QWidget {
    Q_OBJECT
public:
    ItemDetailView(std::string itemId, bool showFolderName, ItemDetailServices services,
                   QWidget* hostWindow, QWidget* parent = nullptr);
    ~ItemDetailView() override;

    [[nodiscard]] const std::string& itemId() const { return m_itemId; }
    [[nodiscard]] bool isLocked() const;
    [[nodiscard]] ItemDetailServices& services() { return m_services; }

public slots:
    // Redraws now from the store.
    void refresh();
    // Redraws once on the next turn of the event loop, however often it is asked.
    void scheduleRefresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    // Runs a write of the header or body while the item may be edited; false when refused.
    bool writeIfEditable(const std::function<void()>& write);
    // Fetches the item's quote and its fund value quote when missing or stale.
    void refreshQuotes();
    QWidget* makeQuoteRows(const ItemQuoteRows& rows, QWidget* parent);
    void capturePendingTexts();
    void restorePendingTexts();
    QWidget* makeHeader(const Item& item, bool locked);
    void addBody(const Item& item, bool locked, QVBoxLayout* layout);
    QWidget* makeInvestmentBody(const Item& item);
    QWidget* makeCashFlowExtras(const Item& item, bool locked);
    void editNotes(const Item& item);
    void editTags(const Item& item, QWidget* anchor);
    void toggleNoticeRule(const Item& item);
    void applyNoticeRuleChoice(const Item& item, const std::string& existingRuleId);

    std::string m_itemId;
    bool m_showFolderName;
    ItemDetailServices m_services;
    QPointer<QWidget> m_hostWindow;
    DetailViewState m_state;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_rootLayout = nullptr;
    bool m_refreshPending = false;
    std::uint64_t m_observerId = 0;
};

} // namespace tallyfern::ui
