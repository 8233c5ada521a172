#pragma once

// A per-unit payment edited as one sentence: [count] [unit word] per [period] @ [price] each.
// Each part writes its own value when the user picks or types (the price as the amount field
// does; an emptied price is no price). A payment's price cannot be negative, so a negative price
// shows red and is not written. A count outside 1 to 100 or a word not in the list shows no
// choice until the user picks one.
//
// The sentence takes one line where it fits whole and wraps before "@" where it does not (a
// narrow sheet), so that no part is drawn over another.

// moc of Qt 6.4 cannot parse the standard <concepts> header that the model headers bring in.
#ifndef Q_MOC_RUN
#include "Platform/Decimal.h"
#include "Tallyfern/components/logic/UnitsPeriod.h"
#endif

#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;

namespace tallyfern::ui {

class AmountField;

class PaymentUnitsSentenceField : public QWidget {
    Q_OBJECT
public:
    PaymentUnitsSentenceField(int units, const QString& unitsLabel, UnitsPeriod period,
                              const std::optional<Decimal>& amount, QWidget* parent = nullptr);

    void setUnits(int units);
    void setUnitsLabel(const QString& label);
    void setPeriod(UnitsPeriod period);
    void setAmount(const std::optional<Decimal>& amount);

    [[nodiscard]] QComboBox* countPicker() const { return m_count; }
    [[nodiscard]] QComboBox* wordPicker() const { return m_word; }
    [[nodiscard]] QComboBox* periodPicker() const { return m_period; }
    [[nodiscard]] AmountField* priceField() const { return m_price; }
    // The sentence as shown, its parts joined by spaces ("3 meals per week @ 12.5 each").
    [[nodiscard]] QString sentence() const;
    // Whether "@ price each" stands on a line of its own, the whole sentence not fitting.
    [[nodiscard]] bool isWrapped() const { return m_wrapped; }

    // As narrow as the wider of its two lines: a form narrower than the whole sentence wraps it
    // rather than squeezing it.
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    void unitsChosen(int units);
    void unitsLabelChosen(const QString& label);
    void periodChosen(tallyfern::UnitsPeriod period);
    void amountEdited(const std::optional<tallyfern::Decimal>& amount);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] int lineWidth(const std::vector<QWidget*>& parts) const;
    [[nodiscard]] int lineHeight(const std::vector<QWidget*>& parts) const;
    void wrap(bool wrapped);

    QHBoxLayout* m_first;
    QHBoxLayout* m_second;
    std::vector<QWidget*> m_what;   // count, unit, "per", period
    std::vector<QWidget*> m_priced; // "@", price, "each"
    bool m_wrapped = false;
    QComboBox* m_count;
    QComboBox* m_word;
    QComboBox* m_period;
    AmountField* m_price;
};

} // namespace tallyfern::ui
