#pragma once

// The split calculator on screen: a total, labelled percentage rows with their amounts, a colour
// bar of the allocation, a status line and a menu of templates. Hosted by the floating panel, a
// balance's popover and the dashboard card, each with a currency and the scenario id, so every
// host of one document shares its templates and last split (SplitPresetStore).
//
// Rows are kept by id and updated in place: a field being typed in keeps its text and focus while
// the amounts around it change. The last split is restored each time the view is shown, unless
// it is the one the view stored itself: the view then shows what the user left, refused text
// with its reason included.

#include "Model/Records/Currency.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tallyfern {
class Defaults;
class SplitCalculator;
class TimerScheduler;
} // namespace tallyfern

namespace tallyfern::ui {

class AmountField;
class SplitAllocationBar;
class SplitRowView;

class SplitCalculatorView final : public QWidget {
    Q_OBJECT

public:
    // How much room the view takes: `compact` (a dashboard card) puts the total beside the
    // templates menu and tightens the spacing, so the usual few rows fit a card.
    enum class Density { regular, compact };

    SplitCalculatorView(Currency currency, const std::string& scenarioId, Defaults& defaults,
                        TimerScheduler& timers, QWidget* parent = nullptr,
                        Density density = Density::regular);
    ~SplitCalculatorView() override;

    [[nodiscard]] SplitCalculator& calculator() { return *m_calculator; }
    [[nodiscard]] AmountField* totalField() const { return m_total; }
    [[nodiscard]] QMenu* templatesMenu() const { return m_menu; }
    // The id whose copy feedback shows, empty when none.
    [[nodiscard]] const std::string& copiedRowId() const { return m_copiedRowId; }
    // The status line, or why a field refuses its text while one does.
    [[nodiscard]] QString statusText() const;
    // Shows the same split in another currency (a dashboard's display currency changed).
    void setCurrency(Currency currency);

    // Puts the formatted amount of a row (or of the unassigned part) on the clipboard.
    void copyRowAmount(const std::string& rowId);
    // Opens the "Save As" prompt in the view; its Save keeps the current rows and total as a
    // new template under the name typed, Cancel (or Escape) keeps nothing.
    void promptSaveAs();
    [[nodiscard]] QWidget* saveAsPrompt() const { return m_savePrompt; }

    [[nodiscard]] QSize sizeHint() const override { return {340, 400}; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Runs a command that replaces the split as a whole: the fields then show what it brings,
    // over text they refused, even where a figure is the one they kept.
    void replaceSplit(const std::function<void()>& change);
    void refresh();
    void reconcileRows();
    void refreshMenu();
    void refreshFigures();
    void refreshFooter(bool refused);
    [[nodiscard]] QString refusedFieldName(const AmountField& field) const;
    // Save of the "Save As" prompt: a name, and no field refusing its text.
    [[nodiscard]] bool canSave() const;
    void setCopied(const std::string& id);
    void closeSavePrompt(bool save);
    [[nodiscard]] QString money(const std::string& decimalText) const;

    std::unique_ptr<SplitCalculator> m_calculator;
    TimerScheduler& m_timers;
    Density m_density;
    bool m_replacing = false;
    std::uint64_t m_copyToken = 0;
    std::string m_copiedRowId;

    QToolButton* m_templates;
    QMenu* m_menu;
    AmountField* m_total;
    SplitAllocationBar* m_bar;
    QVBoxLayout* m_rowsLayout;
    std::map<std::string, SplitRowView*> m_rowViews;
    QToolButton* m_addRow;
    QToolButton* m_addRest;
    QLabel* m_status;
    QToolButton* m_leftover;
    QLabel* m_problem;
    QAction* m_saveAsAction = nullptr;
    QFrame* m_savePrompt;
    QLineEdit* m_saveName;
    QPushButton* m_saveButton;
};

} // namespace tallyfern::ui
