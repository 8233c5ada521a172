/*
 * Draws one item's balance as an editable field when the gate's lenient test offers it, and
 * otherwise as a plain label. That choice is made once in the constructor; later updates refresh
 * the text in place, or answer false when the other form is needed. A saved amount goes from the
 * field through commitAmount to a BalanceEditor, and the field is then set again from what the
 * store holds. The copy in m_item is the baseline for deciding whether an amount has changed, so
 * each refresh replaces it. A split calculator can open in a popover beside the field.
 */
#include "Tallyfern/item/SimpleBalanceSection.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/EditableAmountField.h"
#include "Tallyfern/item/DetailStyle.h"
#include "Tallyfern/item/logic/BalanceEditor.h"
#include "Tallyfern/item/logic/ItemDetailModel.h"

#include "Tallyfern/calculators/SplitCalculatorView.h"
#include "Tallyfern/components/SymbolIcon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

SimpleBalanceSection::SimpleBalanceSection(const Item& item, ItemDetailServices& services,
                                           QWidget* parent)
    : QWidget(parent), m_item(item), m_services(services) {
    setObjectName(QStringLiteral("simpleBalanceSection"));
    auto* layout = sectionLayout(this, 8);
    const BalanceFigures figures = balanceFigures(item);
    m_label = headline(QString::fromStdString(figures.label), this);
    layout->addWidget(m_label);
    // Exactly one of m_field and m_value is made here and the other stays null. The other methods
    // rely on that to tell which form the section has.
    if (services.gate().offersLenient(item)) {
        m_field = new EditableAmountField(figures.shown, item.currency, this);
        m_field->setObjectName(QStringLiteral("balanceField"));
        m_field->setFont(titleFont(2));
        m_field->setAccessibleName(QStringLiteral("Amount"));
        connect(m_field, &EditableAmountField::saved, this, &SimpleBalanceSection::commitAmount);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(m_field, 0, Qt::AlignBaseline);
        // The calculator takes both services by reference, so without either one there is no
        // button, and toggleSplitCalculator, which dereferences them, is never connected.
        if (services.defaults && services.timers) {
            m_splitButton = new QToolButton(this);
            m_splitButton->setObjectName(QStringLiteral("splitCalculatorButton"));
            m_splitButton->setIcon(symbolIcon("square.split.2x2", palette().color(QPalette::Text)));
            m_splitButton->setToolTip(QStringLiteral("Split Calculator"));
            m_splitButton->setAccessibleName(QStringLiteral("Split Calculator"));
            connect(m_splitButton, &QToolButton::clicked, this,
                    &SimpleBalanceSection::toggleSplitCalculator);
            row->addWidget(m_splitButton, 0, Qt::AlignVCenter);
        }
        row->addStretch();
        layout->addLayout(row);
    } else {
        const QString shownText =
            QString::fromStdString(services.formatter.format(item.currency, figures.shown, true));
        m_value = plainLabel(shownText, this);
        m_value->setObjectName(QStringLiteral("balanceValue"));
        m_value->setFont(titleFont(2));
        layout->addWidget(m_value);
    }
}

// Answers false before anything is changed when the gate no longer agrees with the form built, so
// the caller knows that an update in place was not possible.
bool SimpleBalanceSection::showItem(const Item& item) {
    // The field or the label stays as it was made: a lock change makes the section again.
    if ((m_field != nullptr) != m_services.gate().offersLenient(item))
        return false;
    // commitAmount compares a typed amount with this copy. Left stale, it would judge a new amount
    // against an old balance.
    m_item = item;
    const BalanceFigures figures = balanceFigures(item);
    m_label->setText(QString::fromStdString(figures.label));
    if (m_value) {
        m_value->setText(QString::fromStdString(
            m_services.formatter.format(item.currency, figures.shown, true)));
    } else {
        m_field->setAmount(figures.shown); // ignored while the editor is open
    }
    return true;
}

// The calculator never writes the balance: it only splits an amount the user types.
void SimpleBalanceSection::toggleSplitCalculator() {
    if (m_splitPopover && m_splitPopover->isVisible()) {
        m_splitPopover->hide();
        return;
    }
    // Built on the first opening, then only hidden and shown. The section is its parent, so Qt
    // deletes it with the section.
    if (!m_splitPopover) {
        m_splitPopover = new QFrame(this, Qt::Popup);
        m_splitPopover->setObjectName(QStringLiteral("splitCalculatorPopover"));
        m_splitPopover->setFrameShape(QFrame::StyledPanel);
        // The press on the button that closes the popover must not reach the button and open
        // it again.
        m_splitPopover->setAttribute(Qt::WA_NoMouseReplay);
        auto* layout = new QVBoxLayout(m_splitPopover);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new SplitCalculatorView(m_item.currency,
                                                  m_services.store.scenario().id(),
                                                  *m_services.defaults, *m_services.timers,
                                                  m_splitPopover));
        m_splitPopover->resize(360, 400);
    }
    // Placed at each opening, since the window may have moved: the popover's top left corner goes
    // 4 pixels under the button's lower left one, in global coordinates because a popup is a
    // window of its own.
    m_splitPopover->move(m_splitButton->mapToGlobal(QPoint(0, m_splitButton->height() + 4)));
    m_splitPopover->show();
}

// Turns a saved amount into a store write. It works in shown form throughout and leaves the sign
// of the stored value to BalanceEditor.
void SimpleBalanceSection::commitAmount(const Decimal& typed) {
    const BalanceFigures figures = balanceFigures(m_item);
    // Saving an unchanged amount writes nothing. For an allocated item stored as -50 the field
    // shows 50, so typing 50 stops here although the stored value differs in sign.
    if (typed == figures.shown)
        return;
    // The failure callback may run after this method has returned, with a held write. The QPointer
    // turns null if the window is destroyed first, where a raw pointer would dangle.
    QPointer<QWidget> window = m_services.window;
    // Has to be owned by a shared_ptr, because commit calls shared_from_this to keep the editor
    // alive inside the write.
    auto editor = std::make_shared<BalanceEditor>(
        m_services.store, m_services.gate(), m_services.clock,
        [window](const std::string& message) { showError(window, message); });
    editor->commit(m_item, typed);
    // A write the gate held back or refused leaves the stored balance, which the field shows.
    if (const auto stored = m_services.store.item(m_item.itemId))
        m_field->setAmount(balanceFigures(*stored).shown);
}

} // namespace tallyfern::ui
