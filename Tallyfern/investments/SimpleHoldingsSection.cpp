#include "Tallyfern/investments/SimpleHoldingsSection.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentStyle.h"

#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/document/logic/ItemEditGate.h"
#include "Tallyfern/document/logic/QuoteServiceBridge.h"
#include "Tallyfern/investments/logic/SimpleHoldings.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

namespace tallyfern::ui {

SimpleHoldingsSection::SimpleHoldingsSection(ScenarioStore& store, ItemEditGate& gate,
                                             const QuoteService& quotes, const Clock& clock,
                                             Item item, QWidget* parent)
    : QWidget(parent), m_store(store), m_gate(gate), m_quotes(quotes), m_clock(clock),
      m_item(std::move(item)) {
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(4);
    auto* sharesLabel = new QLabel(tr("Shares"), this);
    sharesLabel->setStyleSheet(secondaryTextStyle());
    m_marketLabel = new QLabel(tr("Market Value"), this);
    m_marketLabel->setStyleSheet(secondaryTextStyle());
    m_countField = new AmountField(this);
    m_countText = new QLabel(this);
    m_marketValue = new QLabel(this);
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_countField->setFont(big);
    m_countText->setFont(big);
    m_marketValue->setFont(big);
    grid->addWidget(sharesLabel, 0, 0);
    grid->addWidget(m_marketLabel, 0, 1);
    grid->addWidget(m_countField, 1, 0);
    grid->addWidget(m_countText, 1, 0);
    grid->addWidget(m_marketValue, 1, 1);
    grid->addWidget(amountProblemLabel(m_countField, this), 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    // The pane keeps text typed but not taken across a rebuild of its body (another tab), so
    // that text the field refuses comes back refused rather than as the stored count.
    m_countField->setProperty("pendingKey", QString::fromStdString(m_item.itemId + ":count"));
    connect(m_countField, &QLineEdit::editingFinished, this, [this] {
        // Text that does not read stays, red, for the user to correct; an emptied field puts
        // the stored count back.
        if (!m_countField->isValid())
            return;
        // The text is taken (or given up for the stored count): a redraw of the pane no longer
        // brings it back, so that after an Undo the field shows the count stored.
        m_countField->setModified(false);
        const auto typed = m_countField->amount();
        if (!typed) {
            refresh();
            return;
        }
        if (*typed != SimpleHoldings::currentCount(m_item)) {
            commit(*typed);
        }
    });
    refresh();
}

void SimpleHoldingsSection::setItem(Item item) {
    m_item = std::move(item);
    refresh();
}

void SimpleHoldingsSection::refresh() {
    const QString count = QString::fromStdString(SimpleHoldings::currentCount(m_item).toString());
    const bool editable = m_gate.offersLenient(m_item);
    m_countField->setVisible(editable);
    m_countText->setVisible(!editable);
    m_countField->setAmount(SimpleHoldings::currentCount(m_item));
    m_countText->setText(count);
    const auto market = SimpleHoldings::marketValueText(
        m_item, QuoteServiceBridge::quoteForItem(m_item, m_quotes), interfaceFormatter());
    m_marketLabel->setVisible(market.has_value());
    m_marketValue->setVisible(market.has_value());
    m_marketValue->setText(QString::fromStdString(market.value_or("")));
}

void SimpleHoldingsSection::commit(const Decimal& newCount) {
    QPointer<SimpleHoldingsSection> self(this);
    SimpleHoldings::commitCount(
        m_store, m_gate, m_item, m_clock, newCount, [self](std::optional<std::string> failure) {
            if (!self) {
                return;
            }
            if (failure) {
                QMessageBox::critical(self, tr("Error"), QString::fromStdString(*failure));
            }
            self->m_item = self->m_store.item(self->m_item.itemId).value_or(self->m_item);
            self->refresh();
        });
    refresh();
}

QString SimpleHoldingsSection::marketValueText() const {
    return m_marketValue->isHidden() ? QString() : m_marketValue->text();
}

} // namespace tallyfern::ui
