/*
 * Shows a holding's computed figures as a row of label and value blocks that adapts to the width.
 * The constructor builds one block per label and calls refresh, which computes the figures from
 * the item, its payments, a quote and today's date, then fills the blocks by position. refresh
 * ends in fitToWidth, which also runs on each resize and decides visibility from the available
 * flags that refresh left behind. The store, quote service and clock are held by reference, so
 * they must outlive the widget.
 */
#include "Tallyfern/investments/HoldingsSummarySection.h"
#include "Tallyfern/components/ComponentStyle.h"

#include "Tallyfern/components/logic/GainLossText.h"

#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/document/logic/QuoteServiceBridge.h"
#include "Tallyfern/investments/logic/HoldingsFigures.h"
#include "Tallyfern/investments/logic/InvestmentText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

// The order is shared with values[] and available[] in refresh, which match blocks by index, and
// with the index 4 test there for the gain's colour. It also sets what fitToWidth drops first: the
// last entry. A new label needs an entry in both arrays at the same position.
const char* const kLabels[] = {"Shares",       "Avg Cost",  "Total Cost",
                               "Market Value", "Gain/Loss", "Income/Year"};

QString gainText(const GainLoss& gain) {
    const GainLossText text{gain.currency, gain.amount, gain.percent(), false};
    return QString::fromStdString(text.summaryText(interfaceFormatter()));
}

} // namespace

HoldingsSummarySection::HoldingsSummarySection(const ScenarioStore& store,
                                               const QuoteService& quotes, const Clock& clock,
                                               Item item, QWidget* parent)
    : QWidget(parent), m_store(store), m_quotes(quotes), m_clock(clock), m_item(std::move(item)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // This label sits above the row and is shown only while the figures have no summary; every
    // block is unavailable in that state, so the two do not appear together.
    m_noShares = new QLabel(QString::fromUtf8(HoldingsFigures::kNoSharesText), this);
    m_noShares->setStyleSheet(secondaryTextStyle());
    layout->addWidget(m_noShares);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    for (const char* text : kLabels) {
        Block block;
        block.widget = new QWidget(this);
        auto* column = new QVBoxLayout(block.widget);
        column->setContentsMargins(0, 0, 0, 0);
        block.label = new QLabel(QString::fromUtf8(text), block.widget);
        block.label->setStyleSheet(secondaryTextStyle() + QStringLiteral(" font-size: 11px;"));
        block.value = new QLabel(block.widget);
        block.value->setTextFormat(Qt::PlainText);
        column->addWidget(block.label);
        column->addWidget(block.value);
        row->addWidget(block.widget);
        m_blocks.push_back(block);
    }
    // The stretch takes the spare width, so the blocks stay packed to the left.
    row->addStretch();
    layout->addLayout(row);
    refresh();
}

void HoldingsSummarySection::setItem(Item item) {
    m_item = std::move(item);
    refresh();
}

void HoldingsSummarySection::refresh() {
    const auto quote = QuoteServiceBridge::quoteForItem(m_item, m_quotes);
    const auto figures = HoldingsFigures::make(m_item, m_item.payments, quote, m_store,
                                               Day::today(m_clock), interfaceFormatter());
    m_noShares->setVisible(!figures.hasSummary);
    // Absent figures become empty text here; the matching available flag is what hides their
    // block. The yield is appended to the income after a space, so an income text of "$120" with a
    // yield text of "2%" reads "$120 2%".
    const QString values[] = {
        QString::fromStdString(figures.sharesText),
        QString::fromStdString(figures.averageCostText),
        QString::fromStdString(figures.totalCostText),
        QString::fromStdString(figures.marketValueText.value_or("")),
        figures.gain ? gainText(*figures.gain) : QString(),
        QString::fromStdString(figures.incomeText.value_or("") +
                               (figures.yieldText ? " " + *figures.yieldText : ""))};
    const bool available[] = {figures.hasSummary,
                              figures.hasSummary,
                              figures.hasSummary,
                              figures.hasSummary && figures.marketValueText.has_value(),
                              figures.hasSummary && figures.gain.has_value(),
                              figures.hasSummary && figures.incomeText.has_value()};
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        m_blocks[i].value->setText(values[i]);
        m_blocks[i].available = available[i];
        // Only the gain is coloured by sign, and a gain of exactly zero takes the secondary style.
        // Without a gain the old colour stays on the label, but its block is hidden.
        if (i == 4 && figures.gain) {
            const int sign = figures.gain->amount.sign();
            m_blocks[i].value->setStyleSheet(sign > 0   ? QStringLiteral("color: #177a33;")
                                             : sign < 0 ? QStringLiteral("color: #b8282a;")
                                                        : secondaryTextStyle());
        }
    }
    // This comes last because the size hints depend on the new texts and the visibility on the new
    // flags.
    fitToWidth();
}

void HoldingsSummarySection::fitToWidth() {
    // Show every available block, then drop from the end until the row fits.
    int shownCount = static_cast<int>(m_blocks.size());
    // Unavailable blocks add nothing, and each other block adds its size hint plus 16, the spacing
    // of the row.
    const auto widthOf = [this](int count) {
        int total = 0;
        for (int i = 0; i < count; ++i) {
            if (m_blocks[static_cast<std::size_t>(i)].available) {
                total += m_blocks[static_cast<std::size_t>(i)].widget->sizeHint().width() + 16;
            }
        }
        return total;
    };
    // The first three blocks are kept however narrow the widget is, and a width of 0 drops
    // nothing. With six available blocks of 80 each, the row needs 576, then 480, then 384, so a
    // width of 400 keeps four.
    while (shownCount > 3 && width() > 0 && widthOf(shownCount) > width()) {
        --shownCount;
    }
    for (int i = 0; i < static_cast<int>(m_blocks.size()); ++i) {
        const auto& block = m_blocks[static_cast<std::size_t>(i)];
        block.widget->setVisible(block.available && i < shownCount);
    }
}

void HoldingsSummarySection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitToWidth();
}

QStringList HoldingsSummarySection::shownLabels() const {
    QStringList labels;
    for (const auto& block : m_blocks) {
        // isHidden tells whether the block itself was hidden, so the answer holds even before the
        // parent window is shown.
        if (!block.widget->isHidden()) {
            labels << block.label->text();
        }
    }
    return labels;
}

// Visibility is not checked: a block dropped for width still gives its text. An unknown label
// gives an empty string.
QString HoldingsSummarySection::valueOf(const QString& label) const {
    for (const auto& block : m_blocks) {
        if (block.label->text() == label) {
            return block.value->text();
        }
    }
    return {};
}

} // namespace tallyfern::ui
