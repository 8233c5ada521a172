/*
 * Builds a two-tab dialog that either describes a new expense or picks one from a searchable list
 * of existing ones. Edits on the first tab go into m_state, and a selection on the second goes
 * into m_selectedItemId; both then pass through updateButtons(), which decides whether each tab's
 * confirm button is enabled. The list is rebuilt from m_inputs whenever the search text changes.
 * Confirming closes the sheet first and then hands the result to a callback from m_inputs, so the
 * sheet itself stores nothing.
 */
#include "Tallyfern/review/AddToExpenseSheet.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/Divider.h"
#include "Tallyfern/components/SegmentedControl.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

// Holds the item id on each list row; selection handling, shownItemIds() and selectItem() read it
// back to tell which expense a row stands for.
constexpr int kItemIdRole = Qt::UserRole + 1;


} // namespace

// m_state is read from the member m_inputs because the parameter has already been moved from, so
// m_inputs must be declared before m_state. In the body, both tabs and both confirm buttons must
// exist before refreshList() runs, since it ends in updateButtons(), which uses m_create, m_add
// and m_amount.
AddToExpenseSheet::AddToExpenseSheet(Inputs inputs, QWidget* parent)
    : SheetFrame(QStringLiteral("Add to Expense"), "cart", ColorSetting::orange, QSize(460, 440),
                 parent),
      m_inputs(std::move(inputs)), m_state(m_inputs.start) {
    setObjectName(QStringLiteral("addToExpenseSheet"));
    setFixedSize(460, 440);
    setContentInset(false);
    QVBoxLayout* layout = contentLayout();
    layout->setSpacing(0);
    m_segments = new SegmentedControl(
        {QStringLiteral("New Expense"), QStringLiteral("Existing Expense")}, this);
    m_segments->setObjectName(QStringLiteral("addToExpenseSegments"));
    m_segments->setAccessibleName(QStringLiteral("Add to"));
    auto* segmentsRow = new QHBoxLayout;
    segmentsRow->setContentsMargins(16, 12, 16, 12);
    segmentsRow->addWidget(m_segments);
    layout->addLayout(segmentsRow);
    layout->addWidget(horizontalDivider(this));

    // Page order must match the segment order: 0 is the new expense, 1 the existing one. showTab
    // and selectTab() rely on the same numbers.
    m_tabs = new QStackedWidget(this);
    m_tabs->addWidget(buildNewTab());
    m_tabs->addWidget(buildExistingTab());
    layout->addWidget(m_tabs, 1);

    // Each tab confirms with its own button.
    m_create = addConfirmButton(QStringLiteral("Create Expense"));
    m_create->setObjectName(QStringLiteral("createExpense"));
    connect(m_create, &QPushButton::clicked, this, &AddToExpenseSheet::createExpense);
    m_add = addConfirmButton(QStringLiteral("Add to Expense"));
    m_add->setObjectName(QStringLiteral("addToExisting"));
    connect(m_add, &QPushButton::clicked, this, &AddToExpenseSheet::addToExisting);
    addCancelButton();
    // Swaps page, visible confirm button and default button together, so that Enter acts on the
    // tab in view. It is called once by hand below because connecting does not deliver the current
    // index.
    const auto showTab = [this](int index) {
        m_tabs->setCurrentIndex(index);
        m_create->setVisible(index == 0);
        m_add->setVisible(index == 1);
        (index == 0 ? m_create : m_add)->setDefault(true);
    };
    connect(m_segments, &SegmentedControl::currentChanged, this, showTab);
    showTab(m_segments->currentIndex());

    refreshList();
    updateButtons();
}

QWidget* AddToExpenseSheet::buildNewTab() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    form->setContentsMargins(20, 16, 20, 8);
    form->setVerticalSpacing(10);

    m_name = new QLineEdit(QString::fromStdString(m_state.name), page);
    m_name->setObjectName(QStringLiteral("expenseName"));
    // textEdited reports only the user's typing, not setText(), and the starting text already
    // comes from m_state.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.name = text.toStdString();
        updateButtons();
    });
    auto* nameBox = new QVBoxLayout;
    nameBox->setSpacing(2);
    nameBox->addWidget(m_name);
    auto* footer = new QLabel(QStringLiteral("e.g. Rent, Groceries, Netflix"), page);
    footer->setStyleSheet(secondaryTextStyle() + QStringLiteral(" font-size: 11px;"));
    nameBox->addWidget(footer);
    form->addRow(QStringLiteral("Name"), nameBox);

    // Without tags there is no category row and m_category is not created, so createExpense()
    // tests the pointer. "None" takes index 0 and carries no id, which is why only an index above
    // 0 means a tag.
    if (!m_inputs.expenseTags.empty()) {
        m_category = new QComboBox(page);
        m_category->setObjectName(QStringLiteral("expenseCategory"));
        m_category->addItem(QStringLiteral("None"));
        for (const Tag& tag : m_inputs.expenseTags) {
            m_category->addItem(qs(tag.name), qs(tag.tagId));
        }
        form->addRow(QStringLiteral("Category"), m_category);
    }

    m_amount = new AmountField(page);
    m_amount->setObjectName(QStringLiteral("expenseAmount"));
    m_amount->setAllowsNegative(false);
    // Filled before the signals are connected: their handlers call updateButtons(), which needs
    // confirm buttons that the constructor creates only after both tabs.
    m_amount->setAmount(m_state.amount);
    // Text that does not read as an amount keeps the last good one in the field's owner; the
    // expense is not made from a figure the user no longer sees.
    connect(m_amount, &AmountField::validityChanged, this, [this] { updateButtons(); });
    connect(m_amount, &AmountField::amountEdited, this,
            [this](const std::optional<Decimal>& amount) {
                m_state.amount = amount;
                updateButtons();
            });
    form->addRow(QStringLiteral("Amount"), m_amount);
    m_frequency = new QComboBox(page);
    m_frequency->setObjectName(QStringLiteral("expenseFrequency"));
    // Entries follow the order of kAllSimpleFrequencies because createExpense() uses the combo
    // index as an index into that array: row 1 gives kAllSimpleFrequencies[1].
    for (const SimpleFrequency frequency : kAllSimpleFrequencies) {
        m_frequency->addItem(qs(rawValue(frequency)));
    }
    form->addRow(QStringLiteral("Frequency"), m_frequency);

    if (!m_inputs.folders.empty()) {
        m_folder = new QComboBox(page);
        m_folder->setObjectName(QStringLiteral("expenseFolder"));
        for (const Folder& folder : m_inputs.folders) {
            m_folder->addItem(qs(folder.name), qs(folder.folderId));
            // The row just added is the last one, hence count() - 1. If no folder matches the
            // starting id, the combo stays on its first folder, and that is the one
            // createExpense() takes.
            if (folder.folderId == m_state.folderId) {
                m_folder->setCurrentIndex(m_folder->count() - 1);
            }
        }
        form->addRow(QStringLiteral("Folder"), m_folder);
    }
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QWidget* AddToExpenseSheet::buildExistingTab() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(page);
    m_search->setObjectName(QStringLiteral("expenseSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search expenses…"));
    m_search->setClearButtonEnabled(true);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 8, 16, 0);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);
    connect(m_search, &QLineEdit::textChanged, this, &AddToExpenseSheet::refreshList);

    m_listOrEmpty = new QStackedWidget(page);
    m_list = new QListWidget(page);
    m_list->setObjectName(QStringLiteral("expenseList"));
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        const auto selected = m_list->selectedItems();
        // An empty selection leaves the earlier choice in place instead of clearing it.
        if (!selected.isEmpty()) {
            m_selectedItemId = selected.front()->data(kItemIdRole).toString().toStdString();
        }
        updateButtons();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &AddToExpenseSheet::addToExisting);
    m_empty = new QLabel(page);
    m_empty->setObjectName(QStringLiteral("expenseListEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(secondaryTextStyle());
    auto* listBox = new QWidget(page);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->setContentsMargins(16, 8, 16, 0);
    listLayout->addWidget(m_list);
    // Index 0 is the list and index 1 the empty message; refreshList() switches by these numbers.
    m_listOrEmpty->addWidget(listBox);
    m_listOrEmpty->addWidget(m_empty);
    layout->addWidget(m_listOrEmpty, 1);
    return page;
}

// Switches the segmented control rather than m_tabs, leaving page and buttons to the showTab
// connection so that they agree with the highlighted segment.
void AddToExpenseSheet::selectTab(Tab tab) {
    m_segments->setCurrentIndex(tab == Tab::existingExpense ? 1 : 0);
}

void AddToExpenseSheet::refreshList() {
    const std::string search = m_search->text().toStdString();
    const auto shown =
        filteredExpenses(m_inputs.storeExpenses, m_inputs.proposedItemIds, search);
    // Clearing and reselecting rows would otherwise run the selection handler in mid-rebuild; the
    // updateButtons() call at the end does that work once.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const Item& item : shown) {
        auto* row = new QListWidgetItem(m_list);
        row->setData(kItemIdRole, qs(item.itemId));
        // The row item has no text of its own, as the name is drawn by a label in the row widget,
        // so assistive technology needs it here.
        row->setData(Qt::AccessibleTextRole, qs(item.name));
        auto* line = new QWidget(m_list);
        auto* lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(8, 4, 8, 4);
        auto* name = new QLabel(line);
        // Keeps a name such as "<b>Rent</b>" as typed; by default a label would detect the markup
        // and render it.
        name->setTextFormat(Qt::PlainText);
        name->setText(qs(item.name));
        lineLayout->addWidget(name, 1);
        for (const Folder& folder : m_inputs.folders) {
            if (folder.folderId == item.folderId) {
                auto* folderName = new QLabel(line);
                folderName->setTextFormat(Qt::PlainText);
                folderName->setText(qs(folder.name));
                folderName->setStyleSheet(secondaryTextStyle() + QStringLiteral(" font-size: 11px;"));
                lineLayout->addWidget(folderName);
                break;
            }
        }
        // Taken after the labels are added, since an item widget does not size its row by itself.
        row->setSizeHint(line->sizeHint());
        m_list->setItemWidget(row, line);
        // The choice outlives a search that hides it: "Add to Expense" then finds nothing.
        if (m_selectedItemId == item.itemId) {
            row->setSelected(true);
        }
    }
    m_list->scrollToTop();
    m_empty->setText(qs(emptyExpensesMessage(search)));
    m_listOrEmpty->setCurrentIndex(shown.empty() ? 1 : 0);
    updateButtons();
}

// Returns ids in display order, covering only the rows that pass the current search.
std::vector<std::string> AddToExpenseSheet::shownItemIds() const {
    std::vector<std::string> ids;
    for (int row = 0; row < m_list->count(); ++row) {
        ids.push_back(m_list->item(row)->data(kItemIdRole).toString().toStdString());
    }
    return ids;
}

// Making the row current also selects it, which sets m_selectedItemId through the selection
// handler. An id that is not listed, for instance one hidden by the search, changes nothing.
void AddToExpenseSheet::selectItem(const std::string& itemId) {
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(kItemIdRole).toString().toStdString() == itemId) {
            m_list->setCurrentRow(row);
            return;
        }
    }
}

void AddToExpenseSheet::updateButtons() {
    m_create->setEnabled(m_state.canCreate() && m_amount->isValid());
    m_add->setEnabled(m_selectedItemId.has_value());
}

void AddToExpenseSheet::createExpense() {
    // Repeats the conditions of updateButtons(), so a call that does not come from the enabled
    // button cannot create an incomplete expense. The dereference of m_state.amount below depends
    // on canCreate() ruling out an absent amount.
    if (!m_state.canCreate() || !m_amount->isValid()) {
        return;
    }
    NewExpense expense;
    expense.name = m_state.name;
    expense.amount = *m_state.amount;
    // A combo with no current entry reports -1, which max() turns into 0, the first frequency,
    // instead of an out-of-range index.
    expense.frequency = kAllSimpleFrequencies[static_cast<std::size_t>(
        std::max(0, m_frequency->currentIndex()))];
    if (m_category && m_category->currentIndex() > 0) {
        expense.tagId = m_category->currentData().toString().toStdString();
    }
    // With no folders to offer there is no combo, and the folder id the sheet was started with is
    // used.
    expense.folderId = m_folder ? m_folder->currentData().toString().toStdString()
                                : m_state.folderId;
    // Copied to a local before accept(), so nothing after the close reads the sheet's members,
    // even if closing leads to its destruction. An unset callback is skipped and the sheet still
    // closes.
    auto create = m_inputs.onCreateNew;
    accept();
    if (create) {
        create(expense);
    }
}

void AddToExpenseSheet::addToExisting() {
    if (!m_selectedItemId) {
        return;
    }
    // Filters again with the present search text, so a remembered choice counts only while it is
    // among the results. If it is not, the loop ends without a match and the sheet stays open.
    const auto shown = filteredExpenses(m_inputs.storeExpenses, m_inputs.proposedItemIds,
                                        m_search->text().toStdString());
    for (const Item& item : shown) {
        if (item.itemId == *m_selectedItemId) {
            // Taken before accept() for the same reason as in createExpense().
            auto choose = m_inputs.onChooseExisting;
            accept();
            if (choose) {
                choose(item);
            }
            return;
        }
    }
}

} // namespace tallyfern::ui
