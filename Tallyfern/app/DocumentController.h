#pragma once

// The application's documents: new, open, save, Save As, revert, autosave, close, the recent
// documents, the first window at start-up, the welcome window when no document is open, and the
// menu bar of every window. Documents are "<name>.tallyfern" package folders.

#include "Model/Store/PackageDisk.h"
#include "Tallyfern/app/WelcomeWindow.h"
#include "Tallyfern/app/logic/DocumentMessages.h"
#include "Tallyfern/app/logic/MainMenuModel.h"
#include "Tallyfern/document/logic/DocumentSession.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenuBar;
class QWidget;

namespace tallyfern {
class DocumentSession;
class SaveHook;
struct DocumentServices;
} // namespace tallyfern

namespace tallyfern::ui {

struct AppServices;
class DocumentWindow;
class WelcomeWindow;

class DocumentController final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kLastDocumentKey = "lastDocumentURL";
    static constexpr const char* kRecentDocumentsKey = "recentDocuments";
    static constexpr const char* kRecurringColumnKey = "mqyColumn";

    // What the user answers when an edited, never saved document closes, or after a failed
    // save ("Save As…", "Don't Save", "Cancel").
    enum class SaveChoice { save, discard, cancel };
    // What to do with untitled documents a crash left in the recovery folder.
    enum class RecoveryChoice { reopen, moveToTrash, later };

    // The dialogs; tests replace them.
    struct Dialogs {
        std::function<QString(QWidget*)> chooseOpenPath;
        std::function<QString(QWidget*, const QString& suggestedName)> chooseSavePath;
        std::function<SaveChoice(QWidget*, const QString& documentName)> askSaveChanges;
        // An alert: its window title, its text, the informative text below and the technical
        // detail behind "Show Details" (none when empty).
        std::function<void(QWidget*, const QString& title, const QString& text,
                           const QString& informative, const QString& details)>
            alert;
        // A save failed: "Save As…" (save), "Don't Save" (discard, offered only when `closing`)
        // or "Cancel".
        std::function<SaveChoice(QWidget*, const DocumentAlertText& failure, bool closing)>
            askAfterFailedSave;
        // The document is open for editing elsewhere: "Open Read-Only" (true) or "Cancel".
        std::function<bool(QWidget*, const QString& documentName)> askOpenReadOnly;
        // Untitled documents were recovered: "Reopen", "Move to Trash" or "Not Now".
        std::function<RecoveryChoice(QWidget*, int count)> askReopenRecovered;
        // Save As names an item that exists: "Replace" (true) or "Cancel".
        std::function<bool(QWidget*, const DocumentAlertText& question)> confirmReplace;
        // "Revert" (true) or "Cancel".
        std::function<bool(QWidget*, const QString& documentName)> confirmRevert;
        std::function<void(const QString& url)> openURL;
    };

    explicit DocumentController(AppServices& services, QObject* parent = nullptr);
    ~DocumentController() override;

    [[nodiscard]] Dialogs& dialogs() { return m_dialogs; }
    // Saves, and the writes of today's snapshot that follow them, go through this hook (tests
    // make them fail).
    void setSaveHook(SaveHook* hook);

    // Decides the first window on the next turn of the event loop, then offers back what the
    // recovery folder holds.
    void scheduleLaunch();
    void launchNow();
    void offerRecoveredDocuments();

    DocumentWindow* newDocument();
    DocumentWindow* newSampleDocument();
    // Opens the document, or brings its window forward when it is open. A document open for
    // editing elsewhere is offered read-only. On failure: an alert unless `quiet`, and nullptr.
    // A document whose window closed and which still finishes its work (isFinishingClosedDocuments)
    // opens once that work is done, the windows answering meanwhile: nullptr until then.
    // The package is read here, before any window shows: for the launch. What the user asks for
    // from a window goes through requestOpen().
    DocumentWindow* openDocument(const QString& path, bool quiet = false);
    // Opens the document as openDocument() does, but reads it in the background, the windows
    // answering meanwhile; its window shows once it is read. Asked for again while it is read, it
    // opens once.
    void requestOpen(const QString& path, bool quiet = false);
    // Whether a document asked for with requestOpen() is still being read. The busy cursor shows
    // while one is, or while one waits for its close.
    [[nodiscard]] bool isReadingDocuments() const { return !m_reading.empty(); }
    void openWithDialog(QWidget* parent);
    bool save(DocumentWindow& window);
    // File ▸ Save: the document written in the background as the autosave is, the window
    // answering meanwhile; a failure is told when it ends, with the offer to save elsewhere.
    // A document with no place of its own, or one whose write is under way, is saved as save()
    // does.
    void saveInBackground(DocumentWindow& window);
    // Asks for the location when `path` is empty.
    bool saveAs(DocumentWindow& window, const QString& path = {});
    // Asks first; does nothing when the document has nothing to revert.
    bool revert(DocumentWindow& window);
    // True when the window closed (saved or discarded as the user chose). The window hides at
    // once; it goes, and its document lets go of the package, once the document's work under way
    // has ended (its save, today's snapshot being made and written), without the window waiting
    // for it. An edited document with a place of its own is saved there in the background first;
    // where that save fails, the window comes back and the failure is told with the choices of a
    // failed closing save.
    bool closeDocument(DocumentWindow& window);
    // Whether a closed window's document still finishes its work.
    [[nodiscard]] bool isFinishingClosedDocuments() const { return !m_closing.empty(); }

    // Another launch asked for these documents: opens them, or with none brings the front
    // document window (or the welcome window) forward.
    void openRequested(const QStringList& paths);
    void showWelcome();
    [[nodiscard]] WelcomeWindow* welcomeWindow() const { return m_welcome; }
    [[nodiscard]] std::vector<DocumentWindow*> windows() const;
    [[nodiscard]] QStringList recentDocuments() const;
    void clearRecentDocuments();
    [[nodiscard]] bool sampleAvailable() const;
    // Linux desktops have no dock to bring a windowless application back: the application quits
    // when the welcome window closes while no document is open, or, when a document asked for is
    // on its way, once it has come to nothing (its failure told, or dropped).
    void setQuitWhenNoWindows(bool quit) { m_quitWhenNoWindows = quit; }

    [[nodiscard]] MenuContext menuContext(DocumentWindow* window) const;
    void performCommand(const MenuItemData& item, QWidget* source);
    [[nodiscard]] QMenuBar* menuBarOf(QWidget* window) const;

signals:
    void windowsChanged();
    void welcomeShown();
    // A closed window's document has finished its work and let go of its package: asked for
    // from the next turn of the event loop on (this is told from within that work), it opens at
    // once rather than after the close. The window goes on a later turn.
    void closeFinished(const tallyfern::ui::DocumentWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Open;

    enum class SaveOutcome { saved, discarded, cancelled };

    DocumentWindow* adopt(std::unique_ptr<DocumentSession> session);
    [[nodiscard]] DocumentServices documentServices() const;
    // Where a Save As goes, and what the user agreed it may replace there (none: the place was
    // free).
    struct SaveAsPlace {
        QString path;
        std::optional<EntryIdentity> replacing;
    };
    // Writes the document in place, or as Save As there; on failure answers the error and tells
    // nobody.
    std::exception_ptr writeDocument(DocumentWindow& window,
                                     const std::optional<SaveAsPlace>& saveAs);
    // What follows a save that succeeded: conflicts told, the recent documents, title and menus.
    void afterSave(DocumentWindow& window);
    // Saves where the document is. On failure one alert asks what to do; `closing` adds
    // "Don't Save".
    SaveOutcome saveInPlace(DocumentWindow& window, bool closing);
    SaveOutcome saveAsAfterFailure(DocumentWindow& window, const QString& path, bool closing);
    SaveOutcome askAfterFailedSave(DocumentWindow& window, const DocumentAlertText& failure,
                                   bool closing);
    // Why a Save As to `path` is refused: a place inside a package, a document open here in
    // another window or in another Tallyfern, or one that cannot go to the Trash. None: it may
    // go ahead.
    [[nodiscard]] std::optional<DocumentAlertText> saveAsRefusal(DocumentWindow& window,
                                                                 const QString& path) const;
    // Something is at `path` that a Save As would replace: not the window's own document.
    [[nodiscard]] bool replacesAnother(DocumentWindow& window, const QString& path) const;
    [[nodiscard]] bool isOwnLocation(DocumentWindow& window, const QString& path) const;
    void autosave(DocumentWindow& window);
    // Saves in place in the background; a failure is told when it ends (an autosave's once).
    void saveInPlaceInBackground(DocumentWindow& window, bool askedByUser);
    // A write in the background failed (`cause`): the autosave's, a save's the user asked for,
    // or the one that stores today's snapshot after a save. Told once until a save succeeds
    // (every time for a save the user asked for), unless a save that waited for it tells its
    // own; what it left away from its place is named once all the same.
    void backgroundWriteFailed(DocumentWindow& window, const DocumentAlertText& failure,
                               bool askedByUser, std::exception_ptr cause);
    // The window goes from the screen and its document closes (closeWhenIdle), after saving in
    // the background when `saveFirst` (the window comes back if that save fails).
    void hideForClose(DocumentWindow& window, bool saveFirst);
    [[nodiscard]] Open* findSavingToClose(const DocumentWindow& window) const;
    void closingSaveEnded(DocumentWindow& window, std::exception_ptr failure);
    // The saves of closed windows that `which` takes end now, here.
    void finishClosingSaves(const std::function<bool(const Open&)>& which);
    // A closed window's document let go of its package: the window goes, and the application
    // quits when it was waiting for this.
    void finishClose(const DocumentWindow* window);
    // A closed window's document still holding the package at `path` finishes now, so that the
    // package has one writer at a time.
    void finishClosingAt(const QString& path);
    // Whether a closed window's document still holds the package at `path`.
    [[nodiscard]] bool isClosingAt(const QString& path) const;
    // Opens the documents asked for while their closes were finishing.
    void openAfterClose();
    // The window of the document at `path`, brought forward, when it is open.
    DocumentWindow* bringForward(const QString& path);
    // What a read of the package comes to: the document's window; or, the document being held by
    // another Tallyfern and the user choosing to look at it, `readOnlyAgain`; or the failure
    // told unless `quiet`.
    struct Opened {
        DocumentWindow* window = nullptr;
        bool readOnlyAgain = false;
    };
    struct Read {
        std::shared_ptr<DocumentSession::Reading> reading; // none on failure
        std::exception_ptr failure;
    };
    [[nodiscard]] static Read readDocument(const QString& path, DocumentSession::Access access);
    Opened finishOpening(const QString& path, bool quiet, DocumentSession::Access access,
                         const Read& read);
    void readInBackground(const QString& path, bool quiet, DocumentSession::Access access);
    void finishReading(const QString& key, const QString& path, bool quiet,
                       DocumentSession::Access access, const Read& read);
    // Quits once every closed document has finished.
    void quitWhenClosed();
    void alert(QWidget* parent, const DocumentAlertText& text);
    void noteDocument(const QString& path);
    void reportConflicts(DocumentWindow& window);
    void showOpenError(const QString& path, std::exception_ptr error, QWidget* parent = nullptr);
    [[nodiscard]] bool welcomeShows() const;
    // The application quits when no window shows (setQuitWhenNoWindows), once every document
    // asked for has come or its failure was told.
    void quitWhenNothingShows();
    // The documents asked for (read, or kept for after their closes) changed: the busy cursor
    // follows them, and a quit waiting for them comes once they are done.
    void requestsChanged();
    void showBusyWhileRequested();
    // Opens the document once the close that holds it is done.
    void keepForAfterClose(const QString& path, bool quiet);
    void closeWelcomeSoon();
    void checkForWelcome();
    void installMenuBar(QWidget& window, DocumentWindow* document);
    void installItemMenuBar(QWidget& window, DocumentWindow* document);
    [[nodiscard]] DocumentWindow* documentOfBridge(const QObject* bridge) const;
    void refreshMenusSoon();
    void refreshMenus();
    [[nodiscard]] DocumentWindow* frontDocumentWindow(QWidget* source) const;
    // The document window whose undo steps the source's Undo and Redo take: its own, or an item
    // window's document.
    [[nodiscard]] DocumentWindow* undoWindowOf(QWidget* source) const;
    [[nodiscard]] Open* find(const DocumentWindow& window) const;

    AppServices& m_services;
    Dialogs m_dialogs;
    std::atomic<SaveHook*> m_saveHook = nullptr;
    // Given to the writes of today's snapshot, which may run long after the save that asked for
    // them: it passes each step to the hook set when the step comes.
    std::unique_ptr<SaveHook> m_currentSaveHook;
    // A save the user asked for, or a close, is writing: an autosave that it waits for and that
    // fails leaves the telling to it.
    bool m_writing = false;
    std::vector<std::unique_ptr<Open>> m_open;
    // Closed windows, hidden, whose documents still finish their work.
    std::vector<std::unique_ptr<Open>> m_closing;
    bool m_quitWhenClosed = false;
    // The controller is going: nothing is asked any more.
    bool m_tearingDown = false;
    // Documents asked for while a closed window's document still held them (`quiet` as asked).
    struct OpenAfterClose {
        QString path;
        bool quiet = false;
    };
    std::vector<OpenAfterClose> m_opensAfterClose;
    // Documents being read for requestOpen(), by their canonical paths.
    std::vector<QString> m_reading;
    QPointer<WelcomeWindow> m_welcome;
    // Item windows with the document window they belong to; their Edit menu follows both.
    std::vector<std::pair<QPointer<QWidget>, QPointer<DocumentWindow>>> m_itemWindows;
    bool m_menuRefreshPending = false;
    bool m_quitWhenNoWindows = false;
    // The welcome window closed with no window showing while documents were asked for: the
    // application quits once they have come to nothing.
    bool m_quitOnceRequestsEnd = false;
    // The busy cursor is up for the documents asked for.
    bool m_busyCursor = false;
};

} // namespace tallyfern::ui
