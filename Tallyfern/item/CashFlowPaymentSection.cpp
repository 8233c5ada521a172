/*
 * Builds the section once, in the constructor: the payment current today is picked from the item,
 * turned into display figures and laid out as a card, or as a placeholder when there is none.
 * Pause and resume write to the store, while "Set Up" and a click on the card open
 * PaymentEditorSheet. Nothing here updates the labels afterwards, so a changed payment shows only
 * in a newly built section. The item is held as a copy, but the services are held by reference and
 * must outlive the widget.
 */
#include "Tallyfern/item/CashFlowPaymentSection.h"

#include "Tallyfern/components/logic/SubtypeDescriptions.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/item/ClickableFrame.h"
#include "Tallyfern/item/DetailStyle.h"
#include "Tallyfern/item/PaymentEditorSheet.h"
#include "Tallyfern/item/logic/PaymentCards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

CashFlowPaymentSection::CashFlowPaymentSection(const Item& item, ItemDetailServices& services,
                                               QWidget* parent)
    : QWidget(parent), m_item(item), m_services(services) {
    setObjectName(QStringLiteral("cashFlowPaymentSection"));
    auto* layout = sectionLayout(this, 8);
    // Asked once, at build time: it decides which buttons exist, while the card's own click is
    // connected either way.
    const bool editable = services.gate().offersStrict(item);
    const Day today = Day::today(services.clock);
    const auto current = SubtypeDescriptions::currentPayment(item.payments, today);
    if (!current) {
        auto* empty = secondaryLabel(QString::fromStdString(cashFlowEmptyText(item.subtype)), this);
        empty->setObjectName(QStringLiteral("emptyText"));
        layout->addWidget(empty);
        if (editable) {
            auto* setUp = new QPushButton(QStringLiteral("Set Up"), this);
            setUp->setObjectName(QStringLiteral("setUpButton"));
            setUp->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
            connect(setUp, &QPushButton::clicked, this, &CashFlowPaymentSection::openSetUp);
            layout->addWidget(setUp, 0, Qt::AlignLeft);
        }
        // Everything below reads `current`, so the empty case has to leave here.
        return;
    }
    const CashFlowCard figures =
        cashFlowCard(current->second, item.currency, today, services.formatter);
    auto* card = new ClickableFrame(this);
    card->setObjectName(QStringLiteral("paymentCard"));
    card->setStyleSheet(cardStyleSheet());
    card->setProperty("ended", figures.ended);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(12, 12, 12, 12);
    cardLayout->setSpacing(6);
    auto* header = new QHBoxLayout;
    auto* amount = plainLabel(QString::fromStdString(figures.amountText), card);
    amount->setObjectName(QStringLiteral("cardAmount"));
    amount->setFont(titleFont(3));
    header->addWidget(amount);
    if (figures.perYear)
        header->addWidget(caption(QStringLiteral("/ year"), card));
    header->addStretch(1);
    // An ended payment that cannot be resumed shows "Ended" instead of the button; a running one
    // that cannot be paused shows no control at all.
    const bool pausable = editable && item.subtype == ItemSubtype::expense;
    // The button lambdas capture this copy, because `current` is a local and is gone by the time
    // of a click.
    const Payment payment = current->second;
    if (figures.ended) {
        if (pausable) {
            auto* resume = new QToolButton(card);
            resume->setObjectName(QStringLiteral("resumeButton"));
            resume->setText(QStringLiteral("Resume"));
            resume->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            resume->setIcon(QIcon::fromTheme(QStringLiteral("media-playback-start")));
            connect(resume, &QToolButton::clicked, this,
                    [this, payment] { resumePayment(payment); });
            header->addWidget(resume);
        } else {
            header->addWidget(secondaryLabel(QStringLiteral("Ended"), card));
        }
    } else if (pausable) {
        auto* pause = new QToolButton(card);
        pause->setObjectName(QStringLiteral("pauseButton"));
        pause->setText(QStringLiteral("Pause"));
        pause->setIcon(QIcon::fromTheme(QStringLiteral("media-playback-pause")));
        connect(pause, &QToolButton::clicked, this, [this, payment] { endPayment(payment); });
        header->addWidget(pause);
    }
    cardLayout->addLayout(header);
    if (figures.perOccurrenceText)
        cardLayout->addWidget(caption(QString::fromStdString(*figures.perOccurrenceText), card));
    cardLayout->addWidget(caption(QString::fromStdString(figures.scheduleText), card));
    if (figures.next) {
        auto* line = new QFrame(card);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        cardLayout->addWidget(line);
        auto* nextRow = new QHBoxLayout;
        nextRow->addWidget(secondaryLabel(QStringLiteral("Next"), card));
        nextRow->addStretch(1);
        nextRow->addWidget(caption(QString::fromStdString(figures.next->untilText), card));
        cardLayout->addLayout(nextRow);
        auto* dayRow = new QHBoxLayout;
        dayRow->addWidget(plainLabel(QString::fromStdString(figures.next->dayText), card));
        dayRow->addStretch(1);
        auto* nextAmount = plainLabel(QString::fromStdString(figures.nextAmountText), card);
        nextAmount->setObjectName(QStringLiteral("nextAmount"));
        dayRow->addWidget(nextAmount);
        cardLayout->addLayout(dayRow);
    }
    // This has to come after the card's labels are made, since findChildren sees only children
    // that already exist. "Resume" is a QToolButton, so the search for QLabel passes it by.
    if (figures.ended) {
        // An ended card is drawn dimmed; its controls stay clear.
        for (auto* label : card->findChildren<QLabel*>())
            label->setEnabled(false);
    }
    // The editor is told a position, not a payment. It is the position found at build time, so it
    // fits only while the stored payments keep their order.
    const std::size_t index = current->first;
    connect(card, &ClickableFrame::clicked, this, [this, index] { openEditor(index); });
    layout->addWidget(card);
}

// A new payment starts from this section's copy of the item, whereas openEditor hands over only
// the item's id and an index.
void CashFlowPaymentSection::openSetUp() {
    PaymentEditorSheet::openForNew(m_item, PaymentPurpose::general, true, m_services, window());
}

void CashFlowPaymentSection::openEditor(std::size_t index) {
    PaymentEditorSheet::openForStored(m_item.itemId, index, true, m_services, window());
}

// The date is taken at the click, so a card left open past midnight is judged by the new day. A
// refusal is shown as an error and the store is left untouched.
void CashFlowPaymentSection::endPayment(const Payment& payment) {
    if (const auto refusal = endRefusal(payment, Day::today(m_services.clock))) {
        showError(m_services.window ? m_services.window.data() : window(), *refusal);
        return;
    }
    m_services.store.endPayment(payment, ItemIdentifier{m_item.itemId});
}

// Unlike endPayment, this asks for no refusal first and goes straight to the store.
void CashFlowPaymentSection::resumePayment(const Payment& payment) {
    m_services.store.resumePayment(payment, ItemIdentifier{m_item.itemId});
}

} // namespace tallyfern::ui
