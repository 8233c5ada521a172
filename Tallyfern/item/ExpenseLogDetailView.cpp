/*
 * Shows an expense log as a month summary, a row for adding and a table of entries, all built in
 * the constructor from the entries in the share store. What must outlast the widgets, namely the
 * entry in editing and the typed texts, lives in the shared DetailViewState. Adding, saving and
 * deleting go through writeShares, which emits entriesChanged after a successful write;
 * beginEditing changes only the state and emits the same signal. The view does not rebuild itself,
 * so a change shows once the signal's receiver has built a new one.
 */
#include "Tallyfern/item/ExpenseLogDetailView.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/IDGenerator.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/DayPicker.h"
#include "Tallyfern/components/Divider.h"
#include "Tallyfern/item/DetailStyle.h"
#include "Tallyfern/item/logic/ExpenseLogModel.h"
#include "Tallyfern/item/logic/ItemDetailModel.h"
#include "Tallyfern/item/logic/PaymentCards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {

namespace {

// Joins a record id and a field name, so id 42 and "label" give "42:label". forgetEntryTexts
// builds the same keys as makeRow, so the field names in both must stay equal.
QString key(const std::string& id, const char* field) {
    return QString::fromStdString(id) + QLatin1Char(':') + QLatin1String(field);
}

// The narrowest the amounts' column gets; an amount wider than it widens the column, so that the
// largest amount a log takes shows whole in every locale, never cut at its edge.
constexpr int kAmountColumnWidth = 90;

// Looks like plain text but can be clicked, which is how a cell opens its row. A later
// setStyleSheet replaces this style entirely, so the amount cell repeats the padding when it
// aligns right.
QPushButton* cellButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 0;"));
    return button;
}

} // namespace

ExpenseLogDetailView::ExpenseLogDetailView(const Item& item, ItemDetailServices& services,
                                           DetailViewState& state, QWidget* parent)
    : QWidget(parent), m_item(item), m_services(services), m_state(state) {
    setObjectName(QStringLiteral("expenseLogDetailView"));
    // An item that keeps no log leaves m_entries empty, and with it the table is left out.
    if (item.shareHistory == ShareHistory::log)
        m_entries = expenseLogOrder(services.store.shareStore(item).read());
    m_amountWidth = kAmountColumnWidth;
    // The width must be settled before the first makeRow call, as the header and the rows all use
    // it. One average character is added as slack: texts of 60, 95 and 80 pixels with a 7-pixel
    // average give 102, while without the widest one the minimum of 90 would stand.
    for (const Share& entry : m_entries)
        m_amountWidth = std::max(m_amountWidth, fontMetrics().horizontalAdvance(amountText(entry)) +
                                                    fontMetrics().averageCharWidth());
    const ItemEditGate gate = services.gate();
    const bool strict = gate.offersStrict(item);
    const Day today = Day::today(services.clock);
    // The recurring offer is worked out from the payments stored now; those of the passed item
    // serve only when the store no longer has it.
    const auto stored = services.store.item(item.itemId);
    const ExpenseLogFigures figures =
        expenseLogFigures(m_entries, stored ? stored->payments : item.payments, strict,
                          item.currency, today, services.formatter);

    auto* layout = sectionLayout(this, 16);
    auto* summary = new QVBoxLayout;
    summary->setSpacing(8);
    auto* month = new QHBoxLayout;
    month->addWidget(headline(QStringLiteral("This Month"), this));
    month->addStretch(1);
    auto* total = plainLabel(QString::fromStdString(figures.monthTotalText), this);
    total->setObjectName(QStringLiteral("monthTotal"));
    total->setFont(titleFont(2));
    month->addWidget(total);
    summary->addLayout(month);
    if (figures.averageText) {
        auto* average = new QHBoxLayout;
        average->addWidget(caption(QStringLiteral("3-Month Average"), this));
        average->addStretch(1);
        auto* value = caption(QString::fromStdString(*figures.averageText), this);
        value->setObjectName(QStringLiteral("monthlyAverage"));
        // Captions wrap by default, which could break the figure over two lines.
        value->setWordWrap(false);
        average->addWidget(value);
        summary->addLayout(average);
    }
    const QString offerText = QString::fromStdString(figures.offerText);
    // The optionals are read without a test below: `set` relies on roundedAverage, and `update` on
    // recurringPayment as well. expenseLogFigures must fill them whenever it returns those offers.
    switch (figures.offer) {
    case RecurringOffer::set: {
        auto* button = new QPushButton(offerText, this);
        button->setObjectName(QStringLiteral("setMonthlyExpenseButton"));
        // Copied out for the lambda, because `figures` ends with the constructor.
        const Decimal amount = *figures.roundedAverage;
        connect(button, &QPushButton::clicked, this, [this, amount] {
            m_services.store.insertPayment(newMonthlyExpense(IDGenerator::newID(), amount),
                                           m_item.itemId);
        });
        summary->addWidget(button, 0, Qt::AlignLeft);
        break;
    }
    case RecurringOffer::update: {
        auto* button = new QPushButton(offerText, this);
        button->setObjectName(QStringLiteral("updateRecurringExpenseButton"));
        const Payment payment = *figures.recurringPayment;
        const Decimal amount = *figures.roundedAverage;
        connect(button, &QPushButton::clicked, this, [this, payment, amount] {
            // When withAmount yields no payment, the stored one stays as it is.
            if (const auto changed = withAmount(payment, amount))
                m_services.store.updatePayment(*changed, m_item.itemId);
        });
        summary->addWidget(button, 0, Qt::AlignLeft);
        break;
    }
    case RecurringOffer::confirmation: {
        auto* line = caption(QStringLiteral("✓ ") + offerText, this);
        line->setObjectName(QStringLiteral("recurringConfirmation"));
        summary->addWidget(line);
        break;
    }
    case RecurringOffer::none:
        break;
    }
    if (figures.showsEmptyAverageText)
        summary->addWidget(
            caption(QStringLiteral(
                        "Your monthly average will appear after your first full month of entries."),
                    this));
    layout->addLayout(summary);
    layout->addWidget(horizontalDivider(this));

    // Adding takes the lenient test, while editing and deleting take the strict one, so this row
    // can stand above entries that are locked. The fields exist only if this block ran, which is
    // why addEntry tests the pointers first.
    if (gate.offersLenient(item) && item.shareHistory == ShareHistory::log) {
        auto* add = new QHBoxLayout;
        add->setSpacing(6);
        m_newLabel = new QLineEdit(this);
        m_newLabel->setObjectName(QStringLiteral("newLabelField"));
        m_newLabel->setPlaceholderText(QStringLiteral("Label"));
        m_newLabel->setMinimumWidth(140);
        // A new entry has no id yet, so its typed texts are kept under the item's id.
        m_newLabel->setProperty("pendingKey", key(item.itemId, "newLabel"));
        m_newAmount = new AmountField(this);
        m_newAmount->setAllowsNegative(false);
        m_newAmount->setObjectName(QStringLiteral("newAmountField"));
        m_newAmount->setPlaceholderText(QStringLiteral("Amount"));
        m_newAmount->setFixedWidth(90);
        m_newAmount->setAlignment(Qt::AlignRight);
        m_newAmount->setProperty("pendingKey", key(item.itemId, "newAmount"));
        m_addButton = new QPushButton(QStringLiteral("Add"), this);
        m_addButton->setObjectName(QStringLiteral("addEntryButton"));
        m_newAmountProblem = amountProblemLabel(m_newAmount, this);
        m_newAmountProblem->setObjectName(QStringLiteral("newAmountProblem"));
        const auto refresh = [this] {
            m_addButton->setEnabled(
                canAddEntry(m_newLabel->text().toStdString(), m_newAmount->enteredAmount()));
        };
        connect(m_newLabel, &QLineEdit::textChanged, this, refresh);
        connect(m_newAmount, &QLineEdit::textChanged, this, refresh);
        connect(m_newAmount, &AmountField::validityChanged, this, refresh);
        // Return reaches addEntry without passing through the button, so a disabled button does
        // not stop it. addEntry therefore repeats the canAddEntry test.
        connect(m_newLabel, &QLineEdit::returnPressed, this, &ExpenseLogDetailView::addEntry);
        connect(m_newAmount, &QLineEdit::returnPressed, this, &ExpenseLogDetailView::addEntry);
        connect(m_addButton, &QPushButton::clicked, this, &ExpenseLogDetailView::addEntry);
        // Sets the button's first state, since the new fields have sent no signal yet.
        refresh();
        add->addWidget(m_newLabel, 1);
        add->addWidget(m_newAmount);
        add->addWidget(m_addButton);
        layout->addLayout(add);
        layout->addWidget(m_newAmountProblem);
    }

    if (!m_entries.empty()) {
        auto* list = new QVBoxLayout;
        list->setSpacing(0);
        auto* header = new QHBoxLayout;
        auto* date = caption(QStringLiteral("Date"), this);
        date->setFixedWidth(70);
        header->addWidget(date);
        header->addWidget(caption(QStringLiteral("Label"), this), 1);
        auto* amount = caption(QStringLiteral("Amount"), this);
        amount->setFixedWidth(m_amountWidth);
        amount->setAlignment(Qt::AlignRight);
        header->addWidget(amount);
        // Stands in for the 28-pixel button at the end of each row, so that the headings line up
        // with their columns. A locked row leaves the same gap.
        header->addSpacing(28);
        list->addLayout(header);
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            list->addWidget(makeRow(m_entries[i], i % 2 == 1));
        layout->addLayout(list);
    }
}

// Used both to measure the column and to fill its cells, so the two work from the same text.
QString ExpenseLogDetailView::amountText(const Share& entry) const {
    return QString::fromStdString(
        m_services.formatter.format(m_item.currency, entry.count(), true));
}

// The gate is asked at each call, so a click is judged by its present answer and not by the one at
// build time.
bool ExpenseLogDetailView::entriesEditable() const {
    return m_services.gate().offersStrict(m_item);
}

// Draws the entry either as clickable cells or, when the state names it as the one in editing, as
// a form. The shareId property on the row is what forgetEntryTexts later finds it by.
QWidget* ExpenseLogDetailView::makeRow(const Share& entry, bool striped) {
    auto* row = new QFrame(this);
    row->setObjectName(QStringLiteral("entryRow"));
    row->setProperty("shareId", QString::fromStdString(entry.shareId()));
    if (striped)
        row->setStyleSheet(
            QStringLiteral("QFrame#entryRow { background: rgba(127,127,127,0.08); }"));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(4, 6, 4, 6);
    column->setSpacing(2);
    auto* layout = new QHBoxLayout;
    layout->setSpacing(0);
    column->addLayout(layout);
    // An empty optional equals no id, so with nothing in editing each row is drawn as cells.
    const bool editing = m_state.editingEntryId == entry.shareId();
    const bool locked = !entriesEditable();
    const std::string id = entry.shareId();
    if (!editing) {
        auto* date = cellButton(QString::fromStdString(compactDayText(entry.day())), row);
        date->setFixedWidth(70);
        auto* label = cellButton(QString::fromStdString(entry.notes().value_or("")), row);
        label->setObjectName(QStringLiteral("entryLabel"));
        auto* amount = cellButton(amountText(entry), row);
        amount->setObjectName(QStringLiteral("entryAmount"));
        amount->setStyleSheet(QStringLiteral("text-align: right; padding: 0;"));
        amount->setFixedWidth(m_amountWidth);
        for (QPushButton* cell : {date, label, amount})
            connect(cell, &QPushButton::clicked, this, [this, id] { beginEditing(id); });
        layout->addWidget(date);
        layout->addWidget(label, 1);
        layout->addWidget(amount);
        if (locked) {
            layout->addSpacing(28);
        } else {
            auto* remove = new QToolButton(row);
            remove->setObjectName(QStringLiteral("deleteEntryButton"));
            remove->setText(QStringLiteral("✕"));
            remove->setFixedWidth(28);
            connect(remove, &QToolButton::clicked, this, [this, entry] { deleteEntry(entry); });
            layout->addWidget(remove);
        }
        return row;
    }
    auto* date = new DayPicker(QString(), entry.day(), m_services.clock, row);
    date->setObjectName(QStringLiteral("entryDay"));
    auto* label = new QLineEdit(QString::fromStdString(entry.notes().value_or("")), row);
    label->setObjectName(QStringLiteral("entryLabelField"));
    label->setPlaceholderText(QStringLiteral("Label"));
    label->setProperty("pendingKey", key(id, "label"));
    auto* amount = new AmountField(row);
    amount->setAmount(entry.count());
    amount->setObjectName(QStringLiteral("entryAmountField"));
    amount->setAlignment(Qt::AlignRight);
    amount->setFixedWidth(m_amountWidth);
    amount->setProperty("pendingKey", key(id, "amount"));
    auto* done = new QToolButton(row);
    done->setObjectName(QStringLiteral("saveEntryButton"));
    done->setText(QStringLiteral("✓"));
    done->setFixedWidth(28);
    auto* problem = amountProblemLabel(amount, row);
    problem->setObjectName(QStringLiteral("entryAmountProblem"));
    problem->setAlignment(Qt::AlignRight);
    const auto save = [this, entry, date, label, amount] {
        // An amount whose text does not read is not saved as the entry's old one: the row
        // stays open with the text, red, to correct.
        const auto typed = amount->enteredAmount();
        if (!typed)
            return;
        const Decimal count = *typed;
        const std::string labelText = label->text().toStdString();
        // The id, price and year-only flag are carried over from the old entry, and the product is
        // worked out anew: a count of 12 at a price of 2 gives 24. An empty label is stored as no
        // notes at all, not as an empty text.
        Share edited(entry.shareId(), count, entry.price(), count * entry.price(), date->day(),
                     entry.yearOnly(),
                     labelText.empty() ? std::nullopt : std::optional<std::string>(labelText));
        saveEntry(edited);
    };
    // The ✓ saves only an amount the field reads: refused or empty text leaves it nothing to save.
    const auto follow = [done, amount] { done->setEnabled(amount->enteredAmount().has_value()); };
    // With `done` as the context object the connection ends when the button is destroyed, so the
    // lambda is not run on a button that is gone.
    connect(amount, &QLineEdit::textChanged, done, follow);
    connect(amount, &AmountField::validityChanged, done, follow);
    follow();
    connect(done, &QToolButton::clicked, this, save);
    // Return saves from either field even while ✓ is disabled, so `save` has to test the amount
    // itself.
    connect(label, &QLineEdit::returnPressed, this, save);
    connect(amount, &QLineEdit::returnPressed, this, save);
    layout->addWidget(date);
    layout->addWidget(label, 1);
    layout->addWidget(amount);
    layout->addWidget(done);
    column->addWidget(problem);
    return row;
}

// The common path of adding, editing and deleting. It reads the item again and gives up if that is
// gone or no longer keeps a log, then runs `write` in a batch named by `step`. True means the
// write went through and entriesChanged was sent; on a ShareStoreError the message is shown, no
// signal is sent and the result is false.
bool ExpenseLogDetailView::writeShares(std::string_view step,
                                       const std::function<void(ShareStore&)>& write) {
    const auto stored = m_services.store.item(m_item.itemId);
    if (!stored || stored->shareHistory != ShareHistory::log)
        return false;
    try {
        // A log's entries live in its share file alone; the batch is what makes their change
        // one step of the window's Undo, like any other edit.
        m_services.store.performBatchUpdates(step, [&] {
            ShareStore shares = m_services.store.shareStore(*stored);
            write(shares);
        });
    } catch (const ShareStoreError& error) {
        showError(m_services.window ? m_services.window.data() : window(), error.what());
        return false;
    }
    emit entriesChanged();
    return true;
}

void ExpenseLogDetailView::addEntry() {
    if (!m_newLabel || !m_newAmount)
        return;
    const std::string label = m_newLabel->text().toStdString();
    const auto amount = m_newAmount->enteredAmount();
    if (!canAddEntry(label, amount))
        return;
    // The entry is dated on the day it is added, even if the view was built the day before.
    const Share entry = newExpenseEntry(label, *amount, Day::today(m_services.clock));
    // What was typed stays until the entry is written, so a write that fails loses nothing.
    if (!writeShares("Add Entry", [&](ShareStore& shares) { shares.insertShare(entry); }))
        return;
    m_newLabel->clear();
    m_newAmount->clear();
    // A redraw takes up the text of modified fields, so emptying them is not enough: the flag and
    // the kept text must go too, or the added entry could reappear in the add row.
    for (QLineEdit* field : {m_newLabel, static_cast<QLineEdit*>(m_newAmount)}) {
        field->setModified(false);
        m_state.pendingTexts.remove(field->property("pendingKey").toString());
    }
}

// Only names the entry in the shared state; the form appears when the row is built again. Cells of
// a locked row can still be clicked, so the gate is tested here and the click then does nothing.
void ExpenseLogDetailView::beginEditing(const std::string& shareId) {
    if (!entriesEditable())
        return;
    // Another entry opened gives up what was typed into the one open before.
    if (m_state.editingEntryId && *m_state.editingEntryId != shareId)
        forgetEntryTexts(*m_state.editingEntryId);
    m_state.editingEntryId = shareId;
    emit entriesChanged();
}

// The state is closed and the typed texts dropped before the write, because writeShares emits
// entriesChanged and a redraw at that point must find neither an open row nor a pending text.
void ExpenseLogDetailView::saveEntry(const Share& edited) {
    m_state.editingEntryId.reset();
    forgetEntryTexts(edited.shareId());
    writeShares("Edit Entry", [&](ShareStore& shares) { shares.updateShare(edited); });
}

// Going through the row's fields also resets their modified flags, so a redraw does not take the
// texts up again. Removing both keys afterwards covers an entry that has no row in this view.
void ExpenseLogDetailView::forgetEntryTexts(const std::string& shareId) {
    const QString id = QString::fromStdString(shareId);
    for (auto* row : findChildren<QFrame*>(QStringLiteral("entryRow")))
        if (row->property("shareId").toString() == id)
            forgetTypedTexts(m_state, *row);
    m_state.pendingTexts.remove(key(shareId, "label"));
    m_state.pendingTexts.remove(key(shareId, "amount"));
}

// Reached from the ✕ of a row drawn as cells. A row in editing has no such button, so
// editingEntryId is left alone here.
void ExpenseLogDetailView::deleteEntry(const Share& entry) {
    writeShares("Delete Entry", [&](ShareStore& shares) { shares.deleteShare(entry); });
}

} // namespace tallyfern::ui
