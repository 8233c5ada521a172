/*
 * Fills a scrolling column with one row per tag and makes the whole column again after a toggle,
 * so the marks come from the store and not from what the buttons remember. The constructor sets up
 * the frame once and calls refresh(), which empties m_layout and fills it from TagEditorContent. A
 * click on a row reaches toggle(), which hands the edit to m_write and calls refresh() again. The
 * item is looked up by its id each time, and refresh() closes the popover once the item is gone.
 */
#include "Tallyfern/item/ItemTagEditorPopover.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/TagIconBadge.h"
#include "Tallyfern/item/logic/ItemTagEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

// TagMark::off leaves the switch for the last return, so the plain circle is also what a value
// without a case gets.
const char* markSymbol(TagMark mark) {
    switch (mark) {
    case TagMark::chosen:
        return "largecircle.fill.circle";
    case TagMark::checked:
        return "checkmark.circle.fill";
    case TagMark::off:
        break;
    }
    return "circle";
}

// The scale multiplies the parent's point size: 0.85 turns 10 points into 8.5. Plain text keeps a
// heading that contains markup characters from being drawn as rich text.
QLabel* secondaryText(const QString& text, QWidget* parent, double scale) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, secondaryTextColor(*parent));
    label->setPalette(colours);
    return label;
}

} // namespace

// The store is held by reference and must outlive the popover.
ItemTagEditorPopover::ItemTagEditorPopover(ScenarioStore& store, std::string itemId,
                                           std::function<void(const std::function<void()>&)> write,
                                           QWidget* parent)
    : QFrame(parent, Qt::Popup), m_store(store), m_itemId(std::move(itemId)),
      m_write(std::move(write)) {
    setObjectName(QStringLiteral("tagEditor"));
    // Closing deletes the popover, so whoever keeps a pointer to it needs a guarded one, as
    // ItemDetailView does.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(220);
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(300);
    m_content = new QWidget(scroll);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
    scroll->setWidget(m_content);
    outer->addWidget(scroll);
    refresh();
}

void ItemTagEditorPopover::refresh() {
    // The rows go at the next turn: the button that asked for this may be one of them.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater() leaves the old row a child of m_content until the event loop runs;
            // hidden now, it does not show among the new rows.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() gives up ownership of the layout item, and deleting that item does not delete
        // its widget. The closing stretch has no widget and is freed here alone.
        delete item;
    }
    const auto item = m_store.item(m_itemId);
    if (!item) {
        close();
        return;
    }
    const auto content = TagEditorContent::make(m_store.tags(), *item);
    if (content.emptyText) {
        // Small secondary text is for a store with no tags at all; when tags exist but the content
        // still has an empty text, it is shown at normal size.
        auto* empty =
            content.groups.empty() && m_store.tags().empty()
                ? secondaryText(QString::fromStdString(*content.emptyText), m_content, 0.85)
                : new QLabel(QString::fromStdString(*content.emptyText), m_content);
        empty->setObjectName(QStringLiteral("tagEditorEmpty"));
        empty->setTextFormat(Qt::PlainText);
        empty->setWordWrap(true);
        m_layout->addWidget(empty);
    }
    for (const auto& group : content.groups) {
        auto* heading = secondaryText(QString::fromStdString(group.heading), m_content, 0.85);
        heading->setObjectName(QStringLiteral("tagGroupHeading"));
        heading->setContentsMargins(0, 2, 0, 0);
        m_layout->addWidget(heading);
        for (const auto& row : group.rows) {
            auto* button = new QPushButton(m_content);
            button->setObjectName(QStringLiteral("tagEditorRow"));
            button->setFlat(true);
            button->setCheckable(true);
            // Qt flips the checked state on a click by itself. The rebuild in toggle() replaces
            // the button, so an edit that m_write refuses leaves no wrong state behind.
            button->setChecked(row.carried);
            // The button has no text of its own, as the name is drawn by a child, so assistive
            // tools need it given here.
            button->setAccessibleName(QString::fromStdString(row.tag.name));
            button->setStyleSheet(
                QStringLiteral("QPushButton { border: none; text-align: left; }"));
            auto* line = new QHBoxLayout(button);
            line->setContentsMargins(2, 2, 2, 2);
            line->setSpacing(6);
            auto* mark = new QLabel(button);
            mark->setObjectName(QStringLiteral("tagMark"));
            mark->setProperty("mark", markSymbol(row.mark));
            const QColor tint =
                row.carried ? systemQColor(SystemColor::blue) : secondaryTextColor(*m_content);
            mark->setPixmap(
                symbolPixmap(markSymbol(row.mark), QSize(14, 14), tint, devicePixelRatioF()));
            line->addWidget(mark);
            line->addWidget(makeTagBadgeWithLabel(row.tag, button), 1);
            // The mark and badge lie over the button; letting the mouse through them makes the
            // whole row clickable.
            for (auto* child : button->findChildren<QWidget*>())
                child->setAttribute(Qt::WA_TransparentForMouseEvents);
            // A push button sizes itself by its own text and icon, not by a layout placed inside
            // it, so without this the row could be too low for its badge.
            button->setMinimumHeight(line->sizeHint().height());
            const std::string tagId = row.tag.tagId;
            connect(button, &QPushButton::clicked, this, [this, tagId] { toggle(tagId); });
            m_layout->addWidget(button);
        }
    }
    m_layout->addStretch(1);
    adjustSize();
}

// The edit captures tagId by reference, so m_write has to run it before returning and must not
// store it.
void ItemTagEditorPopover::toggle(const std::string& tagId) {
    if (!m_store.item(m_itemId))
        return;
    m_write([&] { m_store.toggleTag(tagId, {m_itemId}); });
    refresh();
}

} // namespace tallyfern::ui
