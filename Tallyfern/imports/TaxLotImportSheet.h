#pragma once

// "Import Tax Lots": reads a file of purchase lots into the folder it was opened on, one new
// share holding per chosen symbol with its lots, named after the company the quote service
// knows (or as the user types). The write goes through the folder's edit lock and is one step of
// Undo; with dividend watching on, the window's notices then check the new holdings' dividends.

#include "Tallyfern/imports/ImportSheetFrame.h"

#include <memory>
#include <string>

namespace tallyfern::csv {
class TaxLotImportModel;
}

namespace tallyfern::ui {

class DocumentContext;
class TaxLotConfirmationList;

class TaxLotImportSheet final : public ImportSheetFrame {
    Q_OBJECT

public:
    TaxLotImportSheet(DocumentContext& context, std::string folderId, QWidget* parent = nullptr);
    ~TaxLotImportSheet() override;

    [[nodiscard]] csv::TaxLotImportModel* model() const { return m_model.get(); }
    [[nodiscard]] TaxLotConfirmationList* list() const { return m_list; }

protected:
    void readFile(const std::string& path) override;
    [[nodiscard]] std::size_t importCount() const override;
    [[nodiscard]] bool canImport() const override;
    [[nodiscard]] QWidget* makeConfirmation() override;
    void runImport() override;
    [[nodiscard]] QString progressTitle(const csv::ImportPhase& phase) const override;
    [[nodiscard]] std::string progressLine(const csv::ImportPhase& phase) const override;

private:
    DocumentContext& m_context;
    std::string m_folderId;
    std::unique_ptr<csv::TaxLotImportModel> m_model;
    TaxLotConfirmationList* m_list = nullptr;
};

} // namespace tallyfern::ui
