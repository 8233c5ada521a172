#pragma once

// The reallocation estimator: how many shares of one holding to sell, and what buying the other
// holding with the proceeds would do to the dividends of the period shown. It starts with no
// shares sold and writes nothing; "Swap" exchanges the two holdings.

#include "Tallyfern/folder/FolderPageServices.h"

#include <QDialog>

class QLabel;

namespace tallyfern::ui {

class AmountField;

class ReallocationSheet final : public QDialog {
    Q_OBJECT

public:
    ReallocationSheet(const FolderPageServices& services, Item sell, Item buy,
                      MonthQuarterYear::Column period, QWidget* parent = nullptr);

    void setSharesToSell(const QString& text);
    void swap();
    // The result lines as shown, for tests.
    [[nodiscard]] QString resultText() const;

private:
    void recompute();

    FolderPageServices m_services;
    Item m_sell;
    Item m_buy;
    MonthQuarterYear::Column m_period;
    QLabel* m_heading;
    AmountField* m_shares;
    QLabel* m_result;
};

} // namespace tallyfern::ui
