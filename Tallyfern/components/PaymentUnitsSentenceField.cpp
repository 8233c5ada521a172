#include "Tallyfern/components/PaymentUnitsSentenceField.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace tallyfern::ui {

namespace {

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
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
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
    row->addWidget(m_count);
    row->addWidget(m_word);
    row->addWidget(secondaryWord("per", this));
    row->addWidget(m_period);
    row->addWidget(secondaryWord("@", this));
    row->addWidget(m_price);
    row->addWidget(secondaryWord("each", this));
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
