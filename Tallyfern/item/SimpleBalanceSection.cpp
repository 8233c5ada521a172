#include "Tallyfern/item/SimpleBalanceSection.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/components/logic/AmountEntry.h"
#include "Tallyfern/item/BalanceUndoCommand.h"
#include "Tallyfern/item/DetailStyle.h"
#include "Tallyfern/item/logic/BalanceEditor.h"
#include "Tallyfern/item/logic/ItemDetailModel.h"

#include <QLabel>
#include <QLineEdit>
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
    const QString shownText =
        QString::fromStdString(services.formatter.format(item.currency, figures.shown, true));
    if (services.gate().offersLenient(item)) {
        m_field = new QLineEdit(shownText, this);
        m_field->setObjectName(QStringLiteral("balanceField"));
        m_field->setProperty("pendingKey", QString::fromStdString("balance:" + item.itemId));
        m_field->setFont(titleFont(2));
        m_field->setAccessibleName(QStringLiteral("Amount"));
        connect(m_field, &QLineEdit::editingFinished, this, &SimpleBalanceSection::commitText);
        layout->addWidget(m_field);
    } else {
        m_value = plainLabel(shownText, this);
        m_value->setObjectName(QStringLiteral("balanceValue"));
        m_value->setFont(titleFont(2));
        layout->addWidget(m_value);
    }
}

bool SimpleBalanceSection::showItem(const Item& item) {
    // The field or the label stays as it was made: a lock change makes the section again.
    if ((m_field != nullptr) != m_services.gate().offersLenient(item))
        return false;
    m_item = item;
    const BalanceFigures figures = balanceFigures(item);
    m_label->setText(QString::fromStdString(figures.label));
    const QString shownText =
        QString::fromStdString(m_services.formatter.format(item.currency, figures.shown, true));
    if (m_value) {
        m_value->setText(shownText);
    } else if (!m_field->isModified() && m_field->text() != shownText) {
        m_field->setText(shownText);
    }
    return true;
}

void SimpleBalanceSection::commitText() {
    if (!m_field || !m_field->isModified())
        return;
    m_field->setModified(false);
    const auto typed = readTypedAmount(m_field->text().toStdString());
    const BalanceFigures figures = balanceFigures(m_item);
    if (!typed || *typed == figures.shown) {
        m_field->setText(QString::fromStdString(
            m_services.formatter.format(m_item.currency, figures.shown, true)));
        return;
    }
    QPointer<QUndoStack> stack = m_services.undoStack;
    QPointer<QWidget> window = m_services.window;
    auto editor = std::make_shared<BalanceEditor>(
        m_services.store, m_services.gate(), m_services.clock,
        [stack](std::function<void()> undo) {
            if (stack)
                stack->push(new BalanceUndoCommand(std::move(undo)));
        },
        [window](const std::string& message) { showError(window, message); });
    editor->commit(m_item, *typed);
}

} // namespace tallyfern::ui
