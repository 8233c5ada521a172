/*
 * Shows the parsed tax lots as one tree row per symbol under five fixed sections, where names can
 * be typed, rows chosen and errors acknowledged. User changes travel from the tree and the boxes
 * into the model. refresh() goes the other way: it reads the model, moves rows whose section
 * changed and rewrites the headings, so it has to be called after the model changes. Rows are
 * created only in the constructor, so the model must already hold its groups, and it must outlive
 * the list.
 */
#include "Tallyfern/imports/TaxLotConfirmationList.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/components/SheetFieldDelegate.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/imports/ImportLinesButton.h"
#include "Tallyfern/imports/ImportListParts.h"
#include "Tallyfern/imports/logic/ImportTexts.h"
#include "Tallyfern/imports/logic/TaxLotImportModel.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {
namespace {

// The symbol is stored under this role in the row's first column and is the key that leads from a
// tree item back to its group in the model.
constexpr int kSymbolRole = Qt::UserRole;

// The name field of a symbol whose name was not found: a frameless line edit with the prompt
// "Name" that hands every keystroke to the item, so the model holds the name as it is typed.
class NameFieldDelegate final : public SheetFieldDelegate {
public:
    using SheetFieldDelegate::SheetFieldDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* field = new QLineEdit(parent);
        field->setObjectName(QStringLiteral("taxLotNameField"));
        // Every field shows the same prompt, so the symbol serves as the accessible name that lets
        // a screen reader tell them apart.
        field->setAccessibleName(index.siblingAtColumn(0).data(kSymbolRole).toString());
        field->setPlaceholderText(QObject::tr("Name"));
        field->setMaxLength(200);
        // textEdited fires for typing but not for setText(), so filling the field from the item
        // does not commit it again. The cast is needed because createEditor() is const and the
        // commitData signal is not.
        connect(field, &QLineEdit::textEdited, this,
                [this, field] { emit const_cast<NameFieldDelegate*>(this)->commitData(field); });
        return field;
    }
    // At most 220 wide, with a gap before the lots' summary.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        QRect area = option.rect;
        // A cell 300 wide gives a field of 220, and one 150 wide gives 138.
        area.setWidth(std::min(area.width() - 12, 220));
        editor->setGeometry(area);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* field = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // Each committed keystroke changes the item, and the view then calls this again. Setting
        // the same text anew would send the cursor to the end while the user types in the middle.
        if (field->text() != text) {
            field->setText(text);
        }
    }
    // Writing to the item raises the tree's itemChanged signal, and the list's handler passes the
    // name on to the model from there.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }
};

// Indexed by Section, so the order must match that enum as well as the icons in the constructor
// and the counts in refresh().
constexpr const char* kSectionTitles[] = {"Looks Good", "Missing Name", "No Shares", "Errors",
                                          "Skipped"};

QString sectionTitle(int section, std::size_t count) {
    return QStringLiteral("%1 (%2)").arg(QObject::tr(kSectionTitles[section])).arg(count);
}

} // namespace

TaxLotConfirmationList::TaxLotConfirmationList(csv::TaxLotImportModel& model, Currency currency,
                                               QWidget* parent)
    : QWidget(parent), m_model(model), m_currency(currency) {
    setObjectName(QStringLiteral("taxLotConfirmationList"));
    const ImportSummaryBar summary = makeSummaryBar(m_model.skippedLines(), this);
    summary.summary->setText(qs(csv::taxLotSummaryText(m_model.groups())));

    auto* watchBar = new QWidget(this);
    auto* watchLayout = new QHBoxLayout(watchBar);
    watchLayout->setContentsMargins(20, 0, 20, 8);
    m_watch = new QCheckBox(tr("Watch for dividend changes"), watchBar);
    m_watch->setObjectName(QStringLiteral("taxLotWatchDividends"));
    m_watch->setIcon(symbolIcon("bell", palette().color(QPalette::WindowText)));
    watchLayout->addWidget(m_watch);
    watchLayout->addStretch(1);
    connect(m_watch, &QCheckBox::toggled, this, [this](bool on) { m_model.setWatchDividends(on); });

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("taxLotImportRows"));
    setUpSectionedRows(*m_tree, 5, nameColumn);
    // No click or key opens an editor. The name fields appear only through openPersistentEditor(),
    // which keeps the other cells from being edited.
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setItemDelegateForColumn(nameColumn, new NameFieldDelegate(m_tree));
    QHeaderView* header = m_tree->header();
    // The rows' boxes sit in the first column after the sections' arrows and the indentation.
    m_tree->setIndentation(12);
    header->resizeSection(markColumn, 60);
    header->resizeSection(symbolColumn, 80);
    header->setSectionResizeMode(summaryColumn, QHeaderView::ResizeToContents);
    header->resizeSection(infoColumn, 30);

    // One look per section, in Section order. The last has no symbol, so the skipped section gets
    // no icon.
    const struct {
        const char* symbol;
        QColor color;
    } looks[] = {
        {"checkmark.circle.fill", statusMarkColor(ColorSetting::green, *this)},
        {"exclamationmark.triangle.fill", statusMarkColor(ColorSetting::orange, *this)},
        {"minus.circle.fill", secondaryTextColor(*this)},
        {"xmark.octagon.fill", statusMarkColor(ColorSetting::red, *this)},
        {nullptr, QColor()},
    };
    QFont bold = font();
    bold.setBold(true);
    // All five headings are made even when empty, because a row may move into any of them later;
    // refresh() hides the empty ones.
    for (int section = 0; section < 5; ++section) {
        auto* item = new QTreeWidgetItem(m_tree);
        // Spanning works only for an item that is already in a tree, which passing m_tree to its
        // constructor ensures.
        item->setFirstColumnSpanned(true);
        item->setFlags(Qt::ItemIsEnabled);
        if (looks[section].symbol) {
            item->setIcon(markColumn, symbolIcon(looks[section].symbol, looks[section].color));
        }
        item->setFont(markColumn, bold);
        m_sections[section] = item;
    }
    for (const csv::ParsedSymbolGroup& group : m_model.groups()) {
        addGroup(group);
    }
    m_sections[errors]->setExpanded(true);
    m_sections[deselected]->setExpanded(true);
    // The skipped section cannot be closed.
    m_sections[deselected]->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    // Hiding the arrow does not stop the keyboard or a double click from closing the section, so
    // it is opened again at once.
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (item == m_sections[deselected]) {
            item->setExpanded(true);
        }
    });

    m_acknowledge = makeAcknowledgementBar(this);
    m_acknowledge->setObjectName(QStringLiteral("taxLotErrorsAcknowledged"));
    m_acknowledgeBar = m_acknowledge->parentWidget();
    connect(m_acknowledge, &QCheckBox::toggled, this,
            [this](bool on) { m_model.setErrorsAcknowledged(on); });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        // Only rows that addGroup() gave an info icon respond, so a click on the blank cell of a
        // row without issues does nothing.
        if (column == infoColumn && !item->icon(infoColumn).isNull()) {
            showIssues(item->data(markColumn, kSymbolRole).toString().toStdString());
        }
    });
    // Connected after the rows are filled, so building them does not reach the model as if the
    // user had edited them.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        const std::string symbol = item->data(markColumn, kSymbolRole).toString().toStdString();
        // Headings carry no symbol. refresh() changes their text with signals on, and those
        // changes end here.
        if (!m_items.contains(symbol)) {
            return;
        }
        if (column == nameColumn) {
            m_model.setEditedName(symbol, item->text(nameColumn).toStdString());
            return;
        }
        // Changes of icon, color or text arrive here too; only a change that is reported as a new
        // check state goes further.
        const auto checked = rowCheckChange(*item, column, markColumn);
        if (!checked) {
            return;
        }
        for (const csv::ParsedSymbolGroup& group : m_model.groups()) {
            // toggleGroup() flips the choice instead of setting it, so it is called only when the
            // box and the model differ. With the two already equal, a call would undo the user's
            // choice. The handler then returns, so the loop does not go on over groups that have
            // just changed.
            if (group.symbol == symbol && group.isSelected != *checked) {
                m_model.toggleGroup(symbol);
                return;
            }
        }
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(summary.bar);
    layout->addWidget(watchBar);
    layout->addWidget(horizontalDivider(this));
    layout->addWidget(m_tree, 1);
    // Kept as a member so that refresh() can show and hide it together with the bar below it.
    m_acknowledgeDivider = horizontalDivider(this);
    layout->addWidget(m_acknowledgeDivider);
    layout->addWidget(m_acknowledgeBar);
    refresh();
}

// Fills the item while it is still outside the tree, then adds it to its section. The name field
// comes last, because an editor can be opened only on an item the tree already holds.
void TaxLotConfirmationList::addGroup(const csv::ParsedSymbolGroup& group) {
    auto* item = new QTreeWidgetItem;
    item->setData(markColumn, kSymbolRole, qs(group.symbol));
    QFont symbolFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    symbolFont.setPointSizeF(font().pointSizeF());
    symbolFont.setBold(true);
    item->setText(symbolColumn, qs(group.symbol));
    item->setToolTip(symbolColumn, plainToolTip(group.symbol));
    item->setFont(symbolColumn, symbolFont);
    const bool named = group.resolvedName.has_value();
    if (named) {
        item->setText(nameColumn, qs(group.displayName()));
        item->setToolTip(nameColumn, plainToolTip(group.displayName()));
    } else {
        // Without a resolved name the cell holds what the user has typed so far, or nothing, and
        // the muted color sets it apart from a name that was found.
        item->setText(nameColumn, qs(group.editedName.value_or(std::string())));
        item->setForeground(nameColumn, secondaryTextColor(*this));
    }
    const QString summary = qs(csv::groupSummaryText(group, m_currency, interfaceFormatter()));
    item->setText(summaryColumn, summary);
    item->setToolTip(summaryColumn, plainToolTip(summary));
    item->setTextAlignment(summaryColumn, Qt::AlignRight | Qt::AlignVCenter);
    item->setForeground(summaryColumn, secondaryTextColor(*this));
    QFont caption = font();
    caption.setPointSizeF(caption.pointSizeF() * 0.9);
    item->setFont(summaryColumn, caption);
    const bool errorGroup = group.hasErrors();
    setRowMark(*item, *this, markColumn, errorGroup, group.isSelected, !named);
    // The same condition as in showIssues(), so each icon leads to a popup with something to show.
    // Keep the two alike.
    if (errorGroup || !named) {
        item->setIcon(infoColumn, symbolIcon("info.circle", secondaryTextColor(*this)));
        item->setToolTip(infoColumn, plainToolTip(tr("Issues for %1").arg(qs(group.symbol))));
    }
    // The first item wins for a repeated symbol, so the model's groups must have distinct symbols.
    m_items.emplace(group.symbol, item);
    m_sections[sectionOf(group)]->addChild(item);
    openNameField(item, group);
}

// Only a group without errors and without a resolved name gets a field, even when it has no shares
// or is not selected. The check for an open editor makes repeated calls harmless.
void TaxLotConfirmationList::openNameField(QTreeWidgetItem* item,
                                           const csv::ParsedSymbolGroup& group) {
    if (!group.resolvedName && !group.hasErrors() &&
        !m_tree->isPersistentEditorOpen(item, nameColumn)) {
        m_tree->openPersistentEditor(item, nameColumn);
    }
}

// The order of the tests decides where a group with several traits goes: errors come before zero
// shares, and zero shares before the user's choice. A deselected group with no shares stays under
// "No Shares", and a missing name counts only when the rest is in order. The model's own group
// lists must divide the groups the same way, or the counts in the headings would not match the
// rows.
TaxLotConfirmationList::Section
TaxLotConfirmationList::sectionOf(const csv::ParsedSymbolGroup& group) {
    if (group.hasErrors()) {
        return errors;
    }
    if (group.totalShares().isZero()) {
        return noShares;
    }
    if (!group.isSelected) {
        return deselected;
    }
    return group.resolvedName ? clean : missingName;
}

// Gives null for a symbol that has no row.
QTreeWidgetItem* TaxLotConfirmationList::groupItem(const std::string& symbol) const {
    const auto found = m_items.find(symbol);
    return found == m_items.end() ? nullptr : found->second;
}

// Opens a popup under the row's info icon and returns it. The result is null when the symbol is
// unknown or its group has neither errors nor a missing name.
QFrame* TaxLotConfirmationList::showIssues(const std::string& symbol) {
    QTreeWidgetItem* item = groupItem(symbol);
    for (const csv::ParsedSymbolGroup& group : m_model.groups()) {
        if (group.symbol != symbol || !item || (!group.hasErrors() && group.resolvedName)) {
            continue;
        }
        ImportLinesButton::Lines lines;
        for (auto& issue : group.allIssues()) {
            lines.push_back(std::move(issue));
        }
        // The rectangle covers the whole row, so its left edge is moved to the info column to
        // place the popup under the icon.
        QRect cell = m_tree->visualItemRect(item);
        cell.setLeft(m_tree->header()->sectionViewportPosition(infoColumn));
        // The note explains a missing name, which may be the only issue, in which case the lines
        // above it can be empty.
        const QString note = group.resolvedName
                                 ? QString()
                                 : tr("Symbol not found \u2014 name could not be resolved.");
        return ImportLinesButton::showPopup(m_tree->viewport(),
                                            m_tree->viewport()->mapToGlobal(cell.bottomLeft()),
                                            tr("Issues for %1").arg(qs(symbol)), lines, note);
    }
    return nullptr;
}

// Moves each row whose section changed to its place in the new section (by group order), keeping
// the other rows as they are; a moved row gets its name field back.
void TaxLotConfirmationList::placeGroups() {
    // Counts the rows placed so far in each section, which gives the next row its position. With
    // A, B and C in one section and B deselected, A stays at 0, B moves to position 0 of
    // "Skipped", and C is by then at 1, where it belongs.
    std::size_t counts[5] = {};
    for (const csv::ParsedSymbolGroup& group : m_model.groups()) {
        // at() throws for a symbol without a row, so the model may not gain groups after the
        // constructor has run.
        QTreeWidgetItem* item = m_items.at(group.symbol);
        const Section section = sectionOf(group);
        QTreeWidgetItem* target = m_sections[section];
        const int position = static_cast<int>(counts[section]++);
        if (item->parent() != target || target->indexOfChild(item) != position) {
            item->parent()->removeChild(item);
            target->insertChild(position, item);
            openNameField(item, group);
        }
        // Done for rows that stayed in place too, since a choice can change without changing the
        // section, as in a group with errors.
        showRowChoice(*item, markColumn, group.isSelected);
    }
}

void TaxLotConfirmationList::refresh() {
    {
        // Setting a check box here would otherwise raise itemChanged and be taken for a click by
        // the user. Only the tree's own signals are held back; its inner model still tells the
        // view to redraw.
        const QSignalBlocker block(m_tree);
        placeGroups();
    }
    // Listed in Section order, since the loop below and counts[errors] index it by section.
    const std::size_t counts[5] = {m_model.cleanGroups().size(), m_model.missingNameGroups().size(),
                                   m_model.noSharesGroups().size(), m_model.errorGroups().size(),
                                   m_model.deselectedGroups().size()};
    for (int section = 0; section < 5; ++section) {
        QTreeWidgetItem* item = m_sections[section];
        item->setText(markColumn, sectionTitle(section, counts[section]));
        item->setHidden(counts[section] == 0);
    }
    // This counts symbols and not file lines: a symbol with three faulty lines adds one.
    const std::size_t errorCount = counts[errors];
    m_acknowledgeBar->setVisible(errorCount > 0);
    m_acknowledgeDivider->setVisible(errorCount > 0);
    m_acknowledge->setText(qs(csv::skipRowsWithErrorsText(errorCount, "symbol")));
    showChecked(*m_acknowledge, m_model.errorsAcknowledged());
    showChecked(*m_watch, m_model.watchDividends());
}

} // namespace tallyfern::ui
