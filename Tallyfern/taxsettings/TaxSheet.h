#pragma once

// The tax setup sheet of a document window: the "Tax System" choice ("Off", "US", "Custom") and
// the editor of the chosen system. Both profiles are edited side by side in the sheet while it is
// open; "Done" stores the chosen one (or none for "Off") as the scenario's tax profile through the
// window's edit lock, as one undoable step, and closes; "Cancel" writes nothing. A custom profile
// that does not validate is not stored: the "Validation Issues" alert lists why and the sheet
// stays open with every edit. "Done" is disabled while a number field holds text that does not
// read as a number, so no typed value is silently dropped; the line under the form then says which
// field and why. A window-modal dialog.

#ifndef Q_MOC_RUN
#include "Tallyfern/taxsettings/logic/TaxSheetModel.h"
#endif

#include "Tallyfern/components/SheetFrame.h"
#include <QPointer>

class QComboBox;
class QLabel;
class QMessageBox;
class QPushButton;

namespace tallyfern::ui {

class CustomTaxSettingsView;
class DocumentContext;
class SheetTitle;
class USTaxSettingsView;

class TaxSheet final : public SheetFrame {
    Q_OBJECT
public:
    explicit TaxSheet(DocumentContext& context, QWidget* parent = nullptr);

    [[nodiscard]] const TaxSheetModel& model() const { return m_model; }
    [[nodiscard]] QComboBox* systemPicker() const { return m_system; }
    [[nodiscard]] USTaxSettingsView* usView() const { return m_us; }
    [[nodiscard]] CustomTaxSettingsView* customView() const { return m_custom; }
    [[nodiscard]] QPushButton* doneButton() const { return m_done; }
    [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }
    // The "Validation Issues" alert while it is showing.
    [[nodiscard]] QMessageBox* validationAlert() const { return m_alert; }

    void select(TaxSelection selection);
    // "Done": validates a custom profile, then stores the choice and closes.
    void save();

private:
    void loadProfile();
    void showEditor();
    void contentChanged();
    void watchFields();
    void updateDone();
    void showValidationAlert(const std::vector<std::string>& messages);

    DocumentContext& m_context;
    TaxSheetModel m_model;
    SheetTitle* m_title = nullptr;
    QComboBox* m_system = nullptr;
    USTaxSettingsView* m_us = nullptr;
    CustomTaxSettingsView* m_custom = nullptr;
    QPushButton* m_done = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_problem = nullptr;
    QPointer<QMessageBox> m_alert;
};

} // namespace tallyfern::ui
