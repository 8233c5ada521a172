#pragma once

// The sheet that creates or edits one payment of an item, in its dividend form (shares and
// crypto) or its cash-flow form. It writes one payment when confirmed and nothing otherwise.

#include "Model/Records/Item.h"
#include "Tallyfern/item/ItemDetailServices.h"
#include "Tallyfern/item/logic/PaymentEditorModel.h"

#include "Tallyfern/components/SheetFrame.h"

class QFormLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace tallyfern::ui {

class AmountField;
class OccursField;
class PaymentUnitsSentenceField;
class SegmentedControl;

class PaymentEditorSheet final : public SheetFrame {
    Q_OBJECT
public:
    PaymentEditorSheet(const Item& item, std::optional<Payment> existingPayment,
                       std::optional<std::size_t> existingIndex, PaymentPurpose purpose,
                       bool cashFlowMode, ItemDetailServices& services, QWidget* parent);

    // Opens a sheet window-modal over the document window (`fallback` without one) for a new
    // payment of the item, when the item may be edited.
    static void openForNew(const Item& item, PaymentPurpose purpose, bool cashFlowMode,
                           ItemDetailServices& services, QWidget* fallback);
    // The same for the stored item's payment at `index`.
    static void openForStored(const std::string& itemId, std::size_t index, bool cashFlowMode,
                              ItemDetailServices& services, QWidget* fallback);

    [[nodiscard]] const PaymentEditorModel& model() const { return m_model; }

private:
    void build();
    void takeAmount(const std::optional<Decimal>& amount, AmountField* typedIn);
    // The amount field of the basis chosen: the units sentence's price, or the amount.
    [[nodiscard]] AmountField* amountInUse() const;
    void takeRefusedText(const AmountField& before);
    // Whether the text of the amount in use reads as an amount that can be saved.
    [[nodiscard]] bool amountReads() const;
    void refreshState();
    void save();

    std::string m_itemId;
    PaymentEditorModel m_model;
    ItemDetailServices m_services; // a copy: the sheet may outlive the section that opened it
    Currency m_currency;
    AmountField* m_amount = nullptr;
    QLabel* m_amountTitle = nullptr;
    QLabel* m_help = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_unreadable = nullptr;
    OccursField* m_occurs = nullptr;
    SegmentedControl* m_basis = nullptr;
    QFormLayout* m_form = nullptr;
    PaymentUnitsSentenceField* m_units = nullptr;
    QPushButton* m_confirm = nullptr;
};

} // namespace tallyfern::ui
