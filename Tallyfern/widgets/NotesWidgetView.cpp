/*
 * Shows a widget's note either as rich text with links or in a plain text editor, and hands an
 * edited note to the callback received with the scope. updateContent stores the widget and that
 * callback and, outside an edit, loads the note into m_text. The m_editing flag decides whether
 * render shows the editor or builds the reading view from m_text. toggleEditing copies m_text into
 * the editor; commit, reached from the button or from the editor losing focus, copies the text
 * back and calls the callback if noteCommit returns a write.
 */
#include "Tallyfern/widgets/NotesWidgetView.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/widgets/logic/NoteText.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

// The note as rich text of our own making: every character of the note is escaped, so the
// document's text can only ever be text.
QString noteHtml(const std::vector<NoteSpan>& spans, const QColor& linkColor) {
    // Rich text collapses line breaks and runs of spaces; pre-wrap keeps them as typed while long
    // lines still wrap.
    QString html = QStringLiteral("<span style=\"white-space: pre-wrap;\">");
    for (const auto& span : spans) {
        // Escaping has to come before the wrapping below: done later, it would turn the added tags
        // into visible text.
        QString text = qtext(span.text).toHtmlEscaped();
        if (span.code)
            text = QStringLiteral("<code>") + text + QStringLiteral("</code>");
        if (span.strong)
            text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
        if (span.emphasis)
            text = QStringLiteral("<i>") + text + QStringLiteral("</i>");
        if (span.strikethrough)
            text = QStringLiteral("<s>") + text + QStringLiteral("</s>");
        if (span.link) {
            // The three-argument arg fills all places in one pass. Chained calls would rescan
            // inserted text, so the "%20" of an encoded space in the address, or a "%1" typed in
            // the note, would be taken for a place marker.
            text = QStringLiteral("<a style=\"color:%1;\" href=\"%2\">%3</a>")
                       .arg(linkColor.name(),
                            QString::fromUtf8(QUrl(qtext(*span.link)).toEncoded()).toHtmlEscaped(),
                            text);
        }
        html += text;
    }
    return html + QStringLiteral("</span>");
}

} // namespace

NotesWidgetView::NotesWidgetView(WidgetSize size, WidgetHostServices services, QWidget* parent)
    : KindViewBase(size, std::move(services), parent) {
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    m_header = header;
    header->setSpacing(4);
    auto* icon = new QLabel(body);
    icon->setPixmap(
        symbolPixmap("note.text", QSize(12, 12), secondaryTextColor(*this), devicePixelRatioF()));
    header->addWidget(icon);
    m_title = styledLabel({}, TextStyle::caption, secondaryTextColor(*this), body);
    m_title->setObjectName(QStringLiteral("notesTitle"));
    header->addWidget(m_title, 1);
    m_editButton = new QToolButton(body);
    m_editButton->setObjectName(QStringLiteral("notesEditButton"));
    m_editButton->setAutoRaise(true);
    m_editButton->setIconSize(QSize(14, 14));
    // Otherwise the press would commit through eventFilter, and the click that follows would find
    // m_editing false and start a new edit instead of ending this one.
    m_editButton->setFocusPolicy(Qt::NoFocus); // pressing it must not first end the edit by focus
    header->addWidget(m_editButton);
    column->addLayout(header);

    auto* modes = new QWidget(body);
    modes->installEventFilter(this); // its height sets how many whole lines of the note show
    m_modes = new QStackedLayout(modes);
    m_scroll = new QScrollArea(modes);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                                           "{ background: transparent; }"));
    m_reading = new QLabel(m_scroll);
    m_reading->setObjectName(QStringLiteral("notesText"));
    m_reading->setWordWrap(true);
    m_reading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_reading->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // With this on, the label would open addresses itself and not emit linkActivated, so
    // openLink's check would never run.
    m_reading->setOpenExternalLinks(false);
    m_reading->setFont(widgetFont(*this, TextStyle::callout));
    m_reading->setAutoFillBackground(false);
    m_scroll->setWidget(m_reading);
    m_modes->addWidget(m_scroll);
    m_editor = new QPlainTextEdit(modes);
    m_editor->setObjectName(QStringLiteral("notesEditor"));
    m_editor->setFont(widgetFont(*this, TextStyle::callout));
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->installEventFilter(this);
    m_modes->addWidget(m_editor);
    column->addWidget(modes, 1);
    setContent(body);

    connect(m_editButton, &QToolButton::clicked, this, &NotesWidgetView::toggleEditing);
    connect(m_reading, &QLabel::linkActivated, this, &NotesWidgetView::openLink);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        const std::string typed = m_editor->toPlainText().toStdString();
        const std::string limited = limitedNote(typed);
        // A shorter result means the note was cut, so the editor is refilled. setPlainText emits
        // textChanged again and re-enters this handler, which stops once limitedNote returns a
        // text of the same size. The refill also resets the cursor, hence the move to the end.
        // Sizes are in UTF-8 bytes, not characters.
        if (limited.size() != typed.size()) {
            m_editor->setPlainText(qtext(limited));
            m_editor->moveCursor(QTextCursor::End);
        }
    });
    // The constructor's parameter of the same name has been moved from, so the services are read
    // through the accessor.
    if (EditGuard* guard = this->services().editGuard) {
        m_guardListener = guard->addListener([this] { refreshEditButton(); });
    }
}

// The listener captures this view, so it must be removed before the view goes; the guard would
// otherwise call into a destroyed object.
NotesWidgetView::~NotesWidgetView() {
    if (EditGuard* guard = services().editGuard)
        guard->removeListener(m_guardListener);
}

void NotesWidgetView::setHeaderTrailingRoom(int room) {
    m_header->setContentsMargins(0, 0, room, 0);
}

void NotesWidgetView::updateContent(const DashboardWidget& widget, const WidgetScopeData& scope) {
    // Replaced even during an edit, so that commit compares the typed text with the latest stored
    // notes and not with those present when the edit began.
    m_widget = widget;
    m_updateNotes = scope.updateWidgetNotes;
    m_title->setText(widget.title && !widget.title->empty() ? qtext(*widget.title)
                                                            : QStringLiteral("Notes"));
    if (!m_loaded || !m_editing) {
        m_text = qtext(widget.notes.value_or(std::string()));
        m_loaded = true;
    }
    refreshEditButton();
    render();
    showContent();
}

void NotesWidgetView::refreshEditButton() {
    const ScenarioStore* store = services().store;
    // Without a store or a default edit rule the button shows regardless of the guard. With a rule
    // it needs an unlocked guard, so having no guard at all hides it.
    const bool ruleFree = !store || !store->scenario().defaultEditRule;
    const bool unlocked = services().editGuard && services().editGuard->isEditorUnlocked();
    m_editButton->setVisible(ruleFree || unlocked);
    const QColor tint = m_editing ? systemQColor(SystemColor::green) : secondaryTextColor(*this);
    m_editButton->setIcon(
        QIcon(symbolPixmap(m_editing ? "checkmark.circle.fill" : "pencil.circle.fill",
                           QSize(14, 14), tint, devicePixelRatioF())));
    m_editButton->setAccessibleName(m_editing ? QStringLiteral("Done") : QStringLiteral("Edit"));
}

void NotesWidgetView::render() {
    if (m_editing) {
        m_modes->setCurrentWidget(m_editor);
        return;
    }
    m_modes->setCurrentWidget(m_scroll);
    if (m_text.isEmpty()) {
        // The format changes with the content: the prompt is plain text, a note is the HTML from
        // noteHtml.
        m_reading->setTextFormat(Qt::PlainText);
        m_reading->setText(QStringLiteral("Add a note..."));
        QPalette palette = m_reading->palette();
        palette.setColor(QPalette::WindowText, secondaryTextColor(*this));
        m_reading->setPalette(palette);
        return;
    }
    // The label keeps the palette set for the prompt, so the normal text colour has to be put back
    // when a note follows an empty one.
    QPalette plain = m_reading->palette();
    plain.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    m_reading->setPalette(plain);
    m_reading->setTextFormat(Qt::RichText);
    m_reading->setText(noteHtml(renderNote(m_text.toStdString()), palette().color(QPalette::Link)));
}

void NotesWidgetView::toggleEditing() {
    if (m_editing) {
        commit();
        return;
    }
    // Set before the calls below, because refreshEditButton and render both read it.
    m_editing = true;
    m_editor->setPlainText(m_text);
    m_editor->moveCursor(QTextCursor::End);
    refreshEditButton();
    render();
    // The editor takes the focus once it is on screen.
    QTimer::singleShot(0, this, [this] {
        // The edit may have ended before the timer fires, and the editor is then no longer the
        // page shown.
        if (m_editing)
            m_editor->setFocus();
    });
}

void NotesWidgetView::commit() {
    if (!m_editing)
        return;
    // Cleared before render, which hides the editor and can take its focus; the resulting FocusOut
    // would otherwise enter commit a second time.
    m_editing = false;
    m_text = m_editor->toPlainText();
    refreshEditButton();
    render();
    // The write comes last, when the flag, text and view are already settled, so an update it
    // triggers finds no edit in progress. Without a callback the new text stays in this view only
    // until the next updateContent reloads the stored note.
    if (const auto write = noteCommit(m_widget.notes, m_text.toStdString())) {
        if (m_updateNotes)
            m_updateNotes(m_widget.widgetId, write->notes);
    }
}

bool NotesWidgetView::eventFilter(QObject* watched, QEvent* event) {
    // The editor's own context menu takes the focus for a moment (its Paste must still reach
    // the editor); any other loss of focus ends the edit.
    if (watched == m_editor && event->type() == QEvent::FocusOut && m_editing &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        commit();
    // A note longer than its card shows the lines that fit whole; the rest scrolls, and no line
    // shows cut through its letters.
    if (event->type() == QEvent::Resize && watched == m_scroll->parentWidget()) {
        const int line = QFontMetrics(m_reading->font()).lineSpacing();
        const int room = static_cast<QResizeEvent*>(event)->size().height();
        // Integer division drops the partial line: with a line spacing of 17 and a room of 60, 60
        // / 17 gives 3 lines and a height of 51. A room lower than one line gives 0, which max
        // raises to one line.
        m_scroll->setMaximumHeight(std::max(line, room / line * line));
    }
    // Both cases above only observe; the event still goes on to the base class and its widget.
    return KindViewBase::eventFilter(watched, event);
}

// Returns false both for an address isOpenableLink refuses and for one the desktop could not open.
bool NotesWidgetView::openLink(const QString& address) {
    if (!isOpenableLink(address.toStdString()))
        return false;
    return QDesktopServices::openUrl(QUrl(address));
}

} // namespace tallyfern::ui
