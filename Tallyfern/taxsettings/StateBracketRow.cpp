#include "Tallyfern/taxsettings/StateBracketRow.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/taxsettings/TaxFormKit.h"
#include "Tallyfern/taxsettings/TaxRowPopovers.h"
#include "Tallyfern/taxsettings/logic/TaxRowRules.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace tallyfern::ui {

StateBracketRow::StateBracketRow(TaxBracketRow bracket, const QString& currencySymbol,
                                 std::function<void(const TaxBracketRow&)> onEdit,
                                 std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent), m_bracket(std::move(bracket)), m_onEdit(std::move(onEdit)),
      m_onDelete(std::move(onDelete)) {
    setObjectName(QStringLiteral("bracketRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(secondaryText(QStringLiteral("Over"), this));
    row->addSpacing(2);
    row->addWidget(secondaryText(currencySymbol, this));
    m_threshold = taxNumberField(80, QStringLiteral("0"), this, /*leading=*/true);
    m_threshold->setObjectName(QStringLiteral("thresholdField"));
    m_threshold->setAccessibleName(QStringLiteral("Threshold"));
    row->addWidget(m_threshold);
    row->addStretch(1);
    m_rate = taxNumberField(60, QStringLiteral("0"), this);
    m_rate->setObjectName(QStringLiteral("rateField"));
    m_rate->setAccessibleName(QStringLiteral("Rate"));
    row->addWidget(m_rate);
    row->addWidget(secondaryText(QStringLiteral("%"), this));
    row->addSpacing(8);
    m_trash = trashButton(QStringLiteral("Delete Bracket"), this);
    row->addWidget(m_trash);
    m_confirm = new DeleteConfirmPopover(
        QStringLiteral("Delete this bracket?"), [this] { m_onDelete(); }, this);

    connect(m_threshold, &AmountField::amountEdited, this,
            [this](const std::optional<Decimal>& typed) {
                m_bracket.threshold = tax_rows::amountEntered(typed);
                m_onEdit(m_bracket);
            });
    connect(m_rate, &AmountField::amountEdited, this, [this](const std::optional<Decimal>& typed) {
        m_bracket.rate = tax_rows::rateEntered(typed);
        m_onEdit(m_bracket);
    });
    for (AmountField* field : {m_threshold, m_rate}) {
        connect(field, &QLineEdit::editingFinished, this, [this] { showFields(true); });
    }
    connect(m_trash, &QToolButton::clicked, this, &StateBracketRow::askToDelete);
    showFields(false);
}

void StateBracketRow::setValue(const TaxBracketRow& bracket) {
    m_bracket = bracket;
    showFields(false);
}

void StateBracketRow::showFields(bool editingEnded) {
    // The threshold shows 0 rather than an empty field: a bracket always starts somewhere.
    showNumber(*m_threshold, m_bracket.threshold, editingEnded);
    showNumber(*m_rate, tax_rows::rateShown(m_bracket.rate), editingEnded);
}

void StateBracketRow::askToDelete() {
    if (tax_rows::isBlank(m_bracket)) {
        m_onDelete();
        return;
    }
    m_confirm->present(m_trash);
}

} // namespace tallyfern::ui
