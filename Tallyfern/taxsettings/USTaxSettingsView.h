#pragma once

// The editor of the United States tax profile inside the tax sheet: filing status and
// dependents, the user's state and local brackets, extra named deductions, and the federal
// figures of the current year, read-only, in a popover. It edits the sheet's working profile in
// place; the sheet stores it on "Done". Lists stay absent rather than empty: deleting the last
// bracket or deduction removes the list. Rows are kept by id, so an edit never rebuilds a row.

#ifndef Q_MOC_RUN
#include "Model/Taxes/USTaxProfile.h"
#include "Tallyfern/taxsettings/RowStack.h"
#endif

#include <QPointer>
#include <QWidget>

class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace tallyfern {
class CurrencyFormatter;
}

namespace tallyfern::ui {

class DeductionRow;
class InfoPopover;
class StateBracketRow;

class USTaxSettingsView final : public QWidget {
    Q_OBJECT
public:
    // `profile` is the sheet's working copy and outlives the view; `currentYear` names the year
    // whose figures are shown.
    USTaxSettingsView(USTaxProfile& profile, int currentYear, QWidget* parent = nullptr);

    // Shows the profile again after the sheet replaced it.
    void refresh();

    [[nodiscard]] QComboBox* filingStatusPicker() const { return m_status; }
    [[nodiscard]] QSpinBox* dependentsStepper() const { return m_dependents; }
    [[nodiscard]] QPushButton* addBracketButton() const { return m_addBracket; }
    [[nodiscard]] QPushButton* addDeductionButton() const { return m_addDeduction; }
    [[nodiscard]] QPushButton* rateDetailsButton() const { return m_details; }
    [[nodiscard]] QFrame* rateDetailsPopover() const { return m_popover; }
    [[nodiscard]] const std::vector<StateBracketRow*>& bracketRows() const {
        return m_brackets.rows();
    }
    [[nodiscard]] const std::vector<DeductionRow*>& deductionRows() const {
        return m_deductions.rows();
    }

signals:
    // Rows came or went (the sheet watches their number fields).
    void rowsChanged();

private:
    void showRows();
    void showChildCreditInfo();
    void showRateDetails();
    [[nodiscard]] const CurrencyFormatter& formatter() const;

    USTaxProfile& m_profile;
    int m_year;
    QComboBox* m_status = nullptr;
    QSpinBox* m_dependents = nullptr;
    InfoPopover* m_childCredit = nullptr;
    QString m_childCreditText;
    QHBoxLayout* m_dependentsLabel = nullptr;
    QPushButton* m_addBracket = nullptr;
    QPushButton* m_addDeduction = nullptr;
    QPushButton* m_details = nullptr;
    QPointer<QFrame> m_popover; // deletes itself on close
    RowStack<StateBracketRow> m_brackets;
    RowStack<DeductionRow> m_deductions;
};

} // namespace tallyfern::ui
