#pragma once

// The item's tag editor: a popover listing the tags that apply to the item, grouped by kind under
// their headings, each with a mark of whether the item carries it. A click toggles the tag through
// the store and the popover stays open, showing the new marks; a click outside closes it.

#include <QFrame>

#include <functional>
#include <string>

class QVBoxLayout;

namespace tallyfern {
class ScenarioStore;
} // namespace tallyfern

namespace tallyfern::ui {

class ItemTagEditorPopover final : public QFrame {
    Q_OBJECT
public:
    // `write` runs a store edit when the item may still be edited.
    ItemTagEditorPopover(ScenarioStore& store, std::string itemId,
                         std::function<void(const std::function<void()>&)> write,
                         QWidget* parent = nullptr);

    // Reads the tags and the item again.
    void refresh();
    void toggle(const std::string& tagId);

private:
    ScenarioStore& m_store;
    std::string m_itemId;
    std::function<void(const std::function<void()>&)> m_write;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

} // namespace tallyfern::ui
