#pragma once

// The dashboard page: a header (the dashboard's symbol and name, the what-if badge, the currency
// menu, the what-if, settings and edit buttons) over the grid of widgets, or over a list for
// adding a first widget. It builds the scope every widget reads, and it is the one place the
// dashboard writes through: each user action is one store batch, behind the edit lock where the
// document has one. It follows the store, the quotes, the lock and the preferences in place.

#include "Model/Records/Currency.h"
#include "Model/Records/ItemType.h"
#include "Tallyfern/dashboard/logic/AssumptionsEditor.h"
#include "Tallyfern/dashboard/logic/DashboardEdits.h"
#include "Tallyfern/dashboard/logic/DashboardHeaderModel.h"
#include "Tallyfern/widgets/WidgetKindViews.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tallyfern::ui {

class AssumptionPopover;
class DashboardGridView;
class DismissableBadge;
class DocumentContext;

class DashboardPage final : public QWidget {
    Q_OBJECT
public:
    DashboardPage(DocumentContext& context, std::optional<std::string> dashboardId,
                  QWidget* parent = nullptr);
    ~DashboardPage() override;

    [[nodiscard]] const std::optional<std::string>& dashboardId() const { return m_dashboardId; }
    [[nodiscard]] bool isEditing() const { return m_editing; }
    void setEditing(bool editing);

    // What a person clicks, for the window and tests.
    [[nodiscard]] DashboardGridView* grid() const { return m_grid; }
    [[nodiscard]] QToolButton* settingsButton() const { return m_settings; }
    [[nodiscard]] QToolButton* editButton() const { return m_edit; }
    [[nodiscard]] QToolButton* whatIfButton() const { return m_whatIf; }
    [[nodiscard]] QToolButton* currencyButton() const { return m_currency; }
    [[nodiscard]] QWidget* whatIfBadge() const;
    [[nodiscard]] QWidget* emptyState() const { return m_empty; }
    [[nodiscard]] const DashboardHeaderModel& header() const { return m_header; }
    [[nodiscard]] WidgetScopeData scope() const;

    // The page's actions.
    void addWidgetOfKind(const WidgetDefinition& kind);
    void openAddWidgetSheet(const GridPosition& cell);
    void openEditWidgetSheet(const DashboardWidget& widget);
    void openSettingsSheet();
    AssumptionPopover* openWhatIf(QWidget* anchor);
    void setActiveCurrency(Currency currency);
    void updateAssumptions(const Assumptions& amounts);
    void clearAssumptions();
    void requestNewItem(std::optional<ItemType> type);
    void updateBalance(const std::string& itemId, const Decimal& amount);
    void updateWidgetNotes(const std::string& widgetId, const std::optional<std::string>& notes);
    void togglePin(const DashboardWidget& widget);
    void moveToDashboard(const DashboardWidget& widget, const std::string& targetId);
    // Fills and shows a card's context menu (empty in edit mode); returns it for tests.
    QMenu* contextMenuFor(const DashboardWidget& widget);

public slots:
    void refresh();

private:
    void buildHeader(QVBoxLayout* layout);
    QWidget* buildEmptyState();
    void refreshHeader(const std::optional<Dashboard>& dashboard,
                       const std::vector<DashboardWidget>& widgets);
    void rebuildCurrencyMenu();
    void refreshEmptyState();
    void layoutGrid();
    void commit(const std::string& label, const StoreWrites& writes);
    // Writes now where the user may edit, else once the PIN is entered.
    void guardedCommit(const std::string& label, StoreWrites writes);
    void saveAssumptions(const Assumptions& amounts);
    void showPinPopover(const DashboardWidget& widget, const QPoint& globalAnchor);
    [[nodiscard]] bool canEdit() const;
    [[nodiscard]] Currency activeCurrency() const;
    [[nodiscard]] Assumptions storedAssumptions() const;
    [[nodiscard]] Assumptions effectiveAssumptions() const;
    [[nodiscard]] WidgetHostServices hostServices() const;

    DocumentContext& m_context;
    std::optional<std::string> m_dashboardId;
    bool m_editing = false;
    AssumptionsEditor m_assumptions;
    DashboardHeaderModel m_header;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::uint64_t m_providerListener = 0;
    bool m_refreshQueued = false;

    QLabel* m_symbol = nullptr;
    QLabel* m_title = nullptr;
    DismissableBadge* m_badge = nullptr;
    QToolButton* m_currency = nullptr;
    QMenu* m_currencyMenu = nullptr;
    std::vector<CurrencyMenuEntry> m_currencyEntries;
    QToolButton* m_whatIf = nullptr;
    QToolButton* m_settings = nullptr;
    QToolButton* m_edit = nullptr;
    QWidget* m_buttonGroup = nullptr;
    QStackedWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_gridHost = nullptr;
    DashboardGridView* m_grid = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_quickAdd = nullptr;
    QWidget* m_blank = nullptr;
};

} // namespace tallyfern::ui
