#pragma once

// An amount shown as text with a dotted underline that turns into an inline amount editor on a
// click. Return, the check button or leaving the editor commits; Escape cancels. While the
// editor's text does not read as a number nothing is committed: the editor stays open with the
// text as typed, in red, and a line under it says why. The owner hears
// of an edit only through `saved`, once per change, and hands the stored amount back with
// setAmount (ignored while the editor is open). Without a currency the amount is plain decimal
// text. The owner sets the font.

#include "Model/Records/Currency.h"
#include "Platform/Decimal.h"
#include "Tallyfern/components/logic/EditableAmountState.h"

#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

namespace tallyfern::ui {

class AmountField;

class EditableAmountField : public QWidget {
    Q_OBJECT
public:
    EditableAmountField(Decimal amount, std::optional<Currency> currency,
                        QWidget* parent = nullptr);

    void setAmount(const Decimal& amount);
    [[nodiscard]] QString displayText() const;
    // The text as drawn at the field's width: displayText(), shrunk, and where even that is too
    // wide cut with "…".
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] bool isEditing() const { return m_state.isEditing(); }
    [[nodiscard]] AmountField* editor() const { return m_editor; }
    // The line that says why the typed text cannot be saved; hidden while it can.
    [[nodiscard]] QLabel* problemLabel() const { return m_problem; }

    void beginEditing();
    void commit();
    void cancel();

    [[nodiscard]] QSize sizeHint() const override;
    // Shown, the amount may shrink to six tenths of its size to fit a narrow place; editing, it
    // needs its full size.
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    void saved(const tallyfern::Decimal& amount);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showState();
    [[nodiscard]] QRect textRect() const;
    void finish(std::optional<Decimal> changed);

    EditableAmountState m_state;
    std::optional<Currency> m_currency;
    bool m_hovering = false;
    AmountField* m_editor;
    QToolButton* m_confirm;
    QLabel* m_problem;
};

} // namespace tallyfern::ui
