#pragma once

// Drives a real document window as a user would for the item flows: its menus, the new item
// sheet, the folder page and the item detail in the inspector.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/app/MenuDriver.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/EditableAmountField.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/folder/FolderItemTable.h"
#include "Tallyfern/folder/FolderPage.h"
#include "Tallyfern/folder/FolderTableModel.h"
#include "Tallyfern/newitem/NewItemSheet.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>

namespace tallyfern::testing {

inline void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// The button inside the widget (an alert, a sheet) that shows the text; null when none does.
inline QAbstractButton* buttonTitled(QWidget* parent, const QString& text) {
    for (auto* candidate : parent->findChildren<QAbstractButton*>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

// Clicks a click-to-edit amount open and types a new amount, as typeInto does.
inline void editAmount(ui::EditableAmountField* field, const QString& text) {
    QVERIFY(field);
    field->beginEditing();
    typeInto(field->editor(), text);
}

class DetailWindowDriver {
public:
    DetailWindowDriver(AppFixture& app, ui::DocumentWindow& window)
        : m_app(app), m_window(window) {}

    [[nodiscard]] ScenarioStore& store() { return m_window.session().store(); }

    // Runs a menu command by its path of titles, "Edit/Undo"; false, with the reason in the
    // log, when the entry is missing or disabled.
    bool runMenu(const QString& path) {
        const QString problem = runMenuPath(m_app.controller().menuBarOf(&m_window), path);
        if (!problem.isEmpty()) {
            qWarning("%s", qPrintable(problem));
            return false;
        }
        AppFixture::settle();
        return true;
    }

    [[nodiscard]] ui::NewItemSheet* newItemSheet() {
        return m_window.findChild<ui::NewItemSheet*>(QStringLiteral("newItemSheet"));
    }

    // Makes an item through the Folder menu's sheet, typing its name and one amount; returns its
    // id, empty when the sheet did not make it.
    std::string createFromMenu(const QString& path, const QString& name, const QString& amountField,
                               const QString& amount) {
        if (!runMenu(path) || !newItemSheet())
            return {};
        ui::NewItemSheet* sheet = newItemSheet();
        auto* nameField = sheet->findChild<QLineEdit*>(QStringLiteral("nameField"));
        auto* amountEntry = sheet->findChild<QLineEdit*>(amountField);
        if (!nameField || !amountEntry)
            return {};
        QTest::keyClicks(nameField, name);
        typeInto(amountEntry, amount);
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("createButton")),
                          Qt::LeftButton);
        AppFixture::settle();
        return itemNamed(name);
    }

    [[nodiscard]] std::string itemNamed(const QString& name) {
        for (const Item& item : store().items())
            if (item.name == name.toStdString())
                return item.itemId;
        return {};
    }

    // The item's folder on screen, as a table, with the item in the inspector.
    ui::FolderPage* showInInspector(const std::string& itemId) {
        const auto item = store().item(itemId);
        if (!item)
            return nullptr;
        m_window.windowState().setSidebarSelection(SidebarSelection::folder(item->folderId));
        AppFixture::settle();
        m_window.windowState().setShowInspector(true);
        m_window.windowState().setSelectedItemIds({itemId});
        AppFixture::settle();
        auto* page = qobject_cast<ui::FolderPage*>(m_window.currentPage());
        if (page) {
            page->setDisplayMode(FolderDisplayMode::table);
            AppFixture::settle();
        }
        return page;
    }

    template <class T> T* inInspector(const char* name) {
        return m_window.inspector()->findChild<T*>(QString::fromLatin1(name));
    }
    template <class T> T* inInspector() { return m_window.inspector()->findChild<T*>(); }

    // The texts of the item's row in the folder table.
    static QStringList tableRow(ui::FolderPage& page, const std::string& itemId) {
        QStringList texts;
        auto& model = page.table()->tableModel();
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex index = model.indexOfItem(itemId, column);
            if (index.isValid())
                texts << index.data(Qt::DisplayRole).toString();
        }
        return texts;
    }

private:
    AppFixture& m_app;
    ui::DocumentWindow& m_window;
};

enum class TestDocument : std::uint8_t { untitled, sample };

// Opens the window a flow test drives: a new document or the sample, shown at 1400 x 900, and
// closed at the end without being asked to save. Null when it could not be opened.
inline ui::DocumentWindow* openTestWindow(AppFixture& app, TestDocument document) {
    app.controller().dialogs().askSaveChanges = [](QWidget*, const QString&) {
        return ui::DocumentController::SaveChoice::discard;
    };
    ui::DocumentWindow* window = document == TestDocument::sample
                                     ? app.controller().newSampleDocument()
                                     : app.controller().newDocument();
    if (window) {
        window->resize(1400, 900);
        window->show();
        AppFixture::settle();
    }
    return window;
}

// The base of a QtTest class whose every test drives a window of its own, on an application of
// its own: init() calls openWindow(), cleanup() closeWindow().
class WindowFlowTest : public QObject {
protected:
    // False when the window could not be opened.
    [[nodiscard]] bool openWindow(TestDocument document) {
        m_app = std::make_unique<AppFixture>();
        m_window = openTestWindow(*m_app, document);
        if (!m_window)
            return false;
        m_driver = std::make_unique<DetailWindowDriver>(*m_app, *m_window);
        return true;
    }

    // The driver first, then the window, which closes with its application.
    void closeWindow() {
        m_driver.reset();
        m_window = nullptr;
        m_app.reset();
    }

    [[nodiscard]] ScenarioStore& store() { return m_window->session().store(); }

    std::unique_ptr<AppFixture> m_app;
    ui::DocumentWindow* m_window = nullptr;
    std::unique_ptr<DetailWindowDriver> m_driver;
};

} // namespace tallyfern::testing
