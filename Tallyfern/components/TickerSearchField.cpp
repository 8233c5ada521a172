/*
 * Takes a typed symbol, asks for lookups and shows their outcome as panels below the input. An
 * edit restyles the field and goes to the debounce, which emits lookupRequested; the result comes
 * back through setLookupState. The field does no lookup itself. Its panels are rebuilt from
 * scratch by showState out of the lookup state, the confirmation flag and the existing item's
 * name, so each setter stores its value first and then calls showState. Choices made in the panels
 * leave as signals.
 */
#include "Tallyfern/components/TickerSearchField.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/StatusGlyph.h"
#include "Tallyfern/components/logic/TickerSearchText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

// A rounded faint panel, the background of the input row and of every state panel.
class Panel : public QFrame {
public:
    explicit Panel(QWidget* parent) : QFrame(parent) {}

protected:
    // Replaces the frame's own painting entirely, so frame shape settings on a Panel have no
    // visible effect.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(shape, quinaryFill(*this));
    }
};

// Plain text keeps names and titles from being read as markup. At a scale of 1 the font is left
// alone, so the label goes on following its parent's font. The secondary colour is worked out from
// the parent, so parent must not be null when secondary is set.
QLabel* text(const QString& value, QWidget* parent, double scale = 1.0, bool secondary = false) {
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    if (scale != 1.0) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * scale);
        label->setFont(font);
    }
    if (secondary) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, secondaryTextColor(*parent));
        label->setPalette(colours);
    }
    return label;
}

StatusGlyph* glyph(StatusGlyph::Kind kind, SystemColor color, QWidget* parent, int size = 14) {
    return new StatusGlyph(kind, systemQColor(color), size, parent);
}

void colour(QLabel* label, const QColor& color) {
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
}

// Factor on the point size for small print: 13 pt becomes 11.05 pt.
constexpr double kCaption = 0.85;

} // namespace

// The edit, button and progress bar start without a parent and are handed to the input panel
// below, which then owns them.
TickerSearchField::TickerSearchField(TimerScheduler& scheduler, Options options, QWidget* parent)
    : QWidget(parent), m_options(options),
      m_debounce(scheduler, [this] { emit lookupRequested(); }), m_edit(new QLineEdit),
      m_go(new QToolButton), m_progress(new QProgressBar), m_stateArea(new QWidget(this)),
      m_stateLayout(new QVBoxLayout(m_stateArea)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 12, 20, 0);
    outer->setSpacing(12);

    auto* input = new Panel(this);
    auto* row = new QHBoxLayout(input);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    row->addWidget(
        new StatusGlyph(StatusGlyph::Kind::search, secondaryTextColor(*this), 18, input));
    m_edit->setParent(input);
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_TranslucentBackground);
    m_edit->setPlaceholderText(options.isCrypto ? "Symbol (e.g. BTC)"
                                                : "Ticker symbol (e.g. AAPL)");
    m_edit->setAccessibleName("Symbol");
    QFont big = m_edit->font();
    big.setPointSizeF(big.pointSizeF() * 1.35);
    m_edit->setFont(big);
    row->addWidget(m_edit, 1);
    m_progress->setParent(input);
    // An empty range turns the bar into a busy indicator with no percentage.
    m_progress->setRange(0, 0);
    m_progress->setFixedSize(40, 8);
    m_progress->setTextVisible(false);
    row->addWidget(m_progress);
    m_go->setParent(input);
    m_go->setAutoRaise(true);
    m_go->setText(QString::fromUtf8("\u2192"));
    m_go->setAccessibleName("Look Up");
    row->addWidget(m_go);
    outer->addWidget(input);

    m_stateLayout->setContentsMargins(0, 0, 0, 0);
    m_stateLayout->setSpacing(12);
    outer->addWidget(m_stateArea);
    // The stretch takes the spare height, keeping the input row and the panels at the top.
    outer->addStretch(1);

    // textEdited fires for the user's edits only, so setSymbol does not lead to symbolEdited.
    // textChanged fires for both, so a symbol set from code still reaches the debounce.
    connect(m_edit, &QLineEdit::textEdited, this,
            [this](const QString& value) { emit symbolEdited(value); });
    connect(m_edit, &QLineEdit::textChanged, this, &TickerSearchField::textChanged);
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { m_debounce.lookupNow(); });
    connect(m_go, &QToolButton::clicked, this, [this] { m_debounce.lookupNow(); });
    showAccessory();
    showState();
}

TickerSearchField::~TickerSearchField() = default;

QString TickerSearchField::symbol() const {
    return m_edit->text();
}

// Setting a line edit's text moves the cursor to the end and drops the selection and undo history.
// Returning early lets a caller hand back the text just typed without disturbing the user.
void TickerSearchField::setSymbol(const QString& symbol) {
    if (symbol == m_edit->text())
        return;
    m_edit->setText(symbol);
}

void TickerSearchField::textChanged(const QString& value) {
    // Typed symbols show in capitals; the placeholder keeps its own case.
    QFont font = m_edit->font();
    // The capitals are a matter of display only: a typed \"btc\" shows as BTC, while symbol() and
    // the debounce still get \"btc\".
    const auto capitalization = value.isEmpty() ? QFont::MixedCase : QFont::AllUppercase;
    // The font changes only when the field goes between empty and filled, not on each keystroke.
    if (font.capitalization() != capitalization) {
        font.setCapitalization(capitalization);
        m_edit->setFont(font);
    }
    m_debounce.textChanged(value.toStdString());
    showAccessory();
    // The title of a card without a company name follows the typed text.
    if (m_state.hasQuote())
        showState();
}

// The new state has to be stored before the two calls, since both read it.
void TickerSearchField::setLookupState(StockLookupState state) {
    m_state = std::move(state);
    showAccessory();
    showState();
}

void TickerSearchField::setConfirmed(bool confirmed) {
    m_confirmed = confirmed;
    showState();
}

// An empty optional takes the row away again. The name is displayed only while a single quote is
// found, but it is kept through other states.
void TickerSearchField::setExistingItemName(std::optional<QString> name) {
    m_existingItemName = std::move(name);
    showState();
}

// The row's end holds the busy bar, the button or neither, never both. The choice rests on the
// state and on the current text, so it is made again when either changes.
void TickerSearchField::showAccessory() {
    const auto accessory = tickerRowAccessory(m_state, symbol().toStdString());
    m_progress->setVisible(accessory == TickerRowAccessory::progress);
    m_go->setVisible(accessory == TickerRowAccessory::goButton);
}

void TickerSearchField::showState() {
    // A panel's button may be the sender that led here: its widgets go at the next turn.
    while (QLayoutItem* item = m_stateLayout->takeAt(0)) {
        // Taking an item out of a layout leaves its widget a child of the state area. Hiding it at
        // once keeps the old panel from overlapping the new ones until it is deleted.
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        // The layout gives up ownership of an item it hands out, so the item is deleted here,
        // apart from its widget.
        delete item;
    }
    // The menu belongs to a button in a panel now due for deletion. The pointer stays null unless
    // a panel built below makes a new menu.
    m_exchangeMenu = nullptr;
    const bool mismatch =
        showsCurrencyMismatch(m_state, m_options.documentCurrency, m_options.hasTryExchange);
    // States other than these four add nothing, which leaves the layout empty and the area hidden.
    // The existing item's row goes with a single result only, not with a pair of quotes.
    if (const auto* found = m_state.as<StockLookupState::Found>()) {
        m_stateLayout->addWidget(resultCard(found->quote, mismatch));
        if (m_existingItemName)
            m_stateLayout->addWidget(existingItemRow());
    } else if (const auto* multiple = m_state.as<StockLookupState::FoundMultiple>()) {
        m_stateLayout->addWidget(resultCard(multiple->primary, mismatch));
        m_stateLayout->addWidget(alternativeButton(multiple->alternative));
    } else if (m_state.is<StockLookupState::NotFound>()) {
        m_stateLayout->addWidget(notFoundPanel());
    } else if (m_state.is<StockLookupState::Error>()) {
        m_stateLayout->addWidget(errorPanel());
    }
    // Widgets added under a visible parent start out hidden, so they are shown here. The loop
    // relies on this layout holding widgets alone: a spacer or nested layout would make widget()
    // null.
    for (int i = 0; i < m_stateLayout->count(); ++i)
        m_stateLayout->itemAt(i)->widget()->show();
    m_stateArea->setVisible(m_stateLayout->count() > 0);
}

QWidget* TickerSearchField::panel() {
    return new Panel(m_stateArea);
}

// Serves both the single result and the first of two. The title is built from the quote and the
// typed symbol, which is why textChanged rebuilds the card while a quote is shown.
QWidget* TickerSearchField::resultCard(const FetchedQuote& quote, bool withMismatch) {
    QWidget* card = panel();
    card->setObjectName("resultCard");
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    QLabel* title = text(qs(resultTitle(quote, symbol().toStdString())), card);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    lines->addWidget(title);
    auto* priceRow = new QHBoxLayout;
    priceRow->setSpacing(8);
    priceRow->addWidget(text(qs(quotePriceText(quote, interfaceFormatter())), card, 0.92));
    // A change of exactly zero counts as a gain and shows in green, since red needs a value below
    // zero.
    QLabel* change = text(qs(quoteChangeText(quote)), card, kCaption);
    // The gain's green or the loss's red, made to read on the card's faint fill.
    colour(change, readableTextColor(systemQColor(quote.change < Decimal(0) ? SystemColor::red
                                                                            : SystemColor::green),
                                     *card));
    priceRow->addWidget(change);
    priceRow->addStretch(1);
    lines->addLayout(priceRow);
    lines->addWidget(text(qs(exchangeCaption(quote.symbol)), card, kCaption, true));
    top->addLayout(lines, 1);
    top->addWidget(glyph(StatusGlyph::Kind::success, SystemColor::green, card, 20), 0,
                   Qt::AlignVCenter);
    column->addLayout(top);
    // The exchange menu appears on a found quote only for a currency mismatch; otherwise the card
    // ends after its header.
    if (withMismatch) {
        auto* divider = new QFrame(card);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        column->addWidget(divider);
        auto* menuRow = new QHBoxLayout;
        menuRow->addStretch(1);
        menuRow->addWidget(exchangeMenuButton(card));
        column->addLayout(menuRow);
    }
    return card;
}

// Needs m_existingItemName to hold a value, which showState checks before calling.
QWidget* TickerSearchField::existingItemRow() {
    QWidget* row = panel();
    row->setObjectName("existingItemRow");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(glyph(StatusGlyph::Kind::info, SystemColor::blue, row));
    QLabel* message =
        text(qs(existingItemText(m_existingItemName->toStdString())), row, kCaption, true);
    message->setWordWrap(true);
    layout->addWidget(message, 1);
    return row;
}

QWidget* TickerSearchField::alternativeButton(const FetchedQuote& alternative) {
    auto* button = new QPushButton(m_stateArea);
    button->setObjectName("alternativeButton");
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    lines->addWidget(text(qs(alternativeTitle(alternative)), button, kCaption));
    lines->addWidget(
        text(qs(quotePriceText(alternative, interfaceFormatter())), button, kCaption, true));
    layout->addLayout(lines, 1);
    QLabel* use = text("Use This", button, kCaption);
    QFont medium = use->font();
    medium.setWeight(QFont::Medium);
    use->setFont(medium);
    layout->addWidget(use);
    // The labels lie on top of the button, so they let the mouse through and clicks on the text
    // press it. This has to follow the creation of the last label, or that one would be missed.
    for (auto* child : button->findChildren<QLabel*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A push button sizes itself from its own text and icon and ignores a layout inside it, so
    // without this minimum the two lines would be squeezed.
    button->setMinimumHeight(layout->sizeHint().height());
    connect(button, &QPushButton::clicked, this, &TickerSearchField::alternativeSelected);
    return button;
}

QWidget* TickerSearchField::notFoundPanel() {
    QWidget* box = panel();
    box->setObjectName("notFoundPanel");
    auto* column = new QVBoxLayout(box);
    // The column has no margins of its own; the message and the button row each bring theirs.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* message = new QHBoxLayout;
    message->setContentsMargins(12, 12, 12, 8);
    message->setSpacing(8);
    message->addWidget(glyph(StatusGlyph::Kind::warning, SystemColor::yellow, box));
    message->addWidget(text("Symbol not found.", box, kCaption, true), 1);
    column->addLayout(message);
    const auto actions = notFoundActions(m_confirmed, m_options.hasTryExchange);
    // With no action on offer the panel ends at the message, without a divider.
    if (actions.any()) {
        auto* divider = new QFrame(box);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        divider->setContentsMargins(12, 0, 12, 0);
        column->addWidget(divider);
        auto* buttons = new QHBoxLayout;
        buttons->setContentsMargins(12, 8, 12, 8);
        if (actions.exchangeMenu)
            buttons->addWidget(exchangeMenuButton(box));
        // The stretch is added whether or not there is a menu, so the continue button stays at the
        // right edge.
        buttons->addStretch(1);
        if (actions.continueAnyway)
            buttons->addWidget(continueButton());
        column->addLayout(buttons);
    }
    return box;
}

QWidget* TickerSearchField::errorPanel() {
    QWidget* box = panel();
    box->setObjectName("errorPanel");
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    row->addWidget(glyph(StatusGlyph::Kind::offline, SystemColor::orange, box));
    row->addWidget(text("Could not reach quote service.", box, kCaption, true), 1);
    // Once confirmed there is nothing left to agree to; setConfirmed rebuilds the panel, and the
    // button goes.
    if (!m_confirmed)
        row->addWidget(continueButton());
    return box;
}

QWidget* TickerSearchField::continueButton() {
    // Created without a parent: the panel takes it over through its layout, so a caller has to
    // place the button in one.
    auto* button = new QPushButton("Continue Anyway");
    button->setObjectName("continueAnyway");
    connect(button, &QPushButton::clicked, this, &TickerSearchField::requestContinueAnyway);
    return button;
}

void TickerSearchField::requestContinueAnyway() {
    // An alert is already open, so a second request is dropped.
    if (m_alert)
        return;
    // The alert is a child of the field, not of the panel whose button opened it, so it survives a
    // rebuild of the panels while the user decides.
    m_alert = new QMessageBox(this);
    m_alert->setWindowTitle(kContinueAlertTitle);
    m_alert->setText(kContinueAlertTitle);
    m_alert->setInformativeText(kContinueAlertMessage);
    QPushButton* proceed = m_alert->addButton("Continue Anyway", QMessageBox::AcceptRole);
    m_alert->addButton("Cancel", QMessageBox::RejectRole);
    // Only the proceed button counts as consent. Cancel, or closing the alert with Escape, ends
    // here too but emits nothing.
    connect(m_alert, &QMessageBox::finished, this, [this, proceed] {
        const bool confirmedByUser = m_alert->clickedButton() == proceed;
        // Deletion waits for the event loop because the alert is still sending this signal. The
        // pointer is cleared before the signal goes out, so a handler may already open a new
        // alert.
        m_alert->deleteLater();
        m_alert = nullptr;
        if (confirmedByUser)
            emit confirmRequested();
    });
    // Returns at once; the answer arrives in the handler above.
    m_alert->open();
}

QToolButton* TickerSearchField::exchangeMenuButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName("exchangeMenu");
    button->setText(QString::fromUtf8("\u21C4 Use another exchange"));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A press opens the menu straight away, as the button has no action of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    reserveMenuArrow(*button);
    button->setAutoRaise(true);
    QFont caption = button->font();
    caption.setPointSizeF(caption.pointSizeF() * kCaption);
    button->setFont(caption);
    // setMenu does not take ownership, so the button is made the menu's parent and the two are
    // deleted together.
    m_exchangeMenu = new QMenu(button);
    for (const auto& entry : exchangeMenuEntries()) {
        QAction* action = m_exchangeMenu->addAction(qs(entry.title));
        // The exchange is copied for the lambda because the action fires long after the loop's
        // entry is gone.
        const StockExchange exchange = entry.exchange;
        connect(action, &QAction::triggered, this,
                [this, exchange] { emit exchangeTried(exchange); });
    }
    button->setMenu(m_exchangeMenu);
    return button;
}

} // namespace tallyfern::ui
