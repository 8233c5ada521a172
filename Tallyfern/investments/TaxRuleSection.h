#pragma once

// The tax tab of a share or crypto-currency item: sliders for the shares of its distributions
// taxed as qualified dividends, capital gains and return of capital, with the ordinary remainder.
// Showing the tab writes nothing; only a slider the user moves writes, and only while the item
// may be edited. A drag writes once, when the slider is let go; a key or a click writes its step.

#include "Model/Records/Item.h"
#include "Tallyfern/investments/logic/TaxRuleClassification.h"
#include "Tallyfern/item/ItemDetailSection.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QSlider;

namespace tallyfern {
class ItemEditGate;
class ScenarioStore;
} // namespace tallyfern

namespace tallyfern::ui {

class TaxStatusInfo;

class TaxRuleSection : public QWidget, public ItemDetailSection {
    Q_OBJECT
public:
    TaxRuleSection(ScenarioStore& store, ItemEditGate& gate, Item item, QWidget* parent = nullptr);

    // The edit lock opened or closed.
    void refreshLock();
    // A new copy of the item, after any change; the sliders follow its stored rule.
    void setItem(Item item);
    bool showItem(const Item& item) override {
        setItem(item);
        return true;
    }
    [[nodiscard]] QSlider* slider(std::size_t row) const { return m_sliders[row]; }
    [[nodiscard]] QString remainderText() const;
    [[nodiscard]] QString totalText() const;
    [[nodiscard]] bool showsExceededMessage() const;

private:
    void load();
    void userMoved(std::size_t row, int value);
    void refreshTexts();

    ScenarioStore& m_store;
    ItemEditGate& m_gate;
    Item m_item;
    TaxRuleClassification m_values;
    std::array<QSlider*, 3> m_sliders{};
    std::array<QLabel*, 3> m_valueLabels{};
    QLabel* m_remainder = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_exceeded = nullptr;
    TaxStatusInfo* m_taxInfo = nullptr;
    QWidget* m_controls = nullptr;
};

} // namespace tallyfern::ui
