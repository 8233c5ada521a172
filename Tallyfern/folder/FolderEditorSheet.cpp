#include "Tallyfern/folder/FolderEditorSheet.h"

#include "Model/Store/ScenarioStore.h"
#include "Platform/Defaults.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {

QString qtext(std::string_view value) {
    return QString::fromUtf8(value.data(), static_cast<int>(value.size()));
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

FolderEditorSheet::FolderEditorSheet(FolderPageServices services, FolderEditorState state,
                                     QWidget* parent)
    : QDialog(parent), m_services(std::move(services)), m_state(std::move(state)) {
    setObjectName(QStringLiteral("folderEditor"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(400, 450);
    setWindowTitle(m_state.isEditing() ? QStringLiteral("Folder Settings")
                                       : QStringLiteral("New Folder"));
    auto* layout = new QVBoxLayout(this);
    m_tabs = m_state.availableTabs();
    if (m_state.isEditing()) {
        m_tabBar = new QTabBar(this);
        m_tabBar->setObjectName(QStringLiteral("folderEditorTabs"));
        for (const FolderEditorTab tab : m_tabs) {
            m_tabBar->addTab(qtext(label(tab)));
        }
        layout->addWidget(m_tabBar, 0, Qt::AlignHCenter);
    }
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);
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
        connect(m_tabBar, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    }

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Cancel);
    m_saveButton =
        buttons->addButton(m_state.isEditing() ? QStringLiteral("Save") : QStringLiteral("Create"),
                           QDialogButtonBox::AcceptRole);
    m_saveButton->setObjectName(QStringLiteral("saveFolderButton"));
    m_saveButton->setDefault(true);
    if (m_state.isEditing() && !folderLocked()) {
        QPushButton* remove =
            buttons->addButton(QStringLiteral("Delete Folder"), QDialogButtonBox::DestructiveRole);
        remove->setObjectName(QStringLiteral("deleteFolderButton"));
        connect(remove, &QPushButton::clicked, this, &FolderEditorSheet::confirmDeleteFolder);
    }
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_saveButton, &QPushButton::clicked, this, &FolderEditorSheet::save);
    layout->addWidget(buttons);
    m_saveButton->setEnabled(m_state.canSave());
}

bool FolderEditorSheet::folderLocked() const {
    return m_state.existingFolder() && m_services.isFolderLocked &&
           m_services.isFolderLocked(*m_state.existingFolder());
}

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
    auto* layout = new QFormLayout(form);
    m_name = new QLineEdit(QString::fromStdString(m_state.name), form);
    m_name->setObjectName(QStringLiteral("folderName"));
    m_name->setPlaceholderText(QStringLiteral("Folder Name"));
    layout->addRow(QStringLiteral("Folder Name"), m_name);
    m_symbol = new QComboBox(form);
    m_symbol->setObjectName(QStringLiteral("folderSymbol"));
    for (const SymbolSetting symbol : symbolChoices()) {
        m_symbol->addItem(qtext(code(symbol)), static_cast<int>(symbol));
    }
    layout->addRow(QStringLiteral("Symbol"), m_symbol);
    m_color = new QComboBox(form);
    m_color->setObjectName(QStringLiteral("folderColor"));
    for (const ColorSetting color : allColorSettings()) {
        m_color->addItem(qtext(code(color)), static_cast<int>(color));
    }
    layout->addRow(QStringLiteral("Color"), m_color);
    m_notes = new QPlainTextEdit(QString::fromStdString(m_state.notes), form);
    m_notes->setObjectName(QStringLiteral("folderNotes"));
    m_notes->setPlaceholderText(QStringLiteral("Notes"));
    m_notes->setFixedHeight(m_notes->fontMetrics().height() * 5);
    layout->addRow(QStringLiteral("Notes"), m_notes);
    syncLooks();

    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_state.name = text.toStdString();
        m_state.applyTemplateDefaults();
        syncLooks();
        m_saveButton->setEnabled(m_state.canSave());
    });
    connect(m_symbol, &QComboBox::activated, this, [this](int index) {
        m_state.symbol = static_cast<SymbolSetting>(m_symbol->itemData(index).toInt());
    });
    connect(m_color, &QComboBox::activated, this, [this](int index) {
        m_state.color = static_cast<ColorSetting>(m_color->itemData(index).toInt());
    });
    connect(m_notes, &QPlainTextEdit::textChanged, this,
            [this] { m_state.notes = m_notes->toPlainText().toStdString(); });
    return form;
}

void FolderEditorSheet::syncLooks() {
    m_symbol->setCurrentIndex(m_symbol->findData(static_cast<int>(m_state.symbol)));
    m_color->setCurrentIndex(m_color->findData(static_cast<int>(m_state.color)));
}

QWidget* FolderEditorSheet::buildColumnsForm() {
    auto* form = new QWidget(m_pages);
    auto* layout = new QFormLayout(form);
    const auto& columns = m_state.columns()->columns;
    for (const FolderColumn column : m_state.columnRows()) {
        auto* row = new QWidget(form);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(0);
        auto* group = new QButtonGroup(row);
        for (const ColumnEmphasis emphasis : m_state.emphasisOptions(column)) {
            auto* button = new QPushButton(qtext(label(emphasis)), row);
            button->setCheckable(true);
            button->setChecked(m_state.emphasis(column) == emphasis);
            button->setObjectName(QStringLiteral("column.") + qtext(code(column)) +
                                  QStringLiteral(".") + qtext(code(emphasis)));
            group->addButton(button);
            rowLayout->addWidget(button);
            connect(button, &QPushButton::clicked, this, [this, column, emphasis] {
                m_state.setEmphasis(emphasis, column, *m_services.defaults);
            });
        }
        layout->addRow(qtext(title(column, columns)), row);
    }
    return form;
}

QWidget* FolderEditorSheet::buildTaxForm() {
    m_taxForm = new QWidget(m_pages);
    m_taxLayout = new QVBoxLayout(m_taxForm);
    rebuildTaxForm();
    return m_taxForm;
}

void FolderEditorSheet::rebuildTaxForm() {
    while (QLayoutItem* item = m_taxLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->deleteLater();
        }
        delete item;
    }
    const ScenarioStore& store = *m_services.store;
    if (!store.scenario().taxProfile) {
        m_taxLayout->addWidget(plainLabel(
            QStringLiteral("Set up taxes in Tax Settings to choose how each account's income "
                           "is taxed."),
            m_taxForm));
        m_taxLayout->addStretch(1);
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
    m_taxLayout->addStretch(1);
}

void FolderEditorSheet::confirmBulkTaxStatus(AccountTaxStatus status) {
    if (folderLocked()) {
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Change tax status?"),
                                QStringLiteral("Change tax status?"), QMessageBox::Cancel, this);
    box->setObjectName(QStringLiteral("bulkTaxConfirmation"));
    box->setInformativeText(
        QString::fromStdString(m_state.bulkTaxMessage(status, *m_services.store)));
    box->setTextFormat(Qt::PlainText);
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
        m_state.deleteFolder(*m_services.store);
        accept();
    });
    // Return keeps the folder: the safe answer is the default.
    box->setDefaultButton(QMessageBox::Cancel);
    box->setEscapeButton(QMessageBox::Cancel);
    box->open();
}

} // namespace tallyfern::ui
