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
