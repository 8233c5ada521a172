#pragma once

// The page of one folder: its header, the strip of pinned plan items, and the folder's items as
// a table (investment, single-kind or mixed) or as cards, or the empty state of its template.
// Everything shown is derived afresh from the store on each refresh; the page keeps only its
// selection, sort order and open popups. A change of the table's identity (period or layout)
// builds a fresh table; any other change updates rows in place, keeping selection and scroll.
//
// Writes go through the store, one batch per user action, and only while the edit lock allows
// them; the page confirms them with a toast.

#include "Tallyfern/folder/FolderPageServices.h"
#include "Tallyfern/folder/logic/FolderData.h"
#include "Tallyfern/folder/logic/FolderMenu.h"
#include "Tallyfern/folder/logic/FolderRows.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QMenu;
class QMessageBox;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QHBoxLayout;

namespace tallyfern::ui {

class FolderCardGrid;
class FolderHeader;
class FolderItemTable;

class FolderPage final : public QWidget {
    Q_OBJECT

public:
    FolderPage(FolderPageServices services, std::string folderId, QWidget* parent = nullptr);
    ~FolderPage() override;

    [[nodiscard]] const std::string& folderId() const { return m_folderId; }
    [[nodiscard]] const FolderPageServices& services() const { return m_services; }
    // Derives everything again from the store, the quotes and the view settings.
    void refresh();

    [[nodiscard]] const std::set<std::string>& selectedItemIds() const { return m_selection; }
    void setSelectedItemIds(const std::set<std::string>& itemIds);
    // Scrolls to the item's row or card (centred); an id no row shows does nothing.
    void scrollToItem(const std::string& itemId);
    // Gives the keyboard to the table or the cards, whichever the page shows.
    void focusItems();

    // The commands, as the keys, menus and buttons run them.
    void openItems(const std::set<std::string>& itemIds);
    // False when the selection is empty, so that the key goes on.
    bool returnKeyPressed();
    void deleteCommand();
    // The chosen items may be deleted: some are chosen and none is locked.
    [[nodiscard]] bool canDelete() const;
    void setDisplayMode(FolderDisplayMode mode);
    void setPeriod(MonthQuarterYear::Column period);
    void sortBy(FolderColumn column);
    void openFolderSettings();
    void runMenuAction(const FolderMenuAction& action);
    [[nodiscard]] FolderMenu contextMenuFor(const std::set<std::string>& itemIds) const;

    [[nodiscard]] FolderLayout currentLayout() const { return m_layout; }
    [[nodiscard]] FolderDisplayMode displayMode() const { return m_displayMode; }
    [[nodiscard]] bool isEditable() const;
    [[nodiscard]] FolderHeader* header() const { return m_header; }
    [[nodiscard]] FolderItemTable* table() const { return m_table; }
    [[nodiscard]] FolderCardGrid* cardGrid() const { return m_cards; }
    [[nodiscard]] const FolderData& data() const { return m_data; }

    // Turns menu data into a QMenu whose actions run on this page.
    QMenu* buildMenu(const FolderMenu& menu, QWidget* parent);

signals:
    // The open-chooser popup; the test and the window may look at it.
    void chooserShown(QWidget* chooser);
    // A pinned item's context menu, just before it runs; tests act while it is open.
    void pinnedMenuShown(QMenu* menu);

private:
    void scheduleRefresh();
    void refreshHeader();
    void refreshPinned();
    QPushButton* makePinnedButton();
    void refreshTable();
    void refreshCards();
    void showEmptyState();
    void showEmptySymbol(std::string_view symbol);
    void ensureTable(const std::string& identity);
    void setSelectionFromView(const std::set<std::string>& itemIds);
    void showContextMenu(const std::set<std::string>& itemIds, const QPoint& globalPos);
    void showCardMenu(const std::string& itemId, const QPoint& globalPos);
    void showChooser(const std::vector<Item>& items);
    void confirmDelete(const std::set<std::string>& itemIds, bool clearSelection);
    void showToast(const std::string& message) const;
    [[nodiscard]] RowSources rowSources(const FolderQuotes& quotes) const;
    [[nodiscard]] FolderMenuContext menuContext(const std::set<std::string>& itemIds) const;
    [[nodiscard]] FolderMenu offeredCommands(FolderMenu menu) const;

    FolderPageServices m_services;
    std::string m_folderId;
    FolderData m_data;
    FolderDisplayMode m_displayMode = FolderDisplayMode::automatic;
    MonthQuarterYear::Column m_period = MonthQuarterYear::Column::monthly;
    FolderLayout m_layout = FolderLayout::singularTable;
    std::set<std::string> m_selection;
    std::string m_tableIdentity;
    std::vector<InvestmentComparator> m_investmentOrder;
    std::vector<FolderRowComparator> m_rowOrder;

    FolderHeader* m_header;
    QWidget* m_pinnedStrip;
    QHBoxLayout* m_pinnedLayout;
    QStackedWidget* m_stack;
    QWidget* m_emptyState;
    QLabel* m_emptySymbol;
    QLabel* m_emptyTitle;
    QLabel* m_emptyMessage;
    QPushButton* m_emptyButton;
    QWidget* m_tableHolder;
    FolderItemTable* m_table = nullptr;
    QScrollArea* m_cardScroll;
    FolderCardGrid* m_cards;
    QPointer<QMessageBox> m_confirmation;
    std::uint64_t m_observerId = 0;
    bool m_refreshPending = false;
};

} // namespace tallyfern::ui
