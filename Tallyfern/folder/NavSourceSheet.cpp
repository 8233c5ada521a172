#include "Tallyfern/folder/NavSourceSheet.h"

#include "Model/Store/ScenarioStore.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

NavSourceSheet::NavSourceSheet(const FolderPageServices& services, const Item& item,
                               QWidget* parent)
    : QDialog(parent), m_services(services), m_itemId(item.itemId),
      m_state(NavSourceState::forItem(item)) {
    setObjectName(QStringLiteral("navSourceSheet"));
    setWindowTitle(QStringLiteral("Net Asset Value"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(380);
    auto* layout = new QVBoxLayout(this);
    auto* title =
        new QLabel(QStringLiteral("Net Asset Value of ") + QString::fromStdString(item.name), this);
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    auto* note = new QLabel(
        QStringLiteral("The NAV is compared with the market price to show a premium or discount."),
        this);
    note->setWordWrap(true);
    note->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(note);

    auto* form = new QFormLayout;
    m_symbolMode = new QRadioButton(QStringLiteral("Look up a symbol"), this);
    m_symbolMode->setObjectName(QStringLiteral("navSymbolMode"));
    m_manualMode = new QRadioButton(QStringLiteral("Enter a value"), this);
    m_manualMode->setObjectName(QStringLiteral("navManualMode"));
    m_symbol = new QLineEdit(QString::fromStdString(m_state.symbolText), this);
    m_symbol->setObjectName(QStringLiteral("navSymbol"));
    m_symbol->setPlaceholderText(QStringLiteral("Symbol"));
    m_value = new QLineEdit(QString::fromStdString(m_state.valueText), this);
    m_value->setObjectName(QStringLiteral("navValue"));
    m_value->setPlaceholderText(QStringLiteral("0.00"));
    form->addRow(m_symbolMode, m_symbol);
    form->addRow(m_manualMode, m_value);
    layout->addLayout(form);
    (m_state.mode == NavSourceState::Mode::symbol ? m_symbolMode : m_manualMode)->setChecked(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    if (!m_services.locked({m_itemId})) {
        m_save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
        m_save->setObjectName(QStringLiteral("saveButton"));
        m_save->setDefault(true);
        connect(m_save, &QPushButton::clicked, this, &NavSourceSheet::save);
    }
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_symbolMode, &QRadioButton::toggled, this, &NavSourceSheet::sync);
    connect(m_symbol, &QLineEdit::textChanged, this, &NavSourceSheet::sync);
    connect(m_value, &QLineEdit::textChanged, this, &NavSourceSheet::sync);
    sync();
}

void NavSourceSheet::sync() {
    m_state.mode =
        m_symbolMode->isChecked() ? NavSourceState::Mode::symbol : NavSourceState::Mode::manual;
    m_state.symbolText = m_symbol->text().toStdString();
    m_state.valueText = m_value->text().toStdString();
    m_symbol->setEnabled(m_state.mode == NavSourceState::Mode::symbol);
    m_value->setEnabled(m_state.mode == NavSourceState::Mode::manual);
    if (m_save) {
        m_save->setEnabled(m_state.canSave());
    }
}

void NavSourceSheet::save() {
    // The lock may have closed while the sheet was open.
    if (!m_state.canSave() || m_services.locked({m_itemId})) {
        return;
    }
    if (const auto item = m_services.store->item(m_itemId)) {
        m_services.store->updateItem(m_state.applied(*item));
    }
    accept();
}

} // namespace tallyfern::ui
