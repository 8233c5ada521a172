#pragma once

// The field in which the user types a ticker or crypto symbol and sees what the quote service made
// of it. It looks nothing up itself: it asks its owner (lookupRequested) 0.6 s after typing
// pauses, on Return and on its go button, and shows the state the owner hands back: a result card
// (name, price, change, exchange), the alternative listing, "Symbol not found." or "Could not reach
// quote service." with "Continue Anyway", the existing-item warning, and the exchange menu when a
// found quote trades in another currency than the document.
//
// The debounce runs on the given scheduler, which must outlive the field. Owners that have no
// alternative or exchange action switch them off in Options; the alternative button is still shown
// and does nothing.

#include "Model/Records/Currency.h"
#include "Quotes/StockExchange.h"
#include "Tallyfern/components/logic/StockLookupState.h"
#include "Tallyfern/components/logic/TickerDebounce.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QMessageBox;
class QProgressBar;
class QToolButton;
class QVBoxLayout;

namespace tallyfern::ui {

class TickerSearchField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool isCrypto = false;
        std::optional<Currency> documentCurrency;
        bool hasTryExchange = true;
    };
    TickerSearchField(TimerScheduler& scheduler, Options options, QWidget* parent = nullptr);
    ~TickerSearchField() override;

    [[nodiscard]] QString symbol() const;
    // The owner rewrites the symbol (e.g. to its trimmed upper-case form); a change restarts the
    // wait like typing does, unless the text is already the last one looked up.
    void setSymbol(const QString& symbol);
    void setLookupState(StockLookupState state);
    [[nodiscard]] const StockLookupState& lookupState() const { return m_state; }
    void setConfirmed(bool confirmed);
    void setExistingItemName(std::optional<QString> name);

    // Parts, for tests.
    [[nodiscard]] QLineEdit* symbolEdit() const { return m_edit; }
    [[nodiscard]] QToolButton* goButton() const { return m_go; }
    [[nodiscard]] QProgressBar* progress() const { return m_progress; }
    [[nodiscard]] QWidget* stateArea() const { return m_stateArea; }
    [[nodiscard]] QMessageBox* continueAlert() const { return m_alert; }
    [[nodiscard]] QMenu* exchangeMenu() const { return m_exchangeMenu; }
    [[nodiscard]] const TickerDebounce& debounce() const { return m_debounce; }

    void requestContinueAnyway();

signals:
    void symbolEdited(const QString& symbol);
    void lookupRequested();
    void confirmRequested();
    void alternativeSelected();
    void exchangeTried(tallyfern::StockExchange exchange);

private:
    void textChanged(const QString& text);
    void showAccessory();
    void showState();
    QWidget* panel();
    QWidget* resultCard(const FetchedQuote& quote, bool withMismatch);
    QWidget* existingItemRow();
    QWidget* alternativeButton(const FetchedQuote& alternative);
    QWidget* notFoundPanel();
    QWidget* errorPanel();
    QWidget* continueButton();
    QToolButton* exchangeMenuButton(QWidget* parent);

    Options m_options;
    TickerDebounce m_debounce;
    StockLookupState m_state;
    bool m_confirmed = false;
    std::optional<QString> m_existingItemName;
    QLineEdit* m_edit;
    QToolButton* m_go;
    QProgressBar* m_progress;
    QWidget* m_stateArea;
    QVBoxLayout* m_stateLayout;
    QMessageBox* m_alert = nullptr;
    QMenu* m_exchangeMenu = nullptr;
};

} // namespace tallyfern::ui
