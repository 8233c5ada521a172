/*
 * Builds the settings forms of the dashboard's widgets. Each editor that has settings copies the
 * given draft into m_draft, lets its controls write to that copy, and hands back only its own
 * fields when applyTo is called. Controls get their starting values before their signals are
 * connected or with signals blocked, so that opening a form records nothing. The cash and buffer
 * editors also keep a preview, which refreshPreview and refresh redraw from the current thresholds
 * after one of them changes.
 */
#include "Tallyfern/widgets/WidgetConfigEditors.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/ItemSubtypeBadge.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/components/ThresholdBar.h"
#include "Tallyfern/widgets/logic/AvailableCashFigures.h"
#include "Tallyfern/widgets/logic/IncomeBufferFigures.h"
#include "Tallyfern/widgets/logic/SavingsGoalFigures.h"
#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

// Adds a titled box at the end of the form and returns the box's inner layout, so callers fill a
// section without handling the box, which its Qt parent deletes.
QVBoxLayout* section(QVBoxLayout* form, const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(6);
    form->addWidget(box);
    return layout;
}

QLabel* note(const QString& text, bool tertiary, QWidget* parent) {
    QLabel* label =
        styledLabel(text, TextStyle::caption,
                    tertiary ? tertiaryTextColor(*parent) : secondaryTextColor(*parent), parent);
    label->setWordWrap(true);
    return label;
}

// A labelled segmented choice of two, the first segment chosen when `first` is true.
SegmentedControl* segmented(QVBoxLayout* into, const QString& label, const QString& firstText,
                            const QString& secondText, bool first, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, parent));
    row->addStretch(1);
    auto* control = new SegmentedControl({firstText, secondText}, parent);
    // The choice is set before callers connect to activated, so it does not reach their drafts.
    // Their handlers take id 0 for the first segment.
    control->setCurrentIndex(first ? 0 : 1);
    row->addWidget(control);
    into->addLayout(row);
    return control;
}

// Installs the editor's one top-level layout, so an editor calls it a single time; a QWidget
// refuses a second layout.
QVBoxLayout* formOf(QWidget* editor) {
    auto* form = new QVBoxLayout(editor);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(10);
    return form;
}

} // namespace

// Holds a text only, for a widget with nothing to set.
ExplanationEditor::ExplanationEditor(const QString& text, QWidget* parent)
    : WidgetConfigEditor(parent) {
    formOf(this)->addWidget(note(text, false, this));
}

// Missing thresholds show as 1000 and 5000, but these defaults go only into m_minimum and
// m_target. Until thresholdsEdited runs, m_draft keeps its thresholds empty, and applyTo passes
// them on that way.
AvailableCashConfigEditor::AvailableCashConfigEditor(const DashboardWidget& draft,
                                                     Currency currency, QWidget* parent)
    : WidgetConfigEditor(parent), m_draft(draft), m_currency(currency),
      m_minimum(WidgetTexts::decimalOf(draft.minimum.value_or(1000))),
      m_target(WidgetTexts::decimalOf(draft.target.value_or(5000))) {
    setObjectName(QStringLiteral("cashSettings"));
    QVBoxLayout* form = formOf(this);
    QVBoxLayout* included = section(form, QStringLiteral("Included Account Types"), this);
    for (const ItemSubtype subtype : cashSubtypeChoices()) {
        auto* row = new QHBoxLayout;
        auto* toggle = new QCheckBox(this);
        toggle->setAccessibleName(qtext(std::string(displayName(subtype))));
        // Checked before the connection below, so filling in the form does not count as the user's
        // choice.
        toggle->setChecked(isCashSubtypeIncluded(m_draft, subtype));
        row->addWidget(toggle);
        row->addWidget(new ItemSubtypeBadge(subtype, this));
        row->addStretch(1);
        included->addLayout(row);
        m_toggles.emplace_back(subtype, toggle);
        connect(toggle, &QCheckBox::toggled, this,
                [this, subtype](bool on) { setCashSubtypeIncluded(m_draft, subtype, on); });
    }
    included->addWidget(
        note(QStringLiteral("Choose which account types count toward your available cash total."),
             false, this));

    QVBoxLayout* thresholds = section(form, QStringLiteral("Thresholds"), this);
    // One row per threshold: label and field, then the field's problem text, then the help. The
    // returned field is kept because thresholdsEdited reads both.
    const auto amountRow = [&](const QString& label, const Decimal& amount, const QString& help) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(label, this));
        row->addStretch(1);
        auto* field = new AmountField(this);
        field->setAllowsNegative(true);
        // An emptied threshold counts as zero, unlike the savings goal's fields, which refuse it.
        field->setEmptyAmount(EmptyAmount::zero);
        field->setAmount(amount);
        field->setAlignment(Qt::AlignRight);
        field->setFixedWidth(100);
        field->setAccessibleName(label);
        row->addWidget(field);
        thresholds->addLayout(row);
        QLabel* problem = amountProblemLabel(field, this);
        problem->setWordWrap(true);
        problem->setAlignment(Qt::AlignRight);
        thresholds->addWidget(problem);
        thresholds->addWidget(note(help, true, this));
        // Connected only after the amount is in: thresholdsEdited reads both fields, and while the
        // Minimum row is built m_targetField is not yet assigned.
        connect(field, &AmountField::amountEdited, this,
                &AvailableCashConfigEditor::thresholdsEdited);
        return field;
    };
    m_minimumField = amountRow(QStringLiteral("Minimum"), m_minimum,
                               QStringLiteral("The lowest acceptable cash level. Below this, the "
                                              "value turns red."));
    m_targetField = amountRow(QStringLiteral("Target"), m_target,
                              QStringLiteral("Your goal cash reserve. At or above this, the value "
                                             "turns green."));
    m_warning = styledLabel(QStringLiteral("Target should be greater than minimum."),
                            TextStyle::caption, systemQColor(SystemColor::red), this);
    thresholds->addWidget(m_warning);

    QVBoxLayout* preview = section(form, QStringLiteral("Preview"), this);
    auto* samples = new QHBoxLayout;
    samples->setSpacing(16);
    // Only the labels and the number of samples are used here; refreshPreview fills in the values.
    // It pairs samples and labels by index, so cashPreviewSamples has to give the same count and
    // order whatever the thresholds.
    for (const auto& sample : cashPreviewSamples(0, 0)) {
        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        QLabel* value = styledLabel({}, TextStyle::caption, QColor(), this, true);
        value->setAlignment(Qt::AlignCenter);
        column->addWidget(value);
        QLabel* label =
            styledLabel(qtext(sample.label), TextStyle::caption2, tertiaryTextColor(*this), this);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
        samples->addLayout(column);
        m_previewValues.push_back(value);
    }
    preview->addLayout(samples);
    // Refusal can begin or end without a new amount, so validity has its own way into
    // refreshPreview beside thresholdsEdited.
    onAmountValidityChange(*this, this, [this] { refreshPreview(); });
    refreshPreview();
}

// A search over the offered subtypes; one that cashSubtypeChoices does not list gives null, so
// callers check the result.
QCheckBox* AvailableCashConfigEditor::toggle(ItemSubtype subtype) const {
    for (const auto& [each, box] : m_toggles) {
        if (each == subtype)
            return box;
    }
    return nullptr;
}

void AvailableCashConfigEditor::thresholdsEdited() {
    // Both fields are read whichever was edited, so the defaults are passed on as well: on a
    // widget with no thresholds, typing 8000 as the target hands 1000 and 8000 to
    // writeCashThresholds. A field without an amount counts as zero.
    m_minimum = m_minimumField->amount().value_or(Decimal());
    m_target = m_targetField->amount().value_or(Decimal());
    writeCashThresholds(m_draft, m_minimum, m_target);
    refreshPreview();
}

// While a threshold's field refuses its text the thresholds kept are not the ones it shows: the
// preview then shows no figure and no colour, and the warning, which compares them, is hidden.
void AvailableCashConfigEditor::refreshPreview() {
    const bool refused = refusesTypedAmount(*this);
    m_warning->setVisible(!refused && showsCashThresholdWarning(m_minimum, m_target));
    const double minimum = m_minimum.toDouble(), target = m_target.toDouble();
    const auto samples = cashPreviewSamples(minimum, target);
    for (std::size_t index = 0; index < samples.size(); ++index) {
        QLabel* value = m_previewValues[index];
        // Each colour is made from the sheet's own, never from the one the figure last had,
        // which a refused threshold or another level has changed.
        if (refused) {
            value->setText(QString::fromUtf8("\u2014"));
            QPalette palette = value->palette();
            palette.setColor(QPalette::WindowText, secondaryTextColor(*this));
            value->setPalette(palette);
            continue;
        }
        // The dashboard's currency is the document's: the preview shows amounts in it.
        value->setText(qtext(WidgetTexts::whole(interfaceFormatter(), m_currency,
                                                WidgetTexts::decimalOf(samples[index].value))));
        QPalette palette = value->palette();
        // The level's colour, darkened until the figure reads on the sheet.
        palette.setColor(
            QPalette::WindowText,
            readableTextColor(toQColor(cashLevelColor(samples[index].value, minimum, target)),
                              *this));
        value->setPalette(palette);
    }
}

// Copies just the three settings this form edits, so that the rest of the given draft keeps its
// values.
void AvailableCashConfigEditor::applyTo(DashboardWidget& draft) const {
    draft.subtypes = m_draft.subtypes;
    draft.minimum = m_draft.minimum;
    draft.target = m_draft.target;
}

IncomeBufferConfigEditor::IncomeBufferConfigEditor(const DashboardWidget& draft, bool hasTaxProfile,
                                                   QWidget* parent)
    : WidgetConfigEditor(parent), m_draft(draft) {
    setObjectName(QStringLiteral("bufferSettings"));
    QVBoxLayout* form = formOf(this);
    form->addWidget(note(QStringLiteral("Your income buffer is how much your income exceeds your "
                                        "expenses, as a percentage. For example, a 20% buffer "
                                        "means you earn 20% more than you spend."),
                         false, this));
    // With no tax profile there is no mode to choose: the control is left out, refresh skips its
    // note, and applyTo returns the draft's taxMode as it came.
    if (hasTaxProfile) {
        QVBoxLayout* calculation = section(form, QStringLiteral("Calculation"), this);
        m_taxMode = segmented(calculation, QStringLiteral("Based on"), QStringLiteral("Before Tax"),
                              QStringLiteral("After Tax"), !isAfterTaxBuffer(m_draft), this);
        m_taxModeNote = note({}, true, this);
        calculation->addWidget(m_taxModeNote);
        connect(m_taxMode, &SegmentedControl::activated, this, [this](int id) {
            // The draft is changed before refresh, which reads the mode from it to choose the
            // note.
            m_draft.taxMode = id == 0 ? WidgetTaxMode::beforeTax : WidgetTaxMode::afterTax;
            refresh();
        });
    }
    QVBoxLayout* thresholds = section(form, QStringLiteral("Thresholds"), this);
    // Builds a slider with its caption, value text and help. The value label goes out through the
    // reference to a member pointer, since the slider is what it returns. Range and position are
    // left to refresh.
    const auto block = [&](const QString& label, SystemColor tint, const QString& help,
                           QLabel*& valueText) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(label, this));
        row->addStretch(1);
        valueText = styledLabel({}, TextStyle::body, secondaryTextColor(*this), this);
        row->addWidget(valueText);
        thresholds->addLayout(row);
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setAccessibleName(label);
        slider->setSingleStep(1);
        QPalette palette = slider->palette();
        palette.setColor(QPalette::Highlight, systemQColor(tint));
        slider->setPalette(palette);
        thresholds->addWidget(slider);
        thresholds->addWidget(note(help, true, this));
        return slider;
    };
    m_minimum =
        block(QStringLiteral("Minimum"), SystemColor::red,
              QStringLiteral("The lowest acceptable buffer. Below this, the value turns red "
                             "\u2014 expenses are too close to income."),
              m_minimumText);
    m_target =
        block(QStringLiteral("Target"), SystemColor::green,
              QStringLiteral("Your goal buffer. At or above this, the value turns green "
                             "\u2014 you have a healthy margin between income and expenses."),
              m_targetText);
    connect(m_minimum, &QSlider::valueChanged, this, [this](int value) {
        // A threshold with a fraction sits on a whole step: 12.5 shows at 12, and a signal for 12
        // then leaves 12.5 in the draft instead of cutting it. A move to 13 is written, and
        // refresh then places the other slider again too.
        if (value != static_cast<int>(BufferThresholds::of(m_draft).minimum)) {
            m_draft.minimum = value;
            refresh();
        }
    });
    connect(m_target, &QSlider::valueChanged, this, [this](int value) {
        if (value != static_cast<int>(BufferThresholds::of(m_draft).target)) {
            m_draft.target = value;
            refresh();
        }
    });
    QVBoxLayout* preview = section(form, QStringLiteral("Preview"), this);
    auto* samples = new QHBoxLayout;
    samples->setSpacing(16);
    for (const auto& sample : bufferPreviewSamples({})) {
        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        QLabel* value = styledLabel({}, TextStyle::caption, QColor(), this, true);
        value->setAlignment(Qt::AlignCenter);
        column->addWidget(value);
        // The starting figures 0, 10 and 20 for value, minimum and target last only until refresh,
        // called at the end of the constructor, sets the sample's own.
        auto* bar =
            new ThresholdBar({0, 10, 20, kBufferTransitionWidth, kBufferNextOffset}, 5, 11, this);
        column->addWidget(bar);
        QLabel* label =
            styledLabel(qtext(sample.label), TextStyle::caption2, tertiaryTextColor(*this), this);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
        samples->addLayout(column);
        m_previewValues.push_back(value);
        m_previewBars.push_back(bar);
    }
    preview->addLayout(samples);
    // Comes last because refresh writes to both sliders, both value texts and every preview label
    // and bar, all of which have to exist.
    refresh();
}

// Redraws the note, texts, sliders and preview from m_draft. Handlers change the draft first and
// then call this, so that everything shown comes from the draft.
void IncomeBufferConfigEditor::refresh() {
    const BufferThresholds thresholds = BufferThresholds::of(m_draft);
    if (m_taxModeNote) {
        m_taxModeNote->setText(isAfterTaxBuffer(m_draft)
                                   ? QStringLiteral("Compares after-tax income to expenses.")
                                   : QStringLiteral("Compares income to expenses only."));
    }
    m_minimumText->setText(qtext(bufferWholePercent(thresholds.minimum)));
    m_targetText->setText(qtext(bufferWholePercent(thresholds.target)));
    // Setting the ranges and values must not write anything back: only a user's move does.
    const auto place = [](QSlider* slider, const SliderRange& range, double value) {
        // setRange alone can move the value: a slider at 30 given a range ending at 20 jumps to 20
        // and would signal it, and the handler would store 20 in the draft.
        const QSignalBlocker quiet(slider);
        slider->setRange(static_cast<int>(range.low), static_cast<int>(range.high));
        slider->setValue(static_cast<int>(value));
    };
    // Each range is worked out from the pair of thresholds, so moving one slider can shift the
    // other's limits, and both are placed each time.
    place(m_minimum, bufferMinimumRange(thresholds), thresholds.minimum);
    place(m_target, bufferTargetRange(thresholds), thresholds.target);
    const auto samples = bufferPreviewSamples(thresholds);
    for (std::size_t index = 0; index < samples.size(); ++index) {
        const double value = samples[index].value;
        m_previewValues[index]->setText(qtext(WidgetTexts::signedPercentOneDecimal(value)));
        QPalette palette = m_previewValues[index]->palette();
        palette.setColor(QPalette::WindowText,
                         readableTextColor(toQColor(bufferColor(value, thresholds.minimum,
                                                                thresholds.target)),
                                           *m_previewValues[index]));
        m_previewValues[index]->setPalette(palette);
        // The cast relies on the constructor putting only ThresholdBar objects into m_previewBars;
        // another kind of widget there would make it undefined behaviour.
        static_cast<ThresholdBar*>(m_previewBars[index])
            ->setGeometryValues({value, thresholds.minimum, thresholds.target,
                                 kBufferTransitionWidth, kBufferNextOffset});
    }
}

void IncomeBufferConfigEditor::applyTo(DashboardWidget& draft) const {
    draft.taxMode = m_draft.taxMode;
    draft.minimum = m_draft.minimum;
    draft.target = m_draft.target;
}

ProjectionValueConfigEditor::ProjectionValueConfigEditor(const DashboardWidget& draft,
                                                         const QString& description,
                                                         bool offersTaxMode,
                                                         const QString& yearlyLabel,
                                                         QWidget* parent)
    : WidgetConfigEditor(parent), m_draft(draft), m_offersTaxMode(offersTaxMode) {
    QVBoxLayout* form = formOf(this);
    form->addWidget(note(description, false, this));
    if (offersTaxMode) {
        QVBoxLayout* calculation = section(form, QStringLiteral("Calculation"), this);
        // A draft without a tax mode counts as before tax. The choice is only displayed; m_draft
        // stays empty until a segment is pressed.
        const bool afterTax =
            m_draft.taxMode.value_or(WidgetTaxMode::beforeTax) == WidgetTaxMode::afterTax;
        SegmentedControl* mode =
            segmented(calculation, QStringLiteral("Based on"), QStringLiteral("Before Tax"),
                      QStringLiteral("After Tax"), !afterTax, this);
        QLabel* explanation = note({}, true, this);
        calculation->addWidget(explanation);
        // Captures the label pointer by value, so the copy kept by the connection works after the
        // constructor has returned. It reads the mode from m_draft, so the handler changes the
        // draft first.
        const auto explain = [this, explanation] {
            const bool after =
                m_draft.taxMode.value_or(WidgetTaxMode::beforeTax) == WidgetTaxMode::afterTax;
            explanation->setText(after ? QStringLiteral("Shows income after estimated taxes.")
                                       : QStringLiteral("Shows total income before taxes."));
        };
        explain();
        connect(mode, &SegmentedControl::activated, this, [this, explain](int id) {
            m_draft.taxMode = id == 0 ? WidgetTaxMode::beforeTax : WidgetTaxMode::afterTax;
            explain();
        });
    }
    QVBoxLayout* display = section(form, QStringLiteral("Display"), this);
    const bool monthly = m_draft.period.value_or(WidgetPeriod::yearly) == WidgetPeriod::monthly;
    SegmentedControl* period = segmented(display, QStringLiteral("Show value as"), yearlyLabel,
                                         QStringLiteral("Monthly"), !monthly, this);
    // No refresh follows, as nothing else on this form depends on the period.
    connect(period, &SegmentedControl::activated, this, [this](int id) {
        m_draft.period = id == 0 ? WidgetPeriod::yearly : WidgetPeriod::monthly;
    });
}

void ProjectionValueConfigEditor::applyTo(DashboardWidget& draft) const {
    draft.period = m_draft.period;
    // Where the form had no tax control, the given draft's own mode is left alone rather than
    // overwritten.
    if (m_offersTaxMode)
        draft.taxMode = m_draft.taxMode;
}

SavingsGoalConfigEditor::SavingsGoalConfigEditor(const DashboardWidget& draft, QWidget* parent)
    : WidgetConfigEditor(parent), m_draft(draft) {
    QVBoxLayout* form = formOf(this);
    // The fields start from SavingsGoalSettings, while m_draft keeps the stored figures, empty or
    // not, until a field is edited.
    const SavingsGoalSettings settings = SavingsGoalSettings::of(draft);
    // One builder for both figures: the pointer to member says which optional of the draft an edit
    // writes, target or increment. The box is returned beside the field so that more can be added
    // under it.
    const auto field = [&](const QString& title, const QString& prompt, double value,
                           std::optional<double> DashboardWidget::*stored) {
        QVBoxLayout* box = section(form, title, this);
        auto* edit = new AmountField(this);
        // Zero and negative figures are stored as typed; an emptied field holds no figure, so
        // it is refused, with its reason, and holds back the sheet's Save until one is typed.
        edit->setEmptyAmount(EmptyAmount::refused);
        edit->setAmount(WidgetTexts::decimalOf(value));
        edit->setPlaceholderText(prompt);
        edit->setAccessibleName(prompt);
        box->addWidget(edit);
        box->addWidget(amountProblemLabel(edit, this));
        // The widget stores doubles. A field that refuses its text writes nothing, so every
        // write carries the figure the field shows.
        connect(edit, &AmountField::amountEdited, this,
                [this, stored](const std::optional<Decimal>& amount) {
                    if (amount)
                        m_draft.*stored = amount->toDouble();
                });
        return std::pair{edit, box};
    };
    auto [amount, amountBox] = field(QStringLiteral("Goal Amount"), QStringLiteral("Amount"),
                                     settings.amount, &DashboardWidget::target);
    auto [step, stepBox] = field(QStringLiteral("Increment"), QStringLiteral("Step"),
                                 settings.increment, &DashboardWidget::increment);
    // Joins the step's own box, below the problem text that the builder has already placed there.
    stepBox->addWidget(
        note(QStringLiteral("Amount added or subtracted with the +/\u2212 buttons."), true, this));
    (void)amountBox;
    m_amount = amount;
    m_step = step;
}

// A refused field leaves the last accepted figure in m_draft, and that is what goes back here;
// holding back Save is up to the sheet.
void SavingsGoalConfigEditor::applyTo(DashboardWidget& draft) const {
    draft.target = m_draft.target;
    draft.increment = m_draft.increment;
}

} // namespace tallyfern::ui
