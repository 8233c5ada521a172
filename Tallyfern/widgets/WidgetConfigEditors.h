#pragma once

// The settings of the widget kinds inside the add- and edit-widget sheets. Each editor works on
// its own copy of the draft and hands over only the fields of its kind; a field the user never
// touched stays as the draft had it (unset thresholds stay unset).

#include "Tallyfern/widgets/WidgetViewKit.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace tallyfern::ui {

class AmountField;
class SegmentedControl;

// A fixed explanatory text; edits nothing.
class ExplanationEditor final : public WidgetConfigEditor {
    Q_OBJECT
public:
    ExplanationEditor(const QString& text, QWidget* parent);
    void applyTo(DashboardWidget&) const override {}
};

class AvailableCashConfigEditor final : public WidgetConfigEditor {
    Q_OBJECT
public:
    AvailableCashConfigEditor(const DashboardWidget& draft, Currency currency, QWidget* parent);
    void applyTo(DashboardWidget& draft) const override;

    [[nodiscard]] QCheckBox* toggle(ItemSubtype subtype) const;
    [[nodiscard]] AmountField* minimumField() const { return m_minimumField; }
    [[nodiscard]] AmountField* targetField() const { return m_targetField; }
    [[nodiscard]] QLabel* warning() const { return m_warning; }
    [[nodiscard]] std::vector<QLabel*> previewValues() const { return m_previewValues; }

private:
    void thresholdsEdited();
    void refreshPreview();

    DashboardWidget m_draft;
    Currency m_currency;
    Decimal m_minimum;
    Decimal m_target;
    std::vector<std::pair<ItemSubtype, QCheckBox*>> m_toggles;
    AmountField* m_minimumField = nullptr;
    AmountField* m_targetField = nullptr;
    QLabel* m_warning = nullptr;
    std::vector<QLabel*> m_previewValues;
};

class IncomeBufferConfigEditor final : public WidgetConfigEditor {
    Q_OBJECT
public:
    IncomeBufferConfigEditor(const DashboardWidget& draft, bool hasTaxProfile, QWidget* parent);
    void applyTo(DashboardWidget& draft) const override;

    [[nodiscard]] QSlider* minimumSlider() const { return m_minimum; }
    [[nodiscard]] QSlider* targetSlider() const { return m_target; }
    [[nodiscard]] std::vector<QLabel*> previewValues() const { return m_previewValues; }

private:
    void refresh();

    DashboardWidget m_draft;
    SegmentedControl* m_taxMode = nullptr;
    QLabel* m_taxModeNote = nullptr;
    QSlider* m_minimum = nullptr;
    QSlider* m_target = nullptr;
    QLabel* m_minimumText = nullptr;
    QLabel* m_targetText = nullptr;
    std::vector<QLabel*> m_previewValues;
    std::vector<QWidget*> m_previewBars;
};

// "Show value as" (and, for income with a tax profile, "Based on"): yearly or monthly, before or
// after tax.
class ProjectionValueConfigEditor final : public WidgetConfigEditor {
    Q_OBJECT
public:
    ProjectionValueConfigEditor(const DashboardWidget& draft, const QString& description,
                                bool offersTaxMode, const QString& yearlyLabel, QWidget* parent);
    void applyTo(DashboardWidget& draft) const override;

private:
    DashboardWidget m_draft;
    bool m_offersTaxMode;
};

class SavingsGoalConfigEditor final : public WidgetConfigEditor {
    Q_OBJECT
public:
    SavingsGoalConfigEditor(const DashboardWidget& draft, QWidget* parent);
    void applyTo(DashboardWidget& draft) const override;

    [[nodiscard]] AmountField* amountField() const { return m_amount; }
    [[nodiscard]] AmountField* stepField() const { return m_step; }

private:
    DashboardWidget m_draft;
    AmountField* m_amount = nullptr;
    AmountField* m_step = nullptr;
};

} // namespace tallyfern::ui
