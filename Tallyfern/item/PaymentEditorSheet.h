#pragma once

// The sheet that creates or edits one payment of an item, in its dividend form (shares and
// crypto) or its cash-flow form. It writes one payment when confirmed and nothing otherwise.

#include "Model/Records/Item.h"
#include "Tallyfern/item/ItemDetailServices.h"
#include "Tallyfern/item/logic/PaymentEditorModel.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace tallyfern::ui {

class PaymentEditorSheet final : public QDialog {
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
    void readAmount();
    void refreshState();
    void save();

    std::string m_itemId;
    PaymentEditorModel m_model;
    ItemDetailServices m_services; // a copy: the sheet may outlive the section that opened it
    QLineEdit* m_amount = nullptr;
    QLabel* m_amountTitle = nullptr;
    QLabel* m_help = nullptr;
    QLabel* m_preview = nullptr;
    QComboBox* m_occurs = nullptr;
    QButtonGroup* m_basis = nullptr;
    QFormLayout* m_form = nullptr;
    QWidget* m_unitsRow = nullptr;
    QWidget* m_occursRow = nullptr;
    QSpinBox* m_unitsCount = nullptr;
    QComboBox* m_unitsLabel = nullptr;
    QComboBox* m_unitsPeriod = nullptr;
    QPushButton* m_confirm = nullptr;
};

} // namespace tallyfern::ui
