/*
 * Keeps a scrolling list of notice rows in step with the entries it is given, or shows a
 * placeholder page when there are none. NoticeRowList::setEntries() matches entries to rows by id,
 * has makeRow() build those it lacks, and hands each row its entry through setEntry(), which
 * stores it and rewrites the labels. A click on a row's button opens a NoticePopover, and its
 * answer calls a handler with the notice the row holds at that moment. Saving an edited balance
 * calls its handler directly. Changed entries reach the rows with the next setEntries().
 */
#include "Tallyfern/notices/NoticeRows.h"

#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/EditableAmountField.h"
#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/UnavailablePage.h"
#include "Tallyfern/notices/NoticePopover.h"
#include "Tallyfern/notices/logic/NoticesScreenModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {
namespace {

constexpr int kPopoverWidth = 260;

// The title doubles as the tooltip, so code that changes a button's text later has to change both,
// as TransferDueRow::setEntry() does.
QToolButton* rowButton(const QString& title, std::string_view symbol, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(title);
    button->setToolTip(title);
    button->setIcon(symbolIcon(symbol, parent->palette().color(QPalette::ButtonText)));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

// Rows are drawn on the base colours, where labels write in the text role rather than the
// window-text role; both are set so the colour holds on every stripe.
void setTextColor(QLabel& label, const QColor& color) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label.setPalette(palette);
}

// A missing text hides the label, so it takes no room in its line; an empty but present string
// keeps the label visible.
void setText(QLabel& label, const std::optional<std::string>& text) {
    label.setVisible(text.has_value());
    label.setText(text ? qs(*text) : QString());
}

// ---- Bills and transfers ----

// A payment that falls due: the item's name and the amount on the first line, the due day and
// what the kind adds on the second, and the button that settles it beside the snooze button.
class DueNoticeRow : public NoticeRow {
protected:
    // `leadingSymbol` marks the first line when not empty.
    DueNoticeRow(NoticeType type, const NoticeRowHandlers& handlers,
                 const NoticeRowServices& services, std::string_view leadingSymbol,
                 const QString& actionTitle, QWidget* parent)
        : NoticeRow(type, handlers, services, parent), m_second(new QHBoxLayout) {
        auto* first = new QHBoxLayout;
        first->setSpacing(6);
        if (!leadingSymbol.empty()) {
            auto* mark = new QLabel(this);
            mark->setPixmap(symbolPixmap(leadingSymbol, QSize(12, 12), secondaryTextColor(*this),
                                         devicePixelRatioF()));
            first->addWidget(mark);
        }
        m_name = addLabel(first, true);
        m_amount = addLabel(first, true, true);
        m_amount->setObjectName(QStringLiteral("amountLabel"));
        first->addStretch(1);
        m_second->setSpacing(6);
        m_due = addLabel(m_second, false, true);
        m_due->setObjectName(QStringLiteral("dueLabel"));
        m_lines->addLayout(first);
        m_lines->addLayout(m_second);

        m_action = rowButton(actionTitle, "checkmark.circle", this);
        // The base constructor has already put the snooze button into m_trailing, so the action
        // lands to its right.
        m_trailing->addWidget(m_action);
    }

    // Takes the entry and shows its name, amount and due day.
    void showDue(const NoticeEntryData& entry) {
        m_entry = entry;
        m_name->setText(qs(entry.itemName));
        setText(*m_amount, notices::dueAmountText(entry.notice, interfaceFormatter()));
        m_due->setText(qs(notices::dueText(entry.notice.referenceDay())));
    }

    // The second line, after the due day; the kind ends it with a stretch.
    QHBoxLayout* m_second;
    QLabel* m_due;

private:
    QLabel* m_name;
    QLabel* m_amount;
};

// Settling a bill means dismissing its notice; this row never calls the approve handler.
class BillDueRow final : public DueNoticeRow {
public:
    BillDueRow(const NoticeRowHandlers& handlers, const NoticeRowServices& services,
               QWidget* parent)
        : DueNoticeRow(NoticeType::billDue, handlers, services, {}, QStringLiteral("Mark Paid"),
                       parent) {
        m_overdue = new QLabel(QStringLiteral("Overdue"), this);
        m_overdue->setObjectName(QStringLiteral("overdueBadge"));
        QFont font = m_overdue->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        font.setWeight(QFont::DemiBold);
        m_overdue->setFont(font);
        m_overdue->setStyleSheet(QStringLiteral("background: %1; color: white; padding: 2px 6px; "
                                                "border-radius: 8px;")
                                     .arg(systemQColor(SystemColor::red).name()));
        m_second->addWidget(m_overdue);
        m_second->addStretch(1);

        // The popup belongs to m_action and so to this row, which is why its closure may hold
        // `this`: the popup can't outlive the row. The positional values ask for no hint, no
        // Cancel, no prominent or red button and no wrapping width.
        connect(m_action, &QToolButton::clicked, this, [this] {
            NoticePopover::presentConfirmation(m_action,
                                               {QStringLiteral("Mark this bill as paid?"),
                                                {},
                                                QStringLiteral("Paid"),
                                                false,
                                                false,
                                                false,
                                                0},
                                               [this] { m_handlers.dismiss(entry().notice); });
        });
    }

    void setEntry(const NoticeEntryData& entry) override {
        showDue(entry);
        const Notice& notice = entry.notice;
        // Overdue is judged against the clock's day at this call, so a row that stays on screen
        // past midnight changes when its entry is set again.
        const bool overdue =
            notices::isOverdue(notice.referenceDay(), Day::today(*m_services.clock));
        // Rows are reused, so both branches set a colour; otherwise a bill moved to a later day
        // would stay red.
        setTextColor(*m_due, overdue ? readableTextColor(systemQColor(SystemColor::red), *this)
                                     : secondaryTextColor(*this));
        m_overdue->setVisible(overdue);
    }

private:
    QLabel* m_overdue;
};

// What the button does depends on the entry and its target: notices::transferAction() supplies
// title, icon and question, and says whether confirming approves the notice or dismisses it.
class TransferDueRow final : public DueNoticeRow {
public:
    TransferDueRow(const NoticeRowHandlers& handlers, const NoticeRowServices& services,
                   QWidget* parent)
        : DueNoticeRow(NoticeType::transferDue, handlers, services, "link",
                       QStringLiteral("Mark Done"), parent) {
        m_target = addLabel(m_second, false, true);
        m_target->setObjectName(QStringLiteral("targetLabel"));
        m_second->addStretch(1);
        connect(m_action, &QToolButton::clicked, this, [this] { confirm(); });
    }

    void setEntry(const NoticeEntryData& entry) override {
        showDue(entry);
        // Cleared first so that a notice without a target does not keep the item of the entry
        // before it.
        m_targetItem.reset();
        if (const auto targetId = notices::transferTargetId(entry.notice)) {
            m_targetItem = m_services.store->item(*targetId);
        }
        setText(*m_target, notices::transferTargetText(m_targetItem));
        const auto action = notices::transferAction(entry, m_targetItem, interfaceFormatter());
        m_action->setText(actionText(qs(action.buttonTitle)));
        m_action->setToolTip(plainToolTip(qs(action.buttonTitle)));
        m_action->setIcon(symbolIcon(action.symbol, palette().color(QPalette::ButtonText)));
    }

private:
    // The action is worked out again from the stored entry and target, the same ones setEntry()
    // used, so the question fits the button just clicked. Only the approving question is wrapped,
    // at kPopoverWidth; the other popup takes its natural width and confirms with "Done" instead
    // of the button's title.
    void confirm() {
        const auto action = notices::transferAction(entry(), m_targetItem, interfaceFormatter());
        if (action.approves) {
            NoticePopover::presentConfirmation(m_action,
                                               {qs(action.question),
                                                {},
                                                qs(action.buttonTitle),
                                                false,
                                                false,
                                                false,
                                                kPopoverWidth},
                                               [this] { m_handlers.approve(entry().notice); });
        } else {
            NoticePopover::presentConfirmation(
                m_action, {qs(action.question), {}, QStringLiteral("Done"), false, false, false, 0},
                [this] { m_handlers.dismiss(entry().notice); });
        }
    }

    std::optional<Item> m_targetItem;
    QLabel* m_target;
};

// ---- Stale balances ----

class BalanceUpdateRow final : public NoticeRow {
public:
    // The balance field isn't made here, because only the entry tells whether there is a balance
    // to edit. No action button is created either, so the snooze button stays the last control of
    // the row.
    BalanceUpdateRow(const NoticeRowHandlers& handlers, const NoticeRowServices& services,
                     QWidget* parent)
        : NoticeRow(NoticeType::balanceUpdate, handlers, services, parent) {
        m_name = addLabel(m_lines, true);
        m_folder = addLabel(m_lines, false, true);
        m_updated = addLabel(m_lines, false, true);
        m_updated->setObjectName(QStringLiteral("updatedLabel"));
        QFont small = m_updated->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        m_updated->setFont(small);
    }

    void setEntry(const NoticeEntryData& entry) override {
        m_entry = entry;
        m_name->setText(qs(entry.itemName));
        setText(*m_folder, entry.folderName);
        m_updated->setText(QStringLiteral("Updated ") +
                           qs(entry.notice.referenceDay().coarseRelativeString(
                               *m_services.clock, interfaceLocaleId())));
        const bool editable = entry.currentBalance && entry.balanceCurrency;
        // The field is made with the first entry that has both a balance and a currency, and its
        // signal is connected that one time. Later entries reuse it, and an entry lacking either
        // value hides it.
        if (editable && !m_balance) {
            m_balance = new EditableAmountField(*entry.currentBalance, entry.balanceCurrency, this);
            m_balance->setObjectName(QStringLiteral("balanceField"));
            // Centred on the row like the buttons: stretched to the row's height, the field
            // would draw its edit underline far below the figure.
            m_trailing->insertWidget(0, m_balance, 0, Qt::AlignVCenter);
            connect(m_balance, &EditableAmountField::saved, this, [this](const Decimal& amount) {
                // The handler may run code that destroys this row before it returns; the guarded
                // pointer is null then, and the members are left alone.
                QPointer<BalanceUpdateRow> self(this);
                m_handlers.updateBalance(this->entry().notice, amount);
                // A write held for the PIN, refused or cancelled leaves the stored balance, and
                // the field shows what is stored, not what was typed; a stored one arrives
                // with the row's new entry.
                if (self && self->entry().currentBalance) {
                    self->m_balance->setAmount(*self->entry().currentBalance);
                }
            });
        }
        if (m_balance) {
            m_balance->setVisible(editable);
            if (editable) {
                m_balance->setAmount(*entry.currentBalance);
            }
        }
    }

private:
    QLabel* m_name;
    QLabel* m_folder;
    QLabel* m_updated;
    EditableAmountField* m_balance = nullptr;
};

// With no default case, a compiler can warn when a new NoticeType is left out here; dividendChange
// shares the return after the switch.
QString emptyTitle(NoticeType type) {
    switch (type) {
    case NoticeType::billDue:
        return QStringLiteral("No Bills Due");
    case NoticeType::transferDue:
        return QStringLiteral("No Transfers Due");
    case NoticeType::balanceUpdate:
        return QStringLiteral("All Balances Up to Date");
    case NoticeType::dividendChange:
        break;
    }
    return QStringLiteral("No Dividend Changes");
}

QString emptyDescription(NoticeType type) {
    return type == NoticeType::balanceUpdate ? QStringLiteral("No stale balances.")
                                             : QStringLiteral("All caught up.");
}

} // namespace

// ---- NoticeRow ----

NoticeRow::NoticeRow(NoticeType type, const NoticeRowHandlers& handlers,
                     const NoticeRowServices& services, QWidget* parent)
    : QWidget(parent), m_lines(new QVBoxLayout), m_trailing(new QHBoxLayout), m_handlers(handlers),
      m_services(services) {
    setObjectName(QStringLiteral("noticeRow"));
    // Without this the background role that paintStripes() sets would not be painted.
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    m_lines->setSpacing(4);
    layout->addLayout(m_lines, 1);
    m_trailing->setSpacing(8);
    layout->addLayout(m_trailing);
    m_snooze = rowButton(QStringLiteral("Snooze"), "clock", this);
    m_trailing->addWidget(m_snooze);
    connect(m_snooze, &QToolButton::clicked, this, [this, type] {
        NoticePopover::presentSnoozeChoices(
            m_snooze, QStringLiteral("Snooze for\u2026"), notices::snoozeChoices(type),
            [this](std::int64_t days) { m_handlers.snooze(entry().notice, days); });
    });
}

QLabel* NoticeRow::addLabel(QLayout* line, bool strong, bool secondary) {
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    if (strong) {
        QFont font = label->font();
        font.setWeight(QFont::Medium);
        label->setFont(font);
    }
    if (secondary) {
        setTextColor(*label, secondaryTextColor(*this));
    }
    line->addWidget(label);
    return label;
}

// ---- NoticeRowList ----

NoticeRowList::NoticeRowList(NoticeType type, Services services, NoticeRowHandlers handlers,
                             QWidget* parent)
    : QWidget(parent), m_type(type), m_services(services), m_handlers(std::move(handlers)),
      m_stack(new QStackedWidget(this)), m_scroll(new QScrollArea(this)),
      m_rowsLayout(new QVBoxLayout) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    // The placeholder must be added first and the scroll area second: setEntries() and
    // showsEmptyState() address the pages as 0 and 1.
    m_stack->addWidget(
        makeUnavailablePage(emptyTitle(type), emptyDescription(type), m_stack, "checkmark.circle"));
    auto* content = new QWidget(m_scroll);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(12, 12, 12, 12);
    m_rowsLayout->setSpacing(0);
    // The rows have a layout of their own so that an index in it is a row's position; the stretch
    // after it takes the spare height and keeps the rows at the top.
    contentLayout->addLayout(m_rowsLayout);
    contentLayout->addStretch(1);
    m_scroll->setWidget(content);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_stack->addWidget(m_scroll);
}

// The new row is a child of the scroll area's content but in no layout yet; setEntries() places
// it. dividendChange has no row class of its own here and gets a BalanceUpdateRow.
NoticeRow* NoticeRowList::makeRow() {
    QWidget* host = m_scroll->widget();
    switch (m_type) {
    case NoticeType::billDue:
        return new BillDueRow(m_handlers, m_services, host);
    case NoticeType::transferDue:
        return new TransferDueRow(m_handlers, m_services, host);
    case NoticeType::balanceUpdate:
    case NoticeType::dividendChange:
        break;
    }
    return new BalanceUpdateRow(m_handlers, m_services, host);
}

// Expects each id once. With rows a, b, c and entries c, a, d: c and a move from m_rows to `kept`,
// d is made, and b, the only one left in m_rows, is discarded. The order c, a, d differs from a,
// b, c, so the layout is redone. Between calls m_order and m_rows hold the same ids.
void NoticeRowList::setEntries(const std::vector<NoticeEntryData>& entries) {
    std::map<std::string, NoticeRow*> kept;
    std::vector<std::string> order;
    for (const NoticeEntryData& entry : entries) {
        const std::string id = entry.id();
        auto found = m_rows.find(id);
        NoticeRow* row = found != m_rows.end() ? found->second : makeRow();
        if (found != m_rows.end()) {
            m_rows.erase(found);
        }
        row->setEntry(entry);
        kept.emplace(id, row);
        order.push_back(id);
    }
    for (auto& [id, row] : m_rows) {
        // deleteLater() waits for the event loop, so a row whose own button started this update
        // lives on until its handler has returned; hiding it takes it off the screen right away.
        row->hide();
        row->deleteLater();
    }
    m_rows = std::move(kept);
    // An equal order means no row was added or dropped either, since a new or missing id would
    // change it, so the layout and the stripes still hold.
    if (order != m_order) {
        // Moving a row in the layout keeps the widget and its state.
        for (std::size_t i = 0; i < order.size(); ++i) {
            NoticeRow* row = m_rows.at(order[i]);
            // Positions before i are already final, so inserting at i pushes rows not yet handled,
            // and dropped ones awaiting deletion, further back. Removing a new row that isn't in
            // the layout does nothing.
            m_rowsLayout->removeWidget(row);
            m_rowsLayout->insertWidget(static_cast<int>(i), row);
            row->show();
        }
        m_order = std::move(order);
        paintStripes();
    }
    // Runs even when the order is the same, because a reused row's new entry can bring another
    // button title.
    alignActionButtons();
    m_stack->setCurrentIndex(m_rows.empty() ? 0 : 1);
}

// The action buttons' titles differ ("Allocate", "Mark Done"); one width for all keeps every
// row's buttons, and the snooze buttons beside them, in one column.
void NoticeRowList::alignActionButtons() {
    // The size hint ignores a minimum set earlier, so the column narrows again once the widest
    // title is gone. Hints of 70 and 90 give both buttons a minimum of 90; rows without an action
    // button are passed over.
    int widest = 0;
    for (const auto& [id, row] : m_rows) {
        if (QToolButton* action = row->actionButton()) {
            widest = std::max(widest, action->sizeHint().width());
        }
    }
    for (const auto& [id, row] : m_rows) {
        if (QToolButton* action = row->actionButton()) {
            action->setMinimumWidth(widest);
        }
    }
}

void NoticeRowList::paintStripes() {
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        NoticeRow* row = m_rows.at(m_order[i]);
        // The stripe follows the position, not the notice, so it has to be set again whenever the
        // order changes: the first and third rows get Base, the second and fourth AlternateBase.
        row->setBackgroundRole(i % 2 == 0 ? QPalette::Base : QPalette::AlternateBase);
    }
}

// Lists the rows from top to bottom as shown, while m_rows itself is sorted by id. The caller
// doesn't own the pointers, and one goes stale once a later setEntries() drops its row.
std::vector<NoticeRow*> NoticeRowList::rows() const {
    std::vector<NoticeRow*> result;
    for (const std::string& id : m_order) {
        result.push_back(m_rows.at(id));
    }
    return result;
}

// Tells which page is selected, even while the list itself is not visible. It is also true before
// the first setEntries(), as the stack starts on the page added first.
bool NoticeRowList::showsEmptyState() const {
    return m_stack->currentIndex() == 0;
}

} // namespace tallyfern::ui
