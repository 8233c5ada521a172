/*
 * Shows a log's total and takes new entries through a form in a popover. The view has two modes: a
 * past day is drawn from the snapshot with m_live off, any other day from the store with m_live
 * on. In live mode reloadEntries fills m_entries and refreshLive draws from it, so a changed log
 * needs both, in that order. The form only emits what was typed; logExpense writes it, then
 * reloads and redraws.
 */
#include "Tallyfern/widgets/ExpenseLogWidgetView.h"

#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/item/logic/ExpenseLogModel.h"
#include "Tallyfern/widgets/logic/ExpenseLogFigures.h"
#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

ExpenseLogPopover::ExpenseLogPopover(QWidget* parent)
    : QWidget(parent), m_label(new QLineEdit(this)), m_amount(new AmountField(this)),
      m_add(new QToolButton(this)), m_problem(amountProblemLabel(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(
        styledLabel(QStringLiteral("Log Expense"), TextStyle::headline, QColor(), this));
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    m_label->setPlaceholderText(QStringLiteral("Label"));
    m_label->setMinimumWidth(140);
    m_amount->setPlaceholderText(QStringLiteral("Amount"));
    m_amount->setFixedWidth(80);
    m_amount->setAlignment(Qt::AlignRight);
    m_add->setText(QStringLiteral("+"));
    m_add->setObjectName(QStringLiteral("logExpenseButton"));
    m_add->setAccessibleName(QStringLiteral("Log"));
    m_add->setAutoRaise(true);
    row->addWidget(m_label, 1);
    row->addWidget(m_amount);
    row->addWidget(m_add);
    column->addLayout(row);
    // Text the field refuses says why, as in the item's own expense log.
    m_amount->setAllowsNegative(false);
    m_problem->setObjectName(QStringLiteral("logExpenseProblem"));
    m_problem->setWordWrap(true);
    column->addWidget(m_problem);
    connect(m_amount, &AmountField::validityChanged, this, &ExpenseLogPopover::refreshButton);
    connect(m_label, &QLineEdit::textChanged, this, &ExpenseLogPopover::refreshButton);
    // Text the field refuses writes no amount, so the button follows the text itself.
    connect(m_amount, &QLineEdit::textChanged, this, &ExpenseLogPopover::refreshButton);
    connect(m_label, &QLineEdit::returnPressed, this, &ExpenseLogPopover::submit);
    connect(m_amount, &QLineEdit::returnPressed, this, &ExpenseLogPopover::submit);
    connect(m_add, &QToolButton::clicked, this, &ExpenseLogPopover::submit);
    // No signal has fired yet, so this call sets the button and the problem line for the empty
    // form.
    refreshButton();
}

void ExpenseLogPopover::refreshButton() {
    m_add->setEnabled(canAddEntry(m_label->text().toStdString(), m_amount->enteredAmount()));
    m_problem->setText(m_amount->problemText());
    m_problem->setVisible(!m_amount->isValid());
}

// Return in either field arrives here even while the button is disabled, so the button's test is
// repeated. Dereferencing the amount relies on canAddEntry refusing an absent one.
void ExpenseLogPopover::submit() {
    const std::string label = m_label->text().toStdString();
    const auto amount = m_amount->enteredAmount();
    if (!canAddEntry(label, amount))
        return;
    emit submitted(label, *amount);
}

ExpenseLogWidgetView::ExpenseLogWidgetView(WidgetSize size, WidgetHostServices services,
                                           QWidget* parent)
    : KindViewBase(size, std::move(services), parent) {
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // This stretch and the equal one at the end centre the lines vertically.
    column->addStretch(1);
    m_total = new FitText(TextStyle::figure, m_body);
    m_total->setObjectName(QStringLiteral("expenseLogTotal"));
    column->addWidget(m_total);
    m_month = styledLabel({}, TextStyle::caption2, secondaryTextColor(*this), m_body);
    m_month->setAlignment(Qt::AlignCenter);
    column->addWidget(m_month);
    m_footnote = styledLabel({}, TextStyle::caption2, secondaryTextColor(*this), m_body);
    m_footnote->setObjectName(QStringLiteral("expenseLogFootnote"));
    m_footnote->setAlignment(Qt::AlignCenter);
    column->addWidget(m_footnote);
    column->addStretch(1);
    setContent(m_body);
}

void ExpenseLogWidgetView::updateContent(const DashboardWidget& widget,
                                         const WidgetScopeData& scope) {
    m_today = today(scope);
    const PlaceholderSpec missing{"list.bullet.rectangle.portrait", "Item not found", std::nullopt,
                                  false};
    if (!widget.itemId) {
        showPlaceholder(missing);
        return;
    }
    if (isPastDay(scope.day, m_today)) {
        // With m_live off, showEvent does not draw today's entries over the past figures and
        // openPopover returns null.
        m_live = false;
        const ItemSnapshotRef snapshot = scope.item(widget.itemId);
        if (!snapshot) {
            showPlaceholder(missing);
            return;
        }
        // Without a history the labels are emptied but the card still counts as content, unlike a
        // missing snapshot, which gets the placeholder.
        const auto history =
            expenseLogHistory(snapshot->payments(), snapshot->currency(), formatter());
        m_total->setText(history ? qtext(history->amountText) : QString());
        m_month->setText(history ? qtext(history->caption) : QString());
        m_footnote->clear();
        setCursor(Qt::ArrowCursor);
        showContent();
        return;
    }
    const std::optional<Item> item =
        services().store ? services().store->item(*widget.itemId) : std::nullopt;
    if (!item) {
        showPlaceholder(missing);
        return;
    }
    // Must be worked out before the two members below are overwritten. The log is read again only
    // for another item or on the way back from a past day: two updates in a row for the same item
    // read it once. In between, showEvent and logExpense keep the entries current.
    const bool itemChanged = m_itemId != item->itemId || !m_live;
    m_itemId = item->itemId;
    m_live = true;
    if (itemChanged)
        reloadEntries();
    refreshLive();
    showContent();
}

// Starts from an empty list, so a missing store, a missing item or another kind of history leaves
// no entries of the item shown before.
void ExpenseLogWidgetView::reloadEntries() {
    m_entries.clear();
    ScenarioStore* store = services().store;
    const auto item = store ? store->item(m_itemId) : std::nullopt;
    // Only a log history holds entries; any other item shows an empty month.
    if (!item || item->shareHistory != ShareHistory::log)
        return;
    // A log that cannot be read counts as empty, so the card still draws.
    try {
        m_entries = store->shareStore(*item).read();
    } catch (const std::exception&) {
        m_entries.clear();
    }
}

// Draws from the cached entries but fetches the item anew, so changed payments or a changed edit
// rule show without another read of the log. If the item is gone, the labels and m_canLog keep
// their last values.
void ExpenseLogWidgetView::refreshLive() {
    ScenarioStore* store = services().store;
    const auto item = store ? store->item(m_itemId) : std::nullopt;
    if (!item)
        return;
    // Without an edit guard the editor counts as locked.
    const bool unlocked = services().editGuard && services().editGuard->isEditorUnlocked();
    // The edit rule is looked up only for an item with a log history.
    m_canLog = item->shareHistory == ShareHistory::log &&
               canLogExpense(store->effectiveEditRule(*item), unlocked);
    // The month follows the day of the last updateContent, not the clock.
    const auto card = expenseLogCard(m_entries, item->payments, m_canLog, item->currency, m_today,
                                     formatter());
    m_total->setText(qtext(card.totalText));
    m_month->setText(qtext(card.monthName));
    m_footnote->setText(card.footnote ? qtext(*card.footnote) : QString());
    m_footnote->setVisible(card.footnote.has_value());
    setCursor(m_canLog ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ExpenseLogWidgetView::showEvent(QShowEvent* event) {
    KindViewBase::showEvent(event);
    // Entries logged elsewhere show the next time the card comes on screen.
    if (m_live) {
        reloadEntries();
        refreshLive();
    }
}

void ExpenseLogWidgetView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        openPopover();
}

QWidget* ExpenseLogWidgetView::openPopover() {
    // Callers besides the mouse handler reach this too, so all the conditions are tested here and
    // the result may be null.
    if (!m_live || !m_canLog || showing() != Showing::content)
        return nullptr;
    auto* popover = new WidgetPopover(this, 300);
    popover->setObjectName(QStringLiteral("expenseLogPopover"));
    auto* form = new ExpenseLogPopover(popover);
    popover->body()->addWidget(form);
    // The popover is the connection's context, so the connection ends with it. It closes only
    // after an entry was written; on a failure the form stays open with the typed text.
    connect(form, &ExpenseLogPopover::submitted, popover,
            [this, popover](const std::string& label, const Decimal& amount) {
                if (logExpense(label, amount))
                    popover->close();
            });
    popover->present();
    // Focus goes to the label once the popover is up, so typing can start there.
    form->labelField()->setFocus();
    return popover;
}

// Fetches the item again rather than relying on what was true when the form opened, as it may have
// been removed or changed since. A false result leaves the cached entries and the labels
// untouched.
bool ExpenseLogWidgetView::logExpense(const std::string& label, const Decimal& amount) {
    ScenarioStore* store = services().store;
    const auto item = store ? store->item(m_itemId) : std::nullopt;
    if (!item || item->shareHistory != ShareHistory::log || !canAddEntry(label, amount))
        return false;
    try {
        // The entry carries the day of the last update, the same day refreshLive hands to the
        // card.
        store->shareStore(*item).insertShare(newExpenseEntry(label, amount, m_today));
    } catch (const std::exception&) {
        return false;
    }
    // The cache is read back from the store before drawing, since refreshLive does not read the
    // log itself.
    reloadEntries();
    refreshLive();
    return true;
}

} // namespace tallyfern::ui
