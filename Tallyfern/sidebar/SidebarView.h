#pragma once

// The left column of a document window: notices, dashboards and folders, and a footer with the
// history toggle and the item count or the lock button. It draws SidebarModel's rows, keeps the
// window's selection in WindowState, and redraws when the store, the lock or the preferences
// change, keeping the selected row.

#include "Tallyfern/sidebar/logic/SidebarModel.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QMessageBox;
class QListWidget;
class QListWidgetItem;
class QToolButton;

namespace tallyfern::ui {

class DocumentContext;
class SidebarDashboardCard;

// The count badge of a sidebar row: a capsule of the row's text colour at low opacity (on a
// selected row, a shade that deepens the selection), and the count in the secondary colour (the
// selected text colour on a selected row), made readable on the capsule as it is drawn over the
// row.
struct SidebarBadgeInk {
    QColor fill;
    QColor text;
};
[[nodiscard]] SidebarBadgeInk sidebarBadgeInk(const QPalette& palette, bool selected);

class SidebarView final : public QWidget {
    Q_OBJECT
public:
    SidebarView(DocumentContext& context, QWidget* parent = nullptr);
    ~SidebarView() override;

    // The number of notices; the window sets it as its notices come and go.
    void setNoticeCount(std::int64_t count);
    // Open the folder editor for a new folder and on an existing one; the window installs them.
    // Without them the add buttons and the folders' "Settings" entries do nothing.
    void setNewFolderHandler(std::function<void()> handler);
    void setFolderSettingsHandler(std::function<void(const std::string& folderId)> handler) {
        m_folderSettings = std::move(handler);
    }

    [[nodiscard]] QListWidget* list() const { return m_list; }
    [[nodiscard]] QToolButton* historyToggle() const { return m_history; }
    [[nodiscard]] QToolButton* lockButton() const { return m_lock; }
    [[nodiscard]] QLabel* countLabel() const { return m_count; }
    // The "Folders" header's add button, while structure editing is allowed (else null).
    [[nodiscard]] QToolButton* addFolderButton() const { return m_addFolder; }
    // The row titles in order, for tests and screenshots.
    [[nodiscard]] QStringList rowTitles() const;
    // Each row's count badge ("" for none), in row order.
    [[nodiscard]] QStringList rowBadges() const;
    // "Delete Dashboard" asks first; the dashboard goes only on "Delete".
    QMessageBox* confirmDeleteDashboard(const std::string& dashboardId);
    // The cards of the dashboards that pin a widget, in row order.
    [[nodiscard]] QList<SidebarDashboardCard*> pinnedCards() const;

public slots:
    void reload();

private:
    void selectionFromList();
    void showContextMenu(const QPoint& position);
    void syncListSelection();
    void reloadFooter();
    [[nodiscard]] static bool sameShape(const std::vector<SidebarRowData>& a,
                                        const std::vector<SidebarRowData>& b);
    void updateRowsInPlace(std::vector<SidebarRowData> rows);
    void markSelectedCards();
    void refreshPinnedCards();
    void runUpkeep();
    QWidget* makeAddFolderButton();
    // The list moved rows [start, end] before `destination` (rows before the move).
    void folderRowsMoved(int start, int end, int destination);

    DocumentContext& m_context;
    QListWidget* m_list = nullptr;
    QToolButton* m_history = nullptr;
    QToolButton* m_lock = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_countIcon = nullptr;
    std::vector<SidebarRowData> m_rows;
    std::optional<SidebarSelection> m_previousSelection;
    std::int64_t m_noticeCount = 0;
    std::function<void()> m_newFolder;
    std::function<void(const std::string& folderId)> m_folderSettings;
    QToolButton* m_addFolder = nullptr;
    std::uint64_t m_stateListener = 0;
    bool m_syncing = false;
    bool m_rebuildList = false;
};

} // namespace tallyfern::ui
