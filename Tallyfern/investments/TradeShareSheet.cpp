#include "Tallyfern/investments/TradeShareSheet.h"

#include "Tallyfern/components/SheetTitle.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/app/logic/QuoteServiceBridge.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/investments/logic/ShareEdits.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

QDate toQDate(const Day& day) {
    return QDate(static_cast<int>(day.year()), static_cast<int>(day.month()),
                 static_cast<int>(day.day()));
}

} // namespace

TradeShareSheet::TradeShareSheet(ScenarioStore& store, const QuoteService& quotes,
                                 const Clock& clock, Item item, bool isSell, QWidget* parent)
    : QDialog(parent), m_store(store), m_quotes(quotes), m_item(std::move(item)), m_isSell(isSell),
      m_entry(TradeEntry::forNewTrade(Day::today(clock))) {
    build();
}

TradeShareSheet::TradeShareSheet(ScenarioStore& store, const QuoteService& quotes,
                                 const Clock& /*clock*/, Item item, Share share, QWidget* parent)
    : QDialog(parent), m_store(store), m_quotes(quotes), m_item(std::move(item)),
      m_isSell(share.count().isNegative()), m_share(std::move(share)),
      m_entry(TradeEntry::fromShare(*m_share)) {
    build();
}

void TradeShareSheet::build() {
    const bool editing = m_share.has_value();
    setWindowTitle(editing ? (m_isSell ? tr("Edit Sale") : tr("Edit Purchase"))
                           : (m_isSell ? tr("Sell Shares") : tr("Buy Shares")));
    setMinimumSize(350, 250);

    auto* form = new QFormLayout;
    m_count = new AmountField(this);
    m_count->setObjectName(QStringLiteral("countField"));
    m_count->setAmount(m_entry.count);
    m_price = new AmountField(this);
    m_price->setObjectName(QStringLiteral("priceField"));
    m_price->setAmount(m_entry.price);
    form->addRow(tr("Number of Shares"), m_count);
    form->addRow(tr("Price per Share"), m_price);

    auto* dateRow = new QHBoxLayout;
    auto* modes = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        const auto mode = i == 0 ? TradeDateMode::tradeDate : TradeDateMode::tradeYear;
        m_dateModeButtons[i] = new QPushButton(QString::fromUtf8(label(mode)), this);
        m_dateModeButtons[i]->setCheckable(true);
        modes->addButton(m_dateModeButtons[i], i);
        dateRow->addWidget(m_dateModeButtons[i]);
    }
    dateRow->addStretch();
    m_year = new QSpinBox(this);
    m_year->setRange(static_cast<int>(TradeEntry::kFirstYear),
                     static_cast<int>(TradeEntry::kLastYear));
    m_year->setPrefix(tr("Year: "));
    m_year->setValue(static_cast<int>(m_entry.yearValue));
    m_day = new QDateEdit(this);
    m_day->setCalendarPopup(true);
    m_day->setDisplayFormat(QStringLiteral("MMM d, yyyy"));
    m_day->setDate(toQDate(m_entry.day));
    dateRow->addWidget(m_year);
    dateRow->addWidget(m_day);
    form->addRow(dateRow);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Cancel);
    m_confirm = buttons->addButton(editing ? tr("Save") : (m_isSell ? tr("Sell") : tr("Buy")),
                                   QDialogButtonBox::AcceptRole);
    m_confirm->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(buttons);
    addSheetTitle(*this, "chart.line.uptrend.xyaxis",
                  m_isSell ? ColorSetting::red : ColorSetting::green);

    connect(m_count, &AmountField::amountEdited, this, [this](const auto& count) {
        m_entry.count = count;
        refresh();
    });
    connect(m_price, &AmountField::amountEdited, this, [this](const auto& price) {
        m_entry.price = price;
        refresh();
    });
    connect(modes, &QButtonGroup::idClicked, this, [this](int id) {
        m_entry.dateMode = id == 0 ? TradeDateMode::tradeDate : TradeDateMode::tradeYear;
        refresh();
    });
    connect(m_year, &QSpinBox::valueChanged, this, [this](int year) { m_entry.setYear(year); });
    connect(m_day, &QDateEdit::dateChanged, this,
            [this](QDate date) { m_entry.day = Day(date.year(), date.month(), date.day()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &TradeShareSheet::confirm);
    refresh();
}

void TradeShareSheet::refresh() {
    const bool yearMode = m_entry.dateMode == TradeDateMode::tradeYear;
    m_dateModeButtons[0]->setChecked(!yearMode);
    m_dateModeButtons[1]->setChecked(yearMode);
    m_year->setVisible(yearMode);
    m_day->setVisible(!yearMode);
    m_confirm->setEnabled(m_entry.isValid());
}

std::optional<MarketPrice> TradeShareSheet::marketPrice() const {
    return QuoteServiceBridge::quoteForItem(m_item, m_quotes);
}

void TradeShareSheet::confirm() {
    if (!m_entry.isValid()) {
        return;
    }
    const auto market = marketPrice();
    if (m_entry.needsPriceApproval(market, m_item.currency)) {
        showPriceWarning(QString::fromStdString(m_entry.priceWarningMessage(
            market, m_item.currency, CurrencyFormatter::shared("en_US"))));
        return;
    }
    if (save()) {
        accept();
    }
}

void TradeShareSheet::showPriceWarning(const QString& message) {
    delete m_warning;
    m_warning = new QMessageBox(QMessageBox::Warning, tr("Price Differs from Market"), message,
                                QMessageBox::NoButton, this);
    m_warning->setTextFormat(Qt::PlainText);
    m_warning->addButton(tr("Fix Price"), QMessageBox::RejectRole);
    QPushButton* approve = m_warning->addButton(tr("Approve"), QMessageBox::AcceptRole);
    connect(approve, &QPushButton::clicked, this, [this] {
        if (save()) {
            accept();
        }
    });
    m_warning->setWindowModality(Qt::WindowModal);
    m_warning->open();
}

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
