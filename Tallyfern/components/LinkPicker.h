#pragma once

// "Linked to: <name>" and, unless locked, a menu of the possible targets by subtype with "None"
// first; a check marks the current link. Choosing writes only through `selectionChosen`; the
// owner stores the link and hands it back with setSelection.

#include "Model/Records/Item.h"

#include <QToolButton>

#include <optional>
#include <string>
#include <vector>

class QMenu;

namespace tallyfern::ui {

class LinkPicker : public QToolButton {
    Q_OBJECT
public:
    LinkPicker(std::vector<Item> candidates, std::optional<std::string> selection, bool isLocked,
               QWidget* parent = nullptr);

    void setCandidates(std::vector<Item> candidates);
    void setSelection(std::optional<std::string> selection);
    void setLocked(bool locked);
    [[nodiscard]] QMenu* linkMenu() const { return m_menu; }

signals:
    void selectionChosen(const std::optional<std::string>& itemId);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    std::vector<Item> m_candidates;
    std::optional<std::string> m_selection;
    bool m_locked;
    bool m_hovered = false;
    QMenu* m_menu;
};

} // namespace tallyfern::ui
