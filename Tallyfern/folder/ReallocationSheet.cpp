#include "Tallyfern/folder/ReallocationSheet.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/SheetTitle.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Platform/Clock.h"
#include "Tallyfern/folder/logic/FolderPageModel.h"
#include "Tallyfern/calculators/logic/ReallocationText.h"
#include "Tallyfern/folder/logic/ReallocationEstimate.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

ReallocationSheet::ReallocationSheet(const FolderPageServices& services, Item sell, Item buy,
                                     MonthQuarterYear::Column period, QWidget* parent)
    : QDialog(parent), m_services(services), m_sell(std::move(sell)), m_buy(std::move(buy)),
      m_period(period) {
    setObjectName(QStringLiteral("reallocationSheet"));
    setWindowTitle(QStringLiteral("Reallocation Estimator"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    addSheetTitle(*this, "arrow.left.arrow.right", ColorSetting::blue);
    m_heading = new QLabel(this);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);
    layout->addWidget(m_heading);
    auto* form = new QFormLayout;
    m_shares = new AmountField(this);
    m_shares->setObjectName(QStringLiteral("sharesToSell"));
    m_shares->setAllowsNegative(false);
    m_shares->setEmptyMeansZero(true);
    m_shares->setAmount(Decimal(0));
    form->addRow(QStringLiteral("Shares to sell"), m_shares);
    layout->addLayout(form);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("reallocationResult"));
    m_result->setTextFormat(Qt::PlainText);
    m_result->setWordWrap(true);
    layout->addWidget(m_result);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* swapButton =
        buttons->addButton(QStringLiteral("Swap"), QDialogButtonBox::ActionRole);
    connect(swapButton, &QPushButton::clicked, this, &ReallocationSheet::swap);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_shares, &AmountField::amountEdited, this, &ReallocationSheet::recompute);
    connect(m_shares, &AmountField::validityChanged, this, &ReallocationSheet::recompute);
    recompute();
}

void ReallocationSheet::setSharesToSell(const QString& text) {
    m_shares->setText(text);
    emit m_shares->textEdited(text);
}

void ReallocationSheet::swap() {
    std::swap(m_sell, m_buy);
    m_shares->setAmount(Decimal(0));
    recompute();
}

QString ReallocationSheet::resultText() const {
    return m_result->text();
}

void ReallocationSheet::recompute() {
    m_heading->setText(
        QStringLiteral("Sell %1, buy %2")
            .arg(QString::fromStdString(m_sell.name), QString::fromStdString(m_buy.name)));
    const FolderQuotes quotes = m_services.currentQuotes();
    const RowSources sources{*m_services.store, quotes, m_period, Day::today(*m_services.clock)};
    const InvestmentRow sell = InvestmentRow::make(m_sell, sources);
    const InvestmentRow buy = InvestmentRow::make(m_buy, sources);
    // Text that does not read as a count gives no estimate, never one for a number not typed.
    if (!m_shares->isValid()) {
        m_result->setText(QStringLiteral("Enter the number of shares to sell."));
        return;
    }
    const Decimal shares = m_shares->amount().value_or(Decimal(0));
    const auto outcome = ReallocationEstimate::make(sell, buy, shares, m_period);
    if (const auto* reason = std::get_if<std::string>(&outcome)) {
        m_result->setText(QString::fromStdString(*reason));
        return;
    }
    const auto& estimate = std::get<ReallocationEstimate>(outcome);
    const CurrencyFormatter& money = CurrencyFormatter::shared(m_services.localeId);
    const auto amount = [&](const Decimal& value) {
        return QString::fromStdString(money.format(estimate.currency, value, true));
    };
    const QString period = QString::fromStdString(std::string(periodTitle(m_period)));
    QStringList lines;
    lines << QStringLiteral("Sell %1 of %2 shares: %3 proceeds")
                 .arg(QString::fromStdString(formatShares(estimate.sharesSold)),
                      QString::fromStdString(formatShares(sell.shares)), amount(estimate.proceeds));
    lines << QStringLiteral("Buy %1 shares of %2")
                 .arg(QString::fromStdString(formatShares(estimate.sharesBought)),
                      QString::fromStdString(m_buy.name));
    lines << QStringLiteral("Dividends (%1): %2 given up, %3 gained, %4 change (%5)")
                 .arg(period, amount(estimate.dividendsGivenUp), amount(estimate.dividendsGained),
                      amount(estimate.dividendChange()),
                      QString::fromStdString(formatChangePercent(estimate.changeRatio())));
    m_result->setText(lines.join(QLatin1Char('\n')));
}

} // namespace tallyfern::ui
