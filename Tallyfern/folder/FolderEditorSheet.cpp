/*
 * Builds the sheet that creates a folder or edits an existing one, with m_state holding the values
 * and the rules. The settings fields write each edit into m_state, and save() hands the result to
 * the store; column emphasis and bulk tax changes do not wait for save() but go through as soon as
 * they are chosen or confirmed. Only editing shows a tab bar. Once built, the tax page is refilled
 * when the store reports a change, and the destructor ends that subscription. Deleting the folder
 * and changing tax status need a confirmation and are refused while the folder is locked.
 */
#include "Tallyfern/folder/FolderEditorSheet.h"

#include "Model/Store/ScenarioStore.h"
#include "Platform/Defaults.h"
#include "Tallyfern/components/ColorPicker.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/components/SymbolPicker.h"
#include "Tallyfern/components/TaxStatusInfo.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {
namespace {

QString qtext(std::string_view value) {
    return QString::fromUtf8(value.data(), static_cast<int>(value.size()));
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Without this QLabel guesses the format, and text that looks like markup would be rendered
    // instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The base class is built before the members, so the title is read from state before it is moved
// into m_state. The body below must use m_state, as state no longer holds the values.
FolderEditorSheet::FolderEditorSheet(FolderPageServices services, FolderEditorState state,
                                     QWidget* parent)
    : SheetFrame(state.isEditing() ? QStringLiteral("Folder Settings")
                                   : QStringLiteral("New Folder"),
                 "folder", ColorSetting::blue, QSize(400, 450), parent),
      m_services(std::move(services)), m_state(std::move(state)) {
    setObjectName(QStringLiteral("folderEditor"));
    // Segments and pages are both added in the order of m_tabs, so one index means the same tab in
    // all three. The connection below and selectTab depend on that.
    m_tabs = m_state.availableTabs();
    if (m_state.isEditing()) {
        m_tabBar = new SegmentedControl(this);
        m_tabBar->setObjectName(QStringLiteral("folderEditorTabs"));
        for (const FolderEditorTab tab : m_tabs) {
            m_tabBar->addSegment(qtext(label(tab)));
        }
        contentLayout()->addWidget(m_tabBar, 0, Qt::AlignHCenter);
    }
    m_pages = new QStackedWidget(this);
    contentLayout()->addWidget(m_pages, 1);
    for (const FolderEditorTab tab : m_tabs) {
        switch (tab) {
        case FolderEditorTab::settings:
            m_pages->addWidget(buildSettingsForm());
            break;
        case FolderEditorTab::columns:
            m_pages->addWidget(buildColumnsForm());
            break;
        case FolderEditorTab::taxStatus:
            m_pages->addWidget(buildTaxForm());
            break;
        }
    }
    if (m_tabBar) {
        connect(m_tabBar, &SegmentedControl::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    }

    m_saveButton =
        addConfirmButton(m_state.isEditing() ? QStringLiteral("Save") : QStringLiteral("Create"));
    m_saveButton->setObjectName(QStringLiteral("saveFolderButton"));
    addCancelButton();
    // The lock leaves the button out here, and confirmDeleteFolder asks again, because the lock is
    // looked up anew at each call.
    if (m_state.isEditing() && !folderLocked()) {
        QPushButton* remove = addDestructiveButton(QStringLiteral("Delete Folder"));
        remove->setObjectName(QStringLiteral("deleteFolderButton"));
        connect(remove, &QPushButton::clicked, this, &FolderEditorSheet::confirmDeleteFolder);
    }
    connect(m_saveButton, &QPushButton::clicked, this, &FolderEditorSheet::save);
    m_saveButton->setEnabled(m_state.canSave());
}

// False for a new folder and when no lock callback was supplied. The answer is not stored, so each
// call asks for the current lock.
bool FolderEditorSheet::folderLocked() const {
    return m_state.existingFolder() && m_services.isFolderLocked &&
           m_services.isFolderLocked(*m_state.existingFolder());
}

// Moves the stack directly too, since a sheet without a tab bar has no signal to do it. A tab that
// is not offered changes nothing.
void FolderEditorSheet::selectTab(FolderEditorTab tab) {
    for (int index = 0; index < static_cast<int>(m_tabs.size()); ++index) {
        if (m_tabs[static_cast<std::size_t>(index)] == tab) {
            if (m_tabBar) {
                m_tabBar->setCurrentIndex(index);
            }
            m_pages->setCurrentIndex(index);
        }
    }
}

QWidget* FolderEditorSheet::buildSettingsForm() {
    auto* form = new QWidget(m_pages);
    auto* page = new QVBoxLayout(form);
    page->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QFormLayout;
    page->addLayout(layout);
    page->addStretch(1);
    m_name = new QLineEdit(QString::fromStdString(m_state.name), form);
    m_name->setObjectName(QStringLiteral("folderName"));
    m_name->setPlaceholderText(QStringLiteral("Folder Name"));
    layout->addRow(QStringLiteral("Folder Name"), m_name);
    m_symbol = new SymbolPickerField(m_state.symbol, qColorOf(m_state.color), nullptr, form);
    m_symbol->setObjectName(QStringLiteral("folderSymbol"));
    layout->addRow(m_symbol);
    m_color = new ColorPickerField(m_state.color, true, form);
    m_color->setObjectName(QStringLiteral("folderColor"));
    layout->addRow(m_color);
    m_notes = new QPlainTextEdit(QString::fromStdString(m_state.notes), form);
    m_notes->setObjectName(QStringLiteral("folderNotes"));
    m_notes->setPlaceholderText(QStringLiteral("Notes"));
    layout->addRow(QStringLiteral("Notes"), m_notes);
    // Both calls run before the signals are connected, so filling the fields does not come back as
    // an edit.
    fitNotes();
    syncLooks();

    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_state.name = text.toStdString();
        // A name can bring template defaults with it, so the symbol and colour pickers are
        // refreshed from m_state, and the save button is checked after the defaults are in.
        m_state.applyTemplateDefaults();
        syncLooks();
        m_saveButton->setEnabled(m_state.canSave());
    });
    connect(m_symbol, &SymbolPickerField::symbolChosen, this,
            [this](SymbolSetting symbol) { m_state.symbol = symbol; });
    connect(m_color, &ColorPickerField::colorChosen, this, [this](ColorSetting color) {
        m_state.color = color;
        syncLooks();
    });
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        m_state.notes = m_notes->toPlainText().toStdString();
        fitNotes();
    });
    return form;
}

// The notes grow with their lines, from three to six; longer notes scroll.
void FolderEditorSheet::fitNotes() {
    const int lines = m_notes->document()->lineCount();
    // One line still gets room for 3, four lines get 4 and ten get 6.
    const int shown = std::clamp(lines, 3, 6);
    const QMargins margins = m_notes->contentsMargins();
    // The fixed height covers the widget's frame and margins as well as the text, so these are
    // added; without them the last line would be cut.
    m_notes->setFixedHeight(shown * m_notes->fontMetrics().lineSpacing() +
                            2 * static_cast<int>(m_notes->document()->documentMargin()) +
                            margins.top() + margins.bottom() + 2 * m_notes->frameWidth());
}

// The symbol is drawn in the chosen colour, so both follow a template's defaults and a new colour.
void FolderEditorSheet::syncLooks() {
    m_symbol->setSelection(m_state.symbol);
    m_symbol->setTint(qColorOf(m_state.color));
    m_color->setSelection(m_state.color);
}

QWidget* FolderEditorSheet::buildColumnsForm() {
    auto* form = new QWidget(m_pages);
    auto* layout = new QFormLayout(form);
    const auto& columns = m_state.columns()->columns;
    for (const FolderColumn column : m_state.columnRows()) {
        auto* row = new SegmentedControl(form);
        const auto options = m_state.emphasisOptions(column);
        for (const ColumnEmphasis emphasis : options) {
            row->addSegment(qtext(label(emphasis)))
                ->setObjectName(QStringLiteral("column.") + qtext(code(column)) +
                                QStringLiteral(".") + qtext(code(emphasis)));
            if (m_state.emphasis(column) == emphasis) {
                row->setCurrentIndex(row->count() - 1);
            }
        }
        // Column and options are captured by value, because the handler outlives this loop; the
        // index it gets is a position in that same list.
        connect(row, &SegmentedControl::activated, this, [this, column, options](int index) {
            m_state.setEmphasis(options[static_cast<std::size_t>(index)], column,
                                *m_services.defaults);
        });
        layout->addRow(qtext(title(column, columns)), row);
    }
    return form;
}

QWidget* FolderEditorSheet::buildTaxForm() {
    auto* form = new QWidget(m_pages);
    auto* layout = new QVBoxLayout(form);
    m_taxInfo = new TaxStatusInfo(*m_services.store, form);
    m_taxInfo->setObjectName(QStringLiteral("taxStatusInfo"));
    layout->addWidget(m_taxInfo);
    // m_taxInfo stays for the life of the page, while everything in m_taxForm is thrown away and
    // refilled by rebuildTaxForm, which therefore needs both to exist first.
    m_taxForm = new QWidget(form);
    m_taxLayout = new QVBoxLayout(m_taxForm);
    m_taxLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_taxForm);
    layout->addStretch(1);
    rebuildTaxForm();
    // The hint and the summary follow the store while the sheet is open (a profile set up,
    // an item's status changed).
    m_storeObserver = m_services.store->addObserver([this](const StoreFields&) {
        // Queued, so the rebuild runs from the event loop after the store has finished notifying,
        // not in the middle of the change. Qt drops the pending call if the sheet is destroyed
        // first.
        QMetaObject::invokeMethod(this, &FolderEditorSheet::rebuildTaxForm, Qt::QueuedConnection);
    });
    return form;
}

void FolderEditorSheet::rebuildTaxForm() {
    // takeAt hands over the layout item but not its widget, so each is freed separately.
    // deleteLater leaves the widget alive until control is back in the event loop, so a handler
    // still running on it does not lose its object.
    while (QLayoutItem* item = m_taxLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->deleteLater();
        }
        delete item;
    }
    const ScenarioStore& store = *m_services.store;
    // Refreshed before the early return, so the hint is up to date with or without a profile.
    m_taxInfo->refresh();
    // Without a tax profile the hint stands alone.
    if (!store.scenario().taxProfile) {
        return;
    }
    const TaxStatusSummary summary = m_state.taxStatusSummary(store);
    auto* current = new QGroupBox(QStringLiteral("Current Status"), m_taxForm);
    auto* currentLayout = new QFormLayout(current);
    auto* statusLabel = plainLabel(QString::fromStdString(summary.label), current);
    statusLabel->setObjectName(QStringLiteral("taxStatusSummary"));
    currentLayout->addRow(QStringLiteral("Status"), statusLabel);
    if (summary.mixed) {
        for (const auto& [status, count] : summary.counts) {
            currentLayout->addRow(
                qtext(displayName(status)),
                plainLabel(QString::fromStdString(itemCountText(count)), current));
        }
    }
    currentLayout->addRow(
        plainLabel(QString::fromStdString(m_state.taxStatusFooter(store)), current));
    m_taxLayout->addWidget(current);

    auto* change = new QGroupBox(QStringLiteral("Change All To"), m_taxForm);
    auto* changeLayout = new QVBoxLayout(change);
    if (folderLocked()) {
        // Changing every item's status is an edit of the items, so the lock covers it.
        changeLayout->addWidget(plainLabel(
            QStringLiteral("Unlock editing to change the tax status of this folder's items."),
            change));
    } else {
        for (const AccountTaxStatus status : m_state.offeredTaxStatuses(store)) {
            auto* button = new QPushButton(change);
            // The object name is made from the displayed name, so rewording a status also changes
            // the name by which its button is found.
            button->setObjectName(QStringLiteral("taxStatus.") + qtext(displayName(status)));
            button->setText(qtext(displayName(status)) + QStringLiteral("\n") +
                            qtext(explanation(status)) + QStringLiteral("\n") +
                            qtext(examples(status)));
            button->setFlat(true);
            button->setStyleSheet(QStringLiteral("text-align: left; padding: 6px;"));
            connect(button, &QPushButton::clicked, this,
                    [this, status] { confirmBulkTaxStatus(status); });
            changeLayout->addWidget(button);
        }
    }
    m_taxLayout->addWidget(change);
}

FolderEditorSheet::~FolderEditorSheet() {
    // The observer captures this, so it must be gone before the sheet is, and the store has to
    // outlive the sheet. It is set only when a tax page was built.
    if (m_storeObserver) {
        m_services.store->removeObserver(*m_storeObserver);
    }
}

void FolderEditorSheet::confirmBulkTaxStatus(AccountTaxStatus status) {
    // Asked again because the buttons may have been built before the folder was locked.
    if (folderLocked()) {
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Change tax status?"),
                                QStringLiteral("Change tax status?"), QMessageBox::Cancel, this);
    box->setObjectName(QStringLiteral("bulkTaxConfirmation"));
    box->setInformativeText(
        QString::fromStdString(m_state.bulkTaxMessage(status, *m_services.store)));
    box->setTextFormat(Qt::PlainText);
    // open() returns at once, so the box lives on the heap and deletes itself when closed. The
    // change happens only in the apply button's handler, and Cancel leaves the items untouched.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* apply =
        box->addButton(QString::fromStdString(bulkTaxButtonTitle(status)), QMessageBox::AcceptRole);
    apply->setObjectName(QStringLiteral("applyTaxStatus"));
    connect(apply, &QPushButton::clicked, this, [this, status] {
        m_state.applyBulkTaxStatus(status, *m_services.store);
        rebuildTaxForm();
    });
    box->open();
}

void FolderEditorSheet::save() {
    if (!m_state.canSave()) {
        return;
    }
    const std::string id = m_state.save(*m_services.store, *m_services.defaults);
    // Relies on isEditing() still being false after a new folder is saved. The id goes out before
    // accept(), so a directly connected listener has it before the sheet closes.
    if (!m_state.isEditing()) {
        emit folderCreated(id);
    }
    accept();
}

void FolderEditorSheet::confirmDeleteFolder() {
    if (folderLocked()) {
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Delete this folder?"),
                                QStringLiteral("Delete this folder?"), QMessageBox::Cancel, this);
    box->setObjectName(QStringLiteral("deleteFolderConfirmation"));
    box->setInformativeText(QString::fromStdString(m_state.deleteMessage(*m_services.store)));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* remove = box->addButton(QStringLiteral("Delete Folder and All Contents"),
                                         QMessageBox::DestructiveRole);
    connect(remove, &QPushButton::clicked, this, [this] {
        // Ends the sheet without save(), so edits still in the settings form are dropped along
        // with the folder.
        m_state.deleteFolder(*m_services.store);
        accept();
    });
    // Return keeps the folder: the safe answer is the default.
    box->setDefaultButton(QMessageBox::Cancel);
    // Escape and closing the box both count as Cancel.
    box->setEscapeButton(QMessageBox::Cancel);
    box->open();
}

} // namespace tallyfern::ui
