/*
 * Builds a popup of amount steppers that edit one set of temporary amounts kept in m_amounts. An
 * edit in a stepper and a reset both end in change(), which stores the new set, brings the
 * steppers into line with their signals blocked, updates "Reset" and emits amountsChanged. The
 * constructor fills m_rows and m_fields side by side, so an index stands for the same amount in
 * both and they must keep the same length and order. Hiding the popup emits closed(), and closing
 * it also deletes it.
 */
#include "Tallyfern/dashboard/AssumptionPopover.h"

#include "Model/Records/ItemSubtype.h"
#include "Model/Records/SymbolSetting.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/AmountStepper.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {

// Ties a label, a symbol and a step to one member of Assumptions. The pointer to member serves
// both for reading the starting amount and for writing an edited one, so a single loop can build
// the rows.
struct Row {
    const char* label;
    SymbolSetting symbol;
    ColorSetting color;
    Decimal Assumptions::*field;
    int step;
};

QLabel* sectionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, secondaryTextColor(*parent));
    label->setPalette(palette);
    label->setContentsMargins(0, 2, 0, 0);
    return label;
}

} // namespace

AssumptionPopover::AssumptionPopover(const Assumptions& amounts, Currency currency,
                                     QWidget* parent)
    : QFrame(parent, Qt::Popup), m_amounts(amounts) {
    setObjectName(QStringLiteral("assumptionPopover"));
    // The popover is deleted after it closes, so a plain pointer to it must not be used past that
    // point.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("What If..."), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    layout->addWidget(title);
    auto* explanation = new QLabel(
        QStringLiteral("Adjust these amounts to see how changes would shift your dashboard. These "
                       "are temporary \u2014 they don't modify your data."),
        this);
    explanation->setWordWrap(true);
    QFont caption = explanation->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    explanation->setFont(caption);
    QPalette faint = explanation->palette();
    faint.setColor(QPalette::WindowText, secondaryTextColor(*this));
    explanation->setPalette(faint);
    layout->addWidget(explanation);

    // The order matters: the loop puts a heading before the income row and another before the
    // savings row, and the rows that follow belong to that group. The label is also the key for
    // stepper() and part of the object names, so "Income" gives "whatIfIncome" and
    // "whatIfProblemIncome".
    const Row rows[] = {
        {"Income", SymbolSetting::arrowDownCircle, ColorSetting::blue, &Assumptions::income, 500},
        {"Expenses", SymbolSetting::arrowUpCircle, ColorSetting::orange, &Assumptions::expense,
         100},
        {"Savings", icon(ItemSubtype::savings), ColorSetting::teal, &Assumptions::savings, 5000},
        {"Investments", SymbolSetting::chart, ColorSetting::green, &Assumptions::investments,
         5000},
        {"Debt", SymbolSetting::creditcard, ColorSetting::red, &Assumptions::debt, 5000},
    };
    for (const Row& row : rows) {
        if (row.field == &Assumptions::income) {
            layout->addWidget(sectionLabel(QStringLiteral("Monthly Cash Flow"), this));
        } else if (row.field == &Assumptions::savings) {
            layout->addWidget(sectionLabel(QStringLiteral("Balances"), this));
        }
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        auto* symbol = new QLabel(this);
        symbol->setFixedWidth(16);
        symbol->setPixmap(symbolPixmap(sf(row.symbol), QSize(14, 14), qColorOf(row.color),
                                       devicePixelRatioF()));
        line->addWidget(symbol);
        auto* label = new QLabel(QString::fromLatin1(row.label), this);
        label->setFixedWidth(80);
        line->addWidget(label);
        line->addStretch(1);
        auto* stepper = new AmountStepper(m_amounts.*row.field, row.step, currency, this);
        stepper->setObjectName(QStringLiteral("whatIf") + QString::fromLatin1(row.label));
        // The pointer to member is copied because `row` refers to an array that is gone once the
        // constructor returns, while the connection lives on.
        const auto field = row.field;
        // Each edit starts from the current m_amounts and replaces one member. With income 500 and
        // debt 0, a debt edit to 5000 passes on income 500 and debt 5000.
        connect(stepper, &AmountStepper::amountChanged, this, [this, field](const Decimal& value) {
            Assumptions changed = m_amounts;
            changed.*field = value;
            change(changed);
        });
        line->addWidget(stepper);
        layout->addLayout(line);
        // Typed text the stepper refuses says why under its row, as an item's fields do; the
        // popover grows by that line, so nothing above it moves or is cut.
        auto* problem = amountProblemLabel(stepper->field(), this);
        problem->setObjectName(QStringLiteral("whatIfProblem") + QString::fromLatin1(row.label));
        problem->setWordWrap(true);
        problem->setAlignment(Qt::AlignRight);
        connect(stepper->field(), &AmountField::validityChanged, this,
                &AssumptionPopover::fitHeight);
        layout->addWidget(problem);
        // These two lines belong together: change() reads m_fields[i] for the stepper in
        // m_rows[i].
        m_rows.emplace_back(QString::fromLatin1(row.label), stepper);
        m_fields.push_back(row.field);
    }
    auto* buttons = new QHBoxLayout;
    m_reset = new QPushButton(QStringLiteral("Reset"), this);
    m_reset->setObjectName(QStringLiteral("whatIfReset"));
    m_reset->setFlat(true);
    m_reset->setEnabled(!m_amounts.isZero());
    connect(m_reset, &QPushButton::clicked, this, &AssumptionPopover::reset);
    buttons->addWidget(m_reset);
    buttons->addStretch(1);
    m_done = new QPushButton(QStringLiteral("Done"), this);
    m_done->setObjectName(QStringLiteral("whatIfDone"));
    m_done->setDefault(true); // drawn as the default; a popup has no dialog to press it
    connect(m_done, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(m_done);
    layout->addLayout(buttons);
}

// Compares with the exact, case-sensitive label of the row table and returns null for a label that
// has no row.
AmountStepper* AssumptionPopover::stepper(const QString& label) const {
    for (const auto& [name, stepper] : m_rows) {
        if (name == label) {
            return stepper;
        }
    }
    return nullptr;
}

// Clears refused text first, then sends the zero amounts through change(), so listeners get one
// amountsChanged for the whole reset, even if the amounts were zero before.
void AssumptionPopover::reset() {
    // Text a field refuses goes too, also where the amount it keeps is already 0.
    for (const auto& row : m_rows) {
        if (!row.second->isValid()) {
            // Without the blocker setAmount could run the amountChanged handler and report a
            // half-finished reset. It silences only the stepper object itself, not the other
            // objects it works with.
            const QSignalBlocker quiet(row.second);
            row.second->setAmount(Decimal(0));
        }
    }
    change(Assumptions{});
}

void AssumptionPopover::fitHeight() {
    // Applies pending layout changes first, so that a problem line just shown or hidden counts in
    // the height asked for next.
    layout()->activate();
    // Wrapped labels need more height the narrower they are, so the height is taken for the fixed
    // width where the layout supports that, and from the plain size hint otherwise.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                     : layout()->totalSizeHint().height();
    resize(width(), height);
}

void AssumptionPopover::change(const Assumptions& amounts) {
    m_amounts = amounts;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        AmountStepper* stepper = m_rows[i].second;
        const Decimal& value = m_amounts.*m_fields[i];
        // A stepper that already holds the value is left alone, which spares the one being edited.
        // The others are set with signals blocked, as their amountChanged would otherwise lead
        // back into this method.
        if (stepper->amount() != value) {
            const QSignalBlocker quiet(stepper);
            stepper->setAmount(value);
        }
    }
    m_reset->setEnabled(!m_amounts.isZero());
    emit amountsChanged(m_amounts);
}

// Return and keypad Enter are used up here even when refused text keeps the popover open. Other
// keys go to the base class, where Escape closes a popup.
void AssumptionPopover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Text a stepper refuses stays open to correct, as Return in an item's field leaves it.
        if (!refusesTypedAmount(*this))
            m_done->click();
        return;
    }
    QFrame::keyPressEvent(event);
}

// Hiding is the step that "Done", Escape and a click outside have in common, so one signal here
// covers them.
void AssumptionPopover::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    emit closed();
}

} // namespace tallyfern::ui
