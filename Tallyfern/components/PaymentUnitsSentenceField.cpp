/*
 * Edits units, unit word, period and price as the parts of one sentence that can break into two
 * lines. The setters fill the child fields, which are the only store of the values, and an edit
 * goes out as a signal for that part alone. On a resize the field compares its width with what the
 * seven parts need on one line and moves the priced parts between the two row layouts.
 */
#include "Tallyfern/components/PaymentUnitsSentenceField.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {

namespace {

// Used by the layouts and again by lineWidth and minimumSizeHint; if the two differed, the wrap
// point would no longer match the real row.
constexpr int kSpacing = 6;

QLabel* secondaryWord(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, secondaryTextColor(*parent));
    label->setPalette(colours);
    return label;
}

} // namespace

PaymentUnitsSentenceField::PaymentUnitsSentenceField(int units, const QString& unitsLabel,
                                                     UnitsPeriod period,
                                                     const std::optional<Decimal>& amount,
                                                     QWidget* parent)
    : QWidget(parent), m_count(new QComboBox(this)), m_word(new QComboBox(this)),
      m_period(new QComboBox(this)), m_price(new AmountField(this)) {
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(kSpacing);
    m_first = new QHBoxLayout;
    m_second = new QHBoxLayout;
    // Each row ends in a stretch that keeps its parts to the left, so parts are inserted at
    // count() - 1, just before it: the first at 0, the next at 1.
    for (QHBoxLayout* line : {m_first, m_second}) {
        line->setSpacing(kSpacing);
        line->addStretch(1);
        lines->addLayout(line);
    }
    for (int count = kMinUnitCount; count <= kMaxUnitCount; ++count)
        m_count->addItem(QString::number(count), count);
    for (const auto& word : unitWords())
        m_word->addItem(qs(word), qs(word));
    for (const auto choice : allUnitsPeriods())
        m_period->addItem(qs(code(choice)), static_cast<int>(choice));
    m_count->setFixedWidth(60);
    m_word->setMinimumWidth(90);
    m_period->setMinimumWidth(90);
    m_price->setMinimumWidth(70);
    m_price->setAllowsNegative(false);
    m_count->setAccessibleName("Count");
    m_word->setAccessibleName("Unit");
    m_period->setAccessibleName("Period");
    m_price->setAccessibleName("Price");
    m_what = {m_count, m_word, secondaryWord("per", this), m_period};
    m_priced = {secondaryWord("@", this), m_price, secondaryWord("each", this)};
    for (QWidget* part : m_what)
        m_first->insertWidget(m_first->count() - 1, part);
    for (QWidget* part : m_priced)
        m_first->insertWidget(m_first->count() - 1, part);
    // Set before the connections are made, so construction emits none of the field's signals.
    setUnits(units);
    setUnitsLabel(unitsLabel);
    setPeriod(period);
    setAmount(amount);

    connect(m_count, &QComboBox::activated, this,
            [this](int index) { emit unitsChosen(m_count->itemData(index).toInt()); });
    connect(m_word, &QComboBox::activated, this,
            [this](int index) { emit unitsLabelChosen(m_word->itemData(index).toString()); });
    connect(m_period, &QComboBox::activated, this, [this](int index) {
        emit periodChosen(static_cast<UnitsPeriod>(m_period->itemData(index).toInt()));
    });
    connect(m_price, &AmountField::amountEdited, this, &PaymentUnitsSentenceField::amountEdited);
}

void PaymentUnitsSentenceField::setUnits(int units) {
    // findData gives -1 for a count not in the list, and setCurrentIndex(-1) leaves the picker
    // without a choice.
    m_count->setCurrentIndex(m_count->findData(units));
}

void PaymentUnitsSentenceField::setUnitsLabel(const QString& label) {
    m_word->setCurrentIndex(m_word->findData(label));
}

void PaymentUnitsSentenceField::setPeriod(UnitsPeriod period) {
    m_period->setCurrentIndex(m_period->findData(static_cast<int>(period)));
}

void PaymentUnitsSentenceField::setAmount(const std::optional<Decimal>& amount) {
    m_price->setAmount(amount);
}

// Adds a gap between neighbours: seven parts have 6 gaps, or 36 pixels. The list must not be
// empty, as the gap count would then be -1. The larger of hint and set minimum is taken because
// minimumSizeHint does not include setMinimumWidth.
int PaymentUnitsSentenceField::lineWidth(const std::vector<QWidget*>& parts) const {
    int width = kSpacing * static_cast<int>(parts.size() - 1);
    for (const QWidget* part : parts)
        width += std::max(part->minimumSizeHint().width(), part->minimumWidth());
    return width;
}

int PaymentUnitsSentenceField::lineHeight(const std::vector<QWidget*>& parts) const {
    int height = 0;
    for (const QWidget* part : parts)
        height = std::max(height, part->sizeHint().height());
    return height;
}

// The width is the same wrapped or not, so a parent layout can shrink the field below its one-line
// width; the height follows the current state.
QSize PaymentUnitsSentenceField::minimumSizeHint() const {
    const int height = m_wrapped ? lineHeight(m_what) + kSpacing + lineHeight(m_priced)
                                 : std::max(lineHeight(m_what), lineHeight(m_priced));
    return {std::max(lineWidth(m_what), lineWidth(m_priced)), height};
}

void PaymentUnitsSentenceField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    std::vector<QWidget*> whole = m_what;
    whole.insert(whole.end(), m_priced.begin(), m_priced.end());
    // The one-line width does not depend on m_wrapped, so the choice cannot flip back and forth at
    // a given width. If the parts need 400, a width of 400 stays on one line and 399 wraps.
    wrap(event->size().width() < lineWidth(whole));
}

void PaymentUnitsSentenceField::wrap(bool wrapped) {
    if (wrapped == m_wrapped)
        return;
    m_wrapped = wrapped;
    QHBoxLayout* from = wrapped ? m_first : m_second;
    QHBoxLayout* into = wrapped ? m_second : m_first;
    // Moving the parts in order, each to just before the stretch, keeps their sequence;
    // removeWidget takes a part out of the layout without deleting it.
    for (QWidget* part : m_priced) {
        from->removeWidget(part);
        into->insertWidget(into->count() - 1, part);
    }
    // The height in minimumSizeHint has just changed, and the parent layout must be told to ask
    // for it again.
    updateGeometry();
}

// The fixed words are written out again here and must match the labels made in the constructor.
QString PaymentUnitsSentenceField::sentence() const {
    return QStringList{m_count->currentText(),
                       m_word->currentText(),
                       "per",
                       m_period->currentText(),
                       "@",
                       m_price->text(),
                       "each"}
        .join(' ');
}

} // namespace tallyfern::ui
