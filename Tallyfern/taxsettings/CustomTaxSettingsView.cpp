/*
 * Builds the widgets of a tax profile editor once and then keeps them in step with m_profile,
 * which they write to directly. The constructor creates the sections, add buttons and row stacks
 * and ends in refresh(). After that, typing into a field changes only the stored value, while
 * adding or removing a row or part alters the profile and then calls changedStructure(), which
 * runs showRows(). That function shows or hides sections, matches the rows to the lists and emits
 * rowsChanged(). Optional sections are hidden rather than destroyed, so their pointers stay
 * usable.
 */
#include "Tallyfern/taxsettings/CustomTaxSettingsView.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/InfoPopover.h"
#include "Tallyfern/taxsettings/DeductionRow.h"
#include "Tallyfern/taxsettings/InvestmentRuleRowView.h"
#include "Tallyfern/taxsettings/RemovableSectionHeader.h"
#include "Tallyfern/taxsettings/SocialContributionRowView.h"
#include "Tallyfern/taxsettings/StateBracketRow.h"
#include "Tallyfern/taxsettings/TaxCreditRowView.h"
#include "Tallyfern/taxsettings/TaxFormKit.h"
#include "Tallyfern/taxsettings/logic/TaxRowRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

using custom_tax_form::OptionalPart;
namespace form = custom_tax_form;

namespace {

// The arrays of kParts entries are indexed with this, so the values of the parts must run from 0
// to kParts - 1.
std::size_t indexOf(OptionalPart part) {
    return static_cast<std::size_t>(part);
}

// A labelled row: the label (with an optional information button) at the leading edge, the value
// at the trailing edge.
QWidget* labelledRow(const QString& label, const QString& hint, QWidget* value, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* text = new QLabel(label, row);
    // Plain text keeps Qt from reading a label that looks like markup as rich text.
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text);
    if (!hint.isEmpty()) {
        layout->addWidget(new InfoPopover(hint, 240, row));
    }
    layout->addStretch(1);
    // The value was created under another parent; from here the row owns it and deletes it along
    // with itself.
    value->setParent(row);
    layout->addWidget(value);
    return row;
}

// The currency symbol and an amount field 100 wide.
QWidget* amountGroup(const QString& symbol, AmountField*& field, const QString& prompt,
                     QWidget* parent) {
    auto* group = new QWidget(parent);
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(secondaryText(symbol, group));
    // `field` refers to the caller's member pointer and is set here, so that member can be used
    // only after this call.
    field = taxNumberField(tax_rows::TaxNumber::money, 100, prompt, group);
    layout->addWidget(field);
    return group;
}

// Lets an absent list be shown as an empty one. The empty vector is static because a reference is
// returned, and one to a local would dangle; otherwise the result refers to the profile's own
// list.
template <class Row> const std::vector<Row>& rowsOf(const std::optional<std::vector<Row>>& list) {
    static const std::vector<Row> kNone;
    return list ? *list : kNone;
}

} // namespace

CustomTaxSettingsView::CustomTaxSettingsView(CustomTaxProfile& profile, Currency currency,
                                             QWidget* parent)
    : QWidget(parent), m_profile(profile), m_hints{currency},
      m_symbol(qs(interfaceFormatter().symbol(currency))) {
    setObjectName(QStringLiteral("customTaxSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(buildAllowance());

    auto* brackets = new TaxFormSection(this);
    brackets->setObjectName(QStringLiteral("incomeTaxBrackets"));
    const QString bracketsTitle = QStringLiteral("Income Tax Brackets");
    brackets->setTitle(bracketsTitle, qs(m_hints.bracketsHint()));
    auto* bracketRows = new QVBoxLayout;
    bracketRows->setSpacing(8);
    brackets->body()->addLayout(bracketRows);
    m_brackets.attach(bracketRows, bracketsTitle);
    // The ui:: qualifier is needed because inside the class the member addRowButton(OptionalPart)
    // hides the free function of that name.
    m_addBracket = ui::addRowButton(brackets);
    brackets->body()->addWidget(trailingRow(m_addBracket, brackets));
    connect(m_addBracket, &QPushButton::clicked, this, [this] {
        form::addBracket(m_profile.brackets);
        changedStructure();
    });
    layout->addWidget(brackets);

    for (const OptionalPart part : form::kOptionalParts) {
        layout->addWidget(buildOptionalSection(part));
    }
    buildAdditionalRules();
    layout->addWidget(m_additional);
    layout->addStretch(1);
    // Comes last because showRows() uses the sections, the add rows and m_additional without null
    // checks.
    refresh();
}

QWidget* CustomTaxSettingsView::buildAllowance() {
    auto* section = new TaxFormSection(this);
    section->setObjectName(QStringLiteral("personalAllowance"));
    QWidget* value = amountGroup(m_symbol, m_allowance, QStringLiteral("0"), section);
    m_allowance->setObjectName(QStringLiteral("allowanceField"));
    m_allowance->setAccessibleName(QStringLiteral("Personal Allowance"));
    section->body()->addWidget(labelledRow(QStringLiteral("Personal Allowance"),
                                           qs(m_hints.personalAllowanceHint()), value, section));
    // The profile follows each edit at once, while the field is shown again from the stored value
    // only when editing finishes.
    connect(m_allowance, &AmountField::amountEdited, this,
            [this](const std::optional<Decimal>& typed) {
                m_profile.personalAllowance = tax_rows::amountEntered(typed);
            });
    connect(m_allowance, &QLineEdit::editingFinished, this, [this] {
        showNumber(*m_allowance, tax_rows::amountShown(m_profile.personalAllowance), true);
    });
    return section;
}

TaxFormSection* CustomTaxSettingsView::buildOptionalSection(OptionalPart part) {
    const std::size_t index = indexOf(part);
    auto* section = new TaxFormSection(this);
    m_sections[index] = section;
    const QString title = qs(form::sectionTitle(part));
    section->setObjectName(title);
    // Both callbacks look at m_profile when they are called, not now, so the header judges the
    // data held at that moment. They copy `part`, since this function has returned by then.
    m_headers[index] = new RemovableSectionHeader(
        title, qs(form::hint(part, m_hints)),
        [this, part] { return form::sectionHasData(m_profile, part); },
        [this, part] {
            form::removePart(m_profile, part);
            changedStructure();
        },
        section);
    section->header()->addWidget(m_headers[index]);

    // The phase-out is a single record, not a list: it has two fixed fields, no row stack and no
    // add button, and its m_addRows entry stays null.
    if (part == OptionalPart::allowancePhaseout) {
        section->body()->addWidget(buildPhaseoutRows(section));
        return section;
    }
    auto* rows = new QVBoxLayout;
    rows->setSpacing(10);
    section->body()->addLayout(rows);
    switch (part) {
    case OptionalPart::regionalBrackets:
        m_regional.attach(rows, title);
        break;
    case OptionalPart::socialContributions:
        m_contributions.attach(rows, title);
        break;
    case OptionalPart::investmentRules:
        m_investments.attach(rows, title);
        break;
    case OptionalPart::deductions:
        m_deductions.attach(rows, title);
        break;
    case OptionalPart::credits:
        m_credits.attach(rows, title);
        break;
    case OptionalPart::allowancePhaseout:
        break;
    }
    QPushButton* add = ui::addRowButton(section);
    m_addRows[index] = add;
    section->body()->addWidget(trailingRow(add, section));
    connect(add, &QPushButton::clicked, this, [this, part] {
        switch (part) {
        case OptionalPart::regionalBrackets:
            form::addRegionalBracket(m_profile);
            break;
        case OptionalPart::socialContributions:
            form::addSocialContribution(m_profile, m_hints);
            break;
        // The result is dropped; showInvestmentMenus() disables the button while
        // canAddInvestmentRule() is false.
        case OptionalPart::investmentRules:
            (void)form::addInvestmentRule(m_profile, m_hints);
            break;
        case OptionalPart::deductions:
            form::addDeduction(m_profile.deductions);
            break;
        case OptionalPart::credits:
            form::addCredit(m_profile, m_hints);
            break;
        case OptionalPart::allowancePhaseout:
            break;
        }
        changedStructure();
    });
    return section;
}

// The two fields exist from the start, even while the profile has no phase-out and the section
// around them is hidden. The edit handlers therefore test for the record before writing, as an
// empty optional must not be dereferenced, and drop the edit if there is none.
QWidget* CustomTaxSettingsView::buildPhaseoutRows(QWidget* parent) {
    auto* rows = new QWidget(parent);
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    QWidget* threshold = amountGroup(m_symbol, m_threshold, QStringLiteral("0"), rows);
    m_threshold->setObjectName(QStringLiteral("phaseoutThresholdField"));
    m_threshold->setAccessibleName(QStringLiteral("Income Threshold"));
    layout->addWidget(labelledRow(QStringLiteral("Income Threshold"), {}, threshold, rows));

    auto* reduction = new QWidget(rows);
    auto* reductionLayout = new QHBoxLayout(reduction);
    reductionLayout->setContentsMargins(0, 0, 0, 0);
    reductionLayout->setSpacing(4);
    m_reduction = taxNumberField(tax_rows::TaxNumber::money, 60, QStringLiteral("2"), reduction);
    m_reduction->setObjectName(QStringLiteral("reductionField"));
    m_reduction->setAccessibleName(QStringLiteral("Income per unit of allowance lost"));
    reductionLayout->addWidget(m_reduction);
    reductionLayout->addWidget(
        new InfoPopover(QStringLiteral("How quickly the allowance reduces. UK: lose £1 per £2 "
                                       "over £100,000 (enter 2)."),
                        240, reduction));
    // With £ as the symbol the label reads "Lose £1 per £" and the field completes it, so entering
    // 2 reads as £1 lost per £2.
    layout->addWidget(
        labelledRow(QStringLiteral("Lose ") + m_symbol + QStringLiteral("1 per ") + m_symbol, {},
                    reduction, rows));

    connect(m_threshold, &AmountField::amountEdited, this,
            [this](const std::optional<Decimal>& typed) {
                if (m_profile.allowancePhaseout) {
                    m_profile.allowancePhaseout->threshold = tax_rows::amountEntered(typed);
                }
            });
    connect(
        m_reduction, &AmountField::amountEdited, this, [this](const std::optional<Decimal>& typed) {
            if (m_profile.allowancePhaseout) {
                m_profile.allowancePhaseout->reductionRate = tax_rows::reductionRateEntered(typed);
            }
        });
    // Finishing either field shows both again from the stored record.
    for (AmountField* field : {m_threshold, m_reduction}) {
        connect(field, &QLineEdit::editingFinished, this, [this] { showPhaseout(true); });
    }
    return rows;
}

// A row is built for each optional part, held or not, and showRows() later picks the visible ones.
// The constructor puts m_additional into the layout once this has created it.
void CustomTaxSettingsView::buildAdditionalRules() {
    m_additional = new TaxFormSection(this);
    m_additional->setObjectName(QStringLiteral("additionalRules"));
    m_additional->setTitle(QStringLiteral("Additional Rules"));
    for (const OptionalPart part : form::kOptionalParts) {
        const std::size_t index = indexOf(part);
        auto* row = new QWidget(m_additional);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* button = new QPushButton(qs(form::addButtonTitle(part)), row);
        // In a QDialog, push buttons are auto-default unless told otherwise, and Enter pressed in
        // a number field could then click this one.
        button->setAutoDefault(false);
        layout->addWidget(button);
        layout->addStretch(1);
        layout->addWidget(new InfoPopover(qs(form::hint(part, m_hints)), 240, row));
        m_additional->body()->addWidget(row);
        m_addPartRows[index] = row;
        m_addParts[index] = button;
        connect(button, &QPushButton::clicked, this, [this, part] {
            form::addPart(m_profile, part);
            changedStructure();
        });
    }
}

// The allowance is shown from here and not from showRows(), so adding or deleting rows leaves its
// text untouched, half typed or not.
void CustomTaxSettingsView::refresh() {
    showNumber(*m_allowance, tax_rows::amountShown(m_profile.personalAllowance));
    showPhaseout(false);
    showRows();
}

// Call it after the profile has been altered, as the sections and rows are derived from what the
// profile holds at that moment.
void CustomTaxSettingsView::changedStructure() {
    showRows();
}

// editingEnded is true only when called from editingFinished; refresh() and structural changes
// pass false. The flag is handed on to showNumber() for both fields.
void CustomTaxSettingsView::showPhaseout(bool editingEnded) {
    const auto& phaseout = m_profile.allowancePhaseout;
    if (!phaseout) {
        // A removed phase-out takes its typed text with it, unreadable text included, so adding
        // it again starts from empty fields.
        m_threshold->replaceAmount(std::nullopt);
        m_reduction->replaceAmount(std::nullopt);
        return;
    }
    showNumber(*m_threshold, tax_rows::amountShown(phaseout->threshold), editingEnded);
    showNumber(*m_reduction, tax_rows::reductionShown(phaseout), editingEnded);
}

void CustomTaxSettingsView::showRows() {
    bool anyAbsent = false;
    for (const OptionalPart part : form::kOptionalParts) {
        const std::size_t index = indexOf(part);
        const bool held = form::holds(m_profile, part);
        m_sections[index]->setVisible(held);
        m_addPartRows[index]->setVisible(!held);
        anyAbsent = anyAbsent || !held;
    }
    // Once the profile holds every optional part, all add rows are hidden and the title would
    // stand over nothing.
    m_additional->setVisible(anyAbsent);

    // Generic over the list type, as regionalBrackets is an optional vector while `brackets` is
    // passed as it is. `list` refers to a member of m_profile, not to a local, so the row
    // callbacks can keep the reference after showRows() has returned.
    const auto bracketRow = [this](auto& list) {
        return [this, &list](const TaxBracketRow& row) {
            // Copied because the delete callback runs later, when the element behind `row` may
            // have moved or gone.
            const Uuid id = row.id;
            return new StateBracketRow(
                row, m_symbol,
                [&list](const TaxBracketRow& edited) {
                    // Looked up by id on each edit, since adding or deleting rows can move the
                    // vector's elements. An edit whose row is gone is dropped. There is no
                    // changedStructure() here because a value edit leaves the set of rows as it
                    // was.
                    if (auto* stored = form::findRow(list, edited.id)) {
                        *stored = edited;
                    }
                },
                [this, &list, id] {
                    form::removeRow(list, id);
                    changedStructure();
                },
                this);
        };
    };
    m_brackets.show(m_profile.brackets, bracketRow(m_profile.brackets));
    m_regional.show(rowsOf(m_profile.regionalBrackets), bracketRow(m_profile.regionalBrackets));

    // The remaining lists follow the bracket pattern: an edit replaces the stored row found by id,
    // and a deletion removes it and then calls changedStructure().
    m_contributions.show(
        rowsOf(m_profile.socialContributions), [this](const SocialContributionRule& row) {
            const Uuid id = row.id;
            return new SocialContributionRowView(
                row, m_symbol, qs(m_hints.contributionName()), m_hints,
                [this](const SocialContributionRule& edited) {
                    if (auto* stored = form::findRow(m_profile.socialContributions, edited.id)) {
                        *stored = edited;
                    }
                },
                [this, id] {
                    form::removeRow(m_profile.socialContributions, id);
                    changedStructure();
                },
                this);
        });
    m_investments.show(rowsOf(m_profile.investmentRules), [this](const InvestmentTaxRule& row) {
        const Uuid id = row.id;
        return new InvestmentRuleRowView(
            row, m_symbol, form::usedCategories(m_profile), m_hints,
            [this](const InvestmentTaxRule& edited) {
                if (auto* stored = form::findRow(m_profile.investmentRules, edited.id)) {
                    // Compared before the assignment, after which the two would be equal. Only a
                    // new category affects the menus of the other rows, so edits of other values
                    // skip that update.
                    const bool categoryChanged = stored->category != edited.category;
                    *stored = edited;
                    if (categoryChanged) {
                        showInvestmentMenus();
                    }
                }
            },
            [this, id] {
                form::removeRow(m_profile.investmentRules, id);
                changedStructure();
            },
            this);
    });
    m_deductions.show(rowsOf(m_profile.deductions), [this](const Deduction& row) {
        const Uuid id = row.id;
        return new DeductionRow(
            row, m_symbol, QStringLiteral("Deduction Name"),
            qs(tax_rows::examplePrompt(m_hints.deductionExample(), "Pension contributions")),
            [this](const Deduction& edited) {
                if (auto* stored = form::findRow(m_profile.deductions, edited.id)) {
                    *stored = edited;
                }
            },
            [this, id] {
                form::removeRow(m_profile.deductions, id);
                changedStructure();
            },
            this);
    });
    m_credits.show(rowsOf(m_profile.credits), [this](const TaxCredit& row) {
        const Uuid id = row.id;
        return new TaxCreditRowView(
            row, m_symbol, qs(m_hints.creditName()),
            [this](const TaxCredit& edited) {
                if (auto* stored = form::findRow(m_profile.credits, edited.id)) {
                    *stored = edited;
                }
            },
            [this, id] {
                form::removeRow(m_profile.credits, id);
                changedStructure();
            },
            this);
    });
    // Has to follow m_investments.show(): rows kept from before still have the older set of used
    // categories, which an added or deleted rule has changed.
    showInvestmentMenus();
    showPhaseout(false);
    // Emitted last, so that a listener reading bracketRows() and the other accessors gets the
    // final rows. The emission during construction reaches no outside listener, as none can be
    // connected yet.
    emit rowsChanged();
}

void CustomTaxSettingsView::showInvestmentMenus() {
    // The same set goes to every row; a row's own category is not taken out here.
    const IncomeTaxCategorySet used = form::usedCategories(m_profile);
    for (InvestmentRuleRowView* row : m_investments.rows()) {
        row->setUsedCategories(used);
    }
    // The entries of m_addRows start as null and are filled by buildOptionalSection().
    if (QPushButton* add = m_addRows[indexOf(OptionalPart::investmentRules)]) {
        add->setEnabled(form::canAddInvestmentRule(m_profile));
    }
}

TaxFormSection* CustomTaxSettingsView::section(OptionalPart part) const {
    return m_sections[indexOf(part)];
}

RemovableSectionHeader* CustomTaxSettingsView::header(OptionalPart part) const {
    return m_headers[indexOf(part)];
}

QPushButton* CustomTaxSettingsView::addRowButton(OptionalPart part) const {
    return m_addRows[indexOf(part)];
}

// The button exists for each optional part, but the row around it is hidden while the profile
// holds that part, so a non-null pointer does not mean it can be clicked.
QPushButton* CustomTaxSettingsView::addPartButton(OptionalPart part) const {
    return m_addParts[indexOf(part)];
}

} // namespace tallyfern::ui
