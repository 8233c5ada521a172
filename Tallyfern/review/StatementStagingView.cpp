/*
 * Builds the staging screen once in the constructor, then redraws its changeable parts through
 * showStaging and showNotice. Files come in through the file dialog or a drop, and both paths end
 * in the filesAdded signal; a row's remove button ends in fileRemoved with the id of its file.
 * Neither path touches the list itself, so the receiver has to update its staging and call
 * showStaging again before a change becomes visible. The widgets belong to the view through their
 * Qt parents, which is why nothing is deleted by hand.
 */
#include "Tallyfern/review/StatementStagingView.h"

#include "Model/Records/ColorSetting.h"
#include "Tallyfern/components/BadgePalette.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/FileChooser.h"
#include "Tallyfern/components/InfoPopover.h"
#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/review/CandidateRowDelegate.h"
#include "Tallyfern/review/logic/StatementStaging.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {

namespace {

// The pixmap is drawn for the parent's pixel ratio and the given tint at the time of the call; a
// later change of screen or theme does not redraw it.
QLabel* symbolLabel(const char* symbol, int size, const QColor& tint, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(symbolPixmap(symbol, {size, size}, tint, parent->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel* betaBadge(QWidget* parent) {
    auto* badge = new QLabel(QStringLiteral("Beta"), parent);
    const QColor orange = qColorOf(ColorSetting::orange);
    // The fill is the same orange as the text's starting colour, at alpha 38 of 255, about 15 %.
    // Successive arg calls fill the lowest marker left, so the text colour must come first, then
    // red, green and blue.
    badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, 38);"
                                        " border-radius: 8px; padding: 1px 8px;"
                                        " font-size: 11px; font-weight: bold; }")
                             .arg(readableTextColor(orange, *parent).name())
                             .arg(orange.red())
                             .arg(orange.green())
                             .arg(orange.blue()));
    return badge;
}

} // namespace

StatementStagingView::StatementStagingView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("statementStaging"));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    // This stretch and the equal one after the file button share the spare height, which centres
    // the content between them and pushes the privacy line to the bottom edge.
    layout->addStretch(1);
    layout->addWidget(symbolLabel("doc.text.magnifyingglass", 48, secondaryTextColor(*this), this));

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addStretch();
    auto* title = new QLabel(QStringLiteral("Review Statements"), this);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    titleRow->addWidget(title);
    titleRow->addWidget(betaBadge(this));
    titleRow->addWidget(new InfoPopover(
        QStringLiteral("This feature is an early preview due to the wide variety of bank "
                       "transaction files. If you encounter any issues please contact us."),
        240, this));
    titleRow->addStretch();
    layout->addLayout(titleRow);

    auto* explanation = new QLabel(
        QStringLiteral("Export CSV transaction files from your bank or credit card website — "
                       "usually this is a download button near your transaction activity. For "
                       "best results, export full calendar months (e.g. Jan 1 – Jun 30)."),
        this);
    explanation->setWordWrap(true);
    explanation->setAlignment(Qt::AlignCenter);
    explanation->setStyleSheet(secondaryTextStyle());
    // The width set here must equal the one passed to heightForWidth below, or the reserved height
    // belongs to a different line wrapping. Text, wrapping and style are set earlier because the
    // measurement depends on them.
    explanation->setFixedWidth(400);
    // A wrapped label in a centred slot is not asked for its height at its width.
    explanation->setMinimumHeight(explanation->heightForWidth(400));
    layout->addWidget(explanation, 0, Qt::AlignHCenter);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("stagedFiles"));
    m_list->setFixedWidth(400);
    // Rows are used through their remove buttons alone, so the list takes neither selection nor
    // keyboard focus.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setStyleSheet(QStringLiteral("QListWidget { border-radius: 8px; }"));
    layout->addWidget(m_list, 0, Qt::AlignHCenter);

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("stagingNotice"));
    // Left to itself, a QLabel guesses the format and would render text that looks like HTML as
    // markup.
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setStyleSheet(secondaryTextStyle());
    m_notice->hide();
    layout->addWidget(m_notice, 0, Qt::AlignHCenter);

    m_fileButton = new QPushButton(this);
    m_fileButton->setObjectName(QStringLiteral("chooseFiles"));
    m_fileButton->setMinimumHeight(30);
    connect(m_fileButton, &QPushButton::clicked, this, &StatementStagingView::chooseFiles);
    layout->addWidget(m_fileButton, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    auto* privacy = new QHBoxLayout;
    privacy->addStretch();
    privacy->addWidget(symbolLabel("lock.shield", 12, secondaryTextColor(*this), this));
    auto* privacyText = new QLabel(
        QStringLiteral("Files are securely read and processed only on your device."), this);
    privacyText->setStyleSheet(secondaryTextStyle() + QStringLiteral(" font-size: 11px;"));
    privacy->addWidget(privacyText);
    privacy->addStretch();
    layout->addLayout(privacy);

    // Drawing an empty staging gives the button its first text and hides the list, so the initial
    // state comes from the same code as later ones.
    StatementStaging none;
    showStaging(none);
}

void StatementStagingView::showStaging(const StatementStaging& staging) {
    // Rows are rebuilt from scratch on each call; clearing the items takes their row widgets with
    // them.
    m_list->clear();
    const QColor secondary = secondaryTextColor(*this);
    for (const StagedFile& file : staging.files()) {
        // Passing the list as parent already appends the item, so no addItem call follows.
        auto* item = new QListWidgetItem(m_list);
        auto* row = new QWidget(m_list);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(8, 2, 4, 2);
        rowLayout->addWidget(symbolLabel("doc.text", 14, secondary, row));
        auto* name = new QLabel(row);
        name->setTextFormat(Qt::PlainText);
        name->setText(QString::fromStdString(file.displayName()));
        name->setToolTip(plainToolTip(QString::fromStdString(file.path.string())));
        rowLayout->addWidget(name, 1);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("removeStagedFile"));
        remove->setAutoRaise(true);
        remove->setIcon(symbolIcon("xmark.circle.fill", tertiaryTextColor(*this)));
        remove->setToolTip(QStringLiteral("Remove"));
        // The click handler keeps its own copy of the id, because the staging passed in may have
        // changed or gone by the time the button is clicked.
        const Uuid id = file.id;
        connect(remove, &QToolButton::clicked, this, [this, id] { emit fileRemoved(id); });
        rowLayout->addWidget(remove);
        // An item does not take its height from the widget placed on it. Without this hint the row
        // would be sized as an item without text, and the height summed below would be wrong too.
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
    }
    // As high as its rows, up to 200 points; more rows scroll.
    int rowsHeight = 2 * m_list->frameWidth();
    for (int row = 0; row < m_list->count(); ++row) {
        rowsHeight += m_list->sizeHintForRow(row);
    }
    m_list->setFixedHeight(std::min(200, rowsHeight));
    m_list->setVisible(!staging.empty());
    const bool first = staging.empty();
    m_fileButton->setText(first ? QStringLiteral("Choose Files…")
                                : QStringLiteral("Add More Files…"));
    // Both flags follow the empty state: in a dialog, a button that is still auto-default could
    // become the Enter button again as soon as it gets the focus.
    m_fileButton->setDefault(first);
    m_fileButton->setAutoDefault(first);
}

void StatementStagingView::showNotice(const QString& text) {
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
}

// The dialog is made on the first call and reused, so its signal is connected once and one choice
// is reported once. The call returns at once; the chosen files arrive later through filesSelected,
// and cancelling reports nothing.
void StatementStagingView::chooseFiles() {
    if (!m_dialog) {
        m_dialog = new QFileDialog(this, QStringLiteral("Choose Statements"));
        m_dialog->setObjectName(QStringLiteral("statementFileDialog"));
        m_dialog->setOption(QFileDialog::DontUseNativeDialog);
        m_dialog->setFileMode(QFileDialog::ExistingFiles);
        m_dialog->setNameFilters(
            {QStringLiteral("Statements (*.csv *.txt)"), QStringLiteral("All Files (*)")});
        m_dialog->setWindowModality(Qt::WindowModal);
        closeCompletionPopupsOnFinish(*m_dialog);
        connect(m_dialog, &QFileDialog::filesSelected, this, [this](const QStringList& files) {
            std::vector<std::filesystem::path> paths;
            for (const QString& file : files) {
                paths.emplace_back(file.toStdString());
            }
            emit filesAdded(paths);
        });
    }
    m_dialog->open();
}

// Keeps the order of the URLs and does not remove duplicates or check that a file exists.
std::vector<std::filesystem::path> StatementStagingView::localFiles(const QList<QUrl>& urls) {
    std::vector<std::filesystem::path> paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            paths.emplace_back(url.toLocalFile().toStdString());
        }
    }
    return paths;
}

// Accepts on the presence of URLs alone; whether they are local is settled on the drop.
void StatementStagingView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

// Uses the same test as the enter event, so the answer stays the same while the drag moves over
// the view.
void StatementStagingView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void StatementStagingView::dropEvent(QDropEvent* event) {
    const auto paths = localFiles(event->mimeData()->urls());
    event->acceptProposedAction();
    // A drop of web links alone is accepted but yields no paths, and then no signal is sent.
    if (!paths.empty()) {
        emit filesAdded(paths);
    }
}

} // namespace tallyfern::ui
