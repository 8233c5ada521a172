#pragma once

// The tag sheet: the "Categories" tab (the item subtypes with tags, each opening its category tag
// list, and "Add Tags for…") and the "Owners" tab (the owner tags, or an empty state that adds the
// first). Lists open the tag editor; rows drag to a new order and delete after a confirmation.
// Every change goes to the store at once; "Done" only closes the sheet. A window-modal dialog
// whose pages follow the store in place.

#include "Model/Records/ItemSubtype.h"
#include "Model/Records/TagKind.h"

#include "Tallyfern/components/SheetFrame.h"

#include <optional>
#include <string>

class QListWidget;
class QMessageBox;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QLabel;

namespace tallyfern::ui {

class DocumentContext;
class SegmentedControl;
class TagDetailEditor;
class TagListPage;

class TagSheet final : public SheetFrame {
    Q_OBJECT
public:
    explicit TagSheet(DocumentContext& context, QWidget* parent = nullptr);
    ~TagSheet() override;

    enum class Tab { categories, owners };
    void selectTab(Tab tab);
    [[nodiscard]] Tab tab() const;
    [[nodiscard]] SegmentedControl* segments() const { return m_segments; }

    // The Categories tab: one row per subtype with tags, and the add menu.
    [[nodiscard]] QListWidget* subtypeList() const { return m_subtypes; }
    [[nodiscard]] QToolButton* addTagsMenuButton() const { return m_addFor; }
    // The Owners tab.
    [[nodiscard]] TagListPage* ownerList() const { return m_owners; }
    // The pushed page of one subtype's category tags, and the pushed editor.
    [[nodiscard]] TagListPage* subtypePage() const { return m_subtypePage; }
    [[nodiscard]] TagDetailEditor* editor() const { return m_editor; }
    [[nodiscard]] QMessageBox* deleteConfirmation() const { return m_deleteAlert; }

    void openSubtype(ItemSubtype subtype);
    void editTag(const std::string& tagId);
    void confirmDelete(const std::string& tagId, const QString& actionTitle);
    // The back button of a pushed page.
    void goBack();

    // Closing the sheet also takes the editor off screen.
    void done(int result) override;

private:
    void refresh();
    void refreshCategories();
    void showPage(QWidget* page);

    DocumentContext& m_context;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_root = nullptr;
    SegmentedControl* m_segments = nullptr;
    QStackedWidget* m_tabs = nullptr;
    QListWidget* m_subtypes = nullptr;
    QToolButton* m_addFor = nullptr;
    TagListPage* m_owners = nullptr;
    QWidget* m_pushed = nullptr;
    QLabel* m_pushedTitle = nullptr;
    QStackedWidget* m_pushedContent = nullptr;
    QPushButton* m_pushedAdd = nullptr;
    TagListPage* m_subtypePage = nullptr;
    TagDetailEditor* m_editor = nullptr;
    std::optional<std::string> m_editingId;
    QMessageBox* m_deleteAlert = nullptr;
};

// A list of tag rows of one kind: badge and name, item count, edit and delete buttons, dragged to
// a new order.
class TagListPage final : public QWidget {
    Q_OBJECT
public:
    TagListPage(DocumentContext& context, TagKind kind, QWidget* parent = nullptr);

    [[nodiscard]] const TagKind& kind() const { return m_kind; }
    [[nodiscard]] QListWidget* list() const { return m_list; }
    // The owners' empty state ("Add First Owner").
    [[nodiscard]] QWidget* emptyState() const { return m_empty; }
    // Rows shown, by tag id.
    [[nodiscard]] std::vector<std::string> rowIds() const;
    void refresh();

signals:
    void editRequested(const std::string& tagId);
    void deleteRequested(const std::string& tagId);
    void addRequested();

private:
    DocumentContext& m_context;
    TagKind m_kind;
    QStackedWidget* m_pages = nullptr;
    QListWidget* m_list = nullptr;
    QWidget* m_empty = nullptr;
    bool m_reordering = false;
};

} // namespace tallyfern::ui
