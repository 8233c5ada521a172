#pragma once

// "Import Snapshots": reads a file of dated totals into the document's stored history, one
// imported snapshot per confirmed row. The write goes through the window's edit lock; afterwards
// the document counts as edited (the year files reach the disk with the next save) and the
// snapshot provider reloads the years written.

#include "Tallyfern/imports/ImportSheetFrame.h"

#include <memory>
#include <string>

namespace tallyfern::csv {
class SnapshotImportModel;
}

namespace tallyfern::ui {

class DocumentContext;
class SnapshotConfirmationList;

class SnapshotImportSheet final : public ImportSheetFrame {
    Q_OBJECT

public:
    explicit SnapshotImportSheet(DocumentContext& context, QWidget* parent = nullptr);
    ~SnapshotImportSheet() override;

    [[nodiscard]] csv::SnapshotImportModel* model() const { return m_model.get(); }
    [[nodiscard]] SnapshotConfirmationList* list() const { return m_list; }

    // Escape does nothing while the snapshots are being written.
    void reject() override;

protected:
    void readFile(const std::string& path) override;
    [[nodiscard]] std::size_t importCount() const override;
    [[nodiscard]] bool canImport() const override;
    [[nodiscard]] QWidget* makeConfirmation() override;
    void runImport() override;

private:
    DocumentContext& m_context;
    std::unique_ptr<csv::SnapshotImportModel> m_model;
    SnapshotConfirmationList* m_list = nullptr;
};

} // namespace tallyfern::ui
