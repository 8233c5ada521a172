/*
 * Switches one widget between a painted amount and a line edit with a confirm button, with m_state
 * as the record of which of the two is active. Beginning, committing, cancelling and losing the
 * focus change that state first and then run showState, which brings the children, the size and
 * the painting into line with it. The ways out of an edit end in finish, which emits saved only
 * when the state hands back an amount. Text the editor refuses holds up commit and focus loss, but
 * not cancel.
 */
#include "Tallyfern/components/EditableAmountField.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentStyle.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

namespace tallyfern::ui {

namespace {
constexpr int kInsetX = 6;
constexpr int kInsetY = 2;
// How far a shown amount may shrink to fit before it is cut.
constexpr double kSmallestScale = 0.6;
} // namespace

EditableAmountField::EditableAmountField(Decimal amount, std::optional<Currency> currency,
                                         QWidget* parent)
    : QWidget(parent), m_state(amount), m_currency(currency), m_editor(new AmountField(this)),
      m_confirm(new QToolButton(this)), m_problem(amountProblemLabel(this)) {
    setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_Hover);
    m_editor->setEmptyAmount(EmptyAmount::zero);
    m_editor->setAccessibleName("Amount");
    // Escape and the loss of focus are events of the editor, so eventFilter has to see them there.
    m_editor->installEventFilter(this);
    m_confirm->setText(QString::fromUtf8("\u2713"));
    m_confirm->setFocusPolicy(Qt::NoFocus); // pressing it must not first end the edit by focus
    m_confirm->setAccessibleName("Confirm");
    QFont bold = m_confirm->font();
    bold.setPixelSize(10);
    bold.setBold(true);
    m_confirm->setFont(bold);
    connect(m_editor, &AmountField::amountEdited, this,
            [this](const std::optional<Decimal>& edited) {
                // An edit that carries no amount is kept as zero.
                m_state.setCurrentAmount(edited.value_or(Decimal(0)));
            });
    m_problem->setObjectName("amountProblem");
    connect(m_editor, &AmountField::validityChanged, this, [this] { showState(); });
    connect(m_editor, &QLineEdit::returnPressed, this, &EditableAmountField::commit);
    connect(m_confirm, &QToolButton::clicked, this, &EditableAmountField::commit);
    showState();
}

void EditableAmountField::setAmount(const Decimal& amount) {
    m_state.ownerAmountChanged(amount);
    showState();
}

QString EditableAmountField::displayText() const {
    return qs(editableAmountText(m_state.currentAmount(), m_currency, interfaceFormatter()));
}

void EditableAmountField::beginEditing() {
    // Starting again during an edit would replace what has been typed, so a second call does
    // nothing.
    if (m_state.isEditing())
        return;
    m_state.beginEditing();
    // A new edit starts from the amount, not from text a cancelled one left refused.
    m_editor->replaceAmount(m_state.currentAmount());
    showState();
    // showState has made the editor visible by now; a hidden widget cannot hold the keyboard
    // focus.
    m_editor->setFocus(Qt::MouseFocusReason);
    m_editor->selectAll();
}

void EditableAmountField::commit() {
    if (!m_state.isEditing())
        return;
    // The amount the editor last read is not what the text says: keep the text to correct.
    if (!m_editor->isValid())
        return;
    finish(m_state.commit());
}

void EditableAmountField::cancel() {
    if (!m_state.isEditing())
        return;
    m_state.cancel();
    finish(std::nullopt);
}

// Shows the closed state before emitting, so that an owner answering saved with setAmount finds
// the editor shut and its amount is taken.
void EditableAmountField::finish(std::optional<Decimal> changed) {
    showState();
    if (changed)
        emit saved(*changed);
}

void EditableAmountField::showState() {
    const bool editing = m_state.isEditing();
    m_editor->setVisible(editing);
    m_confirm->setVisible(editing);
    m_confirm->setEnabled(m_editor->isValid()); // refused text leaves the ✓ nothing to commit
    m_problem->setText(m_editor->problemText());
    m_problem->setVisible(editing && !m_editor->isValid());
    // Hiding the editor or clearing its focus sends FocusOut back through eventFilter. The state
    // has left editing by then, so that event does not finish the edit a second time.
    if (!editing && m_editor->hasFocus())
        m_editor->clearFocus();
    updateGeometry();
    // The children are placed by hand, and a switch that leaves the size unchanged brings no
    // resize event, so the handler is run directly. It does not use its argument, which may
    // therefore be null.
    resizeEvent(nullptr);
    update();
}

QSize EditableAmountField::sizeHint() const {
    const QFontMetrics metrics(font());
    QSize display(metrics.horizontalAdvance(displayText()) + 2 * kInsetX,
                  metrics.height() + 2 * kInsetY);
    if (!m_state.isEditing())
        return display;
    const QSize editor = m_editor->sizeHint();
    const QSize button = m_confirm->sizeHint();
    // isVisibleTo asks whether the line would show if this field did, so the hint is also right
    // before the field itself is on screen.
    const QSize problem = m_problem->isVisibleTo(this) ? m_problem->sizeHint() : QSize(0, 0);
    // The problem line lies under the row, so its height is added while its width only competes.
    // An editor of 100 by 22, a button of 20 by 18 and a problem line of 150 by 14 give 150 by 36,
    // as long as the plain text needs less.
    return {std::max({display.width(), editor.width() + 2 + button.width(), problem.width()}),
            std::max({display.height(), editor.height(), button.height()}) + problem.height()};
}

QSize EditableAmountField::minimumSizeHint() const {
    const QSize full = sizeHint();
    if (m_state.isEditing())
        return full;
    const QFontMetrics metrics(font());
    const int text = metrics.horizontalAdvance(displayText());
    // Only the text shrinks, not the insets: a text 101 wide gives 60.6, rounded up to 61, plus
    // 12, so 73. Rounding down could ask for less than the smallest font needs.
    return {static_cast<int>(std::ceil(text * kSmallestScale)) + 2 * kInsetX, full.height()};
}

void EditableAmountField::resizeEvent(QResizeEvent*) {
    if (!m_state.isEditing())
        return;
    const QSize button = m_confirm->sizeHint();
    const int problemHeight = m_problem->isVisibleTo(this) ? m_problem->sizeHint().height() : 0;
    const int rowHeight = height() - problemHeight;
    // At width 150 with a button 20 wide the editor gets 128 and the button starts at 130. Below
    // 62 the editor stays at 40 and the button runs past the right edge instead.
    const int editorWidth = std::max(40, width() - button.width() - 2);
    const int editorHeight = m_editor->sizeHint().height();
    m_editor->setGeometry(0, (rowHeight - editorHeight) / 2, editorWidth, editorHeight);
    m_confirm->setGeometry(editorWidth + 2, (rowHeight - button.height()) / 2, button.width(),
                           button.height());
    m_problem->setGeometry(0, rowHeight, width(), problemHeight);
}

QRect EditableAmountField::textRect() const {
    return rect().adjusted(kInsetX, kInsetY, -kInsetX, -kInsetY);
}

QString EditableAmountField::shownText() const {
    const int width = textRect().width();
    return fittedText(fittedFont(font(), displayText(), width, kSmallestScale), displayText(),
                      width);
}

void EditableAmountField::paintEvent(QPaintEvent*) {
    if (m_state.isEditing())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovering) {
        QPainterPath background;
        background.addRoundedRect(QRectF(rect()), 4, 4);
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.05f);
        painter.fillPath(background, fill);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect textRect = this->textRect();
    // This must be the font shownText measures with, or the text would be cut for another size
    // than the one drawn.
    painter.setFont(fittedFont(font(), displayText(), textRect.width(), kSmallestScale));
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shownText());
    QPen dots(tertiaryTextColor(*this), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths count in pen widths, so with a pen of 1 this draws 3 and skips 2.
    dots.setDashPattern({3, 2});
    painter.setPen(dots);
    // Puts the line on the middle of the widget's last pixel row: at height 20 the text
    // rectangle's bottom() is 17, which gives 19.5.
    const double y = textRect.bottom() + 2.5;
    painter.drawLine(QPointF(textRect.left(), y), QPointF(textRect.right(), y));
}

void EditableAmountField::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !m_state.isEditing())
        beginEditing();
    QWidget::mousePressEvent(event);
}

void EditableAmountField::enterEvent(QEnterEvent*) {
    m_hovering = true;
    update();
}

void EditableAmountField::leaveEvent(QEvent*) {
    m_hovering = false;
    update();
}

bool EditableAmountField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // The key is swallowed after cancelling, so a surrounding dialog does not take the
            // same Escape and close.
            cancel();
            return true;
        }
        // Leaving text that does not read keeps the editor open with it.
        if (event->type() == QEvent::FocusOut && m_state.isEditing() && m_editor->isValid()) {
            finish(m_state.focusLost());
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tallyfern::ui
