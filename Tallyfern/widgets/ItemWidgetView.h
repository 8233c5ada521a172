#pragma once

// The item summary widget: one item on a card with its own header. A balance shows the recorded
// amount (editable in place where the host takes balance updates), a cash flow its subtype badge,
// a holding the compact investment card with today's quote.

#include "Tallyfern/widgets/WidgetViewKit.h"

class QHBoxLayout;
class QLabel;
class QStackedLayout;

namespace tallyfern::ui {

class EditableAmountField;
class FolderCard;
class ItemSubtypeBadge;

class ItemWidgetView final : public KindViewBase {
    Q_OBJECT
public:
    ItemWidgetView(WidgetSize size, WidgetHostServices services, QWidget* parent);
    void updateContent(const DashboardWidget& widget, const WidgetScopeData& scope) override;

    [[nodiscard]] EditableAmountField* balanceField() const { return m_field; }
    [[nodiscard]] QLabel* balanceText() const { return m_balanceText; }
    [[nodiscard]] QLabel* updatedLine() const { return m_updated; }
    [[nodiscard]] FolderCard* investmentCard() const { return m_card; }
    [[nodiscard]] QLabel* header() const { return m_headerText; }
    void setHeaderTrailingRoom(int room) override;
    // The hint shown while the widget's item is missing; empty while it is found.
    [[nodiscard]] const std::string& missingHint() const { return m_missingHint; }

private:
    void setHeader(const QString& title, const std::string& symbol);
    void showBalance(const ItemSnapshot& item, const WidgetScopeData& scope);

    QWidget* m_body = nullptr;
    QWidget* m_headerRow = nullptr;
    QLabel* m_headerIcon = nullptr;
    QLabel* m_headerText = nullptr;
    QStackedLayout* m_bodies = nullptr;
    QWidget* m_balancePage = nullptr;
    QHBoxLayout* m_fieldSlot = nullptr;
    EditableAmountField* m_field = nullptr;
    Currency m_fieldCurrency = Currency::USD;
    QLabel* m_balanceText = nullptr;
    QLabel* m_updated = nullptr;
    ItemSubtypeBadge* m_balanceBadge = nullptr;
    QWidget* m_namePage = nullptr;
    ItemSubtypeBadge* m_nameBadge = nullptr;
    FolderCard* m_card = nullptr;
    QWidget* m_missingPage = nullptr;
    QWidget* m_missing = nullptr;
    std::string m_missingHint;
    std::string m_itemId;
    ItemSubtype m_subtype = ItemSubtype::checking;
    WidgetScopeData::UpdateBalance m_updateBalance;
};

} // namespace tallyfern::ui
