#pragma once

// The expense log widget: this month's logged total with its month and a footnote; a click opens
// a small form that appends a dated entry to the item's log. A past day shows the recurring amount
// recorded in that day's snapshot.

#include "Tallyfern/widgets/WidgetViewKit.h"

#include "Model/Records/Share.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace tallyfern::ui {

class AmountField;

// The form that logs one entry: a label, an amount and a plus button.
class ExpenseLogPopover final : public QWidget {
    Q_OBJECT
public:
    explicit ExpenseLogPopover(QWidget* parent);
    [[nodiscard]] QLineEdit* labelField() const { return m_label; }
    [[nodiscard]] AmountField* amountField() const { return m_amount; }
    [[nodiscard]] QToolButton* addButton() const { return m_add; }
    // Why the amount's text is refused; hidden while it is not.
    [[nodiscard]] QLabel* problemLabel() const { return m_problem; }

signals:
    void submitted(const std::string& label, const tallyfern::Decimal& amount);

private:
    void refreshButton();
    void submit();

    QLineEdit* m_label;
    AmountField* m_amount;
    QToolButton* m_add;
    QLabel* m_problem;
};

class ExpenseLogWidgetView final : public KindViewBase {
    Q_OBJECT
public:
    ExpenseLogWidgetView(WidgetSize size, WidgetHostServices services, QWidget* parent);
    void updateContent(const DashboardWidget& widget, const WidgetScopeData& scope) override;

    [[nodiscard]] FitText* total() const { return m_total; }
    [[nodiscard]] QLabel* footnote() const { return m_footnote; }
    [[nodiscard]] bool canLog() const { return m_canLog; }
    // The logging form, as a click opens it; none while the item may not be logged to.
    QWidget* openPopover();
    // Appends one entry of today to the item's log; false when nothing was written.
    bool logExpense(const std::string& label, const Decimal& amount);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void reloadEntries();
    void refreshLive();

    std::string m_itemId;
    Day m_today;
    bool m_live = false;
    bool m_canLog = false;
    std::vector<Share> m_entries;
    QWidget* m_body = nullptr;
    FitText* m_total = nullptr;
    QLabel* m_month = nullptr;
    QLabel* m_footnote = nullptr;
};

} // namespace tallyfern::ui
