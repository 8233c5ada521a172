#include "Tallyfern/taxsettings/SocialContributionRowView.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/InfoPopover.h"
#include "Tallyfern/taxsettings/EditableRowLabel.h"
#include "Tallyfern/taxsettings/TaxFormKit.h"
#include "Tallyfern/taxsettings/TaxRowPopovers.h"
#include "Tallyfern/taxsettings/logic/TaxRowRules.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace tallyfern::ui {

namespace {

struct ScopeChoice {
    SocialContributionScope scope;
    const char* title;
};
constexpr std::array<ScopeChoice, 3> kScopes = {
    ScopeChoice{SocialContributionScope::allEarned, "All Earned Income"},
    ScopeChoice{SocialContributionScope::employed, "Employment Only"},
    ScopeChoice{SocialContributionScope::selfEmployed, "Self-Employment Only"}};

} // namespace

SocialContributionRowView::SocialContributionRowView(
    SocialContributionRule rule, const QString& currencySymbol, const QString& labelPlaceholder,
    const CustomTaxHints& hints, std::function<void(const SocialContributionRule&)> onEdit,
    std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent), m_rule(std::move(rule)), m_onEdit(std::move(onEdit)),
      m_onDelete(std::move(onDelete)) {
    setObjectName(QStringLiteral("socialContributionRow"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);

    auto* first = new QHBoxLayout;
    m_label = new EditableRowLabel(
        QStringLiteral("Contribution Name"),
        QString::fromStdString(
            tax_rows::examplePrompt(labelPlaceholder.toStdString(), "National Insurance")),
        [this](const QString& text) {
            m_rule.label = text.toStdString();
            m_label->setLabel(text);
            edited();
        },
        this);
    first->addWidget(m_label, 1);
    m_rate = taxNumberField(50, QStringLiteral("0"), this);
    m_rate->setObjectName(QStringLiteral("rateField"));
    m_rate->setAccessibleName(QStringLiteral("Rate"));
    first->addWidget(m_rate);
    first->addWidget(secondaryText(QStringLiteral("%"), this));
    m_trash = trashButton(QStringLiteral("Delete Contribution"), this);
    first->addWidget(m_trash);
    stack->addLayout(first);

    m_scope = new QComboBox(this);
    m_scope->setObjectName(QStringLiteral("scopeMenu"));
    for (const ScopeChoice& choice : kScopes) {
        m_scope->addItem(QString::fromUtf8(choice.title));
    }
    stack->addWidget(m_scope, 0, Qt::AlignLeft);

    auto* third = new QHBoxLayout;
    const auto limitGroup = [&](const char* title, const std::string& hint, const char* name) {
        third->addWidget(secondaryText(QString::fromUtf8(title), this));
        third->addWidget(new InfoPopover(QString::fromStdString(hint), 240, this));
        third->addWidget(secondaryText(currencySymbol, this));
        AmountField* field = taxNumberField(70, QStringLiteral("\u2014"), this);
        field->setObjectName(QString::fromUtf8(name));
        field->setAccessibleName(QString::fromUtf8(title).chopped(1));
        third->addWidget(field);
        return field;
    };
    m_floor = limitGroup("Floor:", hints.contributionFloorHint(), "floorField");
    third->addStretch(1);
    m_cap = limitGroup("Cap:", hints.contributionCapHint(), "capField");
    stack->addLayout(third);

    m_confirm = new DeleteConfirmPopover(
        QStringLiteral("Delete this contribution rule?"), [this] { m_onDelete(); }, this);

    connect(m_rate, &AmountField::amountEdited, this, [this](const std::optional<Decimal>& typed) {
        m_rule.rate = tax_rows::rateEntered(typed);
        edited();
    });
    connect(m_floor, &AmountField::amountEdited, this, [this](const std::optional<Decimal>& typed) {
        m_rule.floor = typed;
        edited();
    });
    connect(m_cap, &AmountField::amountEdited, this, [this](const std::optional<Decimal>& typed) {
        m_rule.cap = typed;
        edited();
    });
    for (AmountField* field : {m_rate, m_floor, m_cap}) {
        connect(field, &QLineEdit::editingFinished, this, [this] { showFields(true); });
    }
    connect(m_scope, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(kScopes.size())) {
            m_rule.scope = kScopes[static_cast<std::size_t>(index)].scope;
            edited();
        }
    });
    connect(m_trash, &QToolButton::clicked, this, [this] {
        if (tax_rows::isBlank(m_rule)) {
            m_onDelete();
        } else {
            m_confirm->present(m_trash);
        }
    });
    setValue(m_rule);
}

void SocialContributionRowView::setValue(const SocialContributionRule& rule) {
    m_rule = rule;
    m_label->setLabel(QString::fromStdString(rule.label));
    for (std::size_t index = 0; index < kScopes.size(); ++index) {
        if (kScopes[index].scope == rule.scope) {
            m_scope->setCurrentIndex(static_cast<int>(index));
        }
    }
    showFields(false);
}

void SocialContributionRowView::showFields(bool editingEnded) {
    showNumber(*m_rate, tax_rows::rateShown(m_rule.rate), editingEnded);
    showNumber(*m_floor, m_rule.floor, editingEnded);
    showNumber(*m_cap, m_rule.cap, editingEnded);
}

void SocialContributionRowView::edited() {
    m_onEdit(m_rule);
}

} // namespace tallyfern::ui
