/*
 * Shows what selling shares of one holding and buying another with the proceeds would do to the
 * dividend income of a period. The constructor lays out empty labels, and refreshFigures() fills
 * them from the two holdings, the share field and the current quotes. Edits pass through
 * sharesEdited(), which keeps the count within what is held, and swap() exchanges the holdings;
 * both end in refreshFigures(). The calculation itself is left to ReallocationEstimate, which
 * returns either figures or a reason why there are none.
 */
#include "Tallyfern/folder/ReallocationSheet.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/GainLossLabel.h"
#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/logic/GainLossText.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Platform/Clock.h"
#include "Tallyfern/calculators/logic/ReallocationText.h"
#include "Tallyfern/folder/logic/FolderPageModel.h"
#include "Tallyfern/folder/logic/ReallocationEstimate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {

// Also serves as a marker: showFigure in refreshFigures() compares a text with it to choose the
// font weight, so missing figures must use this very constant.
const QString kNoFigure = QStringLiteral("\u2014");

// The holding as the sheet names it: its ticker in capitals, or its name without one.
QString holdingLabel(const Item& item) {
    // A missing symbol and an empty one are treated alike. A symbol "abc" is shown as "ABC", while
    // a name keeps its own capitals.
    const std::string symbol = item.symbol.value_or("");
    return symbol.empty() ? qs(item.name) : qs(symbol).toUpper();
}

QFont captionFont(const QWidget& widget) {
    QFont font = widget.font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

// Starts from the given widget's font and not from a label's current one, so repeated calls with
// the sheet do not build on each other.
QFont weighted(const QWidget& widget, QFont::Weight weight) {
    QFont font = widget.font();
    font.setWeight(weight);
    return font;
}

// The format is fixed to plain text because a QLabel otherwise guesses, and a holding's name
// containing markup would be drawn as rich text.
QLabel* plainLabel(const QString& text, QWidget* parent, const char* objectName = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (objectName) {
        label->setObjectName(QString::fromLatin1(objectName));
    }
    return label;
}

// Replaces one role in a copy of the label's palette and leaves its other colours as they are.
void setTextColor(QLabel& label, const QColor& color) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

// A price above zero in the holding's own currency, the only one the sheet shows or uses.
std::optional<MarketPrice> shownPrice(const InvestmentRow& row) {
    // The first test guards the other two, which read through the optional. A price of 10 CAD for
    // a holding kept in USD yields nothing, as does a price of 0, and the sheet then shows the
    // dash.
    if (row.marketPrice && row.marketPrice->currency == row.currency &&
        row.marketPrice->price > Decimal(0)) {
        return row.marketPrice;
    }
    return std::nullopt;
}

} // namespace

// The holdings are taken by value and moved into members, so swap() can exchange them without
// touching the caller's items.
ReallocationSheet::ReallocationSheet(const FolderPageServices& services, Item sell, Item buy,
                                     MonthQuarterYear::Column period, QWidget* parent)
    : SheetFrame(QStringLiteral("Reallocation Estimator"), "wand.and.stars", ColorSetting::primary,
                 QSize(420, 460), parent),
      m_services(services), m_sell(std::move(sell)), m_buy(std::move(buy)), m_period(period) {
    setObjectName(QStringLiteral("reallocationSheet"));
    // The widths to which refreshFigures() cuts names and titles are constants, so they depend on
    // the sheet keeping this width.
    setFixedSize(420, 460);

    auto* form = new QWidget(this);
    auto* sections = new QVBoxLayout(form);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(10);
    const QColor secondary = secondaryTextColor(*this);

    // Who is sold and who is bought, and the swap between them.
    auto* pair = new QGroupBox(form);
    auto* pairLayout = new QHBoxLayout(pair);
    pairLayout->setSpacing(0);
    // Builds one side of the pair and hands its two labels back through the pointer references,
    // which is how m_sellLabel, m_sellName and their counterparts get set. Each call appends to
    // pairLayout, so calling it before and after adding the swap button puts that button in the
    // middle.
    const auto column = [&](const QString& role, SystemColor tone, Qt::Alignment alignment,
                            QLabel*& label, QLabel*& name) {
        auto* box = new QVBoxLayout;
        box->setSpacing(1);
        QLabel* roleLabel = plainLabel(role, pair);
        roleLabel->setFont(captionFont(*this));
        setTextColor(*roleLabel, readableTextColor(systemQColor(tone), *this));
        label = plainLabel(QString(), pair);
        QFont headline = weighted(*this, QFont::DemiBold);
        headline.setPointSizeF(headline.pointSizeF() * 1.1);
        label->setFont(headline);
        name = plainLabel(QString(), pair);
        name->setFont(captionFont(*this));
        setTextColor(*name, secondary);
        // With no minimum and an ignored size hint, a long name cannot widen its column; the equal
        // stretch of both columns then decides the width.
        name->setMinimumWidth(0);
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        for (QLabel* line : {roleLabel, label, name}) {
            line->setAlignment(alignment | Qt::AlignVCenter);
            box->addWidget(line);
        }
        pairLayout->addLayout(box, 1);
    };
    column(QStringLiteral("Sell"), SystemColor::red, Qt::AlignLeft, m_sellLabel, m_sellName);
    m_sellLabel->setObjectName(QStringLiteral("sellHolding"));
    auto* swapButton = new QPushButton(pair);
    swapButton->setObjectName(QStringLiteral("swapHoldings"));
    swapButton->setIcon(
        symbolIcon("arrow.left.arrow.right", palette().color(QPalette::ButtonText)));
    swapButton->setToolTip(QStringLiteral("Swap"));
    swapButton->setAccessibleName(QStringLiteral("Swap"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the share
    // field could then swap the holdings.
    swapButton->setAutoDefault(false);
    swapButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(swapButton, &QPushButton::clicked, this, &ReallocationSheet::swap);
    pairLayout->addWidget(swapButton);
    column(QStringLiteral("Buy"), SystemColor::green, Qt::AlignRight, m_buyLabel, m_buyName);
    m_buyLabel->setObjectName(QStringLiteral("buyHolding"));
    sections->addWidget(pair);

    // Figures start as the dash, right-aligned, until refreshFigures() has something to show.
    const auto valueLabel = [&](QWidget* parent, const char* objectName) {
        QLabel* label = plainLabel(kNoFigure, parent, objectName);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    // Letting the fields grow stretches the value labels to the row's end, so their right-aligned
    // figures line up at the same edge.
    const auto formOf = [](QGroupBox* box) {
        auto* rows = new QFormLayout(box);
        rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        rows->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return rows;
    };

    // The sale.
    m_sellSection = new QGroupBox(form);
    QFormLayout* sale = formOf(m_sellSection);
    // A small widget takes the place of the row's title, so that the available count can stand as
    // a second line under it.
    auto* sharesTitle = new QWidget(m_sellSection);
    auto* sharesLines = new QVBoxLayout(sharesTitle);
    sharesLines->setContentsMargins(0, 0, 0, 0);
    sharesLines->setSpacing(2);
    sharesLines->addWidget(plainLabel(QStringLiteral("Shares to Sell"), sharesTitle));
    m_available = plainLabel(QString(), sharesTitle, "sharesAvailable");
    m_available->setFont(captionFont(*this));
    setTextColor(*m_available, secondary);
    sharesLines->addWidget(m_available);
    m_shares = new AmountField(m_sellSection);
    m_shares->setObjectName(QStringLiteral("sharesToSell"));
    m_shares->setAccessibleName(QStringLiteral("Shares to sell"));
    m_shares->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_shares->setFixedWidth(72);
    m_shares->setEmptyAmount(EmptyAmount::zero);
    // Set before the signals are connected at the end, as sharesEdited() would refresh labels that
    // are not built yet.
    m_shares->setAmount(Decimal(0));
    // The field has a fixed width, so the stretch before it pushes it to the right, where the
    // figures below end.
    auto* sharesField = new QHBoxLayout;
    sharesField->addStretch(1);
    sharesField->addWidget(m_shares);
    sale->addRow(sharesTitle, sharesField);
    m_sellPrice = valueLabel(m_sellSection, "sellPrice");
    sale->addRow(QStringLiteral("Current Price"), m_sellPrice);
    m_proceeds = valueLabel(m_sellSection, "proceeds");
    QLabel* proceedsTitle = plainLabel(QStringLiteral("Proceeds"), m_sellSection);
    for (QLabel* label : {proceedsTitle, m_proceeds}) {
        label->setFont(weighted(*this, QFont::Medium));
    }
    sale->addRow(proceedsTitle, m_proceeds);
    sections->addWidget(m_sellSection);

    // The purchase.
    m_buySection = new QGroupBox(form);
    QFormLayout* purchase = formOf(m_buySection);
    m_buyPrice = valueLabel(m_buySection, "buyPrice");
    purchase->addRow(QStringLiteral("Current Price"), m_buyPrice);
    m_sharesToBuy = valueLabel(m_buySection, "sharesToBuy");
    m_sharesToBuy->setFont(weighted(*this, QFont::Medium));
    purchase->addRow(QStringLiteral("Shares to Buy w/ Proceeds"), m_sharesToBuy);
    sections->addWidget(m_buySection);

    // What it does to the income of the period.
    auto* impact = new QGroupBox(QStringLiteral("Dividend Impact"), form);
    QFormLayout* income = formOf(impact);
    m_netChangeLabel = plainLabel(QString(), impact, "netChangeTitle");
    // Amount and percent share one field. The stretch keeps them at the right, and the amount
    // moves to the edge when the percent is hidden.
    auto* change = new QHBoxLayout;
    change->setSpacing(4);
    change->addStretch(1);
    m_netChange = plainLabel(kNoFigure, impact, "netChange");
    m_netPercent = plainLabel(QString(), impact, "netChangePercent");
    for (QLabel* label : {m_netChange, m_netPercent}) {
        label->setFont(weighted(*this, QFont::DemiBold));
        change->addWidget(label);
    }
    income->addRow(m_netChangeLabel, change);
    m_note = plainLabel(QString(), impact, "reallocationNote");
    m_note->setWordWrap(true);
    m_note->setFont(captionFont(*this));
    setTextColor(*m_note, secondary);
    // Added without a title, so the note spans both columns of the form and has the full width to
    // wrap in.
    income->addRow(m_note);
    sections->addWidget(impact);
    sections->addStretch(1);
    contentLayout()->addWidget(form, 1);
    addDoneButton()->setObjectName(QStringLiteral("doneButton"));

    // Connected once all labels exist. A new amount goes through the limits in sharesEdited(),
    // while a mere change of validity has no amount to limit and refreshes the figures directly.
    connect(m_shares, &AmountField::amountEdited, this, &ReallocationSheet::sharesEdited);
    connect(m_shares, &AmountField::validityChanged, this, &ReallocationSheet::refreshFigures);
    refreshFigures();
}

// Enters a count as if it had been typed. A line edit's setText() does not emit textEdited, so the
// signal is sent by hand for whatever listens to typing.
void ReallocationSheet::setSharesToSell(const QString& text) {
    m_shares->setText(text);
    emit m_shares->textEdited(text);
}

void ReallocationSheet::swap() {
    std::swap(m_sell, m_buy);
    // The count was limited by the shares of the holding sold until now. With 80 of 100 entered
    // and only 30 held on the other side, it would exceed what can be sold after the swap.
    m_shares->replaceAmount(Decimal(0));
    refreshFigures();
}

// A holding without a summary, or with a count of zero or less, has nothing to sell. The result is
// therefore never negative and can serve as the upper limit in sharesEdited().
Decimal ReallocationSheet::sharesHeld() const {
    return m_sell.summary && m_sell.summary->count > Decimal(0) ? m_sell.summary->count
                                                                : Decimal(0);
}

// Limits the typed count to between zero and sharesHeld(); an empty optional counts as zero.
void ReallocationSheet::sharesEdited(const std::optional<Decimal>& shares) {
    // A count outside what can be sold is replaced, in the field too, by the nearest one that can.
    const Decimal typed = shares.value_or(Decimal(0));
    // With 50 shares held, 80 becomes 50, -3 becomes 0 and 12.5 stays. With none held, any
    // positive count becomes 0.
    Decimal clamped = typed;
    if (!(typed > Decimal(0))) {
        clamped = Decimal(0);
    } else if (typed > sharesHeld()) {
        clamped = sharesHeld();
    }
    // The field is rewritten only when the number had to change, so an accepted entry keeps the
    // form in which it was typed.
    if (clamped != typed) {
        m_shares->setAmount(clamped); // written with the locale's decimal mark
    }
    refreshFigures();
}

// Rebuilds all texts from the current inputs. Names, titles and prices are set first and stay
// visible in every case; after that either noEstimate or the block at the end sets the remaining
// labels, so no figure from an earlier run is left standing.
void ReallocationSheet::refreshFigures() {
    // Long names end in "…" within their column; the whole name is in the tooltip.
    const auto fitted = [](const QLabel& label, const QString& text, int width) {
        // Measured with the label's own font, since the headline and the caption under it differ
        // in size and the same text needs different widths.
        return label.fontMetrics().elidedText(text, Qt::ElideRight, width);
    };
    constexpr int kColumn = 160;
    constexpr int kTitle = 340;
    const QString sellLabel = holdingLabel(m_sell);
    const QString buyLabel = holdingLabel(m_buy);
    m_sellLabel->setText(fitted(*m_sellLabel, sellLabel, kColumn));
    m_sellName->setText(fitted(*m_sellName, qs(m_sell.name), kColumn));
    m_sellName->setToolTip(plainToolTip(m_sell.name));
    m_buyLabel->setText(fitted(*m_buyLabel, buyLabel, kColumn));
    m_buyName->setText(fitted(*m_buyName, qs(m_buy.name), kColumn));
    m_buyName->setToolTip(plainToolTip(m_buy.name));
    // The prefix is part of the measured text, so the title as a whole stays within the limit.
    m_sellSection->setTitle(m_sellSection->fontMetrics().elidedText(
        QStringLiteral("Sell ") + sellLabel, Qt::ElideRight, kTitle));
    m_buySection->setTitle(m_buySection->fontMetrics().elidedText(QStringLiteral("Buy ") + buyLabel,
                                                                  Qt::ElideRight, kTitle));
    // Comes from the same function that limits the field, so the number shown is the most that can
    // be entered.
    m_available->setText(QStringLiteral("Available: ") + qs(formatShares(sharesHeld())));
    m_netChangeLabel->setText(QStringLiteral("Net Change (%1)").arg(qs(periodTitle(m_period))));

    // Quotes and day are read again at each refresh, so the next edit already works with newer
    // prices.
    const FolderQuotes quotes = m_services.currentQuotes();
    // Both rows are made from the same quotes, period and day, which keeps the two sides of the
    // estimate comparable.
    const RowSources sources{*m_services.store, quotes, m_period, Day::today(*m_services.clock)};
    const InvestmentRow sell = InvestmentRow::make(m_sell, sources);
    const InvestmentRow buy = InvestmentRow::make(m_buy, sources);
    const CurrencyFormatter& formatter = CurrencyFormatter::shared(m_services.localeId);
    const auto money = [&](Currency currency, const Decimal& amount) {
        return qs(formatter.format(currency, amount, true));
    };
    const auto priceText = [&](const InvestmentRow& row) {
        const auto price = shownPrice(row);
        return price ? money(price->currency, price->price) : kNoFigure;
    };
    m_sellPrice->setText(priceText(sell));
    m_buyPrice->setText(priceText(buy));

    // A figure is drawn in its weight; the dash that stands for a missing one in the regular
    // weight, as the other rows' dashes, and ends where they end.
    const auto showFigure = [&](QLabel& label, const QString& text, QFont::Weight weight) {
        label.setText(text);
        label.setFont(weighted(*this, text == kNoFigure ? QFont::Normal : weight));
    };
    // Puts the sheet into its state without figures and shows the reason in the note.
    const auto noEstimate = [&](const QString& why) {
        showFigure(*m_proceeds, kNoFigure, QFont::Medium);
        showFigure(*m_sharesToBuy, kNoFigure, QFont::Medium);
        showFigure(*m_netChange, kNoFigure, QFont::DemiBold);
        m_netPercent->clear();
        m_netPercent->hide();
        // An earlier estimate may have left a gain or loss colour here, and the dash would keep
        // it. The percent needs no such reset: it is hidden, and gets a new colour before it can
        // be seen with the next estimate.
        setTextColor(*m_netChange, palette().color(QPalette::WindowText));
        m_note->setText(why);
        m_note->show();
    };
    // Text that does not read as a count gives no estimate, never one for a number not typed.
    if (!m_shares->isValid()) {
        noEstimate(m_shares->problemText(QStringLiteral("Enter the number of shares to sell.")));
        // Leaves before the amount is read, because the fallback to zero below would otherwise
        // turn unreadable text into an estimate for no shares.
        return;
    }
    // The outcome holds either a text with the reason or an estimate. The text is tested first, so
    // std::get further down cannot meet the wrong alternative.
    const auto outcome =
        ReallocationEstimate::make(sell, buy, m_shares->amount().value_or(Decimal(0)), m_period);
    if (const auto* reason = std::get_if<std::string>(&outcome)) {
        noEstimate(qs(*reason));
        return;
    }
    const auto& estimate = std::get<ReallocationEstimate>(outcome);
    m_note->clear();
    // Undoes what noEstimate may have shown, just as show() on the percent below undoes its
    // hide().
    m_note->hide();
    showFigure(*m_proceeds, money(estimate.currency, estimate.proceeds), QFont::Medium);
    showFigure(*m_sharesToBuy, qs(formatShares(estimate.sharesBought)), QFont::Medium);
    // The net change decides the colour of both texts, however small: the percent beside it
    // keeps the sign of a fall that rounds away ("-0.00%").
    const Decimal netChange = estimate.dividendChange();
    showFigure(*m_netChange, qs(signedAmountText(formatter, estimate.currency, netChange)),
               QFont::DemiBold);
    m_netPercent->setText(qs(formatChangePercent(estimate.changeRatio())));
    m_netPercent->show();
    const GainLossTone change = toneOf(netChange);
    // No change is drawn in the ordinary text colour; a gain or loss takes its colour from
    // gainLossColor for this sheet.
    const QColor tone = change == GainLossTone::neutral ? palette().color(QPalette::WindowText)
                                                        : gainLossColor(change, *this);
    setTextColor(*m_netChange, tone);
    setTextColor(*m_netPercent, tone);
}

} // namespace tallyfern::ui
