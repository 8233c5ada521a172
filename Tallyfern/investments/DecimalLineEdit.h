#pragma once

// A text field for an optional amount typed as plain decimal text ("." as the separator, no
// grouping), with the placeholder "0.00". Empty text is no amount; text that does not read as a
// number keeps the last amount and is drawn red.
// TODO: replace with the shared amount field once it is available to every role.

#include <QLineEdit>

// After the Qt headers: moc reads this chain only with Qt's own definitions in place.
#include "Platform/Decimal.h"

#include <optional>

namespace tallyfern::ui {

class DecimalLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DecimalLineEdit(QWidget* parent = nullptr);

    [[nodiscard]] const std::optional<Decimal>& amount() const { return m_amount; }
    void setAmount(const std::optional<Decimal>& amount);

signals:
    void amountChanged();

private:
    void readText(const QString& text);

    std::optional<Decimal> m_amount;
};

} // namespace tallyfern::ui
