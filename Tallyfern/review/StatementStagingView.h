#pragma once

// The first screen of the statement review: what to export from the bank, the staged files with
// a remove button each, and "Choose Files…" (or "Add More Files…" once files are staged), which
// opens the file dialog for comma-separated and plain text. Files dropped anywhere on the screen
// are staged as well; only local files are taken from a drop. A staged file's name is shown as
// plain text. The view draws a StatementStaging it does not own and reports what the user adds or
// removes.

#include "Model/Taxes/Uuid.h"

#include <QWidget>

#include <filesystem>
#include <vector>

class QFileDialog;
class QLabel;
class QListWidget;
class QPushButton;

namespace tallyfern {
class StatementStaging;
}

namespace tallyfern::ui {

class StatementStagingView final : public QWidget {
    Q_OBJECT
public:
    explicit StatementStagingView(QWidget* parent = nullptr);

    // Redraws the list and the file button from the staging.
    void showStaging(const StatementStaging& staging);
    // The sentence under the list about files that were left out; empty hides it.
    void showNotice(const QString& text);

    // Opens the file dialog (window-modal, not native, so tests can answer it).
    void chooseFiles();

    [[nodiscard]] QListWidget* fileList() const { return m_list; }
    [[nodiscard]] QPushButton* fileButton() const { return m_fileButton; }
    [[nodiscard]] QFileDialog* fileDialog() const { return m_dialog; }
    [[nodiscard]] QLabel* notice() const { return m_notice; }

    // The local files of a drop's URLs; anything else is left out.
    [[nodiscard]] static std::vector<std::filesystem::path> localFiles(const QList<QUrl>& urls);

signals:
    void filesAdded(const std::vector<std::filesystem::path>& paths);
    void fileRemoved(const tallyfern::Uuid& id);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QListWidget* m_list = nullptr;
    QPushButton* m_fileButton = nullptr;
    QLabel* m_notice = nullptr;
    QFileDialog* m_dialog = nullptr;
};

} // namespace tallyfern::ui
