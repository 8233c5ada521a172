#pragma once

// "Import Tax Classifications": sets, from a file of ticker symbols and percentages, the dividend
// tax split of every item of the document holding each symbol. The write goes through the edit
// lock of the items it changes and is one step of Undo.

#include "Tallyfern/imports/ImportSheetFrame.h"

#include <memory>
#include <string>

namespace tallyfern::csv {
class TaxClassificationImportModel;
}

namespace tallyfern::ui {

class DocumentContext;
class TaxClassificationConfirmationList;

class TaxClassificationImportSheet final : public ImportSheetFrame {
    Q_OBJECT

public:
    explicit TaxClassificationImportSheet(DocumentContext& context, QWidget* parent = nullptr);
    ~TaxClassificationImportSheet() override;

    [[nodiscard]] csv::TaxClassificationImportModel* model() const { return m_model.get(); }
    [[nodiscard]] TaxClassificationConfirmationList* list() const { return m_list; }

protected:
    void readFile(const std::string& path) override;
    [[nodiscard]] std::size_t importCount() const override;
    [[nodiscard]] bool canImport() const override;
    [[nodiscard]] QWidget* makeConfirmation() override;
    void runImport() override;
    [[nodiscard]] std::string confirmText() const override;
    [[nodiscard]] std::string progressLine(const csv::ImportPhase& phase) const override;
    [[nodiscard]] std::string doneText(const csv::ImportPhase& phase) const override;

private:
    DocumentContext& m_context;
    std::unique_ptr<csv::TaxClassificationImportModel> m_model;
    TaxClassificationConfirmationList* m_list = nullptr;
};

} // namespace tallyfern::ui
