#pragma once

// What every row of the tax editors' lists shares: the row keeps a copy of its record and hands
// each edit to its owner, which keeps the list; its trash button deletes a blank record
// (`tax_rows::isBlank`) at once and asks first otherwise; a named record is renamed through the
// row's label editor. A row class derives from `TaxRecordRow<Record>`, lays out its own fields,
// and calls `edited()` after writing one into `m_record`.

#ifndef Q_MOC_RUN
#include "Tallyfern/taxsettings/logic/TaxRowRules.h"
#endif

#include "Tallyfern/taxsettings/EditableRowLabel.h"
#include "Tallyfern/taxsettings/TaxFormKit.h"
#include "Tallyfern/taxsettings/TaxRowPopovers.h"

#include <QToolButton>
#include <QWidget>

#include <functional>
#include <utility>

namespace tallyfern::ui {

template <class Record> class TaxRecordRow : public QWidget {
public:
    [[nodiscard]] const Uuid& id() const { return m_record.id; }
    [[nodiscard]] const Record& value() const { return m_record; }
    [[nodiscard]] QToolButton* deleteButton() const { return m_trash; }
    [[nodiscard]] DeleteConfirmPopover* deleteConfirm() const { return m_confirm; }

protected:
    TaxRecordRow(Record record, std::function<void(const Record&)> onEdit,
                 std::function<void()> onDelete, QWidget* parent)
        : QWidget(parent), m_record(std::move(record)), m_onEdit(std::move(onEdit)),
          m_onDelete(std::move(onDelete)) {}

    // The trash button, named for the row, and the question asked before a record that holds
    // something is deleted.
    QToolButton* makeTrash(const QString& accessibleName, const QString& question) {
        m_trash = trashButton(accessibleName, this);
        m_confirm = new DeleteConfirmPopover(
            question, [this] { deleteRecord(); }, this);
        connect(m_trash, &QToolButton::clicked, this, [this] {
            if (tax_rows::isBlank(m_record)) {
                deleteRecord();
            } else {
                m_confirm->present(m_trash);
            }
        });
        return m_trash;
    }

    // The record's name, which its editor (titled `editorTitle`) writes into `label`.
    EditableRowLabel* makeLabel(const QString& editorTitle, const QString& placeholder) {
        auto* label = new EditableRowLabel(
            editorTitle, placeholder,
            [this](const QString& text) {
                m_record.label = text.toStdString();
                m_label->setLabel(text);
                edited();
            },
            this);
        m_label = label;
        return label;
    }

    void edited() { m_onEdit(m_record); }
    // Asks the owner to delete the record, without a question.
    void deleteRecord() { m_onDelete(); }

    Record m_record;
    EditableRowLabel* m_label = nullptr;

private:
    std::function<void(const Record&)> m_onEdit;
    std::function<void()> m_onDelete;
    QToolButton* m_trash = nullptr;
    DeleteConfirmPopover* m_confirm = nullptr;
};

} // namespace tallyfern::ui
