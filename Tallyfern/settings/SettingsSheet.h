#pragma once

// The settings sheet of a document window: the Currency, Display and Edit Rules tabs below a
// segmented control, or only the edit-rules tab while a default edit rule guards the document and
// the editor is locked. Every change is written when it is made or confirmed; "Done" only closes
// the sheet, and closing it locks the editor again when the document has a PIN. A window-modal
// dialog; it follows the store and the lock in place while it is open.

#include "Tallyfern/settings/logic/SettingsSheetModel.h"

#include "Tallyfern/components/SheetFrame.h"

class QComboBox;
class QLabel;
class QMessageBox;
class QPushButton;
class QStackedWidget;

namespace tallyfern::ui {

class DisplaySettingsTab;
class DocumentContext;
class EditRulesSettingsTab;
class SegmentedControl;

class SettingsSheet final : public SheetFrame {
    Q_OBJECT
public:
    explicit SettingsSheet(DocumentContext& context, QWidget* parent = nullptr);
    ~SettingsSheet() override;

    [[nodiscard]] const SettingsSheetModel& model() const { return m_model; }
    void selectTab(SettingsTab tab);
    // Whether the segmented control is shown (not in the edit-rules-only case).
    [[nodiscard]] bool showsSegments() const;
    [[nodiscard]] SettingsTab shownTab() const;
    [[nodiscard]] SegmentedControl* segments() const { return m_segments; }
    [[nodiscard]] QComboBox* currencyPicker() const { return m_currency; }
    // The "Change Currency" confirmation while it is showing.
    [[nodiscard]] QMessageBox* currencyAlert() const { return m_currencyAlert; }
    [[nodiscard]] EditRulesSettingsTab* editRulesTab() const { return m_editRules; }
    [[nodiscard]] DisplaySettingsTab* displayTab() const { return m_display; }
    [[nodiscard]] QPushButton* doneButton() const { return m_done; }

    void done(int result) override;

private:
    QWidget* buildCurrencyForm();
    void refresh();
    void askForCurrency(int index);

    DocumentContext& m_context;
    SettingsSheetModel m_model;
    SegmentedControl* m_segments = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_noDocument = nullptr;
    QComboBox* m_currency = nullptr;
    QMessageBox* m_currencyAlert = nullptr;
    DisplaySettingsTab* m_display = nullptr;
    EditRulesSettingsTab* m_editRules = nullptr;
    QPushButton* m_done = nullptr;
};

} // namespace tallyfern::ui
