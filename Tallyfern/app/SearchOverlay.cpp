/*
 * Shows a search panel over its host widget and keeps the whole search state in one
 * SearchOverlayModel. Typed text goes through queryChanged into that model; showResults then shows
 * or hides the panel's parts, has ResultRows report the new row count to the view, and sets the
 * list's height, selection and place. Arrow keys move the selection in the model first, and
 * showSelection copies it to the list. Return and a click on a row both end in choose, which runs
 * the handler and then closes. ResultRows reads the same model by reference, so a change of the
 * results has to be followed by showResults.
 */
#include "Tallyfern/app/SearchOverlay.h"

#include "Tallyfern/components/ComponentStyle.h"

#include "Tallyfern/components/ShellPalette.h"
#include "Tallyfern/components/SymbolIcon.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractListModel>
#include <QApplication>
#include <QListView>
#include <QStyledItemDelegate>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {

constexpr int kPanelWidth = 480;
constexpr int kPanelTop = 80;
// The list is as high as its rows up to this many pixels; beyond that it scrolls.
constexpr int kListMaxHeight = 300;

// What a result row gives its delegate besides its name (the display role).
enum ResultRole { subtypeRole = Qt::UserRole + 1, subtypeColorRole, symbolRole, folderRole };

// Draws a result: the name, the kind and symbol below it in smaller type, the folder on the
// trailing side. A selected row draws every text in the highlighted-text colour, so coloured
// captions stay readable on the selection.
class ResultDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style paints the row's background and selection, and the texts go on top by hand: first
    // the folder, because its width decides what is left for the name and the detail line.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // initStyleOption has just filled in the display text; left there, the style would draw
        // the name as well, under the one painted below.
        background.text.clear();
        const QWidget* widget = option.widget;
        // An option can come without a widget; the application's style then stands in.
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QPalette& palette = option.palette;
        const QColor secondary = palette.color(QPalette::PlaceholderText);
        const auto color = [&](const QColor& rest) {
            return selected ? palette.color(QPalette::HighlightedText) : rest;
        };
        const Fonts fonts(option.font);
        const QRect area = option.rect.adjusted(kMargin, kMarginY, -kMargin, -kMarginY);

        // The view hands over a painter it goes on using, so the fonts and pens set here are
        // undone by restore at the end.
        painter->save();
        const QString folder = index.data(folderRole).toString();
        const QFontMetrics folderMetrics(fonts.caption);
        // The folder takes the width of its text but at most half the area. In an area 464 wide, a
        // folder text of 300 is cut to 232, which leaves 464 - 232 - 10 = 222 for the name.
        const int folderWidth =
            std::min(folderMetrics.horizontalAdvance(folder), area.width() / 2);
        painter->setFont(fonts.caption);
        painter->setPen(color(secondary));
        // QRect::right() is left + width - 1, hence the + 1: with the area from 8 to 471 and a
        // folder width of 232 the rectangle starts at 240 and ends on 471.
        painter->drawText(QRect(area.right() - folderWidth + 1, area.top(), folderWidth,
                                area.height()),
                          Qt::AlignRight | Qt::AlignVCenter,
                          folderMetrics.elidedText(folder, Qt::ElideRight, folderWidth));

        // A result with an empty folder name gives up no gap either, so its name runs the full
        // width.
        const int textWidth = area.width() - folderWidth - (folderWidth > 0 ? kSpacing : 0);
        const QFontMetrics nameMetrics(fonts.name);
        const QRect nameLine(area.left(), area.top(), textWidth, nameMetrics.height());
        painter->setFont(fonts.name);
        painter->setPen(color(palette.color(QPalette::Text)));
        painter->drawText(nameLine, Qt::AlignLeft | Qt::AlignVCenter,
                          nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                 Qt::ElideRight, textWidth));

        const QFontMetrics smallMetrics(fonts.small);
        // bottom() is the last pixel row inside the name line, so + 1 steps below it before the
        // spacing is added. A name line from 4 with height 18 ends at 21, and the detail line
        // starts at 24.
        QRect detail(area.left(), nameLine.bottom() + 1 + kLineSpacing, textWidth,
                     smallMetrics.height());
        painter->setFont(fonts.small);
        const QString subtype = index.data(subtypeRole).toString();
        // The kind's colour, deepened until it reads on the list.
        painter->setPen(
            color(readableTextColor(index.data(subtypeColorRole).value<QColor>(), palette)));
        painter->drawText(detail, Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(subtype, Qt::ElideRight, detail.width()));
        // data() answers an invalid QVariant for an item without a symbol to show; the kind then
        // stands alone on the line.
        const QVariant symbol = index.data(symbolRole);
        if (symbol.isValid()) {
            // Moving the left edge keeps the right one, so the symbol gets what the kind left
            // over. A kind 70 wide in a line of 60 leaves 60 - 70 - 6 = -16, which is why the
            // width is raised to 0 before eliding.
            detail.setLeft(detail.left() + smallMetrics.horizontalAdvance(subtype) + kDetailSpacing);
            painter->setPen(color(secondary));
            painter->drawText(detail, Qt::AlignLeft | Qt::AlignVCenter,
                              smallMetrics.elidedText(symbol.toString(), Qt::ElideRight,
                                                      std::max(detail.width(), 0)));
        }
        painter->restore();
    }

    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex&) const override {
        // No width of its own: a row spans the list, narrower while its scroll bar shows.
        return QSize(1, rowHeight(option.font));
    }

    // Every row has the same height: two lines of text and the margins.
    [[nodiscard]] static int rowHeight(const QFont& font) {
        // showResults multiplies this height to size the list, so it has to add up the same
        // margins, fonts and spacing that paint uses. With font heights of 20 and 16 a row is 8 +
        // 20 + 2 + 16 = 46.
        const Fonts fonts(font);
        return 2 * kMarginY + QFontMetrics(fonts.name).height() + kLineSpacing +
               QFontMetrics(fonts.small).height();
    }

private:
    static constexpr int kMargin = 8;
    static constexpr int kMarginY = 4;
    static constexpr int kSpacing = 10;
    static constexpr int kLineSpacing = 2;
    static constexpr int kDetailSpacing = 6;

    // The three fonts of a row, scaled from the view's font: 10 points give 10 for the name, 8 for
    // the detail line and 8.5 for the folder. Painting and measuring both build them here, so a
    // changed factor reaches both.
    struct Fonts {
        QFont name;
        QFont small;
        QFont caption;
        explicit Fonts(const QFont& base) : name(base), small(base), caption(base) {
            small.setPointSizeF(base.pointSizeF() * 0.8);
            caption.setPointSizeF(base.pointSizeF() * 0.85);
        }
    };
};

} // namespace

// The rows of the result list, read from the search state. The view keeps its rows and is told
// only how their number changed and that their contents did, so a keystroke builds nothing per
// result.
class SearchOverlay::ResultRows final : public QAbstractListModel {
public:
    explicit ResultRows(const SearchOverlayModel& search, QObject* parent)
        : QAbstractListModel(parent), m_search(search) {}

    // The rows form a flat list: a valid parent is itself a row, and rows have no children.
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_shown;
    }

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_shown) {
            return {};
        }
        // Each call reads the current results afresh; no text is stored in the rows.
        const ItemSearchResult& result = m_search.results()[static_cast<std::size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(result.item.name);
        case subtypeRole:
            return QString::fromUtf8(std::string(displayName(result.item.subtype)));
        case subtypeColorRole:
            return ShellPalette::color(SearchOverlayModel::subtypeColor(result.item.subtype));
        // The empty QVariant is what tells the delegate that there is no symbol to draw.
        case symbolRole: {
            const auto symbol = SearchOverlayModel::shownSymbol(result.item);
            return symbol ? QVariant(QString::fromStdString(*symbol)) : QVariant();
        }
        case folderRole:
            return QString::fromStdString(result.folderName);
        // The delegate paints the details itself, so assistive tools get them here as one text:
        // name, kind and folder.
        case Qt::AccessibleTextRole:
            return QString::fromStdString(result.item.name + ", " +
                                          std::string(displayName(result.item.subtype)) + ", " +
                                          result.folderName);
        default:
            return {};
        }
    }

    // The search's results changed: rows are added or removed at the end, and the rows kept are
    // told that their contents changed.
    void resultsChanged() {
        // Going from 5 results to 3 removes rows 3 to 4 and reports rows 0 to 2 as changed; going
        // from 3 to 7 inserts rows 3 to 6 and again reports 0 to 2. Equal counts just report the
        // contents.
        const int wanted = static_cast<int>(m_search.results().size());
        if (wanted < m_shown) {
            beginRemoveRows({}, wanted, m_shown - 1);
            // Qt requires the count to change between the begin and end calls, since the view
            // compares its rows before and after.
            m_shown = wanted;
            endRemoveRows();
        }
        // Taken after the removal and before the insertion, so it counts the rows that were there
        // before and still are. Inserted rows are new to the view and need no change notice.
        const int kept = m_shown;
        if (wanted > m_shown) {
            beginInsertRows({}, m_shown, wanted - 1);
            m_shown = wanted;
            endInsertRows();
        }
        if (kept > 0) {
            emit dataChanged(index(0), index(kept - 1));
        }
    }

private:
    // Refers to the overlay's own m_model, so the rows see a fresh model as soon as present()
    // assigns one to it.
    const SearchOverlayModel& m_search;
    // The number of rows last announced to the view. It follows the size of the results only when
    // resultsChanged runs, which makes that call part of every change of the results.
    int m_shown = 0;
};

SearchOverlay::SearchOverlay(const ScenarioStore& store, QWidget* host)
    : QWidget(host), m_store(store) {
    setObjectName(QStringLiteral("searchOverlay"));
    // Qt shows a child along with its parent unless the child was hidden explicitly; this keeps
    // the overlay closed until present().
    hide();

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("searchPanel"));
    m_panel->setAutoFillBackground(true);
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setStyleSheet(
        QStringLiteral("#searchPanel { border-radius: 12px; border: 1px solid rgba(0,0,0,26);"
                       " background: palette(window); }"));
    auto* shadow = new QGraphicsDropShadowEffect(m_panel);
    shadow->setBlurRadius(40);
    shadow->setOffset(0, 10);
    shadow->setColor(QColor(0, 0, 0, 77));
    m_panel->setGraphicsEffect(shadow);
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* searchRow = new QHBoxLayout();
    searchRow->setContentsMargins(12, 12, 12, 12);
    searchRow->setSpacing(8);
    auto* glass = new QLabel(m_panel);
    glass->setPixmap(symbolPixmap("magnifyingglass", QSize(16, 16),
                                  m_panel->palette().color(QPalette::PlaceholderText),
                                  devicePixelRatioF()));
    searchRow->addWidget(glass);
    m_field = new QLineEdit(m_panel);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholderText(QStringLiteral("Search items..."));
    m_field->setFrame(false);
    QFont big = m_field->font();
    big.setPointSizeF(big.pointSizeF() * 1.25);
    m_field->setFont(big);
    searchRow->addWidget(m_field, 1);
    column->addLayout(searchRow);

    m_divider = new QFrame(m_panel);
    m_divider->setFrameShape(QFrame::HLine);
    m_divider->setFrameShadow(QFrame::Plain);
    m_divider->setForegroundRole(QPalette::Mid);
    column->addWidget(m_divider);
    m_list = new QListView(m_panel);
    m_list->setObjectName(QStringLiteral("searchResults"));
    m_list->setFrameShape(QFrame::NoFrame);
    // The focus stays in the field even after a click on the list, so typing and the arrow keys
    // caught by eventFilter go on working.
    m_list->setFocusPolicy(Qt::NoFocus);
    // Holds because the delegate gives every row the same size; a row height that depended on the
    // result would break it.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows = new ResultRows(m_model, m_list);
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new ResultDelegate(m_list));
    column->addWidget(m_list);
    m_noResults = new QLabel(QStringLiteral("No results"), m_panel);
    m_noResults->setAlignment(Qt::AlignCenter);
    m_noResults->setForegroundRole(QPalette::PlaceholderText);
    m_noResults->setContentsMargins(0, 20, 0, 20);
    column->addWidget(m_noResults);

    // textEdited reports the user's edits but not clear() or setText(), so present() can empty the
    // field without starting a search and resets the model itself.
    connect(m_field, &QLineEdit::textEdited, this, &SearchOverlay::queryChanged);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        // With no current item Return does nothing and the overlay stays open.
        if (const auto item = m_model.currentItem()) {
            choose(*item);
        }
    });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        const int row = index.row();
        if (row >= 0 && row < static_cast<int>(m_model.results().size())) {
            choose(m_model.results()[static_cast<std::size_t>(row)].item);
        }
    });
    // Two objects are watched by the same filter: the field for its keys, the host for its size.
    m_field->installEventFilter(this);
    host->installEventFilter(this);
    // Brings the panel's parts into line with the still empty model.
    showResults();
}

// Starts afresh each time. The new model is assigned into the existing member, because m_rows
// holds a reference to it, and showResults then removes the rows of the last search. raise() puts
// the overlay above siblings added to the host since.
void SearchOverlay::present() {
    m_field->clear();
    m_model = SearchOverlayModel();
    showResults();
    place();
    show();
    raise();
    m_field->setFocus();
}

// The visibility check gives one dismissed signal per closing: if the select handler has already
// closed the overlay, the call at the end of choose emits nothing more.
void SearchOverlay::dismiss() {
    if (!isVisible()) {
        return;
    }
    hide();
    emit dismissed();
}

void SearchOverlay::queryChanged(const QString& text) {
    m_model.setQuery(m_store, text.toStdString());
    showResults();
}

// Below the field there is either nothing, the list, or the "No results" label. Visibility and
// list height are set before place(), which takes the panel's height from the parts then visible.
void SearchOverlay::showResults() {
    const bool area = m_model.showsResultArea();
    const bool any = !m_model.results().empty();
    m_divider->setVisible(area);
    m_list->setVisible(area && any);
    m_noResults->setVisible(area && !any);
    m_rows->resultsChanged();
    const int rows = m_rows->rowCount();
    // Three rows of 46 give 3 * 46 + 4 = 142; ten would give 464 and are held at 300.
    m_list->setFixedHeight(
        std::min(kListMaxHeight, rows * ResultDelegate::rowHeight(m_list->font()) + 4));
    showSelection();
    place();
}

// Copies the selection one way, from the model to the list. It runs after resultsChanged, since an
// index at or beyond the announced rows clears the list's selection instead.
void SearchOverlay::showSelection() {
    const auto index = m_model.selectedIndex();
    QItemSelectionModel* selection = m_list->selectionModel();
    if (!index || static_cast<int>(*index) >= m_rows->rowCount()) {
        selection->clear();
        return;
    }
    const QModelIndex row = m_rows->index(static_cast<int>(*index));
    selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    m_list->scrollTo(row, QAbstractItemView::PositionAtCenter);
}

// The handler runs while the overlay is still up, so dismissed comes after the choice has been
// handed over. Without a handler a choice just closes.
void SearchOverlay::choose(const Item& item) {
    if (m_onSelect) {
        m_onSelect(item);
    }
    dismiss();
}

// Escape, Down and Up are consumed, so the field never acts on them; other keys go on to it as
// typing. The host's resize is only observed and still reaches the host.
bool SearchOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
            dismiss();
            return true;
        case Qt::Key_Down:
            m_model.moveSelection(1);
            showSelection();
            return true;
        case Qt::Key_Up:
            m_model.moveSelection(-1);
            showSelection();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Presses the panel's children leave unhandled arrive here too, hence the check against its area.
// The base class is not called, so the event stays accepted and does not pass on to the host
// beneath.
void SearchOverlay::mousePressEvent(QMouseEvent* event) {
    if (!m_panel->geometry().contains(event->position().toPoint())) {
        dismiss();
    }
}

void SearchOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 77));
}

// No layout holds the overlay, so it has to be fitted to the host by hand whenever the host or the
// panel's contents change size. In a host 1200 wide the panel starts at (1200 - 480) / 2 = 360.
void SearchOverlay::place() {
    if (!parentWidget()) {
        return;
    }
    setGeometry(parentWidget()->rect());
    m_panel->adjustSize();
    const int height = m_panel->sizeHint().height();
    m_panel->setGeometry((width() - kPanelWidth) / 2, kPanelTop, kPanelWidth, height);
}

} // namespace tallyfern::ui
