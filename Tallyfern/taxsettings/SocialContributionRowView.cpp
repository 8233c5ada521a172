/*
 * Edits one social contribution rule: a name, a rate, a scope menu, a floor and a cap. Input
 * handlers write into m_record and then call edited(); setValue takes a rule the other way, into
 * m_record and the widgets. The kScopes table ties the menu to the scope values in both
 * directions.
 */
#include "Tallyfern/taxsettings/SocialContributionRowView.h"

#include "Tallyfern/components/AmountField.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <array>

namespace tallyfern::ui {

namespace {

struct ScopeChoice {
    SocialContributionScope scope;
    const char* title;
};
// The position in this table is also the menu index: the constructor adds the titles in this
// order, the activated handler reads the scope back by index, and setValue searches for the index
// by scope. Reordering entries is therefore harmless, but a scope without an entry could be
// neither chosen nor selected.
constexpr std::array<ScopeChoice, 3> kScopes = {
    ScopeChoice{SocialContributionScope::allEarned, "All Earned Income"},
    ScopeChoice{SocialContributionScope::employed, "Employment Only"},
    ScopeChoice{SocialContributionScope::selfEmployed, "Self-Employment Only"}};

} // namespace

SocialContributionRowView::SocialContributionRowView(
    SocialContributionRule rule, const QString& currencySymbol, const QString& labelPlaceholder,
    const CustomTaxHints& hints, std::function<void(const SocialContributionRule&)> onEdit,
    std::function<void()> onDelete, QWidget* parent)
    : TaxRecordRow(std::move(rule), std::move(onEdit), std::move(onDelete), parent) {
    setObjectName(QStringLiteral("socialContributionRow"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);

    auto* first = new QHBoxLayout;
    first->addWidget(makeLabel(QStringLiteral("Contribution Name"),
                               QString::fromStdString(tax_rows::examplePrompt(
                                   labelPlaceholder.toStdString(), "National Insurance"))),
                     1);
    m_rate = taxNumberField(tax_rows::TaxNumber::rate, 50, QStringLiteral("0"), this);
    m_rate->setObjectName(QStringLiteral("rateField"));
    m_rate->setAccessibleName(QStringLiteral("Rate"));
    first->addWidget(m_rate);
    first->addWidget(secondaryText(QStringLiteral("%"), this));
    first->addWidget(makeTrash(QStringLiteral("Delete Contribution"),
                               QStringLiteral("Delete this contribution rule?")));
    stack->addLayout(first);

    m_scope = new QComboBox(this);
    m_scope->setObjectName(QStringLiteral("scopeMenu"));
    for (const ScopeChoice& choice : kScopes) {
        m_scope->addItem(QString::fromUtf8(choice.title));
    }
    // The alignment keeps the menu at its natural width instead of stretching it across the row.
    stack->addWidget(m_scope, 0, Qt::AlignLeft);

    auto* third = new QHBoxLayout;
    m_floor = hintedNumberField(*third, QStringLiteral("Floor"), hints.contributionFloorHint(),
                                tax_rows::TaxNumber::money, currencySymbol, 70, this);
    m_floor->setObjectName(QStringLiteral("floorField"));
    third->addStretch(1);
    m_cap = hintedNumberField(*third, QStringLiteral("Cap"), hints.contributionCapHint(),
                              tax_rows::TaxNumber::money, currencySymbol, 70, this);
    m_cap->setObjectName(QStringLiteral("capField"));
    stack->addLayout(third);

    connect(m_rate, &AmountField::amountEdited, this, [this](const std::optional<Decimal>& typed) {
        m_record.rate = tax_rows::rateEntered(typed);
        edited();
    });
    // Floor and cap are stored as the optional that arrives, so an absent limit is not turned into
    // 0; only the rate is converted on entry.
    connect(m_floor, &AmountField::amountEdited, this, [this](const std::optional<Decimal>& typed) {
        m_record.floor = typed;
        edited();
    });
    connect(m_cap, &AmountField::amountEdited, this, [this](const std::optional<Decimal>& typed) {
        m_record.cap = typed;
        edited();
    });
    // When editing ends in one of these fields, all three are redrawn from m_record.
    for (AmountField* field : {m_rate, m_floor, m_cap}) {
        connect(field, &QLineEdit::editingFinished, this, [this] { showFields(true); });
    }
    // The signal comes from user choices only, so setValue can move the selection without causing
    // an edit. Index 1 stores SocialContributionScope::employed; -1, meaning no selection, is
    // ignored.
    connect(m_scope, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(kScopes.size())) {
            m_record.scope = kScopes[static_cast<std::size_t>(index)].scope;
            edited();
        }
    });
    // Comes after the menu is filled, since setCurrentIndex can only select entries that exist.
    setValue(m_record);
}

void SocialContributionRowView::setValue(const SocialContributionRule& rule) {
    m_record = rule;
    m_label->setLabel(QString::fromStdString(rule.label));
    // A rule with scope selfEmployed matches at index 2. Without a match the previous selection
    // stays.
    for (std::size_t index = 0; index < kScopes.size(); ++index) {
        if (kScopes[index].scope == rule.scope) {
            m_scope->setCurrentIndex(static_cast<int>(index));
        }
    }
    showFields(false);
}

// Takes its values from m_record, not from the fields, so m_record must be up to date before the
// call.
void SocialContributionRowView::showFields(bool editingEnded) {
    showNumber(*m_rate, tax_rows::rateShown(m_record.rate), editingEnded);
    showNumber(*m_floor, m_record.floor, editingEnded);
    showNumber(*m_cap, m_record.cap, editingEnded);
}

} // namespace tallyfern::ui
