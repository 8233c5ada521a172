/*
 * Edits a US tax profile directly: each control writes its change into the profile as it happens,
 * with no separate apply step. refresh() goes the other way and fills the controls from the
 * profile. The two lists are changed in the profile first and then shown again by showRows(),
 * which announces the new rows through rowsChanged so that the surrounding sheet can watch their
 * fields. Texts that depend on the filing status come from USTaxDetails, built anew from the
 * current status for the child credit hint and for each opening of the rate details.
 */
#include "Tallyfern/taxsettings/USTaxSettingsView.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/Divider.h"
#include "Tallyfern/components/InfoPopover.h"
#include "Tallyfern/taxsettings/DeductionRow.h"
#include "Tallyfern/taxsettings/StateBracketRow.h"
#include "Tallyfern/taxsettings/TaxFormKit.h"
#include "Tallyfern/taxsettings/TaxRowPopovers.h"
#include "Tallyfern/taxsettings/logic/CustomTaxForm.h"
#include "Tallyfern/taxsettings/logic/USTaxDetails.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

// Limits both what the spin box accepts and what refresh() displays.
constexpr int kMaxDependents = 20;

// Secondary text at 85 percent of the label's font size, so 12 points become 10.2. As it wraps,
// its height depends on its width, which is why the callers fix the width.
QLabel* captionText(const QString& text, QWidget* parent) {
    QLabel* label = secondaryText(text, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    return label;
}

} // namespace

// Builds all sections, connects the controls and only then fills them through refresh(). The
// rowsChanged emitted by that first fill comes before anyone outside can be connected, so an owner
// that needs it refreshes once more.
USTaxSettingsView::USTaxSettingsView(USTaxProfile& profile, int currentYear, QWidget* parent)
    : QWidget(parent), m_profile(profile), m_year(currentYear) {
    setObjectName(QStringLiteral("usTaxSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto* basics = new TaxFormSection(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_status = new QComboBox(basics);
    m_status->setObjectName(QStringLiteral("filingStatusPicker"));
    // The items follow the order of kAllFilingStatuses, so picker positions and array positions
    // can be exchanged in both directions.
    for (const FilingStatus status : kAllFilingStatuses) {
        m_status->addItem(qs(displayName(status)));
    }
    form->addRow(QStringLiteral("Filing Status"), m_status);
    // The form's label is a widget of its own, so that an information button can sit beside the
    // text. Its layout holds the title at 0 and a stretch at 1; showChildCreditInfo() inserts the
    // button between them.
    auto* labelBox = new QWidget(basics);
    m_dependentsLabel = new QHBoxLayout(labelBox);
    m_dependentsLabel->setContentsMargins(0, 0, 0, 0);
    m_dependentsLabel->setSpacing(4);
    auto* dependentsTitle = new QLabel(QStringLiteral("Qualifying dependents"), labelBox);
    m_dependentsLabel->addWidget(dependentsTitle);
    m_dependentsLabel->addStretch(1);
    m_dependents = new QSpinBox(basics);
    m_dependents->setObjectName(QStringLiteral("dependentsStepper"));
    m_dependents->setRange(0, kMaxDependents);
    m_dependents->setAccessibleName(QStringLiteral("Qualifying dependents"));
    auto* dependentsValue = new QHBoxLayout;
    dependentsValue->addStretch(1);
    dependentsValue->addWidget(m_dependents);
    form->addRow(labelBox, dependentsValue);
    basics->body()->addLayout(form);
    layout->addWidget(basics);

    auto* brackets = new TaxFormSection(this);
    const QString bracketsTitle = QStringLiteral("State & Local Tax Brackets");
    brackets->setTitle(bracketsTitle,
                       QStringLiteral("Progressive state and local income tax brackets. Add a "
                                      "single row at $0 for a flat rate. Leave empty if your "
                                      "state has no income tax."));
    // The rows get a layout of their own inside the body, so rows added later stay above the Add
    // button.
    auto* bracketRows = new QVBoxLayout;
    bracketRows->setSpacing(8);
    brackets->body()->addLayout(bracketRows);
    m_brackets.attach(bracketRows, bracketsTitle);
    m_addBracket = new QPushButton(QStringLiteral("Add Bracket"), brackets);
    m_addBracket->setObjectName(QStringLiteral("addBracketButton"));
    // Return in one of the section's fields must not press this button and add a row.
    m_addBracket->setAutoDefault(false);
    brackets->body()->addWidget(m_addBracket, 0, Qt::AlignLeft);
    layout->addWidget(brackets);

    auto* deductions = new TaxFormSection(this);
    const QString deductionsTitle = QStringLiteral("Additional Deductions");
    deductions->setTitle(deductionsTitle,
                         QStringLiteral("Deductions you can claim on top of the standard "
                                        "deduction — student loan interest, educator expenses, "
                                        "etc."));
    // Arranged like the brackets: an inner layout for the rows, with the button following it in
    // the body.
    auto* deductionRows = new QVBoxLayout;
    deductionRows->setSpacing(8);
    deductions->body()->addLayout(deductionRows);
    m_deductions.attach(deductionRows, deductionsTitle);
    m_addDeduction = new QPushButton(QStringLiteral("Add Deduction"), deductions);
    m_addDeduction->setObjectName(QStringLiteral("addDeductionButton"));
    m_addDeduction->setAutoDefault(false);
    deductions->body()->addWidget(m_addDeduction, 0, Qt::AlignLeft);
    layout->addWidget(deductions);

    auto* details = new TaxFormSection(this);
    const USTaxDetails texts(m_year, m_profile.filingStatus, formatter());
    m_details = new QPushButton(qs(texts.buttonTitle()), details);
    m_details->setObjectName(QStringLiteral("rateDetailsButton"));
    m_details->setAutoDefault(false);
    details->body()->addWidget(m_details, 0, Qt::AlignLeft);
    layout->addWidget(details);
    layout->addStretch(1);

    // Only a choice by the user arrives here, not the index set by refresh(). The child credit
    // hint depends on the status and is renewed at once; the rate details need nothing, as they
    // read the status when opened.
    connect(m_status, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(kAllFilingStatuses.size())) {
            m_profile.filingStatus = kAllFilingStatuses[static_cast<std::size_t>(index)];
            showChildCreditInfo();
        }
    });
    connect(m_dependents, &QSpinBox::valueChanged, this,
            [this](int value) { m_profile.dependents = value; });
    // The helper receives the optional itself, as the profile may hold no list yet. The profile
    // changes first, because showRows() displays what is stored there.
    connect(m_addBracket, &QPushButton::clicked, this, [this] {
        custom_tax_form::appendBracket(m_profile.stateBrackets);
        showRows();
    });
    connect(m_addDeduction, &QPushButton::clicked, this, [this] {
        custom_tax_form::addDeduction(m_profile.deductions);
        showRows();
    });
    connect(m_details, &QPushButton::clicked, this, &USTaxSettingsView::showRateDetails);
    // Runs after the connections without writing anything back: activated() ignores changes made
    // by code, and refresh() blocks the spin box's signals.
    refresh();
}

const CurrencyFormatter& USTaxSettingsView::formatter() const {
    return interfaceFormatter();
}

void USTaxSettingsView::refresh() {
    // The distance from the start of the array is the picker's index, as the items were added in
    // that order.
    const auto status =
        std::find(kAllFilingStatuses.begin(), kAllFilingStatuses.end(), m_profile.filingStatus);
    m_status->setCurrentIndex(static_cast<int>(status - kAllFilingStatuses.begin()));
    {
        // Without the blocker, setValue() would write the clamped number back to the profile. A
        // stored 25 is shown as 20 but stays 25 until the user changes it, and a stored -3 is
        // shown as 0. The block ends with this scope, so later edits by the user get through.
        const QSignalBlocker blocker(m_dependents);
        // The clamp works on 64 bits and comes before the cast, so a number too large for an int
        // becomes 20 instead of being cut to some other value.
        m_dependents->setValue(
            static_cast<int>(std::clamp<std::int64_t>(m_profile.dependents, 0, kMaxDependents)));
    }
    showChildCreditInfo();
    showRows();
}

void USTaxSettingsView::showChildCreditInfo() {
    const QString text =
        qs(USTaxDetails(m_year, m_profile.filingStatus, formatter()).childCreditInfo());
    // Leaves the existing button alone when the text is the same, as on a refresh without a change
    // of status.
    if (m_childCredit && text == m_childCreditText) {
        return;
    }
    // The button keeps its text for life: a new status gets a new button in its place.
    delete m_childCredit;
    m_childCreditText = text;
    m_childCredit = new InfoPopover(text, 240, this);
    m_childCredit->setObjectName(QStringLiteral("childCreditInfo"));
    // Deleting the old button also took it out of the layout, so the title is at 0 and the stretch
    // at 1 again, and the new button lands right after the title. On the first call there was
    // nothing to delete, which is harmless for a null pointer.
    m_dependentsLabel->insertWidget(1, m_childCredit);
}

void USTaxSettingsView::showRows() {
    // Stands in for a list the profile does not have, so that it appears as a list without rows.
    static const std::vector<TaxBracketRow> kNoBrackets;
    static const std::vector<Deduction> kNoDeductions;
    // value_or() returns a copy that lives only until this call ends.
    m_brackets.show(m_profile.stateBrackets.value_or(kNoBrackets), [this](
                                                                       const TaxBracketRow& row) {
        // Copied because the row's delete callback runs long after the list that `row` refers to
        // is gone.
        const Uuid id = row.id;
        return new StateBracketRow(
            row, QStringLiteral("$"),
            [this](const TaxBracketRow& edited) {
                // The record is looked up by id at each edit, as adding or removing rows can move
                // the elements of the vector and would leave a kept pointer dangling. An edit for
                // a record no longer in the list is dropped. The row already displays its own
                // edit, so the rows are not shown again.
                if (auto* stored = custom_tax_form::findRow(m_profile.stateBrackets, edited.id)) {
                    *stored = edited;
                }
            },
            [this, id] {
                // The record leaves the profile before the rows are shown again, or its row would
                // come back.
                custom_tax_form::removeRow(m_profile.stateBrackets, id);
                showRows();
            },
            this);
    });
    // Same scheme as for the brackets: the id is copied, edits are written to the record found by
    // that id, and a deletion shows the rows again.
    m_deductions.show(m_profile.deductions.value_or(kNoDeductions), [this](const Deduction& row) {
        const Uuid id = row.id;
        return new DeductionRow(
            row, QStringLiteral("$"), QStringLiteral("Deduction Name"),
            QStringLiteral("e.g. Student loan interest"),
            [this](const Deduction& edited) {
                if (auto* stored = custom_tax_form::findRow(m_profile.deductions, edited.id)) {
                    *stored = edited;
                }
            },
            [this, id] {
                custom_tax_form::removeRow(m_profile.deductions, id);
                showRows();
            },
            this);
    });
    // Sent after both lists are up to date, even if just one of them changed, so a listener that
    // searches for number fields finds the final set.
    emit rowsChanged();
}

void USTaxSettingsView::showRateDetails() {
    // Each opening builds a new popover from the current status, so one that still exists is
    // released first.
    if (m_popover) {
        m_popover->deleteLater();
    }
    const USTaxDetails texts(m_year, m_profile.filingStatus, formatter());
    m_popover = new QFrame(this, Qt::Popup);
    m_popover->setObjectName(QStringLiteral("rateDetailsPopover"));
    m_popover->setAttribute(Qt::WA_DeleteOnClose);
    m_popover->setFrameShape(QFrame::StyledPanel);
    auto* frame = new QVBoxLayout(m_popover);
    frame->setContentsMargins(12, 12, 12, 12);
    frame->setSpacing(6);
    // Ties the frame to the size its layout asks for, so it shrinks along when presentBelow()
    // limits the scroller.
    frame->setSizeConstraint(QLayout::SetFixedSize);
    // 360 wide: the wrapped texts are fixed to the inner width, so their height is known.
    constexpr int kInnerWidth = 360 - 24;
    auto* title = new QLabel(qs(texts.popoverTitle()), m_popover);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    frame->addWidget(title);
    // Everything under the title scrolls when the screen is too short to show it all.
    auto* scroller = new QScrollArea(m_popover);
    scroller->setObjectName(QStringLiteral("rateDetailsScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    // No sideways scrolling is needed: presentBelow() widens the scroller by the vertical bar and
    // a gap when the content has to scroll.
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    auto* body = new QWidget(scroller);
    // presentBelow() sets the right margin of this layout to make the gap beside the scroll bar,
    // so the body's own layout must be the one holding the rows.
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(captionText(QStringLiteral("Based on your filing status and current U.S. "
                                                 "tax law. These rates are used to estimate your "
                                                 "tax burden."),
                                  body));
    // Fetches the caption just added, as no variable holds it. With a fixed width its wrapped
    // height is settled before the scroller is sized from the content's size hint.
    column->itemAt(column->count() - 1)->widget()->setFixedWidth(kInnerWidth);
    column->addWidget(horizontalDivider(body));
    // A divider is a line by itself. The other rows start with a label, in secondary colour for a
    // heading, followed by a hint if there is one; only a figure also gets a value, which the
    // stretch pushes to the right edge.
    for (const USRateDetailRow& row : texts.rows()) {
        if (row.kind == USRateDetailRow::Kind::divider) {
            column->addWidget(horizontalDivider(body));
            continue;
        }
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        QLabel* label = row.kind == USRateDetailRow::Kind::heading
                            ? secondaryText(qs(row.label), body)
                            : new QLabel(qs(row.label), body);
        line->addWidget(label);
        if (!row.info.empty()) {
            line->addWidget(new InfoPopover(qs(row.info), 240, body));
        }
        line->addStretch(1);
        if (row.kind == USRateDetailRow::Kind::figure) {
            line->addWidget(new QLabel(qs(row.value), body));
        }
        column->addLayout(line);
    }
    QLabel* footnote = captionText(qs(texts.footnote()), body);
    footnote->setObjectName(QStringLiteral("rateDetailsFootnote"));
    footnote->setFixedWidth(kInnerWidth);
    column->addWidget(footnote);
    // The body is handed over once it is complete, as a scroll area expects its widget to have its
    // layout by then.
    scroller->setWidget(body);
    frame->addWidget(scroller);
    // Passing the scroller keeps the popover within the screen's height: the title stays fixed and
    // the rows below it scroll.
    presentBelow(*m_popover, *m_details, scroller);
}

} // namespace tallyfern::ui
