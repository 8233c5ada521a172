#include "Tallyfern/item/PaymentEditorSheet.h"

#include "Tallyfern/components/SheetTitle.h"

#include "Model/Records/IDGenerator.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/item/DetailStyle.h"
#include "Tallyfern/item/logic/ItemDetailModel.h"
#include "Tallyfern/item/logic/PaymentCards.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <variant>

namespace tallyfern::ui {

namespace {

std::vector<PaymentOccurs> offeredRules(bool dividendForm) {
    using O = PaymentOccurs;
    if (dividendForm)
        return {O::monthlyFirstWeekday(),        O::monthlyMidMonth(),
                O::monthlyLastWeekday(),         O::quarterlyOnFirstWeekday(),
                O::quarterlyMidMonth(),          O::quarterlyOnLastWeekday(),
                O::quarterlyJanOnFirstWeekday(), O::quarterlyJanMidMonth(),
                O::quarterlyJanOnLastWeekday(),  O::quarterlyFebOnFirstWeekday(),
                O::quarterlyFebMidMonth(),       O::quarterlyFebOnLastWeekday()};
    return {O::weekly(),
            O::monthlyFirstWeekday(),
            O::monthlyMidMonth(),
            O::monthlyLastWeekday(),
            O::quarterlyOnFirstWeekday(),
            O::quarterlyMidMonth(),
            O::quarterlyOnLastWeekday(),
            O::yearlyFirstWeekday(),
            O::yearlyMidYear(),
            O::yearlyLastWeekday()};
}

QString basisTitle(PaymentBasis basis) {
    switch (basis) {
    case PaymentBasis::fixed:
        return QStringLiteral("Each time");
    case PaymentBasis::yearlyFixed:
        return QStringLiteral("Per year");
    case PaymentBasis::units:
        return QStringLiteral("Quantity × Price");
    case PaymentBasis::yearlyShares:
        return QStringLiteral("Per Year");
    case PaymentBasis::shares:
        return QStringLiteral("Per Dividend");
    case PaymentBasis::period:
        break;
    }
    return QString();
}

const char* const kUnitLabels[] = {"units",   "items",   "meals",    "drinks",  "rides",
                                   "trips",   "visits",  "sessions", "hours",   "days",
                                   "uses",    "tickets", "classes",  "lessons", "appointments",
                                   "gallons", "liters"};

} // namespace

PaymentEditorSheet::PaymentEditorSheet(const Item& item, std::optional<Payment> existingPayment,
                                       std::optional<std::size_t> existingIndex,
                                       PaymentPurpose purpose, bool cashFlowMode,
                                       ItemDetailServices& services, QWidget* parent)
    : QDialog(parent), m_itemId(item.itemId),
      m_model(PaymentEditorModel::make(item, std::move(existingPayment), existingIndex, purpose,
                                       cashFlowMode, Day::today(services.clock))),
      m_services(services) {
    setObjectName(QStringLiteral("paymentEditorSheet"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(400);
    setWindowTitle(QString::fromStdString(m_model.title()));
    build();
    addSheetTitle(*this, "calendar", ColorSetting::blue);
    refreshState();
}

void PaymentEditorSheet::openForNew(const Item& item, PaymentPurpose purpose, bool cashFlowMode,
                                    ItemDetailServices& services, QWidget* fallback) {
    if (!services.gate().offersStrict(item))
        return;
    auto* sheet =
        new PaymentEditorSheet(item, std::nullopt, std::nullopt, purpose, cashFlowMode, services,
                               services.window ? services.window.data() : fallback);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void PaymentEditorSheet::openForStored(const std::string& itemId, std::size_t index,
                                       bool cashFlowMode, ItemDetailServices& services,
                                       QWidget* fallback) {
    const auto stored = services.store.item(itemId);
    if (!stored || !services.gate().offersStrict(*stored) || index >= stored->payments.size())
        return;
    const Payment& payment = stored->payments[index];
    auto* sheet =
        new PaymentEditorSheet(*stored, payment, index, payment.purpose(), cashFlowMode, services,
                               services.window ? services.window.data() : fallback);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void PaymentEditorSheet::build() {
    auto* layout = new QVBoxLayout(this);
    const bool dividendForm = m_model.form() == PaymentEditorForm::dividend;
    if (m_model.form() != PaymentEditorForm::empty) {
        if (dividendForm || m_model.showsBasisPicker()) {
            auto* row = new QHBoxLayout;
            m_basis = new QButtonGroup(this);
            m_basis->setExclusive(true);
            for (const PaymentBasis basis : m_model.basisSegments()) {
                auto* segment = new QPushButton(basisTitle(basis), this);
                segment->setCheckable(true);
                segment->setChecked(basis == m_model.basis);
                segment->setObjectName(QStringLiteral("basis%1").arg(static_cast<int>(basis)));
                m_basis->addButton(segment, static_cast<int>(basis));
                row->addWidget(segment);
            }
            connect(m_basis, &QButtonGroup::idClicked, this, [this](int id) {
                m_model.basis = static_cast<PaymentBasis>(id);
                refreshState();
            });
            layout->addLayout(row);
        }
        auto* form = new QFormLayout;
        m_form = form;
        m_amountTitle = plainLabel(QString(), this);
        m_amount = new QLineEdit(this);
        m_amount->setObjectName(QStringLiteral("amountField"));
        m_amount->setPlaceholderText(QStringLiteral("0.00"));
        if (m_model.amount > Decimal(0))
            m_amount->setText(QString::fromStdString(m_model.amount.toString()));
        connect(m_amount, &QLineEdit::textChanged, this, &PaymentEditorSheet::readAmount);
        form->addRow(m_amountTitle, m_amount);

        m_unitsRow = new QWidget(this);
        auto* units = new QHBoxLayout(m_unitsRow);
        units->setContentsMargins(0, 0, 0, 0);
        m_unitsCount = new QSpinBox(m_unitsRow);
        m_unitsCount->setRange(1, 99);
        m_unitsCount->setValue(m_model.unitsCount);
        m_unitsLabel = new QComboBox(m_unitsRow);
        for (const char* label : kUnitLabels)
            m_unitsLabel->addItem(QString::fromUtf8(label));
        if (m_unitsLabel->findText(QString::fromStdString(m_model.unitsLabel)) < 0)
            m_unitsLabel->addItem(QString::fromStdString(m_model.unitsLabel));
        m_unitsLabel->setCurrentText(QString::fromStdString(m_model.unitsLabel));
        m_unitsPeriod = new QComboBox(m_unitsRow);
        for (const char* period : {"week", "month", "quarter", "year"})
            m_unitsPeriod->addItem(QString::fromUtf8(period));
        m_unitsPeriod->setCurrentIndex(static_cast<int>(m_model.unitsPeriod));
        units->addWidget(m_unitsCount);
        units->addWidget(m_unitsLabel);
        units->addWidget(secondaryLabel(QStringLiteral("per"), m_unitsRow));
        units->addWidget(m_unitsPeriod);
        connect(m_unitsCount, &QSpinBox::valueChanged, this, [this](int value) {
            m_model.unitsCount = value;
            refreshState();
        });
        connect(m_unitsLabel, &QComboBox::currentTextChanged, this, [this](const QString& text) {
            m_model.unitsLabel = text.toStdString();
            refreshState();
        });
        connect(m_unitsPeriod, &QComboBox::currentIndexChanged, this, [this](int index) {
            m_model.unitsPeriod = static_cast<UnitsPeriod>(index);
            refreshState();
        });
        form->addRow(QStringLiteral("Quantity"), m_unitsRow);

        m_occursRow = new QWidget(this);
        auto* occursLayout = new QHBoxLayout(m_occursRow);
        occursLayout->setContentsMargins(0, 0, 0, 0);
        m_occurs = new QComboBox(m_occursRow);
        m_occurs->setObjectName(QStringLiteral("occursField"));
        const auto rules = offeredRules(dividendForm);
        for (const auto& rule : rules)
            m_occurs->addItem(QString::fromStdString(occursLabel(rule)),
                              QString::fromStdString(rule.stringValue()));
        int current = m_occurs->findData(QString::fromStdString(m_model.occurs.stringValue()));
        if (current < 0) {
            m_occurs->addItem(QString::fromStdString(occursLabel(m_model.occurs)),
                              QString::fromStdString(m_model.occurs.stringValue()));
            current = m_occurs->count() - 1;
        }
        m_occurs->setCurrentIndex(current);
        connect(m_occurs, &QComboBox::currentIndexChanged, this, [this](int index) {
            const auto code = m_occurs->itemData(index).toString().toStdString();
            m_model.occurs = PaymentOccurs::fromCode(code);
            refreshState();
        });
        occursLayout->addWidget(m_occurs);
        form->addRow(dividendForm ? QStringLiteral("Frequency")
                                  : QStringLiteral("When is it paid?"),
                     m_occursRow);
        layout->addLayout(form);
        m_help = caption(QString(), this);
        m_preview = caption(QString(), this);
        m_preview->setObjectName(QStringLiteral("previewText"));
        layout->addWidget(m_help);
        layout->addWidget(m_preview);
    }
    layout->addStretch(1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Cancel);
    m_confirm = buttons->addButton(QString::fromStdString(m_model.confirmTitle()),
                                   QDialogButtonBox::AcceptRole);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &PaymentEditorSheet::save);
    layout->addWidget(buttons);
}

void PaymentEditorSheet::readAmount() {
    const QString text = m_amount->text().trimmed();
    if (text.isEmpty()) {
        m_model.amount = Decimal(0);
        m_amount->setStyleSheet(QString());
    } else if (const auto parsed = parseTypedAmount(text.toStdString())) {
        m_model.amount = *parsed;
        m_amount->setStyleSheet(QString());
    } else {
        m_amount->setStyleSheet(QStringLiteral("color: red;"));
    }
    refreshState();
}

void PaymentEditorSheet::refreshState() {
    if (m_confirm)
        m_confirm->setEnabled(m_model.canConfirm());
    if (!m_amount)
        return;
    const bool units = m_model.basis == PaymentBasis::units;
    m_amountTitle->setText(units ? QStringLiteral("Price each")
                                 : QString::fromStdString(m_model.amountTitle()));
    // Hiding the whole row hides its title too.
    m_form->setRowVisible(m_unitsRow, units);
    m_form->setRowVisible(m_occursRow, !units);
    const auto help = m_model.helpText();
    m_help->setText(help ? QString::fromStdString(*help) : QString());
    m_help->setVisible(help.has_value());
    const auto preview = m_model.form() == PaymentEditorForm::cashFlow
                             ? m_model.previewText(m_services.formatter)
                             : std::nullopt;
    m_preview->setText(preview ? QString::fromStdString(*preview) : QString());
    m_preview->setVisible(preview.has_value());
}

void PaymentEditorSheet::save() {
    if (!m_model.canConfirm())
        return;
    auto result = m_model.save(IDGenerator::newID());
    if (auto* reason = std::get_if<std::string>(&result)) {
        showError(this, *reason);
        return;
    }
    const Payment& payment = std::get<Payment>(result);
    if (m_model.existingIndex)
        m_services.store.updatePayment(payment, m_itemId);
    else
        m_services.store.insertPayment(payment, m_itemId);
    accept();
}

} // namespace tallyfern::ui
