#include "Tallyfern/taxsettings/InvestmentRuleRowView.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/InfoPopover.h"
#include "Tallyfern/taxsettings/TaxFormKit.h"
#include "Tallyfern/taxsettings/TaxRowPopovers.h"
#include "Tallyfern/taxsettings/logic/CustomTaxForm.h"
#include "Tallyfern/taxsettings/logic/TaxRowRules.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>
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
    : QWidget(parent), m_rule(std::move(rule)), m_used(usedCategories), m_onEdit(std::move(onEdit)),
      m_onDelete(std::move(onDelete)) {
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
    m_rate = taxNumberField(50, QStringLiteral("0"), this);
    m_rate->setObjectName(QStringLiteral("rateField"));
    m_rate->setAccessibleName(QStringLiteral("Rate"));
    first->addWidget(m_rate);
    first->addWidget(secondaryText(QStringLiteral("%"), this));
    m_trash = trashButton(QStringLiteral("Delete Investment Rule"), this);
    first->addWidget(m_trash);
    stack->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(2);
    const auto group = [&](const char* title, const std::string& hint, const QString& symbol,
                           int width, const char* name) {
        second->addWidget(secondaryText(QString::fromUtf8(title), this));
        second->addWidget(new InfoPopover(QString::fromStdString(hint), 240, this));
        if (!symbol.isEmpty()) {
            second->addWidget(secondaryText(symbol, this));
        }
        AmountField* field = taxNumberField(width, QStringLiteral("\u2014"), this);
        field->setObjectName(QString::fromUtf8(name));
        field->setAccessibleName(QString::fromUtf8(title).chopped(1));
        second->addWidget(field);
        return field;
    };
    m_inclusion = group("Inclusion:", hints.inclusionRateHint(), {}, 40, "inclusionField");
    second->addWidget(secondaryText(QStringLiteral("%"), this));
    second->addStretch(1);
    m_floor = group("Floor:", hints.investmentFloorHint(), currencySymbol, 60, "floorField");
    second->addSpacing(8);
    m_cap = group("Cap:", kCapHint, currencySymbol, 60, "capField");
    stack->addLayout(second);

    m_confirm = new DeleteConfirmPopover(
        QStringLiteral("Delete this investment rule?"), [this] { m_onDelete(); }, this);

    connect(m_category, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < m_offered.size()) {
            m_rule.category = m_offered[static_cast<std::size_t>(index)];
            m_onEdit(m_rule);
        }
    });
    connect(m_rate, &AmountField::amountEdited, this, [this](const std::optional<Decimal>& typed) {
        m_rule.rate = tax_rows::rateEntered(typed);
        m_onEdit(m_rule);
    });
    connect(m_inclusion, &AmountField::amountEdited, this,
            [this](const std::optional<Decimal>& typed) {
                m_rule.inclusionRate = tax_rows::inclusionEntered(typed);
                m_onEdit(m_rule);
            });
    connect(m_floor, &AmountField::amountEdited, this, [this](const std::optional<Decimal>& typed) {
        m_rule.floor = typed;
        m_onEdit(m_rule);
    });
    connect(m_cap, &AmountField::amountEdited, this, [this](const std::optional<Decimal>& typed) {
        m_rule.cap = typed;
        m_onEdit(m_rule);
    });
    for (AmountField* field : {m_rate, m_inclusion, m_floor, m_cap}) {
        connect(field, &QLineEdit::editingFinished, this, [this] { showFields(true); });
    }
    connect(m_trash, &QToolButton::clicked, this, [this] {
        if (tax_rows::isBlank(m_rule)) {
            m_onDelete();
        } else {
            m_confirm->present(m_trash);
        }
    });
    setValue(m_rule);
}

void InvestmentRuleRowView::setValue(const InvestmentTaxRule& rule) {
    const bool categoryChanged = rule.category != m_rule.category;
    m_rule = rule;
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

void InvestmentRuleRowView::fillMenu() {
    const auto offered = custom_tax_form::offeredCategories(m_rule.category, m_used);
    if (offered != m_offered) {
        m_offered = offered;
        const QSignalBlocker blocker(m_category);
        m_category->clear();
        for (const IncomeTaxCategory category : m_offered) {
            m_category->addItem(QString::fromStdString(custom_tax_form::categoryText(category)));
        }
    }
    for (std::size_t index = 0; index < m_offered.size(); ++index) {
        if (m_offered[index] == m_rule.category) {
            m_category->setCurrentIndex(static_cast<int>(index));
        }
    }
}

void InvestmentRuleRowView::showFields(bool editingEnded) {
    showNumber(*m_rate, tax_rows::rateShown(m_rule.rate), editingEnded);
    showNumber(*m_inclusion, tax_rows::inclusionShown(m_rule.inclusionRate), editingEnded);
    showNumber(*m_floor, m_rule.floor, editingEnded);
    showNumber(*m_cap, m_rule.cap, editingEnded);
}

} // namespace tallyfern::ui
