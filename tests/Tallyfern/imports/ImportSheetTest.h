#pragma once

// The base of the import sheets' QtTest classes: each test gets the sample household in a window
// of its own, opens an import from the File menu as a user does, and can save, close and open
// the document again to see what the import left in it.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/app/MenuDriver.h"
#include "Tallyfern/imports/ImportSheetFrame.h"

#include <QDebug>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QTest>

#include <memory>
#include <string>

namespace tallyfern::testing {

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The text of the sheet's closing screen: what was imported, or why nothing could be.
inline QString outcomeText(QDialog* sheet) {
    auto* screen = qobject_cast<ui::ImportSheetFrame*>(sheet)->currentScreen();
    auto* label = screen->findChild<QLabel*>(QStringLiteral("importOutcomeText"));
    return label ? label->text() : QString();
}

// The title of that screen.
inline QString outcomeTitle(QDialog* sheet) {
    auto* screen = qobject_cast<ui::ImportSheetFrame*>(sheet)->currentScreen();
    auto* label = screen->findChild<QLabel*>(QStringLiteral("importOutcomeTitle"));
    return label ? label->text() : QString();
}

class ImportSheetTest : public QObject {
protected:
    // For init(): the sample household in a window.
    void openSample() {
        m_app = std::make_unique<AppFixture>();
        m_window = m_app->controller().newSampleDocument();
        QVERIFY(m_window);
    }

    // For cleanup(): every document closed, then the application.
    void closeAll() {
        for (ui::DocumentWindow* window : m_app->controller().windows()) {
            window->session().close();
        }
        m_window = nullptr;
        m_app.reset();
        AppFixture::settle();
    }

    [[nodiscard]] QMenuBar* menuBar() const { return m_app->controller().menuBarOf(m_window); }

    [[nodiscard]] std::string folderNamed(const std::string& name) const {
        for (const Folder& folder : m_window->session().store().folders()) {
            if (folder.name == name) {
                return folder.folderId;
            }
        }
        return {};
    }

    // The sheet that the entry of "File/Import…" opens; null, with the reason in the log, when
    // the entry is missing or disabled or opened none.
    template <class Sheet> Sheet* openFromMenu(const QString& entry) {
        const QString problem =
            runMenuPath(menuBar(), QStringLiteral("File/Import\u2026/") + entry);
        if (!problem.isEmpty()) {
            qWarning() << problem;
            return nullptr;
        }
        AppFixture::settle();
        return m_window->findChild<Sheet*>();
    }

    // Writes the bytes to a file of the test's own folder and chooses it in the sheet, as the
    // file picker would.
    void chooseCsv(ui::ImportSheetFrame& sheet, const QString& name, const QByteArray& bytes) {
        const QString file = m_app->path(name);
        writeFile(file, bytes);
        sheet.chooseFile(file);
    }

    // Saves the document to the path, closes it and opens it again in a new window.
    void reopen(const QString& path) {
        QVERIFY(m_app->controller().saveAs(*m_window, path));
        QVERIFY(m_app->controller().closeDocument(*m_window));
        m_app->runQueuedWork(3); // the close finishes today's snapshot first
        m_window = m_app->controller().openDocument(path, true);
        QVERIFY(m_window);
    }

    std::unique_ptr<AppFixture> m_app;
    ui::DocumentWindow* m_window = nullptr;
};

} // namespace tallyfern::testing
