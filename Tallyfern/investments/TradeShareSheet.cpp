/*
 * Edits one trade, new or already recorded, in m_entry and hands it to the store when the user
 * confirms. Both constructors set the direction and the starting entry and then share build(),
 * which fills the fields from the entry and connects them so that edits flow back into it.
 * confirm() checks the input, then compares the price with the market, and either saves at once or
 * leaves the saving to the approve button of a warning. Whether m_share is set decides between
 * changing a trade and recording a new one.
 */
#include "Tallyfern/investments/TradeShareSheet.h"

#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/DayPicker.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/document/logic/QuoteServiceBridge.h"
#include "Tallyfern/investments/logic/ShareEdits.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tallyfern::ui {

TradeShareSheet::TradeShareSheet(ScenarioStore& store, const QuoteService& quotes,
                                 const Clock& clock, Item item, bool isSell, QWidget* parent)
    : SheetFrame(QString(), "chart.line.uptrend.xyaxis",
                 isSell ? ColorSetting::red : ColorSetting::green, QSize(350, 250), parent),
      m_store(store), m_quotes(quotes), m_clock(clock), m_item(std::move(item)),
      m_isSell(isSell), m_entry(TradeEntry::forNewTrade(Day::today(clock))) {
    build();
}

// The direction of a recorded trade is read from the sign of its count: a negative count is a
// sale. The order of the members matters here. m_isSell is declared before m_share, so it reads
// the share before it is moved from, and m_entry is declared after m_share, so it can be built
// from the stored copy.
TradeShareSheet::TradeShareSheet(ScenarioStore& store, const QuoteService& quotes,
                                 const Clock& clock, Item item, Share share, QWidget* parent)
    : SheetFrame(QString(), "chart.line.uptrend.xyaxis",
                 share.count().isNegative() ? ColorSetting::red : ColorSetting::green,
                 QSize(350, 250), parent),
      m_store(store), m_quotes(quotes), m_clock(clock), m_item(std::move(item)),
      m_isSell(share.count().isNegative()), m_share(std::move(share)),
      m_entry(TradeEntry::fromShare(*m_share)) {
    build();
}

void TradeShareSheet::build() {
    const bool editing = m_share.has_value();
    setWindowTitle(editing ? (m_isSell ? tr("Edit Sale") : tr("Edit Purchase"))
                           : (m_isSell ? tr("Sell Shares") : tr("Buy Shares")));

    auto* form = new QFormLayout;
    m_count = new AmountField(this);
    m_count->setObjectName(QStringLiteral("countField"));
    // The fields receive the entry's values before any signal is connected, so filling them does
    // not count as an edit.
    m_count->setAmount(m_entry.count);
    m_price = new AmountField(this);
    m_price->setObjectName(QStringLiteral("priceField"));
    m_price->setAmount(m_entry.price);
    form->addRow(tr("Number of Shares"), m_count);
    form->addRow(tr("Price per Share"), m_price);

    auto* dateRow = new QHBoxLayout;
    m_dateMode = new SegmentedControl({QString::fromUtf8(label(TradeDateMode::tradeDate)),
                                       QString::fromUtf8(label(TradeDateMode::tradeYear))},
                                      this);
    m_dateMode->setObjectName(QStringLiteral("dateMode"));
    m_dateMode->setAccessibleName(tr("Date precision"));
    // Sized to its captions; the year or the day takes the rest of the row.
    m_dateMode->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    dateRow->addWidget(m_dateMode);
    dateRow->addStretch();
    m_year = new QSpinBox(this);
    // The range comes before the value, because a spin box clamps what it is given to the range it
    // has at that moment.
    m_year->setRange(static_cast<int>(TradeEntry::kFirstYear),
                     static_cast<int>(TradeEntry::kLastYear));
    m_year->setPrefix(tr("Year: "));
    m_year->setValue(static_cast<int>(m_entry.yearValue));
    m_day = new DayPicker(QString(), m_entry.day, m_clock, this);
    m_day->setObjectName(QStringLiteral("tradeDay"));
    dateRow->addWidget(m_year);
    dateRow->addWidget(m_day);
    form->addRow(dateRow);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("tradeProblem"));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(problemTextStyle(*m_problem));
    form->addRow(m_problem);

    m_confirm = addConfirmButton(editing ? tr("Save") : (m_isSell ? tr("Sell") : tr("Buy")));
    addCancelButton();

    QVBoxLayout* layout = contentLayout();
    layout->addLayout(form);
    layout->addStretch();

    connect(m_count, &AmountField::amountEdited, this, [this](const auto& count) {
        m_entry.count = count;
        refresh();
    });
    connect(m_price, &AmountField::amountEdited, this, [this](const auto& price) {
        m_entry.price = price;
        refresh();
    });
    // Index 0 is the full date, in the order of the captions above. Switching the mode changes
    // only dateMode here; the day and the year in the entry are both kept, so switching back shows
    // the earlier choice.
    connect(m_dateMode, &SegmentedControl::activated, this, [this](int index) {
        m_entry.dateMode = index == 0 ? TradeDateMode::tradeDate : TradeDateMode::tradeYear;
        refresh();
    });
    connect(m_year, &QSpinBox::valueChanged, this, [this](int year) { m_entry.setYear(year); });
    connect(m_day, &DayPicker::dayChosen, this, [this](const Day& day) { m_entry.day = day; });
    // A field whose text stops being readable keeps its last number, so the entry alone cannot
    // show the problem. The change of validity has to trigger its own refresh to update the button
    // and the message.
    connect(m_count, &AmountField::validityChanged, this, [this](bool) { refresh(); });
    connect(m_price, &AmountField::validityChanged, this, [this](bool) { refresh(); });
    connect(m_confirm, &QPushButton::clicked, this, &TradeShareSheet::confirm);
    refresh();
}

void TradeShareSheet::refresh() {
    const bool yearMode = m_entry.dateMode == TradeDateMode::tradeYear;
    m_dateMode->setCurrentIndex(yearMode ? 1 : 0);
    m_year->setVisible(yearMode);
    m_day->setVisible(!yearMode);
    m_confirm->setEnabled(canConfirm());
    std::optional<std::string> problem = m_entry.refusal();
    // Unreadable text takes precedence over the entry's own refusal, which would speak of a number
    // the user no longer sees. With both fields unreadable the count is named first, and the price
    // follows once the count is corrected.
    if (!m_count->isValid() || !m_price->isValid()) {
        const AmountField* refused = m_count->isValid() ? m_price : m_count;
        // Counts and prices take fractions of any length; the example shows one in the
        // interface's locale, as the field reads it.
        const QString unreadable = QStringLiteral("Not a number: type digits like 12") +
                                   QLocale().decimalPoint() + QStringLiteral("5");
        problem = refused->problemText(unreadable).toStdString();
    }
    m_problem->setText(QString::fromStdString(problem.value_or("")));
    m_problem->setVisible(problem.has_value());
}

// A field whose text does not read keeps its last number; that number is not what was typed.
bool TradeShareSheet::canConfirm() const {
    return m_entry.isValid() && m_count->isValid() && m_price->isValid();
}

std::optional<MarketPrice> TradeShareSheet::marketPrice() const {
    return QuoteServiceBridge::quoteForItem(m_item, m_quotes);
}

void TradeShareSheet::confirm() {
    // The method is public and can be called without the button, so the disabled state of the
    // button is not enough to keep an invalid entry out.
    if (!canConfirm()) {
        return;
    }
    // The quote is fetched once, so the test and the warning text speak of the same market price.
    const auto market = marketPrice();
    if (m_entry.needsPriceApproval(market, m_item.currency)) {
        showPriceWarning(QString::fromStdString(
            m_entry.priceWarningMessage(market, m_item.currency, interfaceFormatter())));
        // Nothing is saved yet. The warning is still open when this returns, and its approve
        // button carries on with save().
        return;
    }
    if (save()) {
        accept();
    }
}

void TradeShareSheet::showPriceWarning(const QString& message) {
    // A box from an earlier attempt is dropped first, as its message may quote an older price;
    // deleting a null pointer does nothing.
    delete m_warning;
    m_warning = new QMessageBox(QMessageBox::Warning, tr("Price Differs from Market"), message,
                                QMessageBox::NoButton, this);
    m_warning->setTextFormat(Qt::PlainText);
    // This button has no connection: it just closes the warning, and the sheet stays open with the
    // entry as typed.
    m_warning->addButton(tr("Fix Price"), QMessageBox::RejectRole);
    QPushButton* approve = m_warning->addButton(tr("Approve"), QMessageBox::AcceptRole);
    // Approval goes directly to save() and not back through confirm(), which would find the same
    // price difference and ask again.
    connect(approve, &QPushButton::clicked, this, [this] {
        if (save()) {
            accept();
        }
    });
    m_warning->setWindowModality(Qt::WindowModal);
    m_warning->open();
}

// Returns true when the trade was stored, and the callers close the sheet only then. An edit
// passes the original share along with the entry, while a new trade passes the direction instead.
// A ShareStoreError is shown here and turned into false, so the typed values stay available for
// another try.
bool TradeShareSheet::save() {
    try {
        const bool saved = m_share ? saveEditedShare(m_store, m_item, *m_share, m_entry)
                                   : recordTrade(m_store, m_item, m_entry, m_isSell);
        return saved;
    } catch (const ShareStoreError& error) {
        QMessageBox::critical(this, tr("Error"),
                              QString::fromStdString(error.localizedDescription()));
        return false;
    }
}

} // namespace tallyfern::ui
