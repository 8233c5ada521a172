#pragma once

// The folder editor sheet: a new folder (name, symbol, colour, notes; chosen items move into it)
// or an existing one with the tabs Settings, Columns (the table's column emphasis, stored as
// chosen) and Tax Status (the items' tax status changed all at once). A window-modal dialog.

#include "Tallyfern/folder/FolderPageServices.h"
#include "Tallyfern/folder/logic/FolderEditorState.h"

#include "Tallyfern/components/SheetFrame.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace tallyfern::ui {

class ColorPickerField;
class SegmentedControl;
class SymbolPickerField;
class TaxStatusInfo;

class FolderEditorSheet final : public SheetFrame {
    Q_OBJECT

public:
    FolderEditorSheet(FolderPageServices services, FolderEditorState state,
                      QWidget* parent = nullptr);
    ~FolderEditorSheet() override;

    [[nodiscard]] const FolderEditorState& state() const { return m_state; }
    void selectTab(FolderEditorTab tab);
    // The buttons, as a person presses them.
    void save();
    void confirmDeleteFolder();
    void confirmBulkTaxStatus(AccountTaxStatus status);

signals:
    void folderCreated(const std::string& folderId);

private:
    QWidget* buildSettingsForm();
    QWidget* buildColumnsForm();
    QWidget* buildTaxForm();
    void rebuildTaxForm();
    void syncLooks();
    void fitNotes();
    [[nodiscard]] bool folderLocked() const;

    FolderPageServices m_services;
    FolderEditorState m_state;
    std::vector<FolderEditorTab> m_tabs;
    SegmentedControl* m_tabBar = nullptr;
    QStackedWidget* m_pages;
    QLineEdit* m_name = nullptr;
    SymbolPickerField* m_symbol = nullptr;
    ColorPickerField* m_color = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    TaxStatusInfo* m_taxInfo = nullptr;
    QWidget* m_taxForm = nullptr;
    std::optional<std::uint64_t> m_storeObserver;
    QVBoxLayout* m_taxLayout = nullptr;
    QPushButton* m_saveButton;
};

} // namespace tallyfern::ui
