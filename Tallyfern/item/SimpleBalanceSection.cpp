#include "Tallyfern/item/SimpleBalanceSection.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/components/logic/AmountEntry.h"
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
    layout->addWidget(headline(QString::fromStdString(figures.label), this));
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
        auto* value = plainLabel(shownText, this);
        value->setObjectName(QStringLiteral("balanceValue"));
        value->setFont(titleFont(2));
        layout->addWidget(value);
    }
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
    QPointer<QWidget> window = m_services.window;
    auto editor = std::make_shared<BalanceEditor>(
        m_services.store, m_services.gate(), m_services.clock,
        [window](const std::string& message) { showError(window, message); });
    editor->commit(m_item, *typed);
}

} // namespace tallyfern::ui
