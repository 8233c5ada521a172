/*
 * Edits one investment rule through a category menu and four number fields, with m_record as the
 * single state behind them. A user's change is written into m_record before edited() is called;
 * setValue replaces m_record and refreshes the widgets from it. The menu depends on two inputs,
 * the rule's own category and m_used, so both setValue and setUsedCategories can lead to fillMenu.
 * m_offered mirrors the menu entries in order, which lets a menu index be turned back into a
 * category.
 */
#include "Tallyfern/taxsettings/InvestmentRuleRowView.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/taxsettings/logic/CustomTaxForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

constexpr const char* kCapHint = "Only income up to this amount is taxed at this rate. Income "
                                 "above the cap falls back to normal brackets. Leave blank for no "
                                 "cap.";

} // namespace

InvestmentRuleRowView::InvestmentRuleRowView(InvestmentTaxRule rule, const QString& currencySymbol,
                                             IncomeTaxCategorySet usedCategories,
                                             const CustomTaxHints& hints,
                                             std::function<void(const InvestmentTaxRule&)> onEdit,
                                             std::function<void()> onDelete, QWidget* parent)
    : TaxRecordRow(std::move(rule), std::move(onEdit), std::move(onDelete), parent),
      m_used(usedCategories) {
    setObjectName(QStringLiteral("investmentRuleRow"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);

    auto* first = new QHBoxLayout;
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("categoryMenu"));
    m_category->setAccessibleName(QStringLiteral("Income Category"));
    first->addWidget(m_category);
    first->addStretch(1);
    m_rate = taxNumberField(tax_rows::TaxNumber::rate, 50, QStringLiteral("0"), this);
    m_rate->setObjectName(QStringLiteral("rateField"));
    m_rate->setAccessibleName(QStringLiteral("Rate"));
    first->addWidget(m_rate);
    first->addWidget(secondaryText(QStringLiteral("%"), this));
    first->addWidget(makeTrash(QStringLiteral("Delete Investment Rule"),
                               QStringLiteral("Delete this investment rule?")));
    stack->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(2);
    // The empty braces stand where the money fields pass currencySymbol. Inclusion is a percentage
    // and gets its sign from the widget added next.
    m_inclusion = hintedNumberField(*second, QStringLiteral("Inclusion"), hints.inclusionRateHint(),
                                    tax_rows::TaxNumber::inclusionRate, {}, 40, this);
    m_inclusion->setObjectName(QStringLiteral("inclusionField"));
    second->addWidget(secondaryText(QStringLiteral("%"), this));
    second->addStretch(1);
    m_floor = hintedNumberField(*second, QStringLiteral("Floor"), hints.investmentFloorHint(),
                                tax_rows::TaxNumber::money, currencySymbol, 60, this);
    m_floor->setObjectName(QStringLiteral("floorField"));
    second->addSpacing(8);
    m_cap = hintedNumberField(*second, QStringLiteral("Cap"), kCapHint, tax_rows::TaxNumber::money,
                              currencySymbol, 60, this);
    m_cap->setObjectName(QStringLiteral("capField"));
    stack->addLayout(second);

    // QComboBox emits activated only when the user chooses an entry, so the setCurrentIndex call
    // in fillMenu is not taken for an edit. With three offered categories, index 2 picks the last
    // one and -1 or 3 is ignored.
    connect(m_category, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < m_offered.size()) {
            m_record.category = m_offered[static_cast<std::size_t>(index)];
            edited();
        }
    });
    connect(m_rate, &AmountField::amountEdited, this, [this](const std::optional<Decimal>& typed) {
        m_record.rate = tax_rows::rateEntered(typed);
        edited();
    });
    connect(m_inclusion, &AmountField::amountEdited, this,
            [this](const std::optional<Decimal>& typed) {
                m_record.inclusionRate = tax_rows::inclusionEntered(typed);
                edited();
            });
    // Floor and cap keep the optional as it arrives, so no value stays distinct from a typed 0.
    // Rate and inclusion go through a tax_rows conversion instead.
    connect(m_floor, &AmountField::amountEdited, this, [this](const std::optional<Decimal>& typed) {
        m_record.floor = typed;
        edited();
    });
    connect(m_cap, &AmountField::amountEdited, this, [this](const std::optional<Decimal>& typed) {
        m_record.cap = typed;
        edited();
    });
    // Ending the edit of one field redraws all four from m_record.
    for (AmountField* field : {m_rate, m_inclusion, m_floor, m_cap}) {
        connect(field, &QLineEdit::editingFinished, this, [this] { showFields(true); });
    }
    setValue(m_record);
}

// The categories are compared before m_record is overwritten, as afterwards they would always
// match. On the constructor's call rule is m_record itself and no change can be seen, so the empty
// menu is what triggers the first fill. After a user's pick m_record already has the new category,
// and a setValue with the same rule leaves the menu alone.
void InvestmentRuleRowView::setValue(const InvestmentTaxRule& rule) {
    const bool categoryChanged = rule.category != m_record.category;
    m_record = rule;
    if (categoryChanged || m_category->count() == 0) {
        fillMenu();
    }
    showFields(false);
}

void InvestmentRuleRowView::setUsedCategories(IncomeTaxCategorySet used) {
    if (used == m_used && m_category->count() != 0) {
        return;
    }
    m_used = used;
    fillMenu();
}

// Rebuilds the entries only when the offered list differs, then selects the rule's category in
// either case. If the list stays the same but the category moves from entry 0 to entry 2, only the
// selection changes.
void InvestmentRuleRowView::fillMenu() {
    const auto offered = custom_tax_form::offeredCategories(m_record.category, m_used);
    if (offered != m_offered) {
        m_offered = offered;
        // Clearing and refilling moves the current index; the blocker keeps those steps from being
        // signalled as index changes. It ends with this block, before the selection below.
        const QSignalBlocker blocker(m_category);
        m_category->clear();
        for (const IncomeTaxCategory category : m_offered) {
            m_category->addItem(QString::fromStdString(custom_tax_form::categoryText(category)));
        }
    }
    for (std::size_t index = 0; index < m_offered.size(); ++index) {
        if (m_offered[index] == m_record.category) {
            m_category->setCurrentIndex(static_cast<int>(index));
        }
    }
}

// Rate and inclusion are converted for display, while floor and cap are handed over as stored,
// matching how each was written on input.
void InvestmentRuleRowView::showFields(bool editingEnded) {
    showNumber(*m_rate, tax_rows::rateShown(m_record.rate), editingEnded);
    showNumber(*m_inclusion, tax_rows::inclusionShown(m_record.inclusionRate), editingEnded);
    showNumber(*m_floor, m_record.floor, editingEnded);
    showNumber(*m_cap, m_record.cap, editingEnded);
}

} // namespace tallyfern::ui
