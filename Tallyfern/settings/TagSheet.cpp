/*
 * Shows a document's tags as lists and lets the user add, edit, reorder and delete them.
 * TagListPage draws the rows of one kind and turns its buttons into signals; TagSheet answers them
 * and moves between the root tabs, a subtype's list and the editor. Both read the store and write
 * to it directly, and DocumentBridge::storeChanged brings changes back through
 * TagSheet::refresh(), which updates the pages that exist. m_subtypePage, m_editor and m_editingId
 * record what is pushed, and goBack() uses them to choose where to return.
 */
#include "Tallyfern/settings/TagSheet.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/TagIconBadge.h"
#include "Tallyfern/document/DocumentBridge.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/settings/SettingsForm.h"
#include "Tallyfern/settings/TagDetailEditor.h"
#include "Tallyfern/settings/logic/TagLists.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

// Item data kept on the list rows: the tag id and the subtype say what a row stands for, and
// kLookRole holds a key of what was last drawn, which the refresh code compares to skip unchanged
// rows.
constexpr int kTagIdRole = Qt::UserRole + 1;
constexpr int kLookRole = Qt::UserRole + 2;
constexpr int kSubtypeRole = Qt::UserRole + 3;

// A count on a faint capsule, as item counts are shown beside names.
QLabel* countCapsule(std::int64_t count, QWidget* parent) {
    auto* label = new QLabel(QString::number(count), parent);
    label->setObjectName(QStringLiteral("count"));
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    const QColor fill = quaternaryColor(*label);
    const QColor text = secondaryTextColor(*label);
    label->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1,%2,%3,%4); color: rgba(%5,%6,%7,%8);"
                                        " border-radius: 7px; padding: 1px 6px; }")
                             .arg(fill.red())
                             .arg(fill.green())
                             .arg(fill.blue())
                             .arg(fill.alpha())
                             .arg(text.red())
                             .arg(text.green())
                             .arg(text.blue())
                             .arg(text.alpha()));
    return label;
}

// The object name also picks the tooltip: "edit" gives Edit and any other name gives Delete, so a
// third kind of button would need its own case here.
QToolButton* rowButton(const char* symbol, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(symbolIcon(symbol, parent->palette().color(QPalette::ButtonText)));
    button->setIconSize({14, 14});
    button->setToolTip(name == QLatin1String("edit") ? QStringLiteral("Edit")
                                                     : QStringLiteral("Delete"));
    return button;
}

// What a row shows, to tell whether it must be drawn anew.
QString lookKey(const Tag& tag, std::int64_t count) {
    // The separator keeps neighbouring fields apart. Without it, colour 1 with count 12 and colour
    // 11 with count 2 would both end in 112, and a changed row could pass as unchanged.
    return qs(tag.name) + QChar(0x1f) + qs(tag.icon.stringValue()) + QChar(0x1f) +
           QString::number(static_cast<int>(tag.color)) + QChar(0x1f) + QString::number(count);
}

// An id missing from the map counts as 0, which makes the row leave out its capsule.
std::int64_t countOf(const std::unordered_map<std::string, std::int64_t>& counts,
                     const std::string& id) {
    const auto found = counts.find(id);
    return found == counts.end() ? 0 : found->second;
}

QPushButton* backButton(QWidget* parent) {
    auto* back = new QPushButton(QStringLiteral("‹ Back"), parent);
    back->setObjectName(QStringLiteral("back"));
    back->setFlat(true);
    return back;
}

} // namespace

// ---- TagListPage ----

TagListPage::TagListPage(DocumentContext& context, TagKind kind, QWidget* parent)
    : QWidget(parent), m_context(context), m_kind(std::move(kind)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Two pages share the space: the list and the owners' empty state. The empty state is built
    // for each kind, but refresh() shows it for people alone; an empty category stays an empty
    // list.
    m_pages = new QStackedWidget(this);
    m_list = new QListWidget(m_pages);
    m_list->setObjectName(QStringLiteral("tagList"));
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSpacing(1);
    m_pages->addWidget(m_list);

    m_empty = new QWidget(m_pages);
    m_empty->setObjectName(QStringLiteral("ownersEmptyState"));
    auto* empty = new QVBoxLayout(m_empty);
    empty->addStretch(1);
    auto* icon = new QLabel(m_empty);
    icon->setPixmap(symbolPixmap("person.2", {36, 36}, secondaryTextColor(*this)));
    icon->setAlignment(Qt::AlignCenter);
    empty->addWidget(icon);
    auto* title = settingsHeading(QStringLiteral("Owners"), m_empty);
    title->setAlignment(Qt::AlignCenter);
    empty->addWidget(title);
    auto* description = settingsFooter(
        QStringLiteral("Track who items belong to — a person, business, or entity."), m_empty);
    description->setAlignment(Qt::AlignCenter);
    empty->addWidget(description);
    auto* first = new QPushButton(QStringLiteral("Add First Owner"), m_empty);
    first->setObjectName(QStringLiteral("addFirstOwner"));
    auto* firstRow = new QHBoxLayout;
    firstRow->addStretch(1);
    firstRow->addWidget(first);
    firstRow->addStretch(1);
    empty->addLayout(firstRow);
    empty->addStretch(1);
    m_pages->addWidget(m_empty);
    layout->addWidget(m_pages);

    connect(first, &QPushButton::clicked, this, &TagListPage::addRequested);
    // A drag has already moved the row in the list when this runs; the store is then told of the
    // same move. start to end are the old positions and row is the insertion point counted before
    // the move, so dragging the first of three rows to the end passes offsets {0} and 3.
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int end, const QModelIndex&, int row) {
                // Changes that refresh() makes while rebuilding the list come from the store and
                // must not be sent back to it.
                if (m_reordering) {
                    return;
                }
                std::set<std::size_t> offsets;
                for (int i = start; i <= end; ++i) {
                    offsets.insert(static_cast<std::size_t>(i));
                }
                m_context.store().reorderTagsInCategory(m_kind, offsets,
                                                         static_cast<std::size_t>(row));
            });
    refresh();
}

std::vector<std::string> TagListPage::rowIds() const {
    std::vector<std::string> ids;
    for (int i = 0; i < m_list->count(); ++i) {
        ids.push_back(m_list->item(i)->data(kTagIdRole).toString().toStdString());
    }
    return ids;
}

void TagListPage::refresh() {
    const ScenarioStore& store = m_context.store();
    const auto tags = TagLists::tagsOfKind(store.tags(), m_kind);
    const auto counts = store.itemCountsPerTag();
    m_pages->setCurrentWidget(tags.empty() && m_kind.kindCase() == TagKind::Case::people
                                  ? m_empty
                                  : static_cast<QWidget*>(m_list));
    std::vector<std::string> ids;
    for (const Tag& tag : tags) {
        ids.push_back(tag.tagId);
    }
    // After a drag the list may already have the store's order, in which case the rows and their
    // widgets stay. Otherwise new items get just an id here and, having no look key, are drawn in
    // the loop below.
    if (ids != rowIds()) {
        // Rows came, went or moved: lay the list out again in the store's order.
        m_reordering = true;
        m_list->clear();
        for (const Tag& tag : tags) {
            auto* item = new QListWidgetItem(m_list);
            item->setData(kTagIdRole, qs(tag.tagId));
        }
        m_reordering = false;
    }
    // From here the list has one item per tag in the same order, so tags[i] is valid for each row.
    for (int i = 0; i < m_list->count(); ++i) {
        const Tag& tag = tags[static_cast<std::size_t>(i)];
        const std::int64_t count = countOf(counts, tag.tagId);
        QListWidgetItem* item = m_list->item(i);
        const QString key = lookKey(tag, count);
        // The widget is checked as well as the key, since an item without one would show as a
        // blank row even if its key still matches.
        if (item->data(kLookRole).toString() == key && m_list->itemWidget(item)) {
            continue; // unchanged rows keep their widgets
        }
        item->setData(kLookRole, key);
        // No parent is given because setItemWidget() hands the row to the list, which also deletes
        // the widget it replaces.
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("tagRow"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 4, 8, 4);
        layout->setSpacing(8);
        layout->addWidget(makeTagBadgeWithLabel(tag, row));
        if (count > 0) {
            layout->addWidget(countCapsule(count, row));
        }
        layout->addStretch(1);
        auto* edit = rowButton("pencil", QStringLiteral("edit"), row);
        auto* remove = rowButton("trash", QStringLiteral("delete"), row);
        layout->addWidget(edit);
        layout->addWidget(remove);
        const std::string id = tag.tagId;
        connect(edit, &QToolButton::clicked, this, [this, id] { emit editRequested(id); });
        connect(remove, &QToolButton::clicked, this, [this, id] { emit deleteRequested(id); });
        // A list does not size its rows from item widgets, so the hint has to be set on the item.
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
    }
}

// ---- TagSheet ----

TagSheet::TagSheet(DocumentContext& context, QWidget* parent)
    : SheetFrame(QStringLiteral("Tags"), "tag", ColorSetting::primary, QSize(400, 450), parent),
      m_context(context) {
    setObjectName(QStringLiteral("tagSheet"));
    // The pages keep their own insets.
    setContentInset(false);
    QVBoxLayout* layout = contentLayout();
    // m_stack has two levels: m_root with the tabs, and m_pushed, whose bar is shared by the
    // subtype page and the editor held in m_pushedContent.
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);

    // The root: the segments and the selected tab.
    m_root = new QWidget(m_stack);
    auto* root = new QVBoxLayout(m_root);
    root->setContentsMargins(0, 0, 0, 0);
    // The segments stay centred on the sheet whether or not the Owners tab shows its Add button,
    // which shares their row at the trailing end.
    auto* top = new QGridLayout;
    top->setContentsMargins(20, 0, 20, 0);
    m_segments = new SegmentedControl({QStringLiteral("Categories"), QStringLiteral("Owners")},
                                      m_root);
    m_segments->setObjectName(QStringLiteral("tagSegments"));
    auto* addOwner = new QPushButton(symbolIcon("plus", palette().color(QPalette::ButtonText)),
                                     QStringLiteral("Add"), m_root);
    addOwner->setObjectName(QStringLiteral("addOwner"));
    top->addWidget(m_segments, 0, 0, Qt::AlignHCenter);
    top->addWidget(addOwner, 0, 0, Qt::AlignRight);
    root->addLayout(top);
    // Tab 0 is Categories and tab 1 is Owners, matching the segments; the currentChanged handler
    // passes the index straight through.
    m_tabs = new QStackedWidget(m_root);

    auto* categories = new QWidget(m_tabs);
    auto* categoriesLayout = new QVBoxLayout(categories);
    categoriesLayout->setContentsMargins(20, 8, 20, 0);
    m_subtypes = new QListWidget(categories);
    m_subtypes->setObjectName(QStringLiteral("subtypeList"));
    m_subtypes->setSpacing(1);
    categoriesLayout->addWidget(m_subtypes, 1);
    m_addFor = new QToolButton(categories);
    m_addFor->setObjectName(QStringLiteral("addTagsFor"));
    m_addFor->setText(QStringLiteral("Add Tags for…"));
    m_addFor->setIcon(symbolIcon("plus", palette().color(QPalette::ButtonText)));
    m_addFor->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_addFor->setPopupMode(QToolButton::InstantPopup);
    m_addFor->setMenu(new QMenu(m_addFor));
    reserveMenuArrow(*m_addFor);
    categoriesLayout->addWidget(m_addFor, 0, Qt::AlignLeft);
    m_tabs->addWidget(categories);

    m_owners = new TagListPage(context, TagKind::people(), m_tabs);
    m_owners->layout()->setContentsMargins(20, 8, 20, 0);
    m_tabs->addWidget(m_owners);
    root->addWidget(m_tabs, 1);
    m_stack->addWidget(m_root);

    // A pushed page: back, title, and the page's own add button.
    m_pushed = new QWidget(m_stack);
    auto* pushed = new QVBoxLayout(m_pushed);
    pushed->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 0, 20, 0);
    auto* back = backButton(m_pushed);
    m_pushedTitle = settingsHeading(QString(), m_pushed);
    m_pushedTitle->setObjectName(QStringLiteral("pageTitle"));
    m_pushedAdd = new QPushButton(symbolIcon("plus", palette().color(QPalette::ButtonText)),
                                  QStringLiteral("Add Tag"), m_pushed);
    m_pushedAdd->setObjectName(QStringLiteral("addTag"));
    // The title stays centred while the editor hides the button.
    QSizePolicy keepRoom = m_pushedAdd->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_pushedAdd->setSizePolicy(keepRoom);
    bar->addWidget(back);
    bar->addStretch(1);
    bar->addWidget(m_pushedTitle);
    bar->addStretch(1);
    bar->addWidget(m_pushedAdd);
    pushed->addLayout(bar);
    m_pushedContent = new QStackedWidget(m_pushed);
    pushed->addWidget(m_pushedContent, 1);
    m_stack->addWidget(m_pushed);

    addDoneButton();
    connect(m_segments, &SegmentedControl::currentChanged, this, [this, addOwner](int index) {
        m_tabs->setCurrentIndex(index);
        addOwner->setVisible(index == 1);
    });
    addOwner->setVisible(false);
    // The tag is created in the store first and then opened: editTag() looks the id up there and
    // does nothing when it is not found.
    auto addFirst = [this] { editTag(m_context.store().createTag(TagKind::people())); };
    connect(addOwner, &QPushButton::clicked, this, addFirst);
    connect(m_owners, &TagListPage::addRequested, this, addFirst);
    connect(m_owners, &TagListPage::editRequested, this, &TagSheet::editTag);
    connect(m_owners, &TagListPage::deleteRequested, this, [this](const std::string& id) {
        confirmDelete(id, QStringLiteral("Delete"));
    });
    connect(m_subtypes, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        openSubtype(static_cast<ItemSubtype>(item->data(kSubtypeRole).toInt()));
    });
    connect(back, &QPushButton::clicked, this, &TagSheet::goBack);
    connect(m_pushedAdd, &QPushButton::clicked, this, [this] {
        // The new tag takes its kind from the open subtype page, so without one there is nothing
        // to create.
        if (m_subtypePage) {
            editTag(m_context.store().createTag(m_subtypePage->kind()));
        }
    });
    connect(&context.bridge(), &DocumentBridge::storeChanged, this, &TagSheet::refresh);
    refresh();
}

TagSheet::~TagSheet() = default;

// Goes through the segments rather than m_tabs: their currentChanged handler switches the page and
// the Add button together, and tab() reads the same control.
void TagSheet::selectTab(Tab tab) { m_segments->setCurrentIndex(tab == Tab::owners ? 1 : 0); }

TagSheet::Tab TagSheet::tab() const {
    return m_segments->currentIndex() == 1 ? Tab::owners : Tab::categories;
}

void TagSheet::refresh() {
    refreshCategories();
    m_owners->refresh();
    if (m_subtypePage) {
        m_subtypePage->refresh();
    }
    // The editor holds its own copy of the tag, so the stored one is looked up again by id and
    // passed to it, with the title following its name.
    if (m_editor && m_editingId) {
        const auto& tags = m_context.store().tags();
        const auto found = std::find_if(tags.begin(), tags.end(),
                                        [&](const Tag& tag) { return tag.tagId == *m_editingId; });
        // Hiding also serves as a mark: goBack() finds the editor not visible and skips leave(),
        // whose write would concern a tag that is gone.
        if (found == tags.end()) {
            // The tag went away under the editor: nothing is left to edit.
            m_editor->hide();
        } else {
            m_editor->showTag(*found);
            m_pushedTitle->setText(qs(found->name));
        }
    }
}

void TagSheet::refreshCategories() {
    const auto rows = TagLists::taggedSubtypes(m_context.store().tags());
    // Rows follow the store: a row is drawn anew only when its subtype or count changed.
    while (m_subtypes->count() > static_cast<int>(rows.size())) {
        delete m_subtypes->takeItem(m_subtypes->count() - 1);
    }
    // Rows are matched by position, not by subtype. If the first of three goes away, the last item
    // is dropped above and the first two are redrawn with what moved up.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const QString key = QString::number(static_cast<int>(row.subtype)) + QLatin1Char(':') +
                            QString::number(row.categoryTagCount);
        QListWidgetItem* item = m_subtypes->item(static_cast<int>(i));
        if (!item) {
            item = new QListWidgetItem(m_subtypes);
        }
        if (item->data(kLookRole).toString() == key) {
            continue;
        }
        item->setData(kLookRole, key);
        item->setData(kSubtypeRole, static_cast<int>(row.subtype));
        auto* widget = new QWidget;
        widget->setObjectName(QStringLiteral("subtypeRow"));
        auto* layout = new QHBoxLayout(widget);
        layout->setContentsMargins(8, 4, 8, 4);
        layout->setSpacing(8);
        auto* icon = new QLabel(widget);
        icon->setFixedWidth(20);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(symbolPixmap(sf(tallyfern::icon(row.subtype)), {16, 16},
                                     secondaryTextColor(*this)));
        layout->addWidget(icon);
        auto* name = new QLabel(qs(displayName(row.subtype)), widget);
        name->setTextFormat(Qt::PlainText);
        layout->addWidget(name);
        layout->addWidget(countCapsule(static_cast<std::int64_t>(row.categoryTagCount), widget));
        layout->addStretch(1);
        item->setSizeHint(widget->sizeHint());
        m_subtypes->setItemWidget(item, widget);
    }

    const auto addable = TagLists::addableSubtypes(m_context.store().tags());
    QMenu* menu = m_addFor->menu();
    // The menu's own actions are the record of what it offers. It is rebuilt when the subtypes or
    // their order differ, and otherwise keeps its actions.
    std::vector<ItemSubtype> shown;
    for (QAction* action : menu->actions()) {
        shown.push_back(static_cast<ItemSubtype>(action->data().toInt()));
    }
    if (shown != addable) {
        menu->clear();
        for (const ItemSubtype subtype : addable) {
            QAction* action = menu->addAction(
                symbolIcon(sf(tallyfern::icon(subtype)), palette().color(QPalette::Text)),
                qs(displayName(subtype)));
            action->setData(static_cast<int>(subtype));
            connect(action, &QAction::triggered, this, [this, subtype] {
                m_context.store().createTag(TagKind::category(subtype));
            });
        }
    }
    m_addFor->setVisible(!addable.empty());
}

// The page must be in the stack before it can be made current. Earlier pages stay in
// m_pushedContent, so a subtype list waits beneath an editor and goBack() can show it again.
void TagSheet::showPage(QWidget* page) {
    m_pushedContent->addWidget(page);
    m_pushedContent->setCurrentWidget(page);
    m_stack->setCurrentWidget(m_pushed);
}

void TagSheet::openSubtype(ItemSubtype subtype) {
    if (m_subtypePage) {
        m_subtypePage->deleteLater();
    }
    m_subtypePage = new TagListPage(m_context, TagKind::category(subtype), m_pushedContent);
    m_subtypePage->layout()->setContentsMargins(20, 8, 20, 0);
    connect(m_subtypePage, &TagListPage::editRequested, this, &TagSheet::editTag);
    connect(m_subtypePage, &TagListPage::deleteRequested, this, [this](const std::string& id) {
        confirmDelete(id, QStringLiteral("Delete Tag"));
    });
    m_pushedTitle->setText(qs(displayName(subtype)));
    m_pushedAdd->show();
    showPage(m_subtypePage);
}

void TagSheet::editTag(const std::string& tagId) {
    const auto& tags = m_context.store().tags();
    const auto found =
        std::find_if(tags.begin(), tags.end(), [&](const Tag& tag) { return tag.tagId == tagId; });
    if (found == tags.end()) {
        return;
    }
    if (m_editor) {
        m_editor->deleteLater();
    }
    m_editingId = tagId;
    // The editor reaches the store through two callbacks, so the store has to outlive it. The
    // explicit return type on the second matters: without it the lambda would return a copy of the
    // tags, and the reference handed on by std::function would point to a dead temporary.
    ScenarioStore* store = &m_context.store();
    m_editor = new TagDetailEditor(
        *found, [store](const Tag& tag) { store->updateTag(tag); },
        [store]() -> const std::vector<Tag>& { return store->tags(); }, m_pushedContent);
    m_pushedTitle->setText(qs(found->name));
    m_pushedAdd->hide();
    showPage(m_editor);
}

void TagSheet::goBack() {
    if (m_editor) {
        // leave() runs while m_editor and m_editingId are still set, because its write can trigger
        // refresh(), which uses both.
        if (m_editingId && m_editor->isVisibleTo(this)) {
            m_editor->leave();
        }
        TagDetailEditor* editor = m_editor;
        m_editor = nullptr;
        m_editingId.reset();
        editor->deleteLater();
        // A remaining subtype page means the editor was opened from that list: go back one level
        // and restore the title and Add button that editTag() changed. An owner's editor has no
        // such page and falls through to the root.
        if (m_subtypePage) {
            // The subtype is present because openSubtype() built the page with a category kind.
            m_pushedTitle->setText(qs(displayName(*m_subtypePage->kind().subtype())));
            m_pushedAdd->show();
            m_pushedContent->setCurrentWidget(m_subtypePage);
            m_subtypePage->refresh();
            return;
        }
    } else if (m_subtypePage) {
        // With no editor open, leaving the subtype page leads to the root. Clearing the pointer
        // stops refresh() from updating a page due for deletion.
        m_subtypePage->deleteLater();
        m_subtypePage = nullptr;
    }
    m_stack->setCurrentWidget(m_root);
    refresh();
}

// QDialog's accept() and reject() both end here, so either way of closing lets the editor make its
// last write before the dialog goes.
void TagSheet::done(int result) {
    if (m_editor && m_editingId) {
        m_editor->leave();
    }
    QDialog::done(result);
}

// Asks first and deletes in the button handler: open() returns at once, so the answer arrives
// after this method has ended. That is why the handler keeps copies of the id and the button
// pointer.
void TagSheet::confirmDelete(const std::string& tagId, const QString& actionTitle) {
    const auto& tags = m_context.store().tags();
    const auto found =
        std::find_if(tags.begin(), tags.end(), [&](const Tag& tag) { return tag.tagId == tagId; });
    if (found == tags.end()) {
        return;
    }
    const QString title = qs(TagLists::deleteTitle(found->name));
    auto* box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("deleteTagAlert"));
    // The title holds a tag name typed by the user, which could otherwise be read as rich text.
    box->setTextFormat(Qt::PlainText);
    auto* remove = box->addButton(actionTitle, QMessageBox::DestructiveRole);
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    const std::string id = tagId;
    connect(box, &QMessageBox::buttonClicked, this, [this, remove, id](QAbstractButton* button) {
        if (button == remove) {
            m_context.store().deleteTag(id);
        }
    });
    // A second confirmation may have taken over m_deleteAlert by now, so the pointer is cleared
    // only for this box. The box is emitting this signal, so its deletion waits for the event
    // loop.
    connect(box, &QMessageBox::finished, this, [this, box] {
        if (m_deleteAlert == box) {
            m_deleteAlert = nullptr;
        }
        box->deleteLater();
    });
    m_deleteAlert = box;
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

} // namespace tallyfern::ui
