#pragma once

// The edit-rules tab of the settings sheet: with no PIN the set-up form ("New PIN", "Confirm PIN",
// "Set PIN"); with a PIN the document's default rule, the lock's state and "Change PIN…" and
// "Remove PIN…", whose alerts ask for the current PIN first while the editor is locked. Typed
// PINs are cleared from their fields as soon as they have been used.

#include "Tallyfern/settings/logic/EditRulesModel.h"

#include <QWidget>

class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace tallyfern {
class EditGuard;
class ScenarioStore;
} // namespace tallyfern

namespace tallyfern::ui {

class EditRulesSettingsTab final : public QWidget {
    Q_OBJECT
public:
    // `scenario` gives the working copy the tab shows; `save` stores an edited header; `removed`
    // runs after the PIN has been removed.
    EditRulesSettingsTab(ScenarioStore& store, EditGuard& guard,
                         std::function<ScenarioInfo()> scenario, EditRulesModel::Save save,
                         std::function<void()> removed, QWidget* parent = nullptr);
    ~EditRulesSettingsTab() override;

    // Redraws from the working copy and the lock, in place.
    void refresh();

    [[nodiscard]] const EditRulesModel& model() const { return m_model; }
    [[nodiscard]] bool showsSetUpForm() const;
    [[nodiscard]] QLineEdit* newPinField() const { return m_newPin; }
    [[nodiscard]] QLineEdit* confirmPinField() const { return m_confirmPin; }
    [[nodiscard]] QPushButton* setPinButton() const { return m_setPin; }
    [[nodiscard]] QComboBox* defaultRulePicker() const { return m_rule; }
    [[nodiscard]] QLabel* lockStateLabel() const { return m_lockText; }
    [[nodiscard]] QPushButton* changePinButton() const { return m_change; }
    [[nodiscard]] QPushButton* removePinButton() const { return m_remove; }
    [[nodiscard]] QLabel* errorLine() const;
    // The alert showing, if any ("Enter Current PIN", "Change PIN" or "Remove PIN?").
    [[nodiscard]] QDialog* alert() const { return m_alert; }

private:
    QWidget* buildSetUpForm();
    QWidget* buildManagement();
    void filterEntry(QLineEdit* field);
    void setPin();
    void showAlert();
    void closeAlert();

    ScenarioStore& m_store;
    EditGuard& m_guard;
    std::function<ScenarioInfo()> m_scenario;
    std::function<void()> m_removed;
    EditRulesModel m_model;
    QStackedWidget* m_forms = nullptr;
    QLineEdit* m_newPin = nullptr;
    QLineEdit* m_confirmPin = nullptr;
    QPushButton* m_setPin = nullptr;
    QLabel* m_setUpError = nullptr;
    QComboBox* m_rule = nullptr;
    QLabel* m_lockIcon = nullptr;
    QLabel* m_lockText = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_remove = nullptr;
    QLabel* m_managementError = nullptr;
    QDialog* m_alert = nullptr;
};

} // namespace tallyfern::ui
