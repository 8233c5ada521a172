/*
 * Draws the rate once, in the constructor, from the item copy it was given, and sends changes to
 * the store; nothing here redraws the section after a write. The rate is a payment whose amount is
 * a fraction, while the editor shows a percent, so the sheet multiplies by 100 when it opens and
 * an update divides by 100 when it is confirmed. Setting and editing share one sheet, which
 * decides between inserting and updating by whether it found a rate when it opened.
 */
#include "Tallyfern/item/InterestRateSection.h"

#include "Tallyfern/components/InfoPopover.h"
#include "Tallyfern/components/SheetFrame.h"

#include "Model/Records/IDGenerator.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/item/DetailStyle.h"
#include "Tallyfern/item/logic/ItemDetailModel.h"
#include "Tallyfern/item/logic/PaymentCards.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

InterestRateSection::InterestRateSection(const Item& item, ItemDetailServices& services,
                                         QWidget* parent)
    : QWidget(parent), m_item(item), m_services(services) {
    setObjectName(QStringLiteral("interestRateSection"));
    auto* layout = sectionLayout(this, 8);
    const bool editable = services.gate().offersStrict(item);
    const auto rate = interestRate(item.payments, Day::today(services.clock));
    auto* header = new QHBoxLayout;
    header->addWidget(headline(QStringLiteral("Interest Rate"), this));
    header->addStretch(1);
    // An existing rate gets its Edit and Delete buttons in the row below instead, so the two sets
    // are not shown together.
    if (!rate && editable) {
        auto* set = new QPushButton(QStringLiteral("Set Rate"), this);
        set->setObjectName(QStringLiteral("setRateButton"));
        set->setFlat(true);
        connect(set, &QPushButton::clicked, this, &InterestRateSection::openEditor);
        header->addWidget(set);
    }
    layout->addLayout(header);
    if (!rate) {
        layout->addWidget(secondaryLabel(QStringLiteral("None"), this));
        return;
    }
    auto* row = new QHBoxLayout;
    auto* value =
        plainLabel(QString::fromStdString(interestRateText(rate->payment.amount())), this);
    value->setObjectName(QStringLiteral("rateText"));
    value->setFont(titleFont(3));
    row->addWidget(value);
    auto* apy = caption(QStringLiteral("APY"), this);
    apy->setWordWrap(false);
    row->addWidget(apy);
    auto* apyInfo = new InfoPopover(
        QStringLiteral("Annual Percentage Yield — the yearly interest rate including "
                       "compounding. Check your bank or lender for the current rate."),
        240, this);
    apyInfo->setObjectName(QStringLiteral("apyInfo"));
    row->addWidget(apyInfo);
    row->addStretch(1);
    if (editable) {
        auto* edit = new QToolButton(this);
        edit->setObjectName(QStringLiteral("editRateButton"));
        edit->setText(QStringLiteral("Edit"));
        connect(edit, &QToolButton::clicked, this, &InterestRateSection::openEditor);
        auto* remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("deleteRateButton"));
        remove->setText(QStringLiteral("Delete"));
        // Copied out, because rate is a local of the constructor and is gone by the time the
        // button is clicked.
        const std::string paymentId = rate->payment.paymentId();
        connect(remove, &QToolButton::clicked, this,
                [this, paymentId] { m_services.store.deletePayment(paymentId, m_item.itemId); });
        row->addWidget(edit);
        row->addWidget(remove);
    }
    layout->addLayout(row);
}

void InterestRateSection::openEditor() {
    // Looked up for the day the sheet opens, which can be later than the day the section was
    // drawn; the payments searched are still those of the constructor's copy.
    const auto existing = interestRate(m_item.payments, Day::today(m_services.clock));
    auto* dialog = new SheetFrame(
        existing ? QStringLiteral("Edit Interest Rate") : QStringLiteral("Set Interest Rate"),
        "percent", ColorSetting::green, QSize(300, 0),
        m_services.window ? m_services.window.data() : window());
    dialog->setObjectName(QStringLiteral("interestRateEditor"));
    // open() at the end returns at once, so no code here is left to free the sheet: it deletes
    // itself when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFixedWidth(300);
    QVBoxLayout* layout = dialog->contentLayout();
    auto* field = new AmountField(dialog);
    field->setObjectName(QStringLiteral("rateField"));
    field->setPlaceholderText(QStringLiteral("APY %"));
    field->setAllowsNegative(false);
    field->setKind(AmountKind::percent);
    // A stored 0.045 is put in the field as 4.5. Without a rate the field stays empty and shows
    // its placeholder.
    if (existing)
        field->setAmount(existing->payment.amount() * Decimal(100));
    layout->addWidget(field);
    QLabel* problem = amountProblemLabel(field, dialog);
    problem->setWordWrap(true);
    layout->addWidget(problem);
    // The sheet grows by the reason line rather than cutting it.
    connect(field, &AmountField::validityChanged, dialog, &SheetFrame::fitToContent);
    auto* confirm =
        dialog->addConfirmButton(existing ? QStringLiteral("Update") : QStringLiteral("Set"));
    dialog->addCancelButton();
    confirm->setObjectName(QStringLiteral("confirmButton"));
    // Text that does not read is no rate, whatever the field last read.
    const auto typed = [field] { return field->enteredAmount(); };
    const auto refresh = [confirm, typed] {
        const auto value = typed();
        confirm->setEnabled(value && *value > Decimal(0));
    };
    // Run once by hand, because the text set above came before the connection below. It leaves the
    // button disabled for an empty field and enabled for an existing rate above zero.
    refresh();
    connect(field, &QLineEdit::textChanged, dialog, refresh);
    // The captures are copies, since openEditor has returned long before the button is clicked.
    // The test on the value is made again here, so storing does not rest on the button's state
    // alone.
    connect(confirm, &QPushButton::clicked, dialog, [this, dialog, typed, existing] {
        const auto percent = typed();
        if (!percent || !(*percent > Decimal(0)))
            return; // a rate that is not above zero is never stored
        if (existing) {
            // A typed 4.5 goes back as 0.045. When withAmount gives no payment nothing is written,
            // and the sheet still closes.
            if (const auto changed = withAmount(existing->payment, *percent / Decimal(100)))
                m_services.store.updatePayment(*changed, m_item.itemId);
        } else if (const auto made = newInterestPayment(IDGenerator::newID(), percent)) {
            m_services.store.insertPayment(*made, m_item.itemId);
        }
        dialog->accept();
    });
    dialog->open();
}

} // namespace tallyfern::ui
