/*
 * Turns the parsed classification rows into a tree that is built once, in the constructor, so the
 * model must have read its file before the list is made. Each row is a small widget laid over an
 * otherwise blank tree item, and its error and warnings are lines inside that widget. The one
 * control is the acknowledgement box: its toggled signal writes to the model, and refresh()
 * carries the model's state back to the box. The model is held by reference and must outlive the
 * list.
 */
#include "Tallyfern/imports/TaxClassificationConfirmationList.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/imports/ImportListParts.h"
#include "Tallyfern/imports/logic/TaxClassificationImportModel.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {

// Symbols and messages come from the user's file. With Qt's automatic format detection a value
// such as "<b>VTI</b>" would be drawn as bold text; plain text shows it as it was written.
QLabel* textLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Scales the widget's own font, so captions follow the interface size: 13 points give 11.05.
QFont captionFont(const QWidget& widget) {
    QFont font = widget.font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

// The system's fixed font brings its own size, so the widget's size is put on it to keep symbols
// level with the text beside them.
QFont symbolFont(const QWidget& widget) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(widget.font().pointSizeF());
    font.setBold(true);
    return font;
}

// QColor::name() gives "#rrggbb", so pure red becomes "color: #ff0000;" and any transparency is
// dropped.
QString colored(const QColor& color) {
    return QStringLiteral("color: %1;").arg(color.name());
}

// Translates the title when called and adds the number of entries, as in "Will Apply (3)".
QString sectionTitle(const char* title, std::size_t count) {
    return QStringLiteral("%1 (%2)").arg(QObject::tr(title)).arg(count);
}

} // namespace

TaxClassificationConfirmationList::TaxClassificationConfirmationList(
    csv::TaxClassificationImportModel& model, QWidget* parent)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("taxClassificationConfirmationList"));
    const ImportSummaryBar summary = makeSummaryBar(m_model.skippedLines(), this);
    summary.summary->setText(qs(csv::rowsParsedText(m_model.rows().size())));

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("taxClassificationRows"));
    m_tree->setColumnCount(1);
    m_tree->setHeaderHidden(true);
    // The rows are for reading only, so a click does not highlight them and the Tab key passes
    // over the tree.
    m_tree->setSelectionMode(QAbstractItemView::NoSelection);
    m_tree->setFocusPolicy(Qt::NoFocus);
    m_tree->header()->setStretchLastSection(true);

    // A section is created only when its list has entries. Otherwise its pointer stays null, so
    // users of willApply(), errors() and notFound() must be ready for null.
    const auto matched = m_model.matchedRows();
    const auto errors = m_model.errorRows();
    const auto& unmatched = m_model.unmatchedSymbols();
    if (!matched.empty()) {
        m_willApply =
            addSection("checkmark.circle.fill", statusMarkColor(ColorSetting::green, *this),
                       sectionTitle("Will Apply", matched.size()));
        for (const auto& row : matched) {
            addRow(row, m_willApply, true);
        }
        m_willApply->setExpanded(true);
    }
    if (!errors.empty()) {
        m_errors = addSection("xmark.octagon.fill", statusMarkColor(ColorSetting::red, *this),
                              sectionTitle("Errors", errors.size()));
        // Error rows go without the item count, which is shown only beside rows under "Will
        // Apply".
        for (const auto& row : errors) {
            addRow(row, m_errors, false);
        }
        m_errors->setExpanded(true);
    }
    if (!unmatched.empty()) {
        m_notFound = addSection("exclamationmark.triangle.fill",
                                statusMarkColor(ColorSetting::orange, *this),
                                sectionTitle("Not Found", unmatched.size()));
        for (const std::string& symbol : unmatched) {
            // These rows show just a symbol and a fixed note. They are not entered in m_rows, so
            // rowWidget() does not find them.
            auto* item = new QTreeWidgetItem(m_notFound);
            item->setFlags(Qt::ItemIsEnabled);
            auto* line = new QWidget(m_tree);
            auto* layout = new QHBoxLayout(line);
            layout->setContentsMargins(0, 2, 8, 2);
            auto* name = textLabel(qs(symbol), line);
            name->setFont(symbolFont(*this));
            auto* none = textLabel(tr("No matching items"), line);
            none->setFont(captionFont(*this));
            none->setStyleSheet(secondaryTextStyle());
            layout->addWidget(name);
            layout->addStretch(1);
            layout->addWidget(none);
            // The tree takes ownership of the widget here and keeps it over the item's cell as the
            // tree scrolls.
            m_tree->setItemWidget(item, 0, line);
        }
        m_notFound->setExpanded(false);
    }

    m_acknowledge = makeAcknowledgementBar(this);
    m_acknowledge->setObjectName(QStringLiteral("taxClassificationWarningsAcknowledged"));
    const std::size_t withWarnings = m_model.matchedRowsWithWarnings();
    m_acknowledge->setText(qs(csv::applyWithWarningsText(withWarnings)));
    // makeAcknowledgementBar() hands back the check box; the bar to be laid out is the box's
    // parent.
    QWidget* acknowledgeBar = m_acknowledge->parentWidget();
    connect(m_acknowledge, &QCheckBox::toggled, this,
            [this](bool on) { m_model.setWarningsAcknowledged(on); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(summary.bar);
    layout->addWidget(horizontalDivider(this));
    layout->addWidget(m_tree, 1);
    if (withWarnings > 0) {
        layout->addWidget(horizontalDivider(this));
        layout->addWidget(acknowledgeBar);
    } else {
        // The bar is hidden and not deleted because refresh() still uses its box. Left visible
        // outside the layout, it would be drawn over the list.
        acknowledgeBar->hide();
    }
    refresh();
}

// Appends a heading after the ones already in the tree, so the order of the calls is the order on
// screen. The heading is enabled but neither selectable nor checkable; it can still be opened and
// closed.
QTreeWidgetItem* TaxClassificationConfirmationList::addSection(const std::string& symbol,
                                                               const QColor& color,
                                                               const QString& title) {
    auto* section = new QTreeWidgetItem(m_tree);
    section->setFlags(Qt::ItemIsEnabled);
    section->setIcon(0, symbolIcon(symbol, color));
    section->setText(0, title);
    QFont bold = font();
    bold.setBold(true);
    section->setFont(0, bold);
    return section;
}

// Puts the symbol and its figures on one line and stacks the error and the warnings below it in
// the same widget, so one tree item holds the whole entry.
void TaxClassificationConfirmationList::addRow(const csv::ParsedTaxClassification& row,
                                               QTreeWidgetItem* section, bool withItemCount) {
    auto* item = new QTreeWidgetItem(section);
    item->setFlags(Qt::ItemIsEnabled);
    auto* widget = new QWidget(m_tree);
    widget->setObjectName(QStringLiteral("taxClassificationRow"));
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 2, 8, 2);
    column->setSpacing(4);

    auto* main = new QHBoxLayout;
    main->setSpacing(12);
    auto* symbol = textLabel(qs(row.symbol), widget);
    symbol->setFont(symbolFont(*this));
    // Short symbols still take 70 pixels, so the figures after them start at the same place in
    // each row.
    symbol->setMinimumWidth(70);
    main->addWidget(symbol);
    const QFont caption = captionFont(*this);
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPointSizeF(caption.pointSizeF());
    // The values are pointers into the row, which outlives the loop, so the three figures share
    // one layout without copying them.
    const std::pair<const char*, const Decimal*> values[] = {
        {"Qual", &row.qualified}, {"CG", &row.capitalGains}, {"RoC", &row.returnOfCapital}};
    for (const auto& [name, value] : values) {
        auto* label = textLabel(tr(name), widget);
        label->setFont(caption);
        label->setStyleSheet(secondaryTextStyle());
        auto* figure = textLabel(qs(csv::wholePercentText(*value)), widget);
        figure->setFont(digits);
        // Room for "100%", so the figures of the rows stand in columns.
        figure->setMinimumWidth(QFontMetrics(digits).horizontalAdvance(QStringLiteral("100%")));
        auto* pair = new QHBoxLayout;
        pair->setSpacing(2);
        pair->addWidget(label);
        pair->addWidget(figure);
        main->addLayout(pair);
    }
    // The stretch takes up the spare width and pushes the item count to the right edge.
    main->addStretch(1);
    if (withItemCount) {
        auto* count = textLabel(qs(csv::itemCountText(m_model.itemCount(row.symbol))), widget);
        count->setObjectName(QStringLiteral("taxClassificationItemCount"));
        count->setFont(caption);
        count->setStyleSheet(secondaryTextStyle());
        main->addWidget(count);
    }
    column->addLayout(main);
    if (row.error) {
        auto* error = textLabel(qs(*row.error), widget);
        error->setObjectName(QStringLiteral("taxClassificationError"));
        error->setFont(caption);
        error->setStyleSheet(colored(readableTextColor(qColorOf(ColorSetting::red), *this)));
        column->addWidget(error);
    }
    for (const std::string& warning : row.warnings) {
        auto* line = textLabel(qs(warning), widget);
        line->setObjectName(QStringLiteral("taxClassificationWarning"));
        line->setFont(caption);
        // Warnings may wrap onto further lines, while the error above stays on a single line.
        line->setWordWrap(true);
        line->setStyleSheet(colored(readableTextColor(qColorOf(ColorSetting::orange), *this)));
        column->addWidget(line);
    }
    m_tree->setItemWidget(item, 0, widget);
    // The height is read last, when the error and warning lines are already in the column; taken
    // earlier, it would be too small for them.
    item->setSizeHint(0, widget->sizeHint());
    // emplace() keeps the first entry for a key, so each parsed row needs its own id to be found
    // again.
    m_rows.emplace(row.id, widget);
}

// Gives null for an id that has no row widget. The tree owns the widget, so the caller must not
// delete it.
QWidget* TaxClassificationConfirmationList::rowWidget(const std::string& id) const {
    const auto found = m_rows.find(id);
    return found == m_rows.end() ? nullptr : found->second;
}

// Updates only the box. Sections, counts and rows stay as the constructor made them, so a newly
// parsed file needs a new list.
void TaxClassificationConfirmationList::refresh() {
    showChecked(*m_acknowledge, m_model.warningsAcknowledged());
}

} // namespace tallyfern::ui
