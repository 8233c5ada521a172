#pragma once

// The sheet that creates one item of any kind in three steps: a category, a subtype, then the
// form of that subtype (with the ticker lookup of shares and crypto-currency). Create stores the
// item with its first payment, opening balance and default notice rule, shows a toast and
// closes the sheet.

#include "Tallyfern/newitem/logic/NewItemSheetState.h"

#include "Tallyfern/components/SheetFrame.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tallyfern {
class Clock;
class QuoteService;
class ScenarioStore;
class TimerScheduler;
} // namespace tallyfern

namespace tallyfern::ui {

class AmountField;
class SheetTitle;
class TickerSearchField;

class NewItemSheet : public SheetFrame {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString&)> toast;
        std::function<void(const std::string& itemId)> onCreated;
        // The statement review, opened 0.3 seconds after the sheet closed.
        std::function<void()> reviewStatements;
    };

    // The ticker field waits for a pause in typing on `timers`, which must outlive the sheet.
    NewItemSheet(ScenarioStore& store, QuoteService& quotes, const Clock& clock,
                 TimerScheduler& timers, NewItemSheetState presets, Hooks hooks,
                 QWidget* parent = nullptr);

    [[nodiscard]] const NewItemSheetState& state() const { return m_state; }
    [[nodiscard]] QString title() const;

    void chooseCategory(ItemCategory category);
    void chooseSubtype(ItemSubtype subtype);
    void goBack();
    void create();
    // Starts a lookup of the ticker text.
    void lookUpTicker();
    void continueWithoutLookup();

    [[nodiscard]] TickerSearchField* tickerField() const { return m_tickerField; }

private:
    void rebuild();
    void buildCategoryStep();
    void buildSubtypeStep();
    void buildFormStep();
    void buildNameSection(QVBoxLayout* layout, const QString& fieldTitle);
    void buildBalanceForm(QVBoxLayout* layout);
    void buildCashFlowForm(QVBoxLayout* layout);
    void buildInvestmentForm(QVBoxLayout* layout);
    void refreshMessages();
    void refreshTicker();
    QWidget* bandRow(const QString& label, const QString& detail, ColorSetting color,
                     std::string_view symbolName, std::function<void()> action,
                     std::optional<QString> badge = std::nullopt);
    AmountField* amountField(QVBoxLayout* layout, const QString& title, NewItemAmount bound);
    void watchValidity(AmountField* field, NewItemAmount bound, const QString& title,
                       QVBoxLayout* layout);
    void takeAmountText(const AmountField* field, NewItemAmount bound);
    // Create is disabled while an amount field of the form refuses its text.
    void refreshCreate();
    void refreshAmountFooter();
    std::optional<std::string> companyName(const std::string& symbol) const;

    ScenarioStore& m_store;
    QuoteService& m_quotes;
    const Clock& m_clock;
    TimerScheduler& m_timers;
    NewItemSheetState m_state;
    Hooks m_hooks;

    QPushButton* m_back = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_create = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;

    // Parts of the form step that follow the state without a rebuild.
    QLabel* m_nameRequired = nullptr;
    QLabel* m_symbolRequired = nullptr;
    QLabel* m_amountFooter = nullptr;
    QLineEdit* m_nameField = nullptr;
    TickerSearchField* m_tickerField = nullptr;
    QWidget* m_settledSection = nullptr;
    QLabel* m_trackingFooter = nullptr;
};

} // namespace tallyfern::ui
