#pragma once

// The step for a statement whose columns were not recognised: the user picks the columns that
// hold the date, the description and the amount (and, if the bank splits them, the credits, and
// the bank's category), looking at the file's first rows. "Use Columns" is enabled once the three
// needed columns are chosen; "Skip File" leaves the file out of the review. Everything from the
// file is shown as plain text.

#include "Tallyfern/review/logic/StatementStagingMapping.h"

#include <QWidget>

#include <map>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tallyfern::ui {

class ColumnMappingView final : public QWidget {
    Q_OBJECT
public:
    explicit ColumnMappingView(QWidget* parent = nullptr);

    // Starts over with a file; `remaining` counts the files still to map after it.
    void showFile(const FileParseResult& result, int remaining);
    [[nodiscard]] const std::optional<StatementStagingMapping>& mapping() const {
        return m_mapping;
    }
    void choose(StatementStagingMapping::Field field, std::optional<std::size_t> column);

    [[nodiscard]] QComboBox* picker(StatementStagingMapping::Field field) const {
        return m_pickers.at(field);
    }
    [[nodiscard]] QPushButton* useButton() const { return m_use; }
    [[nodiscard]] QPushButton* skipButton() const { return m_skip; }
    [[nodiscard]] QTableWidget* preview() const { return m_preview; }
    [[nodiscard]] QLabel* heading() const { return m_heading; }
    [[nodiscard]] QLabel* message() const { return m_message; }

signals:
    void mapped(const tallyfern::ColumnDetector::ColumnLayout& layout);
    void skipped();

private:
    void syncPickers();

    std::optional<StatementStagingMapping> m_mapping;
    QLabel* m_heading = nullptr;
    QLabel* m_message = nullptr;
    std::map<StatementStagingMapping::Field, QComboBox*> m_pickers;
    QTableWidget* m_preview = nullptr;
    QPushButton* m_skip = nullptr;
    QPushButton* m_use = nullptr;
    bool m_syncing = false;
};

} // namespace tallyfern::ui
