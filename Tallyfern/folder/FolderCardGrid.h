#pragma once

// The card layout of a folder: section headers and, under each, cards in as many columns as fit
// (each 200 to 280 points wide, 16 apart). Cards are kept by item id across updates. The grid
// handles its clicks (Ctrl toggles a card), arrow keys and Return itself and reports opening and
// context menus to the page.

#include "Tallyfern/folder/FolderCard.h"
#include "Tallyfern/folder/FolderGroupHeader.h"
#include "Tallyfern/folder/logic/FolderSections.h"

#include <QWidget>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tallyfern::ui {

class FolderCardGrid final : public QWidget {
    Q_OBJECT

public:
    // A section as drawn: its header's texts and its cards, not the items they were made from.
    struct Section {
        std::string id;
        bool hasHeader = false;
        std::vector<Tag> tags;
        std::optional<ItemCategory> category;
        std::string title;
        std::string valueText;
        // What the value is ("monthly"), drawn beside it.
        std::string valueLabel;
        std::string shareText;
        std::vector<CardView> cards;
    };

    explicit FolderCardGrid(QWidget* parent = nullptr);

    void setSections(std::vector<Section> sections);
    void setSelection(const std::set<std::string>& itemIds);
    [[nodiscard]] const std::set<std::string>& selection() const { return m_selection; }
    [[nodiscard]] std::vector<std::string> itemIdsInDisplayOrder() const;
    [[nodiscard]] FolderCard* card(const std::string& itemId) const;
    // The header bar of a section; null when it has none.
    [[nodiscard]] QWidget* groupHeader(const std::string& sectionId) const;
    // Where a card sits, in grid coordinates; null rect without one.
    [[nodiscard]] QRect cardGeometry(const std::string& itemId) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

signals:
    void selectionEdited(const std::set<std::string>& itemIds);
    void openRequested(const std::string& itemId);
    void contextMenuRequested(const std::string& itemId, const QPoint& globalPos);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void relayout();
    int layoutHeight(int width, bool apply);
    void selectCard(const std::string& itemId, Qt::KeyboardModifiers modifiers);
    // Scrolls the scroll area that holds the grid until the card shows.
    void scrollToCard(const std::string& itemId);

    std::vector<Section> m_sections;
    struct GroupHeader {
        FolderGroupHeaderTexts texts;
        QWidget* widget = nullptr;
    };
    // By section id; a bar is rebuilt only when its texts change.
    std::map<std::string, GroupHeader> m_headers;
    std::map<std::string, FolderCard*> m_cards;
    std::set<std::string> m_selection;
};

} // namespace tallyfern::ui
