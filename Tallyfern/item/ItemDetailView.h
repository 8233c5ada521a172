#pragma once

// The detail pane of one item, in the inspector or in the item's own window: its header (badge,
// folder menu, notice switch, name, linked account, notes, tags) and the body its subtype calls
// for. The pane keeps only the item id: every refresh looks the item up again, so it always shows
// the stored state; it refreshes once per turn of the event loop after the store changes and
// whenever refresh() is called (the window calls it when the edit lock opens or closes).
//
// A refresh changes only what changed: nothing when nothing it shows did, the name and notes in
// place, a balance or a tax share in place through the sections that show them, and the body
// alone when only the body's other figures did; the whole pane is made again only when the
// header's shape changed (the lock, tags, notice, folders, links, quotes). So a field being typed
// in or a slider being dragged survives an edit elsewhere. The selected tab, the expense-log
// entry in editing and uncommitted field texts survive a remake too.

#include "Model/Records/Item.h"
#include "Model/Records/Tag.h"
#include "Tallyfern/item/DetailViewState.h"
#include "Tallyfern/item/ItemDetailServices.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QVBoxLayout;

namespace tallyfern {
struct ItemQuoteRows;
} // namespace tallyfern

namespace tallyfern::ui {

class ItemTagEditorPopover;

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
    // Everything the pane draws from, to tell what a store change changed.
    struct Shown {
        std::optional<Item> item;
        bool locked = false;
        std::vector<Tag> tags;
        bool noticeOn = false;
        std::vector<std::pair<std::string, std::string>> folders;
        std::vector<std::pair<std::string, std::string>> links;
        std::string quotes;
        bool hasTaxProfile = false;
        std::int64_t today = 0;
        InvestmentTab tab = InvestmentTab::overview;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    [[nodiscard]] Shown shown() const;
    [[nodiscard]] bool headerKeepsShape(const Shown& now) const;
    [[nodiscard]] bool bodyKeepsShape(const Shown& now) const;
    void showHeaderInPlace(const Item& item);
    [[nodiscard]] bool showBodyInPlace(const Item& item);
    void rebuild();
    void rebuildBody();
    // The body's view state changed (an editor opened, a tab went back): the body is made again.
    void remakeBodySoon();
    // Runs a write of the header or body while the item may be edited; false when refused.
    bool writeIfEditable(const std::function<void()>& write);
    // Fetches the item's quote and its fund value quote when missing or stale.
    void refreshQuotes();
    QWidget* makeQuoteRows(const ItemQuoteRows& rows, QWidget* parent);
    void capturePendingTexts();
    void restorePendingTexts();
    QWidget* makeHeader(const Item& item, bool locked);
    void addBody(const Item& item, bool locked, QVBoxLayout* layout, QWidget* body);
    QWidget* makeInvestmentBody(const Item& item, QWidget* parent);
    QWidget* makeCashFlowExtras(const Item& item, bool locked, QWidget* parent);
    void editNotes(const Item& item);
    void editTags(QWidget* anchor);
    void toggleNoticeRule(const Item& item);
    void applyNoticeRuleChoice(const Item& item, const std::string& existingRuleId);

    std::string m_itemId;
    bool m_showFolderName;
    ItemDetailServices m_services;
    QPointer<QWidget> m_hostWindow;
    QPointer<ItemTagEditorPopover> m_tagEditor;
    DetailViewState m_state;
    // A tab chosen from the keyboard: the rebuilt tab bar takes the focus back, for the next key.
    std::optional<Qt::FocusReason> m_tabBarFocus;
    QWidget* m_content = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_rootLayout = nullptr;
    std::optional<Shown> m_shown;
    // The body reads what the item record does not show (the expense log's entries, the view
    // state of its editors).
    bool m_bodyStale = false;
    bool m_refreshPending = false;
    std::uint64_t m_observerId = 0;
};

} // namespace tallyfern::ui
