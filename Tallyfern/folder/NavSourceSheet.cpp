/*
 * Builds a sheet around one NavSourceState, which holds the chosen mode, the symbol text, the
 * typed price and the state of the lookup. Edits in the widgets go into that state first, and
 * sync() then works out from it what is visible and whether Save can be pressed. lookup() passes
 * the symbol to the quote service and hands the answer back to the state, even if that answer
 * comes much later. save() and clear() fetch the item from the store again, change that copy and
 * close the sheet.
 */
#include "Tallyfern/folder/NavSourceSheet.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/QtTimerScheduler.h"
#include "Tallyfern/components/TickerSearchField.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {

const char* const kExplanation =
    "Optional. Net Asset Value (NAV) is the per-share value of a fund's underlying holdings. "
    "Closed-end funds and some ETFs trade at a premium or discount to NAV \u2014 setting this lets "
    "you track that spread. Most users can skip this.";

} // namespace

NavSourceSheet::NavSourceSheet(const FolderPageServices& services, const Item& item,
                               QWidget* parent)
    : SheetFrame(QStringLiteral("Net Asset Value of ") + qs(item.name),
                 "chart.line.uptrend.xyaxis", ColorSetting::blue, QSize(400, 240), parent),
      m_services(services), m_item(item), m_state(NavSourceState::forItem(item)) {
    setObjectName(QStringLiteral("navSourceSheet"));
    // This has to come before the ticker field is built, because the field is handed a timer
    // object by dereferencing one of the two pointers.
    if (!m_services.timers) {
        m_ownTimers = std::make_unique<QtTimerScheduler>();
    }
    QVBoxLayout* layout = contentLayout();

    auto* form = new QWidget(this);
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    auto* note = new QLabel(QString::fromUtf8(kExplanation), form);
    note->setWordWrap(true);
    note->setTextFormat(Qt::PlainText);
    QFont caption = note->font();
    // Scaled from the label's own size, so a 10 pt font gives 8.5 pt and the note follows the
    // user's font setting.
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    note->setFont(caption);
    QPalette secondary = note->palette();
    secondary.setColor(QPalette::WindowText, secondaryTextColor(*this));
    note->setPalette(secondary);
    formLayout->addWidget(note);

    auto* modes = new QHBoxLayout;
    modes->addWidget(new QLabel(QStringLiteral("NAV Source"), form));
    m_symbolMode = new QRadioButton(QStringLiteral("Symbol"), form);
    m_symbolMode->setObjectName(QStringLiteral("navSymbolMode"));
    m_manualMode = new QRadioButton(QStringLiteral("Manual"), form);
    m_manualMode->setObjectName(QStringLiteral("navManualMode"));
    auto* group = new QButtonGroup(form);
    group->addButton(m_symbolMode);
    group->addButton(m_manualMode);
    modes->addWidget(m_symbolMode);
    modes->addWidget(m_manualMode);
    modes->addStretch(1);
    formLayout->addLayout(modes);

    m_manualSection = new QGroupBox(QStringLiteral("NAV Price"), form);
    auto* priceLayout = new QFormLayout(m_manualSection);
    m_value = new AmountField(m_manualSection);
    m_value->setObjectName(QStringLiteral("navValue"));
    m_value->setAllowsNegative(false);
    // Filled in before any signal is connected: sync() would otherwise run while the ticker field
    // does not exist yet.
    m_value->setAmount(m_state.manualValue);
    priceLayout->addRow(QStringLiteral("NAV per share"), m_value);
    formLayout->addWidget(m_manualSection);
    layout->addWidget(form);

    TickerSearchField::Options options;
    options.hasTryExchange = false;
    m_ticker = new TickerSearchField(m_services.timers ? *m_services.timers : *m_ownTimers,
                                     options, this);
    m_ticker->setConfirmed(true);
    m_ticker->symbolEdit()->setObjectName(QStringLiteral("navSymbol"));
    m_ticker->setSymbol(qs(m_state.symbolText));
    layout->addWidget(m_ticker, 1);
    layout->addStretch(0);

    // For a locked item m_save stays null, which is why sync() tests it before use.
    if (writable()) {
        m_save = addConfirmButton(QStringLiteral("Save"));
        m_save->setObjectName(QStringLiteral("saveButton"));
        connect(m_save, &QPushButton::clicked, this, &NavSourceSheet::save);
        // Decided by the item as it was when the sheet opened; typing a source into the sheet does
        // not bring up Clear.
        if (NavSourceState::hasSource(m_item)) {
            m_clear = addDestructiveButton(QStringLiteral("Clear"));
            m_clear->setObjectName(QStringLiteral("clearButton"));
            connect(m_clear, &QPushButton::clicked, this, &NavSourceSheet::clear);
        }
    }
    addCancelButton();

    (m_state.mode == NavSourceState::Mode::symbol ? m_symbolMode : m_manualMode)->setChecked(true);
    // One connection serves both directions: the group is exclusive, so choosing Manual toggles
    // this button off and arrives here as false. The first setChecked() came before it and does
    // not trigger it.
    connect(m_symbolMode, &QRadioButton::toggled, this, [this](bool symbol) {
        m_state.mode = symbol ? NavSourceState::Mode::symbol : NavSourceState::Mode::manual;
        sync();
    });
    connect(m_ticker, &TickerSearchField::symbolEdited, this, [this](const QString& text) {
        m_state.symbolEdited(text.toStdString());
        sync();
    });
    connect(m_ticker, &TickerSearchField::lookupRequested, this, &NavSourceSheet::lookup);
    connect(m_value, &AmountField::amountEdited, this,
            [this](const std::optional<Decimal>& amount) {
                m_state.manualValue = amount;
                sync();
            });
    // Validity is kept by the field and not by the state, so a change of it needs its own call of
    // sync() for Save to follow.
    connect(m_value, &AmountField::validityChanged, this, &NavSourceSheet::sync);
    // A stored ticker is looked up again at once.
    if (m_state.mode == NavSourceState::Mode::symbol && m_state.symbol()) {
        lookup();
    }
    // Needed even after the lookup above, because lookup() returns without syncing when the state
    // has nothing to ask, and manual mode skips it altogether.
    sync();
}

NavSourceSheet::~NavSourceSheet() {
    *m_alive = false;
}

// Asks the lock anew on each call, so the answer can differ between opening the sheet and pressing
// a button.
bool NavSourceSheet::writable() const {
    return !m_services.locked({m_item.itemId});
}

// Starts a lookup if the state allows one. The symbol that startLookup() returns is used for the
// field, the request and the later comparison, so the three cannot drift apart.
void NavSourceSheet::lookup() {
    const auto asked = m_state.startLookup();
    if (!asked) {
        return;
    }
    m_ticker->setSymbol(qs(*asked));
    // The running state is shown before the request goes out. An answer may come within the call
    // itself, as in the branch without a service below, and setting this afterwards would paint
    // over its outcome.
    m_ticker->setLookupState(m_state.lookup);
    sync();
    // The answer keeps a weak pointer, so it does not prolong the flag's life. A shared copy would
    // never expire and would let a late answer use a sheet that is gone.
    std::weak_ptr<bool> alive = m_alive;
    auto answer = [this, alive, symbol = *asked](StockLookupState outcome) {
        if (alive.expired()) {
            return;
        }
        m_state.lookupAnswered(symbol, std::move(outcome));
        // The field changes only if the state's last looked-up symbol is the one this answer was
        // asked for. An answer for ABC while lookedUp holds XYZ leaves the field's text and
        // outcome alone.
        if (m_state.lookedUp == symbol) {
            m_ticker->setSymbol(qs(m_state.symbolText));
            m_ticker->setLookupState(m_state.lookup);
        }
        sync();
    };
    if (m_services.lookupQuote) {
        m_services.lookupQuote(*asked, std::move(answer));
    } else {
        // Without a quote service the lookup ends at once as an error and does not stay pending.
        answer(StockLookupState::error());
    }
}

// Brings the widgets in line with m_state and can be called at any time once they are built; it
// does not change the state.
void NavSourceSheet::sync() {
    const bool symbolMode = m_state.mode == NavSourceState::Mode::symbol;
    m_ticker->setVisible(symbolMode);
    m_manualSection->setVisible(!symbolMode);
    // An edit dropped the last outcome; the field stops showing it.
    if (m_state.lookup.is<StockLookupState::Idle>() &&
        !m_ticker->lookupState().is<StockLookupState::Idle>()) {
        m_ticker->setLookupState(m_state.lookup);
    }
    if (m_save) {
        // The price field's validity counts in manual mode alone, so unreadable text left in the
        // hidden field does not block saving a symbol.
        m_save->setEnabled(m_state.canSave() && (symbolMode || m_value->isValid()));
    }
}

// Callable without the button, so it repeats the conditions that enable Save and does nothing when
// one fails.
void NavSourceSheet::save() {
    // The lock may have closed while the sheet was open.
    if (!m_state.canSave() || !writable() ||
        (m_state.mode == NavSourceState::Mode::manual && !m_value->isValid())) {
        return;
    }
    // Onto the item as it is now, so a change made while the sheet was open is kept.
    if (const auto current = m_services.store->item(m_item.itemId)) {
        // If the item has left the store meanwhile, nothing is written and the sheet still closes.
        m_services.store->updateItem(m_state.applied(*current));
    }
    accept();
}

// Needs no valid input, unlike save(): the mode and whatever stands in the fields play no part,
// only the lock does.
void NavSourceSheet::clear() {
    if (!writable()) {
        return;
    }
    if (const auto current = m_services.store->item(m_item.itemId)) {
        m_services.store->updateItem(NavSourceState::cleared(*current));
    }
    accept();
}

} // namespace tallyfern::ui
