/*
 * Shows a holding kept as totals, either as a row of figures or as an editor for share count and
 * cost basis. The constructor picks the form from the shared pane state, so opening and closing
 * the editor means changing that state and then calling the redraw callback. Edits go into the
 * state as they are typed, and Save builds an entry from there, not from the fields. Errors leave
 * the editor open with its figures. Switching to individual trades goes through a confirmation box
 * and works on the stored item, not on the typed totals.
 */
#include "Tallyfern/item/TotalsOnlyHoldingSection.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/document/logic/QuoteServiceBridge.h"
#include "Tallyfern/item/DetailStyle.h"
#include "Tallyfern/item/logic/TotalsOnlyHolding.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

// Each name serves twice: as the field's object name and as part of its pending text key.
// openEditor removes the texts under the same keys that buildEditor sets, so both must use these
// constants.
constexpr const char* kCountField = "totalsCountField";
constexpr const char* kCostField = "totalsCostField";

} // namespace

TotalsOnlyHoldingSection::TotalsOnlyHoldingSection(const Item& item, ItemDetailServices& services,
                                                   DetailViewState& state,
                                                   std::function<void()> redraw, QWidget* parent)
    : QWidget(parent), m_item(item), m_services(services), m_state(state),
      m_redraw(std::move(redraw)) {
    setObjectName(QStringLiteral("totalsOnlySection"));
    auto* layout = sectionLayout(this, 8);
    auto* header = new QHBoxLayout;
    header->addWidget(headline(QStringLiteral("Holdings"), this));
    // No pencil while the editor is open, since there is nothing more for it to open. The editor
    // itself is drawn from the state alone, so it stays even when the gate no longer offers
    // editing.
    if (!m_state.totalsEditor && m_services.gate().offersStrict(m_item)) {
        auto* pencil = new QPushButton(QStringLiteral("✎"), this);
        pencil->setObjectName(QStringLiteral("editTotalsButton"));
        pencil->setToolTip(QStringLiteral("Edit Holdings"));
        pencil->setFixedWidth(32);
        connect(pencil, &QPushButton::clicked, this, &TotalsOnlyHoldingSection::openEditor);
        header->addWidget(pencil);
    }
    header->addStretch(1);
    layout->addLayout(header);
    if (m_state.totalsEditor) {
        buildEditor(this);
    } else {
        buildFigures(this);
    }
}

// Fills the layout that the constructor has already set on the section. TotalsOnlyFigures decides
// what can be shown, and this method only lays it out.
void TotalsOnlyHoldingSection::buildFigures(QWidget* box) {
    std::optional<MarketPrice> quote;
    // Without a quote service the quote stays empty, and the figures are made from the stored
    // totals alone.
    if (m_services.quotes)
        quote = QuoteServiceBridge::quoteForItem(m_item, *m_services.quotes);
    const auto figures = TotalsOnlyFigures::make(m_item, quote, m_services.formatter);
    // Returns before the row is made, so a holding without shares shows one caption instead of
    // columns.
    if (figures.noShares) {
        auto* none = caption(QStringLiteral("No shares"), box);
        none->setObjectName(QStringLiteral("noSharesLabel"));
        layout()->addWidget(none);
        return;
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    // Stacks a caption over its value and adds the pair to the row. It returns the value label so
    // that the gain can be coloured afterwards; the other columns ignore the result.
    const auto column = [&](const QString& title, const std::string& value, const char* name) {
        auto* stack = new QVBoxLayout;
        stack->setSpacing(2);
        stack->addWidget(caption(title, box));
        auto* shown = plainLabel(QString::fromStdString(value), box);
        shown->setObjectName(QString::fromLatin1(name));
        stack->addWidget(shown);
        row->addLayout(stack);
        return shown;
    };
    column(QStringLiteral("Shares"), figures.shares, "totalsShares");
    column(QStringLiteral("Avg Cost"), figures.averageCost, "totalsAverageCost");
    column(QStringLiteral("Total Cost"), figures.totalCost, "totalsTotalCost");
    if (figures.marketValue)
        column(QStringLiteral("Market Value"), *figures.marketValue, "totalsMarketValue");
    if (figures.gain) {
        QLabel* gain = column(QStringLiteral("Gain/Loss"), *figures.gain, "totalsGain");
        // Only a negative sign gives red. A gain of exactly zero is green, like a positive one.
        gain->setStyleSheet(figures.gainSign < 0 ? QStringLiteral("color: #b8282a;")
                                                 : QStringLiteral("color: #177a33;"));
    }
    row->addStretch(1);
    // QLayout has no addLayout of its own, hence the cast. It relies on sectionLayout having given
    // the section a vertical box layout.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

// Needs an open editor in the state, which it reads without a test; the constructor calls it only
// then. The grid gives each field two rows, the entry and its problem text below it: shares take
// rows 0 and 1, cost 2 and 3, and the average follows in row 4.
void TotalsOnlyHoldingSection::buildEditor(QWidget* box) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->setColumnMinimumWidth(0, 80);
    const Currency currency = m_item.currency;
    const auto field = [&](int row, const QString& label, const QString& title,
                           const Decimal& value, const char* name) {
        grid->addWidget(plainLabel(label, box), row, 0);
        auto* entry = new AmountField(box);
        entry->setObjectName(QString::fromLatin1(name));
        entry->setPlaceholderText(title);
        // An emptied field counts as zero, in step with the edit handlers below, which store
        // Decimal(0) when the signal carries no amount.
        entry->setEmptyAmount(EmptyAmount::zero);
        entry->setAmount(value);
        // Text being typed survives a redraw of the pane, refused text refused still.
        entry->setProperty("pendingKey", pendingKey(name));
        grid->addWidget(entry, row, 1);
        grid->addWidget(amountProblemLabel(entry, box), row + 1, 1);
        return entry;
    };
    AmountField* count = field(0, QStringLiteral("Shares:"), QStringLiteral("Count"),
                               m_state.totalsEditor->count, kCountField);
    // The cost as the holdings show it: the store keeps count × price per share, which may run
    // to more places than its cents, and the editor keeps that figure until another is typed.
    AmountField* cost =
        field(2, QStringLiteral("Cost Basis:"), QStringLiteral("Total Cost"),
              shownAmount(currency, m_state.totalsEditor->costBasis, true), kCostField);
    cost->setMoneyDisplay(currency);
    QLabel* averageTitle = plainLabel(QStringLiteral("Avg Cost:"), box);
    grid->addWidget(averageTitle, 4, 0);
    m_average = secondaryLabel(QString(), box);
    m_average->setObjectName(QStringLiteral("totalsEditorAverage"));
    grid->addWidget(m_average, 4, 1);
    // Recomputes the average from the state and hides both title and value when there is none. The
    // lambda is copied into the connections below and runs long after this method has returned, so
    // it captures its locals by value.
    const auto showAverage = [this, currency, averageTitle] {
        // No average of the last good figures while a field shows other text.
        const auto average =
            refusesTypedAmount(*this)
                ? std::nullopt
                : editorAverageCost(m_state.totalsEditor->count, m_state.totalsEditor->costBasis,
                                    currency, m_services.formatter);
        m_average->setText(QString::fromStdString(average.value_or("")));
        m_average->setVisible(average.has_value());
        averageTitle->setVisible(average.has_value());
    };
    showAverage();
    static_cast<QVBoxLayout*>(layout())->addLayout(grid);
    // Connected only after the fields were filled, so the first setAmount cannot come back as an
    // edit. For the cost this matters: a stored 100.0005 would otherwise be at risk of being
    // replaced by its shorter shown form without the user typing anything.
    connect(count, &AmountField::amountEdited, this, [this, showAverage](const auto& amount) {
        if (m_state.totalsEditor)
            m_state.totalsEditor->count = amount.value_or(Decimal(0));
        showAverage();
    });
    connect(cost, &AmountField::amountEdited, this, [this, showAverage](const auto& amount) {
        if (m_state.totalsEditor)
            m_state.totalsEditor->costBasis = amount.value_or(Decimal(0));
        showAverage();
    });

    auto* buttons = new QHBoxLayout;
    auto* saveButton = new QPushButton(QStringLiteral("Save"), box);
    saveButton->setObjectName(QStringLiteral("saveTotalsButton"));
    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, &TotalsOnlyHoldingSection::save);
    // Whether a field refuses its text can change apart from the figures in the state, so this
    // updates both the Save button and the average.
    onAmountValidityChange(*this, saveButton, [this, saveButton, showAverage] {
        saveButton->setEnabled(!refusesTypedAmount(*this));
        showAverage();
    });
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), box);
    cancelButton->setObjectName(QStringLiteral("cancelTotalsButton"));
    connect(cancelButton, &QPushButton::clicked, this, &TotalsOnlyHoldingSection::cancel);
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    // Tested again here because an open editor does not prove that the gate still offers editing.
    if (m_services.gate().offersStrict(m_item)) {
        auto* trades = new QPushButton(QStringLiteral("Track Individual Trades"), box);
        trades->setObjectName(QStringLiteral("trackTradesButton"));
        connect(trades, &QPushButton::clicked, this, &TotalsOnlyHoldingSection::askToTrackTrades);
        buttons->addWidget(trades);
    }
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
    count->setFocus();
}

// Copies the stored totals into the state and redraws. The tests are repeated here because the
// method is public: a second call would otherwise overwrite figures being edited with the stored
// ones.
void TotalsOnlyHoldingSection::openEditor() {
    if (m_state.totalsEditor || !m_services.gate().offersStrict(m_item))
        return;
    // A holding without a summary starts the editor at 0 shares and 0 cost.
    const Decimal count = m_item.summary ? m_item.summary->count : Decimal(0);
    const Decimal cost = m_item.summary ? m_item.summary->cost : Decimal(0);
    m_state.totalsEditor = DetailViewState::TotalsEditor{count, cost};
    // A new editor starts from the stored totals, whatever an earlier one was given.
    m_state.pendingTexts.remove(pendingKey(kCountField));
    m_state.pendingTexts.remove(pendingKey(kCostField));
    // Kept as the last step, so nothing here depends on this section outliving the redraw.
    m_redraw();
}

// Records the edited totals as an entry dated today. The editor closes only after the insert has
// succeeded; each earlier return leaves it open with the typed figures.
void TotalsOnlyHoldingSection::save() {
    // A field that refuses its text keeps its last good figure, which is not the one it shows.
    if (!m_state.totalsEditor || refusesTypedAmount(*this))
        return;
    const auto entry = totalsOnlyEntry(m_state.totalsEditor->count, m_state.totalsEditor->costBasis,
                                       Day::today(m_services.clock));
    // An empty result means that the two figures do not make an acceptable entry. Nothing has been
    // written at this point.
    if (!entry) {
        showError(m_services.window ? m_services.window.data() : this, kTotalsOnlyRefusedMessage);
        return;
    }
    // Looked up by id because m_item is a copy from when the section was made. If the item no
    // longer exists there is nothing to write to, and the method ends without a message.
    const auto stored = m_services.store.item(m_item.itemId);
    if (!stored)
        return;
    try {
        m_services.store.shareStore(*stored).insertShare(*entry);
    } catch (const ShareStoreError& error) {
        showError(m_services.window ? m_services.window.data() : this,
                  error.localizedDescription());
        return;
    }
    closeEditor();
}

void TotalsOnlyHoldingSection::cancel() {
    closeEditor();
}

// The typed texts go with the editor: it opens next on the stored totals.
void TotalsOnlyHoldingSection::closeEditor() {
    // Both the editor state and the typed texts must be cleared before the redraw, since the
    // redrawn section takes its form from this state.
    m_state.totalsEditor.reset();
    forgetTypedTexts(m_state, *this);
    m_redraw();
}

QString TotalsOnlyHoldingSection::pendingKey(const char* field) const {
    // An item with id a1 gets "a1:totalsCountField" for its share count. The id keeps texts typed
    // for one item from turning up in another item's editor.
    return QString::fromStdString(m_item.itemId + ":" + field);
}

// Only opens the question and returns; the switch itself happens in the handler once the box has
// finished. Nothing is changed before the user confirms.
void TotalsOnlyHoldingSection::askToTrackTrades() {
    auto* box =
        new QMessageBox(QMessageBox::Question, QStringLiteral("Switch to individual trades?"),
                        QStringLiteral("Switch to individual trades?"), QMessageBox::Cancel, this);
    box->setObjectName(QStringLiteral("trackTradesConfirmation"));
    // The box is made on the heap for each question and deletes itself on closing, so questions do
    // not pile up under the section.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(
        QStringLiteral("Your current holdings will become an initial buy lot. You can then "
                       "record individual trades in the Shares tab."));
    QPushButton* confirm = box->addButton(QStringLiteral("Switch"), QMessageBox::AcceptRole);
    // The handler runs later, so it takes its own copies of the id, the pointers and the callback.
    // Having the section as its context ends the connection when the section is destroyed.
    const std::string itemId = m_item.itemId;
    ItemDetailServices* services = &m_services;
    DetailViewState* state = &m_state;
    auto redraw = m_redraw;
    connect(box, &QMessageBox::finished, this,
            [this, box, confirm, itemId, services, state, redraw] {
                // Cancel and Escape both end here and leave an open editor and its typed texts
                // untouched.
                if (box->clickedButton() != confirm)
                    return;
                // The typed totals are dropped, not saved: the conversion below starts from the
                // stored item. This happens before the conversion, so the editor is closed even if
                // the store refuses.
                state->totalsEditor.reset();
                forgetTypedTexts(*state, *this);
                if (const auto stored = services->store.item(itemId)) {
                    try {
                        (void)services->store.shareStore(*stored).convertToCumulative();
                    } catch (const ShareStoreError& error) {
                        showError(services->window, error.localizedDescription());
                    }
                }
                // Runs after a refusal or a missing item too, because the editor state has changed
                // in either case.
                redraw();
            });
    box->open();
}

} // namespace tallyfern::ui
