/*
 * Collects a split direction and a number in m_plan, previews what the split does to the holding,
 * and applies it to the store once the user has confirmed. The control handlers change the plan
 * and then call refresh(), which redraws the widgets from it, so the plan and not the widgets
 * holds the choice. The Apply button leads to askToApply(), and the accept button of its message
 * box leads to applySplit(). Success closes the sheet; a store error leaves it open and has the
 * split checked again.
 */
#include "Tallyfern/investments/StockSplitSheet.h"

#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/investments/logic/ShareEdits.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tallyfern::ui {

StockSplitSheet::StockSplitSheet(ScenarioStore& store, Item item, QWidget* parent)
    : SheetFrame(tr("Stock Split"), "scissors", ColorSetting::blue, QSize(350, 250), parent),
      m_store(store), m_item(std::move(item)) {

    m_modes = new SegmentedControl({QString::fromUtf8(label(SplitMode::forward)),
                                    QString::fromUtf8(label(SplitMode::reverse))},
                                   this);
    m_modes->setObjectName(QStringLiteral("splitMode"));
    m_modes->setAccessibleName(tr("Split direction"));
    m_value = new QSpinBox(this);
    // The range is set before valueChanged is connected below, so clamping the box's starting
    // value into the range never reaches the plan as a choice.
    m_value->setRange(static_cast<int>(StockSplitPlan::kMinimum),
                      static_cast<int>(StockSplitPlan::kMaximum));
    m_footer = new QLabel(this);
    m_footer->setWordWrap(true);
    m_effectTitle = new QLabel(tr("Effect"), this);
    m_effectTitle->setStyleSheet(QStringLiteral("font-weight: 600;"));
    m_effect = new QLabel(this);
    m_effect->setObjectName(QStringLiteral("effectLabel"));
    m_effect->setTextFormat(Qt::PlainText);
    m_effect->setStyleSheet(secondaryTextStyle());

    m_refusal = new QLabel(this);
    m_refusal->setObjectName(QStringLiteral("splitRefusal"));
    m_refusal->setTextFormat(Qt::PlainText);
    m_refusal->setWordWrap(true);
    m_refusal->setStyleSheet(problemTextStyle(*m_refusal));

    m_apply = addConfirmButton(tr("Apply"));
    addCancelButton();

    QVBoxLayout* layout = contentLayout();
    layout->addWidget(m_modes);
    layout->addWidget(m_value);
    layout->addWidget(m_footer);
    layout->addWidget(m_effectTitle);
    layout->addWidget(m_effect);
    layout->addWidget(m_refusal);
    layout->addStretch();

    // Index 0 must stay forward: it follows the order in which the captions were handed to
    // m_modes, and refresh() maps the mode back the same way.
    connect(m_modes, &SegmentedControl::activated, this,
            [this](int index) { setMode(index == 0 ? SplitMode::forward : SplitMode::reverse); });
    connect(m_value, &QSpinBox::valueChanged, this, &StockSplitSheet::setSelectedValue);
    connect(m_apply, &QPushButton::clicked, this, &StockSplitSheet::askToApply);
    refresh();
}

void StockSplitSheet::setMode(SplitMode mode) {
    m_plan.mode = mode;
    refresh();
}

void StockSplitSheet::setSelectedValue(int value) {
    // An unchanged value ends here, which spares a refresh and its check of the split against the
    // store.
    if (value == m_plan.selectedValue()) {
        return;
    }
    m_plan.setSelectedValue(value);
    refresh();
}

void StockSplitSheet::refresh() {
    const bool forward = m_plan.mode == SplitMode::forward;
    m_modes->setCurrentIndex(forward ? 0 : 1);
    {
        // The value flows from the plan to the box here. The blocker keeps this write from coming
        // back through setSelectedValue() as if the user had typed it.
        const QSignalBlocker block(m_value);
        m_value->setValue(static_cast<int>(m_plan.selectedValue()));
    }
    // The number sits between a prefix and a suffix, one of them empty: 4 reads as "4-for-1" when
    // forward and as "1-for-4" when reverse.
    m_value->setPrefix(forward ? QString() : QStringLiteral("1-for-"));
    m_value->setSuffix(forward ? QStringLiteral("-for-1") : QString());
    m_footer->setText(QString::fromStdString(m_plan.explanation()));
    const auto effect = m_plan.effectText(m_item.summary, m_item.currency, interfaceFormatter());
    m_effectTitle->setVisible(effect.has_value());
    m_effect->setVisible(effect.has_value());
    m_effect->setText(QString::fromStdString(effect.value_or("")));
    // A split that would leave a lot no trade can record is not offered; the lot is named.
    const auto refusal = m_plan.isValid() ? splitRefusal(m_store, m_item, m_plan.ratio())
                                          : std::nullopt;
    m_refusal->setText(
        refusal ? QString::fromStdString(StockSplitPlan::refusalText(*refusal, interfaceLocaleId()))
                : QString());
    m_refusal->setVisible(refusal.has_value());
    // An invalid plan disables the button without a refusal text, because the refusal is looked up
    // only for a valid plan and its ratio.
    m_apply->setEnabled(m_plan.isValid() && !refusal);
}

void StockSplitSheet::askToApply() {
    // Each request builds a new box, since its title comes from the plan as it is now. On the
    // first request the pointer is null and the delete does nothing.
    delete m_confirmation;
    m_confirmation = new QMessageBox(
        QMessageBox::Question, QString::fromStdString(m_plan.confirmationTitle()),
        QString::fromStdString(m_plan.confirmationTitle()), QMessageBox::NoButton, this);
    m_confirmation->setInformativeText(QString::fromUtf8(StockSplitPlan::kConfirmationMessage));
    QPushButton* apply = m_confirmation->addButton(tr("Apply Split"), QMessageBox::AcceptRole);
    m_confirmation->addButton(QMessageBox::Cancel);
    connect(apply, &QPushButton::clicked, this, &StockSplitSheet::applySplit);
    m_confirmation->setWindowModality(Qt::WindowModal);
    // open() returns at once, so the split cannot follow here; it runs from the clicked connection
    // of the accept button. Cancel has no connection and leaves the store as it was.
    m_confirmation->open();
}

void StockSplitSheet::applySplit() {
    try {
        // The namespace is spelled out because the member function of the same name would
        // otherwise hide the free function that does the work.
        tallyfern::applySplit(m_store, m_item, m_plan.ratio());
    } catch (const ShareStoreError& error) {
        QMessageBox box(QMessageBox::Critical, tr("Error"),
                        QString::fromStdString(error.localizedDescription()), QMessageBox::Ok,
                        this);
        box.setTextFormat(Qt::PlainText);
        if (error.splitRefusal()) {
            box.setInformativeText(QString::fromStdString(
                StockSplitPlan::refusalText(*error.splitRefusal(), interfaceLocaleId())));
        }
        box.exec();
        // The sheet stays open after a failure, so the preview, the refusal and the button are
        // worked out again from the store's present state.
        refresh();
        return;
    }
    accept();
}

} // namespace tallyfern::ui
