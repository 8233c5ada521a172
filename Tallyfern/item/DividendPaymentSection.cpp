/*
 * Lays out, once in the constructor, a header with the controls and below it one card for each of
 * the item's payments, ended ones included. Pausing, resuming and the payout choice write to the
 * store directly, while the add menu and a click on a card open PaymentEditorSheet. The widgets
 * are not updated afterwards, so a change shows only in a newly built section. Lambdas run long
 * after the constructor, so they reach the item through the member copy and the store through the
 * services reference, which must outlive the section.
 */
#include "Tallyfern/item/DividendPaymentSection.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/InfoPopover.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/item/ClickableFrame.h"
#include "Tallyfern/item/DetailStyle.h"
#include "Tallyfern/item/PaymentEditorSheet.h"
#include "Tallyfern/item/logic/PaymentCards.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

DividendPaymentSection::DividendPaymentSection(const Item& item, ItemDetailServices& services,
                                               QWidget* parent)
    : QWidget(parent), m_item(item), m_services(services) {
    setObjectName(QStringLiteral("dividendPaymentSection"));
    auto* layout = sectionLayout(this, 8);
    const bool editable = services.gate().offersStrict(item);
    const Day today = Day::today(services.clock);

    auto* header = new QHBoxLayout;
    header->addWidget(headline(QStringLiteral("Dividend Schedule"), this));
    if (editable) {
        auto* add = new QToolButton(this);
        add->setObjectName(QStringLiteral("addDividendMenu"));
        add->setText(QStringLiteral("+"));
        add->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(add);
        // The regular entry is left out while a regular dividend is active, so the menu does not
        // invite a second one. Special dividends can be added beside others.
        if (!activeRegularDividend(item.payments, today))
            menu->addAction(QStringLiteral("Add Regular Dividend"), this,
                            [this] { openNew(PaymentPurpose::regularDividend); });
        menu->addAction(QStringLiteral("Add Special Dividend"), this,
                        [this] { openNew(PaymentPurpose::specialDividend); });
        add->setMenu(menu);
        reserveMenuArrow(*add);
        header->addWidget(add);
        header->addStretch(1);
        // With fewer than two supported categories there is nothing to choose between, so the
        // picker and its explanation are left out.
        if (supportedPaymentCategories(item.subtype).size() >= 2) {
            auto* payout = new QComboBox(this);
            payout->setObjectName(QStringLiteral("payoutPicker"));
            payout->addItem(QStringLiteral("Reinvest (DRIP)"));
            payout->addItem(QStringLiteral("Cash Payout"));
            // The indexes follow the order of the two addItem calls: 0 reinvests, 1 pays out. A
            // category other than income shows as reinvest. The handler below reads the index by
            // the same order, so the three must change together.
            payout->setCurrentIndex(item.paymentCategory == PaymentCategory::income ? 1 : 0);

            // This signal comes from a user's pick and not from setCurrentIndex in code, so
            // showing a category does not write one.
            connect(payout, &QComboBox::activated, this, [this](int index) {
                // The item is read again so that the write carries its other fields as they are
                // stored now; writing m_item back would undo edits made since this section was
                // built. The gate is asked again for the same reason, as its answer may have
                // changed.
                auto stored = m_services.store.item(m_item.itemId);
                if (!stored || !m_services.gate().offersStrict(*stored))
                    return;
                stored->setPaymentCategory(index == 1 ? PaymentCategory::income
                                                      : PaymentCategory::reinvestment);
                m_services.store.updateItem(*stored);
            });
            header->addWidget(payout);
            auto* payoutInfo = new InfoPopover(
                QStringLiteral(
                    "Match your brokerage setting. DRIP (Dividend Reinvestment Plan) reinvests "
                    "dividends into additional shares. Cash Payout adds dividends to your cash "
                    "flow as income."),
                240, this);
            payoutInfo->setObjectName(QStringLiteral("payoutInfo"));
            header->addWidget(payoutInfo);
        }
    } else {
        header->addStretch(1);
    }
    layout->addLayout(header);

    // The header is already in place here, so a first dividend can still be added from the empty
    // section.
    if (item.payments.empty()) {
        layout->addWidget(caption(QStringLiteral("No dividends"), this));
        return;
    }
    // A holding without a summary is worked out as 0 shares.
    const Decimal shareCount = item.summary ? item.summary->count : Decimal(0);
    for (std::size_t i = 0; i < item.payments.size(); ++i) {
        // A copy, because the pause and resume lambdas keep it after the constructor's `item` is
        // out of reach.
        const Payment payment = item.payments[i];
        const DividendCard figures =
            dividendCard(payment, shareCount, item.currency, today, services.formatter);
        auto* card = new ClickableFrame(this);
        card->setObjectName(QStringLiteral("paymentCard"));
        card->setStyleSheet(cardStyleSheet());
        auto* cardLayout = new QVBoxLayout(card);
        cardLayout->setContentsMargins(12, 12, 12, 12);
        cardLayout->setSpacing(6);
        auto* top = new QHBoxLayout;
        top->addWidget(caption(QString::fromStdString(figures.kindLabel).toUpper(), card));
        top->addStretch(1);
        // Pause and resume are for special dividends only. A regular one shows "Ended" once it has
        // ended and no control while it runs.
        const bool special = payment.purpose() == PaymentPurpose::specialDividend;
        if (figures.ended) {
            if (special && editable) {
                auto* resume = new QToolButton(card);
                resume->setObjectName(QStringLiteral("resumeButton"));
                resume->setText(QStringLiteral("Resume"));
                connect(resume, &QToolButton::clicked, this, [this, payment] {
                    m_services.store.resumePayment(payment, ItemIdentifier{m_item.itemId});
                });
                top->addWidget(resume);
            } else {
                top->addWidget(secondaryLabel(QStringLiteral("Ended"), card));
            }
        } else if (special && editable) {
            auto* pause = new QToolButton(card);
            pause->setObjectName(QStringLiteral("pauseButton"));
            pause->setText(QStringLiteral("Pause"));
            // The refusal is judged by the date of the click, not by the `today` the card was
            // drawn with. When there is one, its text is shown and nothing is stored.
            connect(pause, &QToolButton::clicked, this, [this, payment] {
                if (const auto refusal = endRefusal(payment, Day::today(m_services.clock))) {
                    showError(m_services.window ? m_services.window.data() : window(), *refusal);
                    return;
                }
                m_services.store.endPayment(payment, ItemIdentifier{m_item.itemId});
            });
            top->addWidget(pause);
        }
        cardLayout->addLayout(top);
        // The total and the per-share line belong to the next payment, so without one the card
        // shows just its top row and the rule text.
        if (figures.next) {
            auto* nextRow = new QHBoxLayout;
            nextRow->addWidget(secondaryLabel(QStringLiteral("Next"), card));
            nextRow->addStretch(1);
            nextRow->addWidget(caption(QString::fromStdString(figures.next->untilText), card));
            cardLayout->addLayout(nextRow);
            auto* dayRow = new QHBoxLayout;
            auto* day = plainLabel(QString::fromStdString(figures.next->dayText), card);
            day->setFont(titleFont(3));
            dayRow->addWidget(day);
            dayRow->addStretch(1);
            auto* amounts = new QVBoxLayout;
            auto* total = plainLabel(QString::fromStdString(figures.totalText), card);
            total->setObjectName(QStringLiteral("dividendTotal"));
            total->setFont(titleFont(3));
            total->setAlignment(Qt::AlignRight);
            amounts->addWidget(total);
            if (figures.perShareLine) {
                auto* perShare = caption(QString::fromStdString(*figures.perShareLine), card);
                perShare->setObjectName(QStringLiteral("dividendPerShare"));
                perShare->setAlignment(Qt::AlignRight);
                amounts->addWidget(perShare);
            }
            dayRow->addLayout(amounts);
            cardLayout->addLayout(dayRow);
        }
        auto* rule = caption(QString::fromStdString(figures.ruleText), card);
        rule->setObjectName(QStringLiteral("occursLabel"));
        cardLayout->addWidget(rule);
        // The position in item.payments is captured by value, since the loop moves on.
        // openForStored gets it as the payment's index, so the loop must not filter or sort the
        // payments without keeping their original positions.
        connect(card, &ClickableFrame::clicked, this, [this, i] { openEditor(i); });
        layout->addWidget(card);
    }
}

// The menu entry's purpose travels to the editor together with this section's copy of the item, as
// no stored payment exists yet to point to.
void DividendPaymentSection::openNew(PaymentPurpose purpose) {
    PaymentEditorSheet::openForNew(m_item, purpose, false, m_services, window());
}

void DividendPaymentSection::openEditor(std::size_t index) {
    PaymentEditorSheet::openForStored(m_item.itemId, index, false, m_services, window());
}

} // namespace tallyfern::ui
