/*
 * Shows a PaymentEditorModel as a form and sends each edit back to it: the model holds the draft,
 * the widgets only display it. build() makes the widgets once, and the edit handlers end in
 * refreshState(), which sets what is visible and whether the confirm button is enabled. The plain
 * amount field and the price in the units sentence both stand for m_model.amount; takeAmount()
 * carries good amounts between them and takeRefusedText() carries refused text. Nothing reaches
 * the store until save() gets a finished payment from the model and writes it under the item's id.
 */
#include "Tallyfern/item/PaymentEditorSheet.h"

#include "Model/Records/IDGenerator.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/OccursField.h"
#include "Tallyfern/components/PaymentUnitsSentenceField.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/item/DetailStyle.h"
#include "Tallyfern/item/logic/ItemDetailModel.h"
#include "Tallyfern/item/logic/PaymentCards.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <variant>
#include <vector>

namespace tallyfern::ui {

namespace {

// PaymentBasis::period has no title and gets the empty string, so it would appear as a blank
// segment if the model listed it.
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

} // namespace

// The frame starts with an empty title because the base is built before the model that supplies
// it. m_model is also initialised before m_services, so the clock is read from the parameter and
// not from the member. build() has to come before refreshState(), which works on the widgets it
// makes.
PaymentEditorSheet::PaymentEditorSheet(const Item& item, std::optional<Payment> existingPayment,
                                       std::optional<std::size_t> existingIndex,
                                       PaymentPurpose purpose, bool cashFlowMode,
                                       ItemDetailServices& services, QWidget* parent)
    : SheetFrame(QString(), "calendar", ColorSetting::blue, QSize(400, 400), parent),
      m_itemId(item.itemId),
      m_model(PaymentEditorModel::make(item, std::move(existingPayment), existingIndex, purpose,
                                       cashFlowMode, Day::today(services.clock))),
      m_services(services), m_currency(item.currency) {
    setObjectName(QStringLiteral("paymentEditorSheet"));
    setWindowTitle(QString::fromStdString(m_model.title()));
    build();
    refreshState();
}

// Does nothing when the gate refuses the item. Passing neither payment nor index is what later
// makes save() insert instead of update.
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

// Looks the item up again, so the gate and the index are checked against what is stored now. With
// three payments, indexes 0 to 2 open a sheet and 3 returns without one, as does an item that is
// gone.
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

// For the empty form only the buttons are made. m_amount and the other form widgets then stay
// null, which amountReads() and refreshState() test for.
void PaymentEditorSheet::build() {
    QVBoxLayout* layout = contentLayout();
    const bool dividendForm = m_model.form() == PaymentEditorForm::dividend;
    if (m_model.form() != PaymentEditorForm::empty) {
        if (dividendForm || m_model.showsBasisPicker()) {
            m_basis = new SegmentedControl(this);
            m_basis->setObjectName(QStringLiteral("basisPicker"));
            // The handler below keeps its own copy of this list, because a segment's index is its
            // position here; segments must be added in the same order.
            const std::vector<PaymentBasis> bases = m_model.basisSegments();
            for (const PaymentBasis basis : bases) {
                m_basis->addSegment(basisTitle(basis))
                    ->setObjectName(QStringLiteral("basis%1").arg(static_cast<int>(basis)));
                // The segment just added is the last one: if the model's basis comes third,
                // count() is 3 and index 2 is selected.
                if (basis == m_model.basis)
                    m_basis->setCurrentIndex(m_basis->count() - 1);
            }
            connect(m_basis, &SegmentedControl::activated, this, [this, bases](int index) {
                // Must be read before the basis changes, since amountInUse() goes by m_model.basis
                // and would otherwise already return the field switched to.
                const AmountField* before = amountInUse();
                m_model.basis = bases[static_cast<std::size_t>(index)];
                takeRefusedText(*before);
                refreshState();
            });
            layout->addWidget(m_basis);
        }
        auto* form = new QFormLayout;
        m_form = form;
        m_amountTitle = plainLabel(QString(), this);
        m_amount = new AmountField(this);
        m_amount->setObjectName(QStringLiteral("amountField"));
        m_amount->setAllowsNegative(false);
        m_amount->setEmptyAmount(EmptyAmount::zero);
        m_amount->setMoneyDisplay(m_currency);
        // A zero amount is passed on as no amount, so a payment without one does not open showing
        // 0, while 12.50 is shown as it is. Both amount fields start from this value.
        const auto shownAmount =
            m_model.amount > Decimal(0) ? std::optional(m_model.amount) : std::nullopt;
        m_amount->setAmount(shownAmount);
        connect(m_amount, &AmountField::amountEdited, this,
                [this](const std::optional<Decimal>& amount) { takeAmount(amount, m_amount); });
        // The confirm button and the problem line depend on whether the text can be read, so a
        // change of validity needs a refresh just as a new amount does.
        connect(m_amount, &AmountField::validityChanged, this, [this](bool) { refreshState(); });
        form->addRow(m_amountTitle, m_amount);

        // Made whatever the basis is, like the plain amount field: switching the basis then only
        // shows and hides rows, and each field can take over the other's amount.
        m_units = new PaymentUnitsSentenceField(m_model.unitsCount,
                                                QString::fromStdString(m_model.unitsLabel),
                                                m_model.unitsPeriod, shownAmount, this);
        m_units->setObjectName(QStringLiteral("unitsSentence"));
        connect(m_units, &PaymentUnitsSentenceField::unitsChosen, this, [this](int units) {
            m_model.unitsCount = units;
            refreshState();
        });
        connect(m_units, &PaymentUnitsSentenceField::unitsLabelChosen, this,
                [this](const QString& label) {
                    m_model.unitsLabel = label.toStdString();
                    refreshState();
                });
        connect(m_units, &PaymentUnitsSentenceField::periodChosen, this,
                [this](UnitsPeriod period) {
                    m_model.unitsPeriod = period;
                    refreshState();
                });
        connect(m_units, &PaymentUnitsSentenceField::amountEdited, this,
                [this](const std::optional<Decimal>& amount) {
                    takeAmount(amount, m_units->priceField());
                });
        connect(m_units->priceField(), &AmountField::validityChanged, this,
                [this](bool) { refreshState(); });
        form->addRow(m_units);

        // The dividend and cash-flow forms share this field and differ in its title and mode.
        // refreshState() hides it for the units basis.
        m_occurs = new OccursField(
            dividendForm ? QStringLiteral("Frequency") : QStringLiteral("When is it paid?"),
            dividendForm ? OccursFieldMode::stock : OccursFieldMode::cashFlow, m_model.occurs,
            this);
        m_occurs->setObjectName(QStringLiteral("occursField"));
        connect(m_occurs, &OccursField::valueChosen, this, [this](const PaymentOccurs& rule) {
            m_model.occurs = rule;
            refreshState();
        });
        form->addRow(m_occurs);
        m_unreadable = caption(QString(), this);
        m_unreadable->setObjectName(QStringLiteral("amountMessage"));
        m_unreadable->setStyleSheet(problemTextStyle(*m_unreadable));
        form->addRow(m_unreadable);
        layout->addLayout(form);
        m_help = caption(QString(), this);
        m_preview = caption(QString(), this);
        m_preview->setObjectName(QStringLiteral("previewText"));
        layout->addWidget(m_help);
        layout->addWidget(m_preview);
    }
    layout->addStretch(1);
    m_confirm = addConfirmButton(QString::fromStdString(m_model.confirmTitle()));
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    addCancelButton();
    connect(m_confirm, &QPushButton::clicked, this, &PaymentEditorSheet::save);
}

// No amount becomes 0 in the model, but the other field is given the missing amount itself, not a
// 0. Typing 25 as the unit price sets the model and the plain field to 25 and leaves the price
// text alone.
void PaymentEditorSheet::takeAmount(const std::optional<Decimal>& amount, AmountField* typedIn) {
    m_model.amount = amount.value_or(Decimal(0));
    // The other of the two amount fields shows the same amount when the basis switches; the one
    // typed in keeps its text.
    if (typedIn != m_units->priceField())
        m_units->priceField()->replaceAmount(amount);
    if (typedIn != m_amount)
        m_amount->replaceAmount(amount);
    refreshState();
}

// The two fields are one amount. Good text is copied across as an amount when typed; refused
// text goes with the switch, so that the field shown never reads as the amount last good.
void PaymentEditorSheet::takeRefusedText(const AmountField& before) {
    // The basis has changed by now, so this is the field switched to. Bases other than units share
    // the plain field: going from fixed to yearlyFixed gives the same field as before, and there
    // is nothing to carry over.
    AmountField* shown = amountInUse();
    if (shown != &before && !before.isValid())
        shown->restoreTypedText(before.text());
}

// Needs the form's widgets, so callers first make sure that the form is not the empty one.
AmountField* PaymentEditorSheet::amountInUse() const {
    return m_model.basis == PaymentBasis::units ? m_units->priceField() : m_amount;
}

// The empty form has no amount that could be misread, so it counts as readable and leaves the
// decision to canConfirm().
bool PaymentEditorSheet::amountReads() const {
    return !m_amount || amountInUse()->isValid();
}

// Derives the whole display from the model and the amount in use, so it can be called after any
// edit and as often as needed. The model is told whether the amount reads before it is asked if
// the draft can be confirmed.
void PaymentEditorSheet::refreshState() {
    m_model.amountReads = amountReads();
    if (m_confirm)
        m_confirm->setEnabled(m_model.canConfirm());
    if (!m_amount)
        return;
    const bool units = m_model.basis == PaymentBasis::units;
    m_amountTitle->setText(QString::fromStdString(m_model.amountTitle()));
    // Hiding the whole row hides its title too. The units sentence holds its own price and
    // its period decides the rule.
    m_form->setRowVisible(m_amount, !units);
    // With the units basis the sentence is shown and the amount and occurrence rows are hidden;
    // with any other basis it is the reverse.
    m_form->setRowVisible(m_units, units);
    m_form->setRowVisible(m_occurs, !units);
    m_unreadable->setText(amountInUse()->problemText());
    // The row takes up space only while the amount in use is refused.
    m_form->setRowVisible(m_unreadable, !amountReads());
    const auto help = m_model.helpText();
    m_help->setText(help ? QString::fromStdString(*help) : QString());
    m_help->setVisible(help.has_value());
    // Only the cash-flow form asks for a preview; in the dividend form the label stays hidden.
    const auto preview = m_model.form() == PaymentEditorForm::cashFlow
                             ? m_model.previewText(m_services.formatter)
                             : std::nullopt;
    m_preview->setText(preview ? QString::fromStdString(*preview) : QString());
    m_preview->setVisible(preview.has_value());
}

// Checks the draft again instead of relying on the button having been disabled.
void PaymentEditorSheet::save() {
    m_model.amountReads = amountReads();
    if (!m_model.canConfirm())
        return;
    auto result = m_model.save(IDGenerator::newID());
    // The model returns either a payment or the reason it refused. A refusal is shown over the
    // sheet, which stays open with the draft unchanged and nothing written.
    if (auto* reason = std::get_if<std::string>(&result)) {
        showError(this, *reason);
        return;
    }
    const Payment& payment = std::get<Payment>(result);
    // The index is present only when a stored payment was opened, so it tells an update from an
    // insert.
    if (m_model.existingIndex)
        m_services.store.updatePayment(payment, m_itemId);
    else
        m_services.store.insertPayment(payment, m_itemId);
    // Comes after the write, so an accepted sheet means the payment has been handed to the store.
    accept();
}

} // namespace tallyfern::ui
