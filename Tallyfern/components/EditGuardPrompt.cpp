/*
 * Asks for the PIN and passes each answer to the guard's handlePinResponse. present() empties the
 * field and opens the dialog; the buttons, Return and Escape lead to answerUnlock or answerCancel,
 * which wipe the field and close the dialog before the guard hears of it. A listener on the guard
 * runs refreshWait, so the message and the Unlock button follow the guard's retry state. The guard
 * is held by reference and must outlive the dialog.
 */
#include "Tallyfern/components/EditGuardPrompt.h"

#include "Tallyfern/components/logic/EditGuard.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tallyfern::ui {

EditGuardPrompt::EditGuardPrompt(EditGuard& guard, QWidget* window)
    : QDialog(window), m_guard(guard) {
    setObjectName(QStringLiteral("pinPrompt"));
    setWindowTitle(QStringLiteral("Enter PIN"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("Enter PIN"), this);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("pinField"));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setPlaceholderText(QStringLiteral("PIN"));
    m_field->setFixedWidth(200);
    // Set after the echo mode, because setEchoMode sets this attribute itself.
    m_field->setAttribute(Qt::WA_InputMethodEnabled, false);
    layout->addWidget(m_field);
    m_wait = new QLabel(this);
    m_wait->setObjectName(QStringLiteral("pinWait"));
    m_wait->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_wait);
    auto* buttons = new QDialogButtonBox(this);
    m_unlock = buttons->addButton(QStringLiteral("Unlock"), QDialogButtonBox::AcceptRole);
    m_unlock->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(m_unlock, &QPushButton::clicked, this, &EditGuardPrompt::answerUnlock);
    connect(cancel, &QPushButton::clicked, this, &EditGuardPrompt::answerCancel);
    connect(m_field, &QLineEdit::returnPressed, this, &EditGuardPrompt::answerUnlock);
    m_listener = m_guard.addListener([this] { refreshWait(); });
    refreshWait();
}

// The listener captures this, so leaving it registered would have the guard call into a destroyed
// dialog.
EditGuardPrompt::~EditGuardPrompt() { m_guard.removeListener(m_listener); }

void EditGuardPrompt::present() {
    wipeField();
    refreshWait();
    open();
    m_field->setFocus();
}

void EditGuardPrompt::refreshWait() {
    const bool waiting = m_guard.isWaitingToRetry();
    m_unlock->setEnabled(!waiting);
    if (waiting) {
        // Rounded to the nearest whole second: 1.4 reads "1 second" and 1.5 reads "2 seconds".
        const auto seconds = static_cast<long>(std::lround(m_guard.currentRetryDelay()));
        m_wait->setText(QStringLiteral("Wrong PIN. Try again in %1 %2.")
                            .arg(seconds)
                            .arg(seconds == 1 ? QStringLiteral("second")
                                              : QStringLiteral("seconds")));
    } else if (m_guard.failedAttempts() > 0) {
        m_wait->setText(QStringLiteral("Wrong PIN. Try again."));
    } else {
        m_wait->clear();
    }
    m_wait->setVisible(!m_wait->text().isEmpty());
}

void EditGuardPrompt::wipeField() {
    // Overwrite before clearing, so the old text does not linger in the field's buffer.
    m_field->setText(QString(m_field->text().size(), QChar(u' ')));
    m_field->clear();
}

void EditGuardPrompt::answerUnlock() {
    // Return is connected straight to this method and can arrive while Unlock is disabled, so the
    // button's state is checked here as well.
    if (m_answering || !m_unlock->isEnabled() || !isVisible()) {
        return;
    }
    m_answering = true;
    QByteArray bytes = m_field->text().toUtf8();
    std::string entry(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    bytes.fill('\0');
    wipeField();
    QDialog::accept();
    m_answering = false;
    // The guard is told last, when the dialog is closed and m_answering is down again, so a guard
    // that presents the prompt at once finds it ready to open and to answer.
    m_guard.handlePinResponse(EditGuard::Response::unlock, entry);
}

void EditGuardPrompt::answerCancel() {
    if (m_answering || !isVisible()) {
        return;
    }
    m_answering = true;
    wipeField();
    // The base version is named outright: the override below does nothing while m_answering is
    // set, so calling it would leave the dialog open.
    QDialog::reject();
    m_answering = false;
    std::string entry;
    m_guard.handlePinResponse(EditGuard::Response::cancel, entry);
}

void EditGuardPrompt::reject() {
    // Escape and closing the window answer like "Cancel".
    if (!m_answering) {
        answerCancel();
    }
}

} // namespace tallyfern::ui
