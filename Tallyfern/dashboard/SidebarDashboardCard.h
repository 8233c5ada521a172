#pragma once

// A dashboard's pinned widget as the sidebar shows it: a header line (the dashboard's symbol and
// name, a what-if mark and the display currency where they matter) over the widget drawn at the
// sidebar size. A click on a figure that opens a popover on the dashboard opens it here too; every
// other click reaches the row under it, which selects the dashboard. It is kept and updated in
// place while the pin stays.

#include "Model/Records/Dashboard.h"
#include "Tallyfern/widgets/WidgetKindViews.h"

#include <QPalette>
#include <QWidget>

#include <memory>

class QLabel;

namespace tallyfern::ui {

class DocumentContext;
class WidgetContentView;

class SidebarDashboardCard final : public QWidget {
    Q_OBJECT
public:
    SidebarDashboardCard(DocumentContext& context, QWidget* parent = nullptr);
    ~SidebarDashboardCard() override;

    // Draws the dashboard's pinned widget again; false when the dashboard pins none of its own.
    bool update(const Dashboard& dashboard);
    // Draws the card in the selected text's colour while its sidebar row is selected.
    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return m_selected; }

    [[nodiscard]] const std::string& widgetId() const { return m_widgetId; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] WidgetContentView* content() const { return m_content; }
    // The display currency's code; hidden while the document uses one currency.
    [[nodiscard]] QLabel* currencyLabel() const { return m_currency; }
    [[nodiscard]] QLabel* whatIfMark() const { return m_whatIf; }

private:
    DocumentContext& m_context;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::string m_widgetId;
    std::string m_dashboardId;
    std::uint64_t m_providerListener = 0;
    bool m_refreshQueued = false;
    bool m_selected = false;
    QPalette m_unselectedPalette;
    QLabel* m_symbol = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_whatIf = nullptr;
    QLabel* m_currency = nullptr;
    WidgetContentView* m_content = nullptr;
};

} // namespace tallyfern::ui
