#pragma once

// The small sheet that places the uncategorized merchants a user picked: "New Expense" makes a
// new expense proposal from a name, an amount per period, a frequency, a category tag and a
// folder; "Existing Expense" adds them to an expense the document already has, chosen from a
// searchable list. The sheet changes nothing itself: it hands the choice to its callbacks and
// closes. Switching tabs keeps everything typed. Item and folder names are shown as plain text.

#include "Model/Records/Folder.h"
#include "Model/Records/Item.h"
#include "Model/Records/Tag.h"
#include "Tallyfern/review/logic/CandidateRowAddToExpense.h"
#include "Tallyfern/review/logic/SimpleFrequency.h"

#include "Tallyfern/components/SheetFrame.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace tallyfern::ui {

class AmountField;
class SegmentedControl;

class AddToExpenseSheet final : public SheetFrame {
    Q_OBJECT
public:
    struct NewExpense {
        std::string name;
        Decimal amount;
        SimpleFrequency frequency = SimpleFrequency::monthly;
        std::optional<std::string> tagId;
        std::string folderId;
    };
    struct Inputs {
        CandidateRowAddToExpense start;
        std::vector<Tag> expenseTags;
        std::vector<Folder> folders;
        std::vector<Item> storeExpenses;
        std::set<std::string> proposedItemIds;
        std::function<void(const NewExpense&)> onCreateNew;
        std::function<void(const Item&)> onChooseExisting;
    };

    explicit AddToExpenseSheet(Inputs inputs, QWidget* parent = nullptr);

    enum class Tab { newExpense, existingExpense };
    void selectTab(Tab tab);

    [[nodiscard]] SegmentedControl* segments() const { return m_segments; }
    [[nodiscard]] QLineEdit* nameField() const { return m_name; }
    [[nodiscard]] AmountField* amountField() const { return m_amount; }
    [[nodiscard]] QComboBox* frequencyPicker() const { return m_frequency; }
    [[nodiscard]] QComboBox* categoryPicker() const { return m_category; } // null without tags
    [[nodiscard]] QComboBox* folderPicker() const { return m_folder; }     // null without folders
    [[nodiscard]] QPushButton* createButton() const { return m_create; }
    [[nodiscard]] QLineEdit* searchField() const { return m_search; }
    [[nodiscard]] QListWidget* expenseList() const { return m_list; }
    [[nodiscard]] QLabel* emptyMessage() const { return m_empty; }
    [[nodiscard]] QPushButton* addButton() const { return m_add; }

    // The list as shown: item ids in order.
    [[nodiscard]] std::vector<std::string> shownItemIds() const;
    // Selects the row of an item (none when the list does not show it).
    void selectItem(const std::string& itemId);

    void createExpense();
    void addToExisting();

private:
    QWidget* buildNewTab();
    QWidget* buildExistingTab();
    void refreshList();
    void updateButtons();

    Inputs m_inputs;
    CandidateRowAddToExpense m_state;
    std::optional<std::string> m_selectedItemId;

    SegmentedControl* m_segments = nullptr;
    QStackedWidget* m_tabs = nullptr;
    QLineEdit* m_name = nullptr;
    AmountField* m_amount = nullptr;
    QComboBox* m_frequency = nullptr;
    QComboBox* m_category = nullptr;
    QComboBox* m_folder = nullptr;
    QPushButton* m_create = nullptr;
    QLineEdit* m_search = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_empty = nullptr;
    QStackedWidget* m_listOrEmpty = nullptr;
    QPushButton* m_add = nullptr;
};

} // namespace tallyfern::ui
