/*
 * Assembles the tax dialog and keeps its picker, the two profile editors, the problem line and the
 * Done button in step with one TaxSheetModel. A choice in the picker goes to the model first, and
 * showEditor() then sets the picker and the visible editor from it. Changed rows and a changed
 * selection both end in contentChanged(), which connects new number fields and decides whether
 * Done is available. Saving asks the model for a validated result, then either shows its messages
 * or writes the profile through the edit guard and closes the sheet.
 */
#include "Tallyfern/taxsettings/TaxSheet.h"

#include "Model/Scheduling/Day.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SheetTitle.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/settings/SettingsForm.h"
#include "Tallyfern/taxsettings/CustomTaxSettingsView.h"
#include "Tallyfern/taxsettings/RowStack.h"
#include "Tallyfern/taxsettings/TaxFormKit.h"
#include "Tallyfern/taxsettings/USTaxSettingsView.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

// What a reason calls a refused field: its name, after its list and row for a field of a list's
// row ("Income Tax Brackets, row 2, Rate"), as with several rows the name alone does not say
// which field to correct.
QString refusedFieldName(const AmountField& field) {
    // Climbs from the field to the nearest ancestor that carries a row name. Without such an
    // ancestor the field's own name is returned, which may be empty; updateDone() then shows the
    // problem text alone.
    const QString name = field.accessibleName();
    for (const QWidget* up = field.parentWidget(); up; up = up->parentWidget()) {
        // A widget without the property yields an invalid variant, which converts to an empty
        // string, so the climb goes on.
        const QString row = up->property(kRowNameProperty).toString();
        if (!row.isEmpty()) {
            return name.isEmpty() ? row : row + QStringLiteral(", ") + name;
        }
    }
    return name;
}

} // namespace

TaxSheet::TaxSheet(DocumentContext& context, QWidget* parent)
    : SheetFrame(qs(displayName(context.store().currency())), "banknote", ColorSetting::primary,
                 QSize(460, 450), parent),
      m_context(context) {
    setObjectName(QStringLiteral("taxSheet"));
    // The row at the top names the document's currency; the window itself is named for the
    // command that opened it.
    m_title = titleRow();
    // This has to come before setWindowTitle(), or the title row would change to "Tax Setup" along
    // with the window.
    disconnect(this, &QWidget::windowTitleChanged, m_title, &SheetTitle::setTitle);
    setWindowTitle(QStringLiteral("Tax Setup"));
    setContentInset(false);
    QVBoxLayout* layout = contentLayout();

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("taxSheetScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 8, 20, 8);
    column->setSpacing(16);

    auto* systemSection = new TaxFormSection(content);
    auto* systemRow = new QHBoxLayout;
    systemRow->addWidget(new QLabel(QStringLiteral("Tax System"), systemSection));
    systemRow->addStretch(1);
    m_system = new QComboBox(systemSection);
    m_system->setObjectName(QStringLiteral("taxSystemPicker"));
    m_system->setAccessibleName(QStringLiteral("Tax System"));
    // Items are added in the order of the array, so a picker index is also an index into
    // kTaxSelectionChoices. The handler below and showEditor() both rely on that.
    for (const TaxSelectionChoice& choice : kTaxSelectionChoices) {
        m_system->addItem(QString::fromUtf8(choice.title));
    }
    systemRow->addWidget(m_system);
    systemSection->body()->addLayout(systemRow);
    column->addWidget(systemSection);

    // Loaded before the views are built, as the US view's constructor already reads the profile it
    // is given.
    m_model.load(context.store().scenario().taxProfile);
    const int year = static_cast<int>(Day::today(context.clock()).year());
    m_us = new USTaxSettingsView(m_model.usProfile(), year, content);
    m_custom =
        new CustomTaxSettingsView(m_model.customProfile(), context.store().currency(), content);
    // Both editors sit in the same column and at most one is visible; the stretch after them keeps
    // a short one at the top.
    column->addWidget(m_us);
    column->addWidget(m_custom);
    column->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
    // Why Done waits: the reason a field refuses its text, under the form, where it shows
    // wherever the field is scrolled to.
    m_problem = amountProblemLabel(this);
    m_problem->setObjectName(QStringLiteral("taxProblem"));
    m_problem->setWordWrap(true);
    m_problem->setContentsMargins(20, 0, 20, 4);
    layout->addWidget(m_problem);

    m_done = addConfirmButton(QStringLiteral("Done"));
    m_done->setObjectName(QStringLiteral("doneButton"));
    m_cancel = addCancelButton();
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_done, &QPushButton::clicked, this, &TaxSheet::save);
    // activated() fires for a choice made by the user and not for setCurrentIndex(), so
    // showEditor() can set the picker without coming back here.
    connect(m_system, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < kTaxSelectionChoices.size()) {
            select(kTaxSelectionChoices[static_cast<std::size_t>(index)].selection);
        }
    });
    connect(m_us, &USTaxSettingsView::rowsChanged, this, &TaxSheet::contentChanged);
    connect(m_custom, &CustomTaxSettingsView::rowsChanged, this, &TaxSheet::contentChanged);
    // Refreshing the US view emits rowsChanged, which reaches updateDone(), so this comes last,
    // once the Done button and the problem label exist. The rows were first built before the
    // connections above, and this pass is what gets their fields watched.
    loadProfile();
}

void TaxSheet::loadProfile() {
    m_us->refresh();
    m_custom->refresh();
    showEditor();
}

void TaxSheet::select(TaxSelection selection) {
    m_model.select(selection);
    showEditor();
}

void TaxSheet::showEditor() {
    // The selection is read back from the model, so a call to select() from code moves the picker
    // just as a user's choice does.
    const TaxSelection selection = m_model.selection();
    for (std::size_t index = 0; index < kTaxSelectionChoices.size(); ++index) {
        if (kTaxSelectionChoices[index].selection == selection) {
            m_system->setCurrentIndex(static_cast<int>(index));
        }
    }
    // With "Off" neither condition holds and both editors are hidden.
    m_us->setVisible(selection == TaxSelection::us);
    m_custom->setVisible(selection == TaxSelection::custom);
    contentChanged();
}

// The editor shown or its rows changed: the sheet takes the height they need, as far as its
// window allows, and watches the fields now shown.
void TaxSheet::contentChanged() {
    // Fields come first: updating Done may show or hide the problem line, which changes the height
    // the sheet needs. Before the sheet is first shown there is no fitting to do.
    watchFields();
    if (isVisible()) {
        fitToContent();
    }
}

void TaxSheet::watchFields() {
    for (AmountField* field : findChildren<AmountField*>()) {
        // This runs again after every change of rows, over old and new fields alike. The unique
        // connection makes repeats harmless: with three watched fields and one added, only the new
        // one is connected. It works for a member function as the receiver but not for a lambda.
        connect(field, &AmountField::validityChanged, this, &TaxSheet::updateDone,
                Qt::UniqueConnection);
    }
    // Needed even when no field is new, as the field that was refusing its text may have been
    // removed with its row.
    updateDone();
}

void TaxSheet::updateDone() {
    // Only the chosen editor counts: unreadable text in the hidden one does not block Done, and
    // with "Off" there is no editor to check, so Done is enabled. The cast gives the branches a
    // common pointer type.
    QWidget* editor = m_model.selection() == TaxSelection::us       ? static_cast<QWidget*>(m_us)
                      : m_model.selection() == TaxSelection::custom ? m_custom
                                                                    : nullptr;
    const AmountField* refused = editor ? refusingAmountField(*editor) : nullptr;
    m_done->setEnabled(refused == nullptr);
    if (refused) {
        const QString name = refusedFieldName(*refused);
        m_problem->setText(name.isEmpty() ? refused->problemText()
                                          : name + QStringLiteral(": ") + refused->problemText());
    }
    // When no field refuses, the label keeps its last text but is hidden; the text is set anew
    // before it is shown again.
    m_problem->setVisible(refused != nullptr);
}

void TaxSheet::save() {
    // A disabled button sends no clicks, but save() is public and can be called directly.
    if (!m_done->isEnabled()) {
        return;
    }
    TaxSheetModel::SaveOutcome outcome = m_model.prepareSave();
    // Any message means nothing is written, and the sheet stays open behind the alert.
    if (!outcome.messages.empty()) {
        showValidationAlert(outcome.messages);
        return;
    }
    ScenarioStore* store = &m_context.store();
    // The guarded action may run after this function has returned. The QPointer turns null if the
    // sheet is destroyed by then, in which case the profile is still written and only the closing
    // is skipped. The profile is moved into the action, so it does not depend on the sheet's
    // model.
    QPointer<TaxSheet> sheet(this);
    // Behind a PIN the write waits for it; the sheet closes only once it is written, so a
    // cancelled PIN leaves every edit in place.
    m_context.editGuard().performGuarded(taxSetupIsGuarded(*store),
                                         [store, sheet, profile = std::move(outcome.profile)] {
                                             writeTaxProfile(*store, profile);
                                             if (sheet) {
                                                 sheet->accept();
                                             }
                                         });
}

void TaxSheet::showValidationAlert(const std::vector<std::string>& messages) {
    // The pointer clears itself once a closed alert has been deleted, so this releases only one
    // that still exists.
    if (m_alert) {
        m_alert->deleteLater();
    }
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Validation Issues"),
                                QStringLiteral("Validation Issues"), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("validationAlert"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(qs(validationAlertText(messages)));
    widenAlert(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    m_alert = box;
    // open() returns at once, unlike exec(), so save() finishes while the alert is still showing.
    box->open();
}

} // namespace tallyfern::ui
