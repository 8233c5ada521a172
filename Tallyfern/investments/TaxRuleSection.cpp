/*
 * Shows how an item's distributions are split for tax as three percentage sliders plus an ordinary
 * remainder, and writes the split back when the user moves a slider. m_values holds the
 * percentages on display and m_item the item they belong to; load() fills the first from the
 * second, and userMoved() goes the other way through the store. Labels are always drawn from
 * m_values by refreshTexts(), never from the slider positions. The edit gate decides whether the
 * controls are enabled and is also passed along with each write.
 */
#include "Tallyfern/investments/TaxRuleSection.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/TaxStatusInfo.h"
#include "Tallyfern/document/logic/ItemEditGate.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

QLabel* headerLabel(const QString& text, const QString& info, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setToolTip(info);
    return label;
}

} // namespace

TaxRuleSection::TaxRuleSection(ScenarioStore& store, ItemEditGate& gate, Item item, QWidget* parent)
    : QWidget(parent), m_store(store), m_gate(gate), m_item(std::move(item)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The detail pane scrolls; the section takes the height it needs.
    m_controls = new QWidget(this);
    outer->addWidget(m_controls);
    auto* layout = new QVBoxLayout(m_controls);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    m_taxInfo = new TaxStatusInfo(m_store, m_controls);
    m_taxInfo->setObjectName(QStringLiteral("taxStatusInfo"));
    layout->addWidget(m_taxInfo);
    auto* title = new QLabel(QString::fromUtf8(TaxRuleClassification::kTitle), m_controls);
    title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    layout->addWidget(title);
    auto* explanation =
        new QLabel(QString::fromUtf8(TaxRuleClassification::kExplanation), m_controls);
    explanation->setWordWrap(true);
    QPalette secondary = explanation->palette();
    secondary.setColor(QPalette::WindowText, secondaryTextColor(*explanation));
    explanation->setPalette(secondary);
    layout->addWidget(explanation);

    auto* ordinary = new QHBoxLayout;
    ordinary->addWidget(headerLabel(QString::fromUtf8(TaxRuleClassification::kOrdinaryLabel),
                                    QString::fromUtf8(TaxRuleClassification::kOrdinaryInfo),
                                    m_controls));
    ordinary->addStretch();
    m_remainder = new QLabel(m_controls);
    ordinary->addWidget(m_remainder);
    layout->addLayout(ordinary);

    // The index ties everything together: row i of the classification, m_sliders[i],
    // m_valueLabels[i] and m_values.values[i] all mean the same share, so the order of the rows
    // must match the order of the values.
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& row = TaxRuleClassification::rows()[i];
        auto* group = new QVBoxLayout;
        group->setSpacing(4);
        auto* header = new QHBoxLayout;
        header->addWidget(
            headerLabel(QString::fromUtf8(row.label), QString::fromUtf8(row.info), m_controls));
        header->addStretch();
        m_valueLabels[i] = new QLabel(m_controls);
        header->addWidget(m_valueLabels[i]);
        group->addLayout(header);
        m_sliders[i] = new QSlider(Qt::Horizontal, m_controls);
        m_sliders[i]->setRange(0, 100);
        m_sliders[i]->setSingleStep(1);
        // Both steps are one percent, so a page step moves the slider as finely as an arrow key
        // does.
        m_sliders[i]->setPageStep(1);
        group->addWidget(m_sliders[i]);
        layout->addLayout(group);
        connect(m_sliders[i], &QSlider::valueChanged, this, [this, i](int value) {
            // While the handle is held, only the value in memory and the texts change. Dragging
            // from 30 to 45 therefore redraws the labels on the way, and sliderReleased below
            // writes 45 once. A key press changes the value with the handle up and goes straight
            // to userMoved().
            if (m_sliders[i]->isSliderDown()) {
                m_values.values[i] = Decimal(value);
                refreshTexts();
                return;
            }
            userMoved(i, value);
        });
        connect(m_sliders[i], &QSlider::sliderReleased, this,
                [this, i] { userMoved(i, m_sliders[i]->value()); });
    }
    auto* divider = new QFrame(m_controls);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    auto* totalRow = new QHBoxLayout;
    auto* totalLabel = new QLabel(tr("Total"), m_controls);
    totalLabel->setStyleSheet(QStringLiteral("font-weight: 500;"));
    totalRow->addWidget(totalLabel);
    totalRow->addStretch();
    m_total = new QLabel(m_controls);
    totalRow->addWidget(m_total);
    layout->addLayout(totalRow);
    m_exceeded = new QLabel(QString::fromUtf8(TaxRuleClassification::kExceedsMessage), m_controls);
    m_exceeded->setStyleSheet(problemTextStyle(*m_exceeded));
    layout->addWidget(m_exceeded);
    layout->addStretch();
    // Loading comes last because it writes to the sliders, the labels and the tax info, which must
    // all exist by then.
    load();
}

void TaxRuleSection::refreshLock() {
    // Disabling the one wrapper widget disables all the controls inside it, so a new control
    // belongs under m_controls if the lock is to cover it.
    m_controls->setEnabled(m_gate.offersStrict(m_item));
}

void TaxRuleSection::setItem(Item item) {
    // The rules are compared before m_item is overwritten. The new copy is always kept, but the
    // sliders are reloaded only for a different rule, so an unrelated change to the item leaves
    // them alone.
    const bool ruleChanged = item.taxRule != m_item.taxRule;
    m_item = std::move(item);
    if (ruleChanged) {
        load();
    }
}

void TaxRuleSection::load() {
    m_values = TaxRuleClassification::load(m_item.taxRule);
    for (std::size_t i = 0; i < 3; ++i) {
        // Loading shows the stored values; it never counts as a move of the user.
        const QSignalBlocker block(m_sliders[i]);
        // The slider takes whole steps while m_values keeps the loaded number, and the label is
        // drawn from the latter. Without the blocker, setValue() would run the valueChanged
        // handler and end in a write.
        m_sliders[i]->setValue(TaxRuleClassification::sliderValue(m_values.values[i]));
    }
    refreshLock();
    m_taxInfo->refresh();
    refreshTexts();
}

// Records the moved value and offers all three shares to the store together. After a successful
// write the item is read back, so that setItem() compares later copies with the rule now stored;
// if the store has no such item, the old copy stays. If nothing was applied, m_item is unchanged
// and the texts still follow the slider.
void TaxRuleSection::userMoved(std::size_t row, int value) {
    m_values.values[row] = Decimal(value);
    if (applyTaxShares(m_store, m_gate, m_item, m_values)) {
        m_item = m_store.item(m_item.itemId).value_or(m_item);
    }
    refreshTexts();
}

void TaxRuleSection::refreshTexts() {
    for (std::size_t i = 0; i < 3; ++i) {
        m_valueLabels[i]->setText(
            QString::fromStdString(TaxRuleClassification::percentText(m_values.values[i])));
    }
    m_remainder->setText(
        QString::fromStdString(TaxRuleClassification::percentText(m_values.remainder())));
    const bool exceeds = m_values.exceedsHundred();
    m_total->setText(QString::fromStdString(
        TaxRuleClassification::percentText(m_values.total() + m_values.remainder())));
    // setStyleSheet() replaces the whole style, so the font weight has to be given again in both
    // cases.
    m_total->setStyleSheet(exceeds ? problemTextStyle(*m_total) + QStringLiteral(" font-weight: 500;")
                                   : QStringLiteral("font-weight: 500;"));
    m_exceeded->setVisible(exceeds);
}

QString TaxRuleSection::remainderText() const {
    return m_remainder->text();
}

QString TaxRuleSection::totalText() const {
    return m_total->text();
}

bool TaxRuleSection::showsExceededMessage() const {
    // isHidden() tells whether the label itself was hidden. isVisible() would also be false while
    // a parent is not on screen, and so could not answer this before the window is shown.
    return !m_exceeded->isHidden();
}

} // namespace tallyfern::ui
