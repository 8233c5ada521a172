#pragma once

// "Import Expenses": reads a file of recurring expenses into the folder the window has selected,
// one expense item with one payment per confirmed row. The write goes through the window's edit
// lock and is one step of Undo.

#include "Tallyfern/imports/ImportSheetFrame.h"

#include <memory>
#include <string>

namespace tallyfern::csv {
class ExpenseImportModel;
}

namespace tallyfern::ui {

class DocumentContext;
class ExpenseConfirmationList;

class ExpenseImportSheet final : public ImportSheetFrame {
    Q_OBJECT

public:
    ExpenseImportSheet(DocumentContext& context, std::string folderId, QWidget* parent = nullptr);
    ~ExpenseImportSheet() override;

    // The model of this run; none before "Next".
    [[nodiscard]] csv::ExpenseImportModel* model() const { return m_model.get(); }
    // The confirmation list; none before the rows are read, nor once they are imported.
    [[nodiscard]] ExpenseConfirmationList* list() const { return m_list; }

protected:
    void readFile(const std::string& path) override;
    [[nodiscard]] std::size_t importCount() const override;
    [[nodiscard]] bool canImport() const override;
    [[nodiscard]] QWidget* makeConfirmation() override;
    void runImport() override;

private:
    DocumentContext& m_context;
    std::string m_folderId;
    std::unique_ptr<csv::ExpenseImportModel> m_model;
    ExpenseConfirmationList* m_list = nullptr;
};

} // namespace tallyfern::ui
