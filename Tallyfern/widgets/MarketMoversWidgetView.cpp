/*
 * Shows which holdings rose and fell, as two stacked groups of clickable rows. An update turns the
 * evaluated items into movers through the quote lookup, splits them into gainers and losers kept
 * in m_lists, and then builds the row widgets. Row building picks how many movers a side fit the
 * current height, so it runs again on every resize, and a stored key and count let it skip work
 * when nothing visible would change. Each row paints itself and opens a popover from its own copy
 * of the mover.
 */
#include "Tallyfern/widgets/MarketMoversWidgetView.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/GainLossLabel.h"
#include "Tallyfern/document/logic/QuoteServiceBridge.h"
#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

constexpr int kGap = 4;
constexpr int kRowSpacing = 2;

QColor changeColor(const Mover& mover, const QWidget& widget) {
    return moverChangeColor(mover, widget.palette());
}

// The family is named outright and the Monospace hint steers font matching to another fixed-width
// font where it isn't installed. Measuring and painting both take their fonts from here, so the
// widths in wideWidth() agree with what paintEvent() draws.
QFont monoCaption(const QWidget& widget, bool semibold) {
    QFont font = widgetFont(widget, TextStyle::caption, semibold);
    font.setFamily(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    return font;
}

QString priceText(const Mover& mover) {
    return qtext(moverPriceText(interfaceFormatter(), mover));
}

} // namespace

// Only a change above zero is green; everything else, zero included, takes the red branch.
QColor moverChangeColor(const Mover& mover, const QPalette& palette) {
    return readableTextColor(
        systemQColor(mover.changePercent > Decimal(0) ? SystemColor::green : SystemColor::red),
        palette);
}

MoverRow::MoverRow(const Mover& mover, QWidget* parent) : QWidget(parent), m_mover(mover) {
    setObjectName(qtext("mover:" + mover.symbol));
    setCursor(Qt::PointingHandCursor);
    // The fixed vertical policy holds a row at the height from sizeHint(), which is the same font
    // height that candidateHeight() counts with.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Adds up the full line: arrow, gap, symbol, three gaps, price, gap, percent. With widths 8, 40,
// 50 and 45 and a gap of 4 that is 8 + 4 + 40 + 12 + 50 + 4 + 45 = 163, so a row 163 wide shows
// its price and one 162 wide drops it. A part added to paintEvent() must be added here too.
int MoverRow::wideWidth() const {
    const QFontMetrics arrow(widgetFont(*this, TextStyle::caption2));
    const QFontMetrics symbol(monoCaption(*this, true)), plain(monoCaption(*this, false));
    return arrow.horizontalAdvance(qtext(moverArrow(m_mover))) + kGap +
           symbol.horizontalAdvance(qtext(m_mover.symbol)) + 3 * kGap +
           plain.horizontalAdvance(priceText(m_mover)) + kGap +
           plain.horizontalAdvance(qtext(moverPercentText(m_mover)));
}

bool MoverRow::showsPrice() const {
    return wideWidth() <= width();
}

QSize MoverRow::sizeHint() const {
    return {wideWidth(), QFontMetrics(monoCaption(*this, true)).height()};
}

// Arrow and symbol run from the left edge while percent and price are set from the right, so the
// free space falls between symbol and price.
void MoverRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor direction = changeColor(m_mover, *this);
    int x = 0;
    // Captures x by reference: each call leaves it one gap past the text just drawn, so the order
    // of calls is the order on screen. The extra pixel gives the text a little room inside its
    // clipping rectangle.
    const auto draw = [&](const QFont& font, const QColor& color, const QString& text) {
        painter.setFont(font);
        painter.setPen(color);
        const int advance = QFontMetrics(font).horizontalAdvance(text);
        painter.drawText(QRect(x, 0, advance + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text);
        x += advance + kGap;
    };
    draw(widgetFont(*this, TextStyle::caption2), direction, qtext(moverArrow(m_mover)));
    draw(monoCaption(*this, true), palette().color(QPalette::WindowText), qtext(m_mover.symbol));
    const QFont plain = monoCaption(*this, false);
    const QString percent = qtext(moverPercentText(m_mover));
    const int percentWidth = QFontMetrics(plain).horizontalAdvance(percent);
    painter.setFont(plain);
    painter.setPen(direction);
    painter.drawText(QRect(width() - percentWidth - 1, 0, percentWidth + 1, height()),
                     Qt::AlignRight | Qt::AlignVCenter, percent);
    // In a row 200 wide with a percent of 45 and a price of 50, the price rectangle starts at 200
    // - 45 - 4 - 50 - 1 = 100 and ends at 151, which leaves the gap of 4 before the percent text
    // at 155.
    if (showsPrice()) {
        const QString price = priceText(m_mover);
        const int priceWidth = QFontMetrics(plain).horizontalAdvance(price);
        painter.setPen(secondaryTextColor(*this));
        painter.drawText(
            QRect(width() - percentWidth - kGap - priceWidth - 1, 0, priceWidth + 1, height()),
            Qt::AlignRight | Qt::AlignVCenter, price);
    }
}

void MoverRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        openDetail();
}

QWidget* MoverRow::openDetail() {
    auto* popover = new WidgetPopover(this, 240);
    popover->setObjectName(QStringLiteral("moverPopover"));
    popover->body()->setSpacing(8);
    auto* header = new QVBoxLayout;
    header->setSpacing(2);
    header->addWidget(styledLabel(qtext(m_mover.symbol), TextStyle::headline, QColor(), popover));
    QLabel* name =
        styledLabel(qtext(m_mover.name), TextStyle::caption, secondaryTextColor(*this), popover);
    name->setWordWrap(true);
    header->addWidget(name);
    popover->body()->addLayout(header);
    popover->addDivider();
    auto* priceLine = new QHBoxLayout;
    priceLine->addWidget(
        styledLabel(priceText(m_mover), TextStyle::figure, QColor(), popover, true));
    priceLine->addStretch(1);
    auto* change = new QVBoxLayout;
    change->setSpacing(1);
    // Each line is coloured by what it shows, so a move too small to show is drawn as none.
    for (const auto& figure :
         {moverChangeText(interfaceFormatter(), m_mover), moverChangePercentText(m_mover)}) {
        QLabel* label = styledLabel(qtext(figure.text), TextStyle::callout,
                                    gainLossColor(figure.tone, *this), popover);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        change->addWidget(label);
    }
    priceLine->addLayout(change);
    popover->body()->addLayout(priceLine);
    popover->addDivider();
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    // Twelve significant digits keep fractional shares exact enough to read while hiding the noise
    // of the conversion to double; the 'g' format also drops trailing zeros, so 2.50 reads 2.5.
    popover->addRow(grid, QStringLiteral("Shares"),
                    QLocale().toString(m_mover.shares.toDouble(), 'g', 12),
                    secondaryTextColor(*this));
    popover->addRow(
        grid, QStringLiteral("Value"),
        qtext(WidgetTexts::whole(interfaceFormatter(), m_mover.currency, m_mover.marketValue)),
        secondaryTextColor(*this));
    popover->body()->addLayout(grid);
    popover->present();
    return popover;
}

MarketMoversWidgetView::MarketMoversWidgetView(WidgetSize size, WidgetHostServices services,
                                               QWidget* parent)
    : KindViewBase(size, std::move(services), parent) {
    m_list = new QWidget(this);
    auto* column = new QVBoxLayout(m_list);
    column->setContentsMargins(0, 0, 0, 0);
    // The stretches above and below centre the rows vertically. They sit in the outer column so
    // that layOutRows() can empty m_rows without removing them.
    column->addStretch(1);
    m_rows = new QVBoxLayout;
    // No automatic spacing: layOutRows() adds each gap itself, in line with the sums in
    // candidateHeight().
    m_rows->setSpacing(0);
    column->addLayout(m_rows);
    column->addStretch(1);
    setContent(m_list);
}

void MarketMoversWidgetView::updateContent(const DashboardWidget& widget,
                                           const WidgetScopeData& scope) {
    const ItemSnapshotRows rows =
        scope.evaluateItems(marketMoversQuery(widget, scope.day, scope.currency)).items();
    QuoteService* quotes = services().quotes;
    // Without a quote service every lookup comes back empty.
    const auto movers =
        moversFromRows(rows, [quotes](const ItemSnapshot& row) -> std::optional<FetchedQuote> {
            if (!quotes)
                return std::nullopt;
            return QuoteServiceBridge::quoteForSnapshot(row, *quotes);
        });
    // No matching items and no movers are told apart: the first asks for investments unless the
    // day is past, the second says that quotes are lacking.
    if (rows.empty()) {
        if (isPastDay(scope.day, today(scope)))
            showPlaceholder({"arrow.up.arrow.down", "No data", std::nullopt, false});
        else
            showPlaceholder({"arrow.up.arrow.down", "Add investments", ItemType::investment, true});
        return;
    }
    if (movers.empty()) {
        showPlaceholder({"arrow.up.arrow.down", "No quotes", std::nullopt, false});
        return;
    }
    m_lists = splitMovers(movers);
    // The key holds only symbol, change and price, so new share counts or values alone would leave
    // rows with old copies of their movers. An empty key never equals a built one, which has at
    // least its two "|" marks.
    m_shownKey.clear(); // the movers changed: lay the rows out again
    // Must come before layOutRows(), which does nothing unless the content is showing.
    showContent();
    layOutRows();
}

// Height of the list with at most k rows a side. With rows 15 high, k = 3, five gainers and two
// losers: 3 * 15 + 2 * 2 = 49, plus 2 * 15 + 2 = 32, plus 5 for the divider, makes 86. An empty
// side counts as 0, not as a negative gap.
int MarketMoversWidgetView::candidateHeight(int k) const {
    const int row = QFontMetrics(monoCaption(*this, true)).height();
    const auto side = [&](std::size_t count) {
        const int n = static_cast<int>(std::min<std::size_t>(count, static_cast<std::size_t>(k)));
        return n == 0 ? 0 : n * row + (n - 1) * kRowSpacing;
    };
    const bool both = !m_lists.gainers.empty() && !m_lists.losers.empty();
    return side(m_lists.gainers.size()) + side(m_lists.losers.size()) + (both ? 5 : 0);
}

void MarketMoversWidgetView::layOutRows() {
    if (showing() != Showing::content)
        return;
    const auto candidates = moverCandidates(m_lists, moverRowLimit(code(size())));
    // The first candidate that fits wins, so the list is expected to run from most rows to fewest.
    // If none fits, the last one is used anyway.
    int k = candidates.empty() ? 0 : candidates.back();
    for (const int candidate : candidates) {
        if (candidateHeight(candidate) <= height()) {
            k = candidate;
            break;
        }
    }
    std::vector<std::string> key;
    for (const auto* side : {&m_lists.gainers, &m_lists.losers}) {
        for (const auto& mover : *side)
            key.push_back(mover.symbol + mover.changePercent.toString() + mover.price.toString());
        // Closes each side, so a mover that passes from one side to the other changes the key.
        key.emplace_back("|");
    }
    // Keeps the existing widgets through resizes that leave the row count alone.
    if (k == m_shownK && key == m_shownKey)
        return;
    m_shownK = k;
    m_shownKey = std::move(key);
    // takeAt() hands over the layout item but not its widget, so both are deleted here. Spacings
    // have no widget, and deleting null does nothing.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto addSide = [&](const std::vector<Mover>& side) {
        const auto count = std::min<std::size_t>(side.size(), static_cast<std::size_t>(k));
        for (std::size_t index = 0; index < count; ++index) {
            if (index > 0)
                m_rows->addSpacing(kRowSpacing);
            m_rows->addWidget(new MoverRow(side[index], m_list));
        }
    };
    addSide(m_lists.gainers);
    if (!m_lists.gainers.empty() && !m_lists.losers.empty()) {
        m_rows->addSpacing(2);
        auto* divider = new QFrame(m_list);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Sunken);
        divider->setObjectName(QStringLiteral("moversDivider"));
        m_rows->addWidget(divider);
        m_rows->addSpacing(2);
    }
    addSide(m_lists.losers);
}

std::vector<MoverRow*> MarketMoversWidgetView::rows() const {
    std::vector<MoverRow*> rows;
    for (int index = 0; index < m_rows->count(); ++index) {
        // Spacings yield a null widget and the divider fails the cast, which leaves just the mover
        // rows, gainers first.
        if (auto* row = qobject_cast<MoverRow*>(m_rows->itemAt(index)->widget()))
            rows.push_back(row);
    }
    return rows;
}

void MarketMoversWidgetView::resizeEvent(QResizeEvent* event) {
    KindViewBase::resizeEvent(event);
    layOutRows();
}

} // namespace tallyfern::ui
