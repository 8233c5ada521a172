/*
 * Keeps one card per item id and one header per section id, and places them in a grid whose column
 * count follows the width. setSections is the entry point: it stores the sections, creates,
 * updates or drops widgets to match, and ends in relayout. One routine, layoutHeight, both
 * measures for Qt's height-for-width queries and places the widgets, so the two use the same
 * arithmetic. Clicks and arrow keys end in setSelection followed by selectionEdited, while a
 * selection set from outside is applied without a signal.
 */
#include "Tallyfern/folder/FolderCardGrid.h"

#include <QKeyEvent>
#include <QScrollArea>

#include <algorithm>

namespace tallyfern::ui {
namespace {

constexpr int kMargin = 16;
constexpr int kSpacing = 16;
constexpr int kMinCardWidth = 200;
constexpr int kMaxCardWidth = 280;
constexpr int kCardHeight = 148;

} // namespace

FolderCardGrid::FolderCardGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("folderCardGrid"));
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// m_selection is left alone, so ids whose items are gone stay in it and a returning item shows as
// selected again. An id listed twice shares one card, which ends up with the later data and place.
void FolderCardGrid::setSections(std::vector<Section> sections) {
    m_sections = std::move(sections);
    std::set<std::string> present;
    std::set<std::string> headed;
    for (const Section& section : m_sections) {
        if (section.hasHeader) {
            headed.insert(section.id);
            const FolderGroupHeaderTexts texts{section.tags,      section.category,
                                               section.valueText, section.valueLabel,
                                               section.shareText, section.title};
            GroupHeader& shown = m_headers[section.id];
            if (!shown.widget || shown.texts != texts) {
                if (shown.widget) {
                    shown.widget->hide();
                    shown.widget->deleteLater();
                }
                shown.texts = texts;
                shown.widget = makeFolderGroupHeader(texts, this);
                shown.widget->setObjectName(QStringLiteral("groupHeader"));
                shown.widget->show();
            }
        }
        for (const CardView& view : section.cards) {
            present.insert(view.itemId);
            FolderCard*& card = m_cards[view.itemId];
            if (card == nullptr) {
                card = new FolderCard(this);
                // Copied because view refers to an entry of m_sections, which the next call
                // replaces while the connections live on.
                const std::string id = view.itemId;
                connect(card, &FolderCard::clicked, this,
                        [this, id](Qt::KeyboardModifiers modifiers) {
                            // The press lands on the card, so the grid takes the focus itself;
                            // otherwise the arrow keys would not reach keyPressEvent.
                            setFocus(Qt::MouseFocusReason);
                            selectCard(id, modifiers);
                        });
                connect(card, &FolderCard::doubleClicked, this,
                        [this, id] { emit openRequested(id); });
                connect(card, &FolderCard::contextMenuRequested, this,
                        [this, id](const QPoint& pos) { emit contextMenuRequested(id, pos); });
                card->show();
            }
            card->setCard(view);
            card->setSelected(m_selection.contains(view.itemId));
        }
    }
    for (auto it = m_headers.begin(); it != m_headers.end();) {
        if (!headed.contains(it->first)) {
            it->second.widget->hide();
            it->second.widget->deleteLater();
            it = m_headers.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!present.contains(it->first)) {
            // Deletion waits for the event loop, so a card whose own signal led to this call is
            // not destroyed inside its handler.
            it->second->deleteLater();
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    relayout();
}

void FolderCardGrid::setSelection(const std::set<std::string>& itemIds) {
    m_selection = itemIds;
    for (auto& [id, card] : m_cards) {
        card->setSelected(m_selection.contains(id));
    }
}

std::vector<std::string> FolderCardGrid::itemIdsInDisplayOrder() const {
    std::vector<std::string> ids;
    for (const Section& section : m_sections) {
        for (const CardView& card : section.cards) {
            ids.push_back(card.itemId);
        }
    }
    return ids;
}

FolderCard* FolderCardGrid::card(const std::string& itemId) const {
    const auto found = m_cards.find(itemId);
    return found == m_cards.end() ? nullptr : found->second;
}

QWidget* FolderCardGrid::groupHeader(const std::string& sectionId) const {
    const auto found = m_headers.find(sectionId);
    return found == m_headers.end() ? nullptr : found->second.widget;
}

QRect FolderCardGrid::cardGeometry(const std::string& itemId) const {
    const FolderCard* found = card(itemId);
    return found ? found->geometry() : QRect();
}

int FolderCardGrid::layoutHeight(int width, bool apply) {
    // For width 700, available is 668, columns is (668 + 16) / 216 = 3 and a card is (668 - 32) /
    // 3 = 212 wide. Width 400 gives one column, and the 280 cap leaves the rest of the row empty.
    // Below 232 the grid still lays out one card 200 wide.
    const int available = std::max(width - 2 * kMargin, kMinCardWidth);
    const int columns = std::max(1, (available + kSpacing) / (kMinCardWidth + kSpacing));
    const int cardWidth = std::min(kMaxCardWidth, (available - (columns - 1) * kSpacing) / columns);
    int y = kMargin;
    for (std::size_t index = 0; index < m_sections.size(); ++index) {
        if (QWidget* header = groupHeader(m_sections[index].id)) {
            const int height = header->hasHeightForWidth() ? header->heightForWidth(available)
                                                           : header->sizeHint().height();
            if (apply) {
                header->setGeometry(kMargin, y, available, height);
            }
            y += height + kSpacing / 2;
        }
        const auto& cards = m_sections[index].cards;
        for (std::size_t position = 0; position < cards.size(); ++position) {
            const int column = static_cast<int>(position) % columns;
            const int row = static_cast<int>(position) / columns;
            if (apply) {
                if (FolderCard* card = m_cards[cards[position].itemId]) {
                    card->setGeometry(kMargin + column * (cardWidth + kSpacing),
                                      y + row * (kCardHeight + kSpacing), cardWidth, kCardHeight);
                }
            }
        }
        // Rounds up: 7 cards in 3 columns take 3 rows, and an empty section takes none.
        const int rows = (static_cast<int>(cards.size()) + columns - 1) / columns;
        y += rows * (kCardHeight + kSpacing);
    }
    return y + kMargin;
}

int FolderCardGrid::heightForWidth(int width) const {
    // The cast relies on apply being false: then no widget moves and no member changes, so new
    // writes in layoutHeight must stay under apply.
    return const_cast<FolderCardGrid*>(this)->layoutHeight(width, false);
}

QSize FolderCardGrid::sizeHint() const {
    // 664 wide: three cards of 200, two gaps and two margins.
    return {kMinCardWidth * 3 + 4 * kSpacing, heightForWidth(kMinCardWidth * 3 + 4 * kSpacing)};
}

void FolderCardGrid::relayout() {
    const int height = layoutHeight(width(), true);
    // The minimum height keeps a scroll area from squeezing the grid below its rows. It can resize
    // the grid and come back through resizeEvent, but for the same sections the height depends
    // only on the width, so this settles.
    setMinimumHeight(height);
    updateGeometry();
}

void FolderCardGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void FolderCardGrid::selectCard(const std::string& itemId, Qt::KeyboardModifiers modifiers) {
    std::set<std::string> selection = m_selection;
    // With {a, b} selected, Ctrl on b leaves {a} and Ctrl on c gives {a, b, c}; a click on c
    // without Ctrl gives {c}.
    if (modifiers & Qt::ControlModifier) {
        if (!selection.erase(itemId)) {
            selection.insert(itemId);
        }
    } else {
        selection = {itemId};
    }
    setSelection(selection);
    emit selectionEdited(m_selection);
}

void FolderCardGrid::scrollToCard(const std::string& itemId) {
    FolderCard* shown = card(itemId);
    // Climbs instead of asking the direct parent, because a QScrollArea puts its viewport between
    // itself and its content. An unknown id ends the loop at once.
    for (QWidget* ancestor = parentWidget(); shown && ancestor;
         ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(ancestor)) {
            area->ensureWidgetVisible(shown, kSpacing, kSpacing);
            return;
        }
    }
}

void FolderCardGrid::keyPressEvent(QKeyEvent* event) {
    std::optional<MoveDirection> direction;
    switch (event->key()) {
    case Qt::Key_Up:
        direction = MoveDirection::up;
        break;
    case Qt::Key_Down:
        direction = MoveDirection::down;
        break;
    case Qt::Key_Left:
        direction = MoveDirection::left;
        break;
    case Qt::Key_Right:
        direction = MoveDirection::right;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const auto ids = itemIdsInDisplayOrder();
        // Opens one item only: the first id in string order, not in display order, and only if it
        // is still shown. Otherwise the event is ignored and passes to the parent.
        if (!m_selection.empty() &&
            std::find(ids.begin(), ids.end(), *m_selection.begin()) != ids.end()) {
            emit openRequested(*m_selection.begin());
            event->accept();
            return;
        }
        event->ignore();
        return;
    }
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // An empty result leaves the selection alone, yet the key is still accepted below, so the
    // arrows do not also scroll the surrounding area.
    if (const auto moved = movedSelection(itemIdsInDisplayOrder(), m_selection, *direction)) {
        setSelection({*moved});
        scrollToCard(*moved);
        emit selectionEdited(m_selection);
    }
    event->accept();
}

} // namespace tallyfern::ui
