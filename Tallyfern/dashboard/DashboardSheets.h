#pragma once

// The dashboard's sheets: adding a widget at a cell, editing one placed widget, editing the
// dashboard itself, and adding a widget for one item (from the folder page). Each is a
// window-modal dialog over its model in logic/; what it stores goes through the commit action it
// is given, one list of writes per button press.

#include "Tallyfern/dashboard/logic/AddWidgetSheetModel.h"
#include "Tallyfern/dashboard/logic/DashboardEditorSheetModel.h"
#include "Tallyfern/dashboard/logic/EditWidgetSheetModel.h"
#include "Tallyfern/dashboard/logic/ItemWidgetOptions.h"
#include "Tallyfern/widgets/WidgetKindViews.h"

#include "Tallyfern/components/SheetFrame.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tallyfern {
struct Item;
}

namespace tallyfern::ui {

class ColorPickerField;
class SymbolPickerField;

using CommitWrites = std::function<void(const std::string& label, const StoreWrites& writes)>;

class AddWidgetSheet final : public SheetFrame {
    Q_OBJECT
public:
    AddWidgetSheet(AddWidgetSheetModel model, std::function<std::vector<DashboardWidget>()> widgets,
                   CommitWrites commit, WidgetHostServices services, QWidget* parent = nullptr);

    [[nodiscard]] const AddWidgetSheetModel& model() const { return m_model; }
    void choose(const WidgetDefinition& kind);
    void back();
    // "Add": true when the widget was stored and the sheet closed.
    bool add();
    [[nodiscard]] QPushButton* addButton() const { return m_add; }

private:
    void showPicker();
    void showForm();
    [[nodiscard]] bool canAdd() const;

    AddWidgetSheetModel m_model;
    std::function<std::vector<DashboardWidget>()> m_widgets;
    CommitWrites m_commit;
    WidgetHostServices m_services;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_page = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_back = nullptr;
    WidgetConfigEditor* m_editor = nullptr;
};

class EditWidgetSheet final : public SheetFrame {
    Q_OBJECT
public:
    EditWidgetSheet(EditWidgetSheetModel model, const ScenarioStore& store, CommitWrites commit,
                    WidgetHostServices services, QWidget* parent = nullptr);

    [[nodiscard]] EditWidgetSheetModel& model() { return m_model; }
    void save();
    // Asks "Delete this widget?" first.
    void confirmDelete();

private:
    EditWidgetSheetModel m_model;
    const ScenarioStore& m_store;
    CommitWrites m_commit;
    WidgetConfigEditor* m_editor = nullptr;
    QLineEdit* m_title = nullptr;
    std::vector<QPushButton*> m_swatches;
    void syncSwatches();
};

class DashboardEditorSheet final : public SheetFrame {
    Q_OBJECT
public:
    DashboardEditorSheet(DashboardEditorSheetModel model, CommitWrites commit,
                         QWidget* parent = nullptr);

    [[nodiscard]] DashboardEditorSheetModel& model() { return m_model; }
    void chooseLayout(DashboardLayout layout);
    // "Done": true when stored.
    bool save();
    [[nodiscard]] QPushButton* doneButton() const { return m_done; }
    [[nodiscard]] QLabel* repositionNote() const { return m_note; }
    [[nodiscard]] QLineEdit* nameField() const { return m_name; }

private:
    void sync();

    DashboardEditorSheetModel m_model;
    CommitWrites m_commit;
    QLineEdit* m_name = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_done = nullptr;
    std::vector<std::pair<DashboardLayout, QPushButton*>> m_layouts;
};

// The folder page's "Add to Dashboard" for one item.
class AddItemWidgetSheet final : public SheetFrame {
    Q_OBJECT
public:
    using OnSelect = std::function<void(const std::string& type, WidgetSize size,
                                        const std::string& dashboardId)>;
    AddItemWidgetSheet(const Item& item, std::vector<Dashboard> dashboards, OnSelect onSelect,
                       QWidget* parent = nullptr);
    void choose(std::size_t option);
    void chooseDashboard(const std::string& dashboardId);

private:
    std::vector<ItemWidgetOption> m_options;
    std::vector<Dashboard> m_dashboards;
    std::optional<std::string> m_selectedDashboard;
    OnSelect m_onSelect;
};

// Draws a layout choice's miniature.
class LayoutMiniatureView final : public QWidget {
    Q_OBJECT
public:
    LayoutMiniatureView(DashboardLayoutConfig config, QWidget* parent = nullptr);
    void setChosen(bool chosen);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LayoutMiniature m_miniature;
    bool m_chosen = false;
};

} // namespace tallyfern::ui
