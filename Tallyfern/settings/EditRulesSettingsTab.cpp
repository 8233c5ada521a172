/*
 * Passes typed PINs and the default-rule choice to an EditRulesModel, then redraws both stacked
 * forms from three sources: the header that m_scenario returns, the model's error and the guard's
 * lock. Handlers follow one pattern: copy the input to the model, call it, then refresh().
 * Changing or removing the PIN runs through alerts that the model names one at a time; showAlert()
 * opens the named one and its finish handler asks again, so a check of the current PIN can lead on
 * to the next alert. m_alert identifies the alert that counts at the moment, and handlers clear it
 * before they go on.
 */
#include "Tallyfern/settings/EditRulesSettingsTab.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/settings/SettingsForm.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

// The placeholder doubles as the accessible name, since the fields in the alerts have no label
// beside them. The echo mode hides the typed digits on screen; text() still returns them in full
// for the model.
QLineEdit* pinField(const QString& placeholder, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    return field;
}

// Empties a field that held a PIN.
void clearField(QLineEdit* field) {
    if (field && !field->text().isEmpty()) {
        field->clear();
    }
}

} // namespace

// `scenario` must be callable and ready when the tab is constructed, because the refresh() at the
// end already reads the header through it. `removed` may be empty; it is tested before it is
// called.
EditRulesSettingsTab::EditRulesSettingsTab(ScenarioStore& store, EditGuard& guard,
                                           std::function<ScenarioInfo()> scenario,
                                           EditRulesModel::Save save,
                                           std::function<void()> removed, QWidget* parent)
    : QWidget(parent), m_store(store), m_guard(guard), m_scenario(std::move(scenario)),
      m_removed(std::move(removed)), m_model(store, guard, std::move(save)) {
    setObjectName(QStringLiteral("editRulesTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 12);
    m_forms = new QStackedWidget(this);
    // The order fixes the page indexes: the set-up form is 0 and the management page is 1.
    // refresh() and showsSetUpForm() use these numbers directly.
    m_forms->addWidget(buildSetUpForm());
    m_forms->addWidget(buildManagement());
    layout->addWidget(m_forms);
    layout->addStretch(1);
    // Runs last because refresh() writes to widgets of both forms, whichever page it then shows.
    refresh();
}

EditRulesSettingsTab::~EditRulesSettingsTab() = default;

QWidget* EditRulesSettingsTab::buildSetUpForm() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pinSetUpForm"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(settingsHeading(QStringLiteral("Set Up Edit Rules"), page));
    auto* form = new QFormLayout;
    m_newPin = pinField(QStringLiteral("New PIN"), page);
    m_newPin->setObjectName(QStringLiteral("newPin"));
    m_confirmPin = pinField(QStringLiteral("Confirm PIN"), page);
    m_confirmPin->setObjectName(QStringLiteral("confirmPin"));
    form->addRow(QStringLiteral("New PIN"), m_newPin);
    form->addRow(QStringLiteral("Confirm PIN"), m_confirmPin);
    layout->addLayout(form);
    m_setUpError = settingsErrorLine(page);
    layout->addWidget(m_setUpError);
    m_setPin = new QPushButton(QStringLiteral("Set PIN"), page);
    m_setPin->setObjectName(QStringLiteral("setPin"));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_setPin);
    layout->addLayout(buttonRow);
    layout->addWidget(settingsFooter(
        QStringLiteral("Set a 4-digit PIN to enable edit rules. Once configured, you can restrict "
                       "editing on the entire document or individual items."),
        page));
    // Both fields share one filter, and each edit re-evaluates the button as well. The filter uses
    // m_newPin and m_setPin whichever field changed, so both must exist before any text does.
    connect(m_newPin, &QLineEdit::textChanged, this, [this] { filterEntry(m_newPin); });
    connect(m_confirmPin, &QLineEdit::textChanged, this, [this] { filterEntry(m_confirmPin); });
    connect(m_setPin, &QPushButton::clicked, this, &EditRulesSettingsTab::setPin);
    // Return does the button's work under the button's own condition, so the keyboard can't submit
    // an entry for which canSetPin() is false.
    connect(m_confirmPin, &QLineEdit::returnPressed, this, [this] {
        if (m_setPin->isEnabled()) {
            setPin();
        }
    });
    return page;
}

// Builds the page for a document with a PIN. It leaves the lock icon, the lock text and the
// selected rule unset, because they depend on the current header and guard; refresh() fills them
// in.
QWidget* EditRulesSettingsTab::buildManagement() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pinManagement"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(settingsHeading(QStringLiteral("Document Edit Rule"), page));
    auto* form = new QFormLayout;
    m_rule = new QComboBox(page);
    m_rule->setObjectName(QStringLiteral("documentDefaultRule"));
    // The row order carries meaning: row 0 stands for no default rule and row 1 for read-only. The
    // activated handler and refresh() both translate by these indexes.
    m_rule->addItem(QStringLiteral("Unrestricted"));
    m_rule->addItem(QStringLiteral("Read Only"));
    form->addRow(QStringLiteral("Document Default"), m_rule);
    layout->addLayout(form);
    layout->addWidget(settingsFooter(
        QStringLiteral("Applies to all items that don't have their own override. Unlock to "
                       "change."),
        page));
    layout->addSpacing(12);
    layout->addWidget(settingsHeading(QStringLiteral("PIN Management"), page));
    auto* state = new QHBoxLayout;
    m_lockIcon = new QLabel(page);
    m_lockText = new QLabel(page);
    m_lockText->setObjectName(QStringLiteral("lockState"));
    state->addWidget(m_lockIcon);
    state->addWidget(m_lockText);
    state->addStretch(1);
    layout->addLayout(state);
    auto* buttons = new QHBoxLayout;
    m_change = new QPushButton(QStringLiteral("Change PIN…"), page);
    m_change->setObjectName(QStringLiteral("changePin"));
    m_remove = new QPushButton(QStringLiteral("Remove PIN…"), page);
    m_remove->setObjectName(QStringLiteral("removePin"));
    QPalette destructive = m_remove->palette();
    destructive.setColor(QPalette::ButtonText,
                         readableTextColor(systemQColor(SystemColor::red), *m_remove));
    m_remove->setPalette(destructive);
    buttons->addWidget(m_change);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_managementError = settingsErrorLine(page);
    layout->addWidget(m_managementError);

    // activated comes only from a user's choice, so the setCurrentIndex() in refresh() doesn't
    // write the rule back. Row 1 stores EditRule::readOnly and row 0 stores nullopt, which takes
    // the document's default away.
    connect(m_rule, &QComboBox::activated, this, [this](int index) {
        m_model.setDefaultRule(m_scenario(), index == 1 ? std::optional(EditRule::readOnly)
                                                        : std::nullopt);
        refresh();
    });
    // The button only announces the intent. The model decides which alert comes first, and
    // showAlert() opens whatever it names.
    connect(m_change, &QPushButton::clicked, this, [this] {
        m_model.beginChange();
        showAlert();
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        m_model.beginRemove();
        showAlert();
    });
    return page;
}

bool EditRulesSettingsTab::showsSetUpForm() const { return m_forms->currentIndex() == 0; }

// Follows the page on show, so a caller gets the line next to the fields in use. refresh() relies
// on this to pick the one line it may make visible.
QLabel* EditRulesSettingsTab::errorLine() const {
    return showsSetUpForm() ? m_setUpError : m_managementError;
}

// Replaces the text only when the filter removed something. setText() then emits textChanged and
// enters this method again; the nested call ends there as long as filtering an already filtered
// text leaves it unchanged. Comparing first also keeps the cursor in place for entries that needed
// no correction.
void EditRulesSettingsTab::filterEntry(QLineEdit* field) {
    const std::string typed = field->text().toStdString();
    const std::string kept = EditRulesModel::filteredEntry(typed);
    if (kept != typed) {
        field->setText(QString::fromStdString(kept));
    }
    // Always takes m_newPin, even when the confirm field was edited, so canSetPin() sees the
    // current entry. The confirmation reaches the model in setPin().
    m_model.newPin = m_newPin->text().toStdString();
    m_setPin->setEnabled(m_model.canSetPin());
}

// Hands both entries to the model and reads the outcome from pinError(). On an error the fields
// keep their text so that the user can correct it; on success they are emptied, which also runs
// filterEntry() and so empties the model's newPin.
void EditRulesSettingsTab::setPin() {
    m_model.newPin = m_newPin->text().toStdString();
    m_model.confirmPin = m_confirmPin->text().toStdString();
    m_model.setPin(m_scenario());
    if (!m_model.pinError()) {
        clearField(m_newPin);
        clearField(m_confirmPin);
    }
    refresh();
}

// Can run at any time and as often as needed: it reads everything afresh and changes only widgets
// and nothing in the model. The sheet calls it on store and lock changes, and the handlers here
// call it after each step.
void EditRulesSettingsTab::refresh() {
    const ScenarioInfo scenario = m_scenario();
    const bool hasPin = scenario.pinHash.has_value();
    // The page must be switched before the loop below, because errorLine() answers by the current
    // page.
    m_forms->setCurrentIndex(hasPin ? 1 : 0);
    const auto& error = m_model.pinError();
    // Both lines receive the text but at most one is shown. With an error and no PIN, for example,
    // m_setUpError is visible and m_managementError stays hidden.
    for (QLabel* line : {m_setUpError, m_managementError}) {
        line->setText(error ? QString::fromStdString(*error) : QString());
        line->setVisible(error.has_value() && line == errorLine());
    }
    m_setPin->setEnabled(m_model.canSetPin());
    if (hasPin) {
        const bool unlocked = m_guard.isEditorUnlocked();
        // Any stored default rule selects row 1, and none selects row 0.
        m_rule->setCurrentIndex(scenario.defaultEditRule ? 1 : 0);
        // The rule can be changed only while the editor is unlocked. The Change and Remove buttons
        // stay enabled in either state, since their alerts can ask for the PIN.
        m_rule->setEnabled(unlocked);
        const QColor tint = unlocked ? QColor(0x2e, 0x9d, 0x4a) : secondaryTextColor(*this);
        m_lockIcon->setPixmap(symbolPixmap(unlocked ? "lock.open" : "lock", {16, 16}, tint));
        m_lockText->setText(unlocked ? QStringLiteral("Unlocked") : QStringLiteral("Locked"));
    }
}

// Closes the alert on show, redraws, then opens the one the model names, or none. It is the single
// way from model state to an alert, used by the buttons and by a finished PIN dialog. open()
// returns at once, so the answers arrive in the connected handlers.
void EditRulesSettingsTab::showAlert() {
    closeAlert();
    refresh();
    using Alert = EditRulesModel::Alert;
    const Alert which = m_model.alert();
    if (which == Alert::none) {
        return;
    }
    if (which == Alert::removePin) {
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Remove PIN?"),
                                    QStringLiteral("Remove PIN?"), QMessageBox::NoButton, this);
        box->setObjectName(QStringLiteral("removePinAlert"));
        box->setInformativeText(QStringLiteral(
            "This will remove the PIN and clear all edit rules from the document."));
        widenAlert(*box);
        auto* remove = box->addButton(QStringLiteral("Remove"), QMessageBox::DestructiveRole);
        box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        connect(box, &QMessageBox::buttonClicked, this,
                [this, box, remove](QAbstractButton* button) {
            // Forgotten before the model acts, so that alert() no longer reports a box that has
            // been answered. deleteLater() is needed because the box is still emitting this
            // signal.
            m_alert = nullptr;
            box->deleteLater();
            if (button == remove) {
                m_model.removePin();
                // Must come before the refresh() below: the owner reloads its working copy here,
                // and refresh() reads the PIN from that copy to choose the page.
                if (m_removed) {
                    m_removed();
                }
            } else {
                m_model.dismissAlert();
            }
            refresh();
        });
        m_alert = box;
    } else {
        // Anything but removePin and changePin asks for the current PIN. That dialog has one field
        // and "Continue"; the change dialog has two fields and "Change".
        const bool verify = which != Alert::changePin;
        auto* dialog = new QDialog(this);
        dialog->setObjectName(verify ? QStringLiteral("enterCurrentPinAlert")
                                     : QStringLiteral("changePinAlert"));
        dialog->setWindowTitle(verify ? QStringLiteral("Enter Current PIN")
                                      : QStringLiteral("Change PIN"));
        auto* layout = new QVBoxLayout(dialog);
        layout->addWidget(settingsHeading(dialog->windowTitle(), dialog));
        if (!verify) {
            layout->addWidget(new QLabel(QStringLiteral("Enter a new 4-digit PIN."), dialog));
        }
        std::vector<QLineEdit*> fields;
        if (verify) {
            fields.push_back(pinField(QStringLiteral("Current PIN"), dialog));
        } else {
            fields.push_back(pinField(QStringLiteral("New PIN"), dialog));
            fields.push_back(pinField(QStringLiteral("Confirm PIN"), dialog));
        }
        for (QLineEdit* field : fields) {
            layout->addWidget(field);
        }
        auto* buttons = new QDialogButtonBox(dialog);
        auto* ok = buttons->addButton(verify ? QStringLiteral("Continue") : QStringLiteral("Change"),
                                      QDialogButtonBox::AcceptRole);
        ok->setDefault(true);
        buttons->addButton(QDialogButtonBox::Cancel);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        // `fields` is captured by value. Its pointers belong to the dialog, which lives until
        // control returns to the event loop, so they can be read and cleared here. fields[1]
        // exists only when `verify` is false.
        connect(dialog, &QDialog::finished, this, [this, dialog, fields, verify](int result) {
            // closeAlert() resets m_alert first, so a dialog that was closed or replaced from code
            // doesn't reach the model.
            if (m_alert != dialog) {
                return;
            }
            if (result == QDialog::Accepted) {
                if (verify) {
                    m_model.verifyPin = fields[0]->text().toStdString();
                    m_model.continueVerify(m_scenario());
                } else {
                    m_model.newPin = fields[0]->text().toStdString();
                    m_model.confirmPin = fields[1]->text().toStdString();
                    m_model.changePin(m_scenario());
                }
            } else {
                m_model.dismissAlert();
            }
            // Runs after the model has taken its copies, and on Cancel too, so no PIN text remains
            // in a dialog waiting for deletion.
            for (QLineEdit* field : fields) {
                clearField(field);
            }
            // Released before showAlert(), whose closeAlert() would otherwise act on this finished
            // dialog a second time.
            m_alert = nullptr;
            dialog->deleteLater();
            // A right current PIN opens the next alert.
            showAlert();
        });
        m_alert = dialog;
    }
    m_alert->setWindowModality(Qt::WindowModal);
    m_alert->open();
}

// Takes an alert down without an answer: the model isn't told, so its alert() value survives for
// showAlert() to read. Does nothing when no alert is open.
void EditRulesSettingsTab::closeAlert() {
    if (!m_alert) {
        return;
    }
    QDialog* alert = m_alert;
    // Cleared before hide(), so a handler that runs during the closing no longer takes this dialog
    // for the current one.
    m_alert = nullptr;
    alert->hide();
    alert->deleteLater();
}

} // namespace tallyfern::ui
