#pragma once

// The reallocation estimator: how many shares of one holding to sell, and what buying the other
// holding with the proceeds would do to the income of the period shown. Sell and Buy side by side
// with a button that swaps them, then the sale, the purchase and the change in income, green for
// more and red for less. It starts with no shares sold and writes nothing.
//
// Prices come from the cached quotes, each in its holding's own currency; without a price for
// both, or with two currencies, the figures that would need a conversion show "—" and the sheet
// says why, rather than giving a wrong estimate.

#include "Tallyfern/folder/FolderPageServices.h"

#include "Tallyfern/components/SheetFrame.h"

class QLabel;
class QGroupBox;

namespace tallyfern::ui {

class AmountField;

class ReallocationSheet final : public SheetFrame {
    Q_OBJECT

public:
    ReallocationSheet(const FolderPageServices& services, Item sell, Item buy,
                      MonthQuarterYear::Column period, QWidget* parent = nullptr);

    // Types the count as a user would; a count above the shares held reads as all of them, and
    // one of 0 or below as 0.
    void setSharesToSell(const QString& text);
    void swap();
    // Reads the store's amounts and the cached quotes again.
    void refreshFigures();

    [[nodiscard]] AmountField* sharesField() const { return m_shares; }

private:
    void sharesEdited(const std::optional<Decimal>& shares);
    [[nodiscard]] Decimal sharesHeld() const;

    FolderPageServices m_services;
    Item m_sell;
    Item m_buy;
    MonthQuarterYear::Column m_period;

    QLabel* m_sellLabel;
    QLabel* m_sellName;
    QLabel* m_buyLabel;
    QLabel* m_buyName;
    QGroupBox* m_sellSection;
    QGroupBox* m_buySection;
    QLabel* m_available;
    AmountField* m_shares;
    QLabel* m_sellPrice;
    QLabel* m_proceeds;
    QLabel* m_buyPrice;
    QLabel* m_sharesToBuy;
    QLabel* m_netChangeLabel;
    QLabel* m_netChange;
    QLabel* m_netPercent;
    QLabel* m_note;
};

} // namespace tallyfern::ui
