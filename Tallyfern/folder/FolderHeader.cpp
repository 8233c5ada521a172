/*
 * Shows a folder's identity beside its action buttons, and a popup of view choices on demand.
 * State flows one way: setState stores it, redraws the bar and hands it to the popup if one is
 * open. Choices flow back as signals, which the popup emits and the bar repeats, so the stored
 * state changes only through setState. Name and notes stay whole in that state and are cut to the
 * label's width for display, again after each resize. The popup creates its rows once, in its
 * constructor; later updates change their marks and the sorting choice.
 */
#include "Tallyfern/folder/FolderHeader.h"

#include "Tallyfern/components/BadgePalette.h"
#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/ToolbarChrome.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace tallyfern::ui {
namespace {

// The parent must not be null, since the icon takes its colour from the parent's palette at
// creation. The help text serves both as tooltip and as accessible name.
QToolButton* toolButton(std::string_view symbol, const QString& help, const QString& name,
                        QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(symbolIcon(symbol, parent->palette().color(QPalette::Text)));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(help);
    button->setAccessibleName(help);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setMinimumSize(28, 26);
    return button;
}

// A label that takes the room its row leaves and shows its text elided to fit, so that the
// header's buttons keep their size in a narrow page.
void makeElidable(QLabel& label) {
    // Ignored keeps the text's own width out of the layout, so a new text cannot widen the label
    // and set off another round of eliding. The minimum then stops the label from shrinking to
    // nothing: one wide letter and the ellipsis still fit.
    label.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label.setMinimumWidth(label.fontMetrics().horizontalAdvance(QStringLiteral("W…")));
}

void showElided(QLabel& label, const QString& text) {
    const QString shown = label.fontMetrics().elidedText(text, Qt::ElideRight, label.width());
    label.setText(shown);
    // The full text is offered as a tooltip only when something was cut off; otherwise an earlier
    // tooltip is cleared.
    label.setToolTip(shown == text ? QString() : plainToolTip(text));
}

QLabel* sectionHeading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setForegroundRole(QPalette::PlaceholderText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    return label;
}

// One segmented choice among `options`, its segments named "name.Caption".
template <class Value>
QWidget* segmented(const std::vector<std::pair<QString, Value>>& options, Value current,
                   const QString& name, QWidget* parent, std::function<void(Value)> chosen) {
    auto* control = new SegmentedControl(parent);
    control->setObjectName(name);
    // This list runs parallel to the segments, so that the index of an activated segment leads
    // back to its value.
    std::vector<Value> values;
    for (const auto& [label, value] : options) {
        control->addSegment(label)->setObjectName(name + QStringLiteral(".") + label);
        values.push_back(value);
        // The segment just added is the last one: with Quarterly current, the second pass finds a
        // count of 2 and selects index 1. If no option equals current, nothing is selected here.
        if (value == current)
            control->setCurrentIndex(control->count() - 1);
    }
    // The lambda holds copies of chosen and values because it outlives this call.
    QObject::connect(control, &SegmentedControl::activated, control,
                     [chosen, values](int index) { chosen(values[static_cast<std::size_t>(index)]); });
    return control;
}

} // namespace

FolderHeader::FolderHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("folderHeader"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    auto* titleBox = new QVBoxLayout;
    titleBox->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    m_icon = new QLabel(this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("folderTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_icon->setFont(titleFont);
    // The title font has to be set before this call, because the minimum width is measured with
    // the font the label has at that moment.
    makeElidable(*m_title);
    titleRow->addWidget(m_icon);
    titleRow->addWidget(m_title, 1);
    titleBox->addLayout(titleRow);
    m_notes = new QLabel(this);
    m_notes->setObjectName(QStringLiteral("folderNotes"));
    m_notes->setTextFormat(Qt::PlainText);
    m_notes->setForegroundRole(QPalette::PlaceholderText);
    makeElidable(*m_notes);
    // The filters are installed only once both labels exist, because eventFilter compares against
    // both pointers and showTexts writes to both labels.
    m_title->installEventFilter(this);
    m_notes->installEventFilter(this);
    titleBox->addWidget(m_notes);
    layout->addLayout(titleBox, 1);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(12);
    m_add = toolButton("plus", QStringLiteral("Add Item"), QStringLiteral("addItemButton"), this);
    m_settings = toolButton("gear", QStringLiteral("Folder Settings"),
                            QStringLiteral("folderSettingsButton"), this);
    m_optionsButton = toolButton("slider.horizontal.3", QStringLiteral("View Options"),
                                 QStringLiteral("viewOptionsButton"), this);
    m_inspector =
        toolButton("sidebar.trailing", QString(), QStringLiteral("inspectorButton"), this);
    // The button was made with an empty help text, so it needs its accessible name set separately.
    m_inspector->setAccessibleName(QStringLiteral("Inspector"));
    m_inspector->setToolTip(QString());
    // "Add Item" is a round button of its own; settings and view options share one shape.
    styleToolbarButton(*m_add);
    controls->addWidget(m_add, 0, Qt::AlignVCenter);
    auto* group = new ToolbarButtonGroup(this);
    group->addButton(m_settings);
    group->addButton(m_optionsButton);
    controls->addWidget(group, 0, Qt::AlignVCenter);
    controls->addWidget(m_inspector, 0, Qt::AlignVCenter);
    layout->addLayout(controls);

    connect(m_add, &QToolButton::clicked, this, &FolderHeader::addItemRequested);
    connect(m_settings, &QToolButton::clicked, this, &FolderHeader::folderSettingsRequested);
    connect(m_inspector, &QToolButton::clicked, this, &FolderHeader::inspectorToggled);
    connect(m_optionsButton, &QToolButton::clicked, this, &FolderHeader::showViewOptions);
}

void FolderHeader::setState(FolderHeaderState state) {
    m_state = std::move(state);
    if (m_options) {
        m_options->setState(m_state);
    }
    // The symbol is drawn as tall as a line of the title, and at the screen's pixel ratio so that
    // it stays sharp on scaled displays.
    const int iconSize = m_title->fontMetrics().height();
    m_icon->setPixmap(symbolPixmap(sf(m_state.folder.symbol), QSize(iconSize, iconSize),
                                   badgeColor(m_state.folder.color, palette()),
                                   devicePixelRatioF()));
    const bool hasNotes = m_state.folder.notes && !m_state.folder.notes->empty();
    m_notes->setVisible(hasNotes);
    showTexts();
    // Without editing, adding and settings disappear, but View Options stays, since period and
    // layout can still be chosen.
    m_add->setVisible(m_state.editable);
    m_settings->setVisible(m_state.editable);
    m_inspector->setVisible(m_state.hasInspectorToggle);
}

void FolderHeader::showTexts() {
    // Both texts are read from the stored state and not from the labels, which may hold a
    // shortened text; eliding that again could not bring back the lost end when the label grows.
    showElided(*m_title, QString::fromStdString(m_state.folder.name));
    const bool hasNotes = m_state.folder.notes && !m_state.folder.notes->empty();
    showElided(*m_notes, hasNotes ? QString::fromStdString(*m_state.folder.notes) : QString());
}

bool FolderHeader::eventFilter(QObject* watched, QEvent* event) {
    // The label already has its new width when this event arrives, so the texts can be fitted at
    // once. The event is then passed on and the label still handles it.
    if ((watched == m_title || watched == m_notes) && event->type() == QEvent::Resize) {
        showTexts();
    }
    return QWidget::eventFilter(watched, event);
}

// Builds a popup from the current state at each opening, because the group-by rows are created
// only in the popup's constructor.
void FolderHeader::showViewOptions() {
    if (m_options) {
        m_options->close();
    }
    m_options = new FolderViewOptions(m_state, this);
    m_options->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_options, &QObject::destroyed, this, [this] { m_options = nullptr; });
    // The popup's signals are repeated as the header's own, so a listener connects once to the
    // header and need not know about each new popup.
    connect(m_options, &FolderViewOptions::periodChosen, this, &FolderHeader::periodChosen);
    connect(m_options, &FolderViewOptions::displayModeChosen, this,
            &FolderHeader::displayModeChosen);
    connect(m_options, &FolderViewOptions::groupByKindToggled, this,
            &FolderHeader::groupByKindToggled);
    connect(m_options, &FolderViewOptions::groupSortOrderChosen, this,
            &FolderHeader::groupSortOrderChosen);
    // The size has to be settled before the move, which calculates with the popup's width.
    m_options->adjustSize();
    const QPoint below = m_optionsButton->mapToGlobal(QPoint(0, m_optionsButton->height()));
    // Lines up the right edges of popup and button. With the button at x 500 and 28 wide, a popup
    // 200 wide starts at 328, and both end at 528.
    m_options->move(below.x() - m_options->width() + m_optionsButton->width(), below.y() + 4);
    m_options->show();
}

// Creates the controls the state allows and leaves the changing parts, such as the texts of the
// group-by buttons, to the setState call at the end.
FolderViewOptions::FolderViewOptions(const FolderHeaderState& state, QWidget* parent)
    : QFrame(parent, Qt::Popup) {
    setObjectName(QStringLiteral("viewOptions"));
    setFrameShape(QFrame::StyledPanel);
    setMinimumWidth(200);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->setContentsMargins(14, 12, 14, 12);

    using Column = MonthQuarterYear::Column;
    layout->addWidget(sectionHeading(QStringLiteral("Show Recurring Values As"), this));
    layout->addWidget(segmented<Column>({{QStringLiteral("Monthly"), Column::monthly},
                                         {QStringLiteral("Quarterly"), Column::quarterly},
                                         {QStringLiteral("Yearly"), Column::yearly}},
                                        state.period, QStringLiteral("period"), this,
                                        [this](Column period) { emit periodChosen(period); }));

    layout->addWidget(sectionHeading(QStringLiteral("Layout"), this));
    layout->addWidget(segmented<FolderDisplayMode>(
        {{QStringLiteral("Default"), FolderDisplayMode::automatic},
         {QStringLiteral("Card"), FolderDisplayMode::card},
         {QStringLiteral("Table"), FolderDisplayMode::table}},
        state.displayMode, QStringLiteral("layout"), this,
        [this](FolderDisplayMode mode) { emit displayModeChosen(mode); }));

    // If this block is skipped, m_groupBy stays empty and m_largest and m_sortingHeading stay
    // null, which setState relies on to tell that there is nothing to update.
    if (state.editable && !state.groupByRows.empty()) {
        layout->addWidget(sectionHeading(QStringLiteral("Group By"), this));
        for (const GroupByRow& row : state.groupByRows) {
            auto* button = new QPushButton(this);
            button->setFlat(true);
            button->setObjectName(QStringLiteral("groupBy.") + QString::fromStdString(row.name));
            button->setStyleSheet(QStringLiteral("text-align: left;"));
            // The lambda needs its own copy of the kind, since row refers to the caller's state,
            // which may be gone when the button is clicked.
            const TagKind kind = row.kind;
            connect(button, &QPushButton::clicked, this,
                    [this, kind] { emit groupByKindToggled(kind); });
            layout->addWidget(button);
            // The buttons are kept in the order of the rows, because setState matches them by
            // index.
            m_groupBy.push_back(button);
        }
        m_sortingHeading = sectionHeading(QStringLiteral("Sorting"), this);
        layout->addWidget(m_sortingHeading);
        m_largest = new QCheckBox(QStringLiteral("Largest Groups First"), this);
        m_largest->setObjectName(QStringLiteral("largestGroupsFirst"));
        // clicked reports only the user's action. toggled would also fire for the setChecked call
        // in setState and send a refresh back out as a choice.
        connect(m_largest, &QCheckBox::clicked, this, [this](bool on) {
            if (m_sortOption) {
                // Ticking the box asks for the order the state offered; clearing it goes back to
                // ordering by tag.
                emit groupSortOrderChosen(on ? *m_sortOption : GroupSortOrder::tag);
            }
        });
        layout->addWidget(m_largest);
    }
    setState(state);
}

// The popup stays open while the page applies a choice, so it shows the outcome in place: the
// group-by marks, and the sorting choice once the folder is grouped.
void FolderViewOptions::setState(const FolderHeaderState& state) {
    // Stops at the shorter of the two lists: buttons are neither added nor removed here, so a
    // state with more rows leaves the extra ones unshown.
    for (std::size_t index = 0; index < m_groupBy.size() && index < state.groupByRows.size();
         ++index) {
        const GroupByRow& row = state.groupByRows[index];
        const QString mark = row.status == GroupByRow::Status::whole     ? QStringLiteral("●")
                             : row.status == GroupByRow::Status::partial ? QStringLiteral("◐")
                                                                         : QStringLiteral("○");
        m_groupBy[index]->setText(mark + QStringLiteral("  ") + QString::fromStdString(row.name));
        m_groupBy[index]->setAccessibleDescription(
            QString::fromUtf8(row.symbol().data(), static_cast<int>(row.symbol().size())));
    }
    if (!m_largest) {
        return;
    }
    // Sorting groups makes sense only if an order is offered and the folder is grouped at present;
    // otherwise heading and box are both hidden.
    const bool sortable = state.groupSortOption && state.grouped;
    m_sortOption = state.groupSortOption ? std::optional(state.groupSortOption->order)
                                         : std::nullopt;
    m_sortingHeading->setVisible(sortable);
    m_largest->setVisible(sortable);
    // The test of sortable must come first: it is true only when m_sortOption holds a value, so an
    // empty option is never dereferenced.
    m_largest->setChecked(sortable && state.folder.groupSortOrder == *m_sortOption);
    // Showing or hiding the sorting row changes the height needed, so the open popup is fitted
    // again.
    adjustSize();
}

} // namespace tallyfern::ui
