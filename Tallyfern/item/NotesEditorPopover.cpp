#include "Tallyfern/item/NotesEditorPopover.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tallyfern::ui {

NotesEditorPopover::NotesEditorPopover(const QString& notes,
                                       std::function<void(const QString&)> keep, QWidget* parent)
    : QDialog(parent, Qt::Popup), m_keep(std::move(keep)) {
    setObjectName(QStringLiteral("notesEditor"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    m_text = new QPlainTextEdit(notes, this);
    m_text->setObjectName(QStringLiteral("notesText"));
    m_text->setFixedSize(380, 150);
    layout->addWidget(m_text);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("notesDoneButton"));
    layout->addWidget(done, 0, Qt::AlignRight);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    if (parent) {
        parent->window()->installEventFilter(this);
    }
}

// Every way of closing ends here: "Done" accepts, a click outside and a close reject.
void NotesEditorPopover::done(int result) {
    if (!std::exchange(m_finished, true) && !m_escaped && m_keep) {
        const QPointer<NotesEditorPopover> self(this);
        m_keep(m_text->toPlainText());
        if (!self) {
            return;
        }
    }
    QDialog::done(result);
}

void NotesEditorPopover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        m_escaped = true;
    }
    QDialog::keyPressEvent(event);
}

// The window closing (by its close button or by Quit) first closes the popover, which keeps the
// text, so that the window then finds the document edited.
bool NotesEditorPopover::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && isVisible()) {
        close();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tallyfern::ui
