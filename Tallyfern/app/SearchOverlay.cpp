#include "Tallyfern/app/SearchOverlay.h"

#include "Tallyfern/app/ShellPalette.h"
#include "Tallyfern/components/SymbolIcon.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {

constexpr int kPanelWidth = 480;
constexpr int kPanelTop = 80;
constexpr int kListMaxHeight = 300;

// The colour a row's label has while its row is not selected; a selected row draws every label in
// the highlighted-text colour, so coloured captions stay readable on the selection.
constexpr const char* kRestColorProperty = "restColor";

void showRowSelected(QWidget* row, bool selected) {
    for (QLabel* label : row->findChildren<QLabel*>()) {
        const QVariant rest = label->property(kRestColorProperty);
        QPalette palette = label->palette();
        const QColor color = selected         ? row->palette().color(QPalette::HighlightedText)
                             : rest.isValid() ? rest.value<QColor>()
                                              : row->palette().color(QPalette::WindowText);
        // Labels inside a list draw with the Text role, elsewhere with WindowText.
        palette.setColor(QPalette::WindowText, color);
        palette.setColor(QPalette::Text, color);
        label->setPalette(palette);
    }
}

// A result row: the name, the kind and symbol below it, the folder on the trailing side. Rows are
// made once and filled again as the query changes.
QWidget* makeRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    const QColor secondary = row->palette().color(QPalette::PlaceholderText);
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(10);
    auto* lines = new QVBoxLayout();
    lines->setSpacing(2);
    const auto label = [row](const char* name) {
        auto* made = new QLabel(row);
        made->setObjectName(QString::fromLatin1(name));
        made->setTextFormat(Qt::PlainText);
        return made;
    };
    lines->addWidget(label("resultName"));
    auto* detail = new QHBoxLayout();
    detail->setSpacing(6);
    auto* subtype = label("resultSubtype");
    QFont small = subtype->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    subtype->setFont(small);
    detail->addWidget(subtype);
    auto* symbol = label("resultSymbol");
    symbol->setFont(small);
    symbol->setProperty(kRestColorProperty, secondary);
    detail->addWidget(symbol);
    detail->addStretch(1);
    lines->addLayout(detail);
    layout->addLayout(lines, 1);
    auto* folder = label("resultFolder");
    QFont caption = folder->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    folder->setFont(caption);
    folder->setProperty(kRestColorProperty, secondary);
    layout->addWidget(folder);
    return row;
}

void fillRow(QWidget* row, const ItemSearchResult& result) {
    row->findChild<QLabel*>(QStringLiteral("resultName"))
        ->setText(QString::fromStdString(result.item.name));
    auto* subtype = row->findChild<QLabel*>(QStringLiteral("resultSubtype"));
    subtype->setText(QString::fromStdString(std::string(displayName(result.item.subtype))));
    subtype->setProperty(kRestColorProperty, ShellPalette::color(SearchOverlayModel::subtypeColor(
                                                 result.item.subtype)));
    auto* symbol = row->findChild<QLabel*>(QStringLiteral("resultSymbol"));
    const auto shownSymbol = SearchOverlayModel::shownSymbol(result.item);
    symbol->setText(shownSymbol ? QString::fromStdString(*shownSymbol) : QString());
    symbol->setVisible(shownSymbol.has_value());
    row->findChild<QLabel*>(QStringLiteral("resultFolder"))
        ->setText(QString::fromStdString(result.folderName));
}

} // namespace

SearchOverlay::SearchOverlay(const ScenarioStore& store, QWidget* host)
    : QWidget(host), m_store(store) {
    setObjectName(QStringLiteral("searchOverlay"));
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
    m_list = new QListWidget(m_panel);
    m_list->setObjectName(QStringLiteral("searchResults"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setFocusPolicy(Qt::NoFocus);
    column->addWidget(m_list);
    m_noResults = new QLabel(QStringLiteral("No results"), m_panel);
    m_noResults->setAlignment(Qt::AlignCenter);
    m_noResults->setForegroundRole(QPalette::PlaceholderText);
    m_noResults->setContentsMargins(0, 20, 0, 20);
    column->addWidget(m_noResults);

    connect(m_field, &QLineEdit::textEdited, this, &SearchOverlay::queryChanged);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (const auto item = m_model.currentItem()) {
            choose(*item);
        }
    });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = m_list->row(item);
        if (row >= 0 && row < static_cast<int>(m_model.results().size())) {
            choose(m_model.results()[static_cast<std::size_t>(row)].item);
        }
    });
    m_field->installEventFilter(this);
    host->installEventFilter(this);
    showResults();
}

void SearchOverlay::present() {
    m_field->clear();
    m_model = SearchOverlayModel();
    showResults();
    place();
    show();
    raise();
    m_field->setFocus();
}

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

void SearchOverlay::showResults() {
    const bool area = m_model.showsResultArea();
    const bool any = !m_model.results().empty();
    m_divider->setVisible(area);
    m_list->setVisible(area && any);
    m_noResults->setVisible(area && !any);
    // The rows already made are filled again; only the difference in number is made or dropped,
    // so a keystroke does not build a widget per result.
    const auto& results = m_model.results();
    const int wanted = static_cast<int>(results.size());
    if (m_list->count() > wanted) {
        m_list->model()->removeRows(wanted, m_list->count() - wanted);
    }
    int height = 0;
    for (int i = 0; i < wanted; ++i) {
        QListWidgetItem* item = m_list->item(i);
        QWidget* row = item ? m_list->itemWidget(item) : nullptr;
        if (!row) {
            item = new QListWidgetItem(m_list);
            row = makeRow(m_list);
            fillRow(row, results[static_cast<std::size_t>(i)]);
            item->setSizeHint(row->sizeHint());
            m_list->setItemWidget(item, row);
        } else {
            fillRow(row, results[static_cast<std::size_t>(i)]);
        }
        height += item->sizeHint().height();
    }
    m_list->setFixedHeight(std::min(kListMaxHeight, height + 4));
    showSelection();
    place();
}

void SearchOverlay::showSelection() {
    const auto index = m_model.selectedIndex();
    for (int i = 0; i < m_list->count(); ++i) {
        if (QWidget* row = m_list->itemWidget(m_list->item(i))) {
            showRowSelected(row, index && static_cast<int>(*index) == i);
        }
    }
    if (!index) {
        m_list->clearSelection();
        return;
    }
    QListWidgetItem* item = m_list->item(static_cast<int>(*index));
    m_list->setCurrentItem(item);
    m_list->scrollToItem(item, QAbstractItemView::PositionAtCenter);
}

void SearchOverlay::choose(const Item& item) {
    if (m_onSelect) {
        m_onSelect(item);
    }
    dismiss();
}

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

void SearchOverlay::mousePressEvent(QMouseEvent* event) {
    if (!m_panel->geometry().contains(event->position().toPoint())) {
        dismiss();
    }
}

void SearchOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 77));
}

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
