/*
 * Lists a holding's trades in a table and runs the actions on them. reloadShares is the centre: it
 * reads the item and its shares again, refills the table and updates the buttons. Buy, Sell, Split
 * and Edit open a sheet whose end triggers that reload, while removal, conversion and notes go
 * through write, which passes the change to the edit gate and reports store errors. Table rows
 * carry a share id, and the actions look the share up again in m_shares when they start.
 */
#include "Tallyfern/investments/ShareTransactionSection.h"
#include "Tallyfern/components/ComponentStyle.h"

#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Tallyfern/document/logic/ItemEditGate.h"
#include "Tallyfern/investments/StockSplitSheet.h"
#include "Tallyfern/investments/TradeShareSheet.h"
#include "Tallyfern/investments/logic/ShareEdits.h"
#include "Tallyfern/investments/logic/ShareTransactionRows.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

// The order matches the header labels set in the constructor, and kColumnCount gives the table its
// width in columns. The date cell also carries the share id of its row.
enum Column { kDate, kKind, kShares, kPrice, kTotal, kNotes, kColumnCount };

// The flags leave out Qt::ItemIsEditable, so the text cannot be changed in the cell. Without a
// color the cell keeps the table's own text colour.
QTableWidgetItem* cell(const std::string& text, Qt::Alignment alignment,
                       std::optional<QColor> color = std::nullopt) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (color) {
        item->setForeground(*color);
    }
    return item;
}

} // namespace

ShareTransactionSection::ShareTransactionSection(ScenarioStore& store, ItemEditGate& gate,
                                                 const QuoteService& quotes, const Clock& clock,
                                                 Item item, Currency currency, QWidget* parent)
    : QWidget(parent), m_store(store), m_gate(gate), m_quotes(quotes), m_clock(clock),
      m_item(std::move(item)), m_currency(currency) {
    auto* actions = new QHBoxLayout;
    m_buy = new QPushButton(tr("Buy"), this);
    m_sell = new QPushButton(tr("Sell"), this);
    m_split = new QPushButton(tr("Split"), this);
    m_totalsOnly = new QPushButton(tr("Totals Only"), this);
    for (QPushButton* button : {m_buy, m_sell, m_split, m_totalsOnly}) {
        actions->addWidget(button);
    }
    actions->addStretch();

    m_table = new QTableWidget(0, kColumnCount, this);
    m_table->setHorizontalHeaderLabels(
        {tr("Date"), QString(), tr("Shares"), tr("Price"), tr("Total"), tr("Notes")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // The columns share the pane's width and the table shows every row: the pane scrolls.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(kNotes, QHeaderView::Stretch);
    m_table->setWordWrap(false);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont small = m_table->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_table->setFont(small);

    m_empty = new QLabel(QString::fromUtf8(ShareTransactionRows::kEmptyText), this);
    m_empty->setStyleSheet(secondaryTextStyle());

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->addLayout(actions);
    layout->addWidget(m_table);
    layout->addWidget(m_empty);
    layout->addStretch();

    connect(m_buy, &QPushButton::clicked, this, &ShareTransactionSection::openBuySheet);
    connect(m_sell, &QPushButton::clicked, this, &ShareTransactionSection::openSellSheet);
    connect(m_split, &QPushButton::clicked, this, &ShareTransactionSection::openSplitSheet);
    connect(m_totalsOnly, &QPushButton::clicked, this, &ShareTransactionSection::askToConvert);
    connect(m_table, &QWidget::customContextMenuRequested, this,
            &ShareTransactionSection::showRowMenu);
    // The id comes from the date cell whichever column was hit, so a double click anywhere in the
    // row edits that trade.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (const auto* item = m_table->item(row, kDate)) {
            openEditSheet(item->data(Qt::UserRole).toString());
        }
    });
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == kNotes) {
            editNotes(m_table->item(row, kDate)->data(Qt::UserRole).toString());
        }
    });
    // This needs the table, the empty label and the buttons to exist, so it runs last.
    reloadShares();
}

bool ShareTransactionSection::canEdit() const {
    // Offered only without a rule or with the editor unlocked; the section never asks for the PIN.
    return m_gate.offersStrict(m_item);
}

void ShareTransactionSection::reloadShares() {
    // If the store no longer has the item, the copy already held is kept, so the section still has
    // an item to work with.
    m_item = m_store.item(m_item.itemId).value_or(m_item);
    m_shares = loadShares(m_store, m_item);
    fillTable();
    refreshActions();
}

// Rebuilds the rows from m_shares. It does not read the store, so m_shares must be loaded first.
void ShareTransactionSection::fillTable() {
    const auto rows = ShareTransactionRows::rows(m_shares, m_currency, interfaceFormatter());
    // A sale's red and a purchase's green in their forms that read on the table's rows.
    const QColor red = readableTextColor(systemQColor(SystemColor::red), *m_table);
    const QColor green = readableTextColor(systemQColor(SystemColor::green), *m_table);
    // Surplus rows go away here, and setItem below replaces and frees the cells of the rows that
    // remain.
    m_table->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const ShareRow& row = rows[static_cast<std::size_t>(i)];
        auto* date = cell(row.dateText, Qt::AlignLeft);
        // Handlers find a trade by this id and do not use the row number as an index into
        // m_shares.
        date->setData(Qt::UserRole, QString::fromStdString(row.shareId));
        m_table->setItem(i, kDate, date);
        auto* kind = cell(row.kindText, Qt::AlignLeft, row.isSale ? red : green);
        QFont bold = kind->font();
        bold.setBold(true);
        kind->setFont(bold);
        m_table->setItem(i, kKind, kind);
        // A sale has its count and total in red as well as its kind; a purchase has only the kind
        // in green.
        m_table->setItem(
            i, kShares,
            cell(row.countText, Qt::AlignRight, row.isSale ? std::optional(red) : std::nullopt));
        m_table->setItem(i, kPrice, cell(row.priceText, Qt::AlignRight));
        m_table->setItem(
            i, kTotal,
            cell(row.totalText, Qt::AlignRight, row.isSale ? std::optional(red) : std::nullopt));
        m_table->setItem(i, kNotes, cell(row.notesText, Qt::AlignLeft));
    }
    // The row heights must be final before they are added up below.
    m_table->resizeRowsToContents();
    // With both scroll bars off, a table shorter than its content would cut rows off, so the
    // height is fixed to the sum. A header of 24, a frame of 1 and three rows of 20 give 24 + 2 +
    // 60 = 86.
    int height = m_table->horizontalHeader()->sizeHint().height() + 2 * m_table->frameWidth();
    for (int i = 0; i < m_table->rowCount(); ++i)
        height += m_table->rowHeight(i);
    m_table->setFixedHeight(height);
    m_table->setVisible(!rows.empty());
    m_empty->setVisible(rows.empty());
}

void ShareTransactionSection::refreshActions() {
    const bool editable = canEdit();
    m_buy->setVisible(editable);
    m_sell->setVisible(editable);
    // Splitting and converting need at least one trade; buying and selling are offered on an empty
    // list too.
    m_split->setVisible(editable && !m_shares.empty());
    m_totalsOnly->setVisible(editable && !m_shares.empty());
}

// The pointer goes into m_shares and is valid only until reloadShares replaces that list. Code
// that waits for the user must copy the share first. An unknown id gives null.
const Share* ShareTransactionSection::shareWithId(const QString& shareId) const {
    const std::string id = shareId.toStdString();
    for (const Share& share : m_shares) {
        if (share.shareId() == id) {
            return &share;
        }
    }
    return nullptr;
}

// Returns the gate's answer, or false after a ShareStoreError has been shown. Other exceptions
// pass through to the caller.
bool ShareTransactionSection::write(const std::function<void()>& edit) {
    try {
        return m_gate.writeIfStrictlyAllowed(m_item, edit);
    } catch (const ShareStoreError& error) {
        QMessageBox::critical(this, tr("Error"),
                              QString::fromStdString(error.localizedDescription()));
        return false;
    }
}

// Takes over the sheet and keeps one at a time: a previous sheet is deleted first. open returns at
// once, so the reload waits for finished, which comes after both accepting and cancelling.
void ShareTransactionSection::showSheet(QDialog* sheet) {
    delete m_sheet;
    m_sheet = sheet;
    connect(sheet, &QDialog::finished, this, [this] {
        reloadShares();
        if (m_sheet) {
            // The sheet is still emitting its signal here, so it is deleted later from the event
            // loop. Clearing m_sheet keeps the next showSheet from deleting it a second time.
            m_sheet->deleteLater();
            m_sheet = nullptr;
        }
    });
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}

void ShareTransactionSection::openTradeSheet(bool isSell) {
    // Hidden buttons alone do not cover this, since openBuySheet and openSellSheet are public and
    // can be called directly.
    if (canEdit()) {
        showSheet(new TradeShareSheet(m_store, m_quotes, m_clock, m_item, isSell, this));
    }
}

void ShareTransactionSection::openSplitSheet() {
    if (canEdit() && !m_shares.empty()) {
        showSheet(new StockSplitSheet(m_store, m_item, this));
    }
}

void ShareTransactionSection::openEditSheet(const QString& shareId) {
    // A closed lock and an unknown id both end as null, and then no sheet opens.
    const Share* share = canEdit() ? shareWithId(shareId) : nullptr;
    if (share) {
        showSheet(new TradeShareSheet(m_store, m_quotes, m_clock, m_item, *share, this));
    }
}

void ShareTransactionSection::showRowMenu(const QPoint& position) {
    // rowAt gives -1 below the last row, where no menu is offered. The position is relative to the
    // table's viewport, which is why the viewport also maps it to the screen below.
    const int row = m_table->rowAt(position.y());
    if (row < 0 || !canEdit()) {
        return;
    }
    const QString shareId = m_table->item(row, kDate)->data(Qt::UserRole).toString();
    if (!shareWithId(shareId)) {
        return;
    }
    QMenu menu(this);
    // The actions capture the id rather than a Share pointer and look the trade up again when
    // chosen.
    menu.addAction(tr("Edit"), this, [this, shareId] { openEditSheet(shareId); });
    menu.addAction(tr("Delete"), this, [this, shareId] { askToRemove(shareId); });
    menu.exec(m_table->viewport()->mapToGlobal(position));
}

void ShareTransactionSection::askToRemove(const QString& shareId) {
    const Share* found = canEdit() ? shareWithId(shareId) : nullptr;
    if (!found) {
        return;
    }
    // The box stays open after this method returns, and a reload in the meantime would invalidate
    // the pointer, so the handler works on a copy.
    const Share share = *found;
    // A closed box remains in m_confirmation until the next question replaces it or the section is
    // destroyed.
    delete m_confirmation;
    m_confirmation = new QMessageBox(
        QMessageBox::Warning, QString::fromUtf8(ShareTransactionRows::kRemoveTitle),
        QString::fromUtf8(ShareTransactionRows::kRemoveTitle), QMessageBox::NoButton, this);
    m_confirmation->setInformativeText(
        QString::fromStdString(ShareTransactionRows::removeMessage(share, interfaceLocaleId())));
    QPushButton* remove = m_confirmation->addButton(tr("Remove"), QMessageBox::DestructiveRole);
    m_confirmation->addButton(QMessageBox::Cancel);
    // Only Remove has a handler, so cancelling changes nothing. The gate is asked again inside
    // write, at the time of the click, and the list is read again whether or not the write
    // succeeded.
    connect(remove, &QPushButton::clicked, this, [this, share] {
        write([&] { removeShare(m_store, m_item, share); });
        reloadShares();
    });
    m_confirmation->setWindowModality(Qt::WindowModal);
    m_confirmation->open();
}

void ShareTransactionSection::askToConvert() {
    if (!canEdit() || m_shares.empty()) {
        return;
    }
    delete m_confirmation;
    m_confirmation = new QMessageBox(
        QMessageBox::Warning, QString::fromUtf8(ShareTransactionRows::kConvertTitle),
        QString::fromUtf8(ShareTransactionRows::kConvertTitle), QMessageBox::NoButton, this);
    m_confirmation->setInformativeText(QString::fromStdString(
        ShareTransactionRows::convertMessage(m_item, m_currency, interfaceFormatter())));
    QPushButton* convert = m_confirmation->addButton(tr("Convert"), QMessageBox::DestructiveRole);
    m_confirmation->addButton(QMessageBox::Cancel);
    connect(convert, &QPushButton::clicked, this, [this] {
        // The write runs first, with or without a callback; the callback then runs only if write
        // returned true. The list is not reloaded here, so what follows the switch is up to the
        // callback.
        if (write([&] { convertToTotalsOnly(m_store, m_item); }) && m_onConverted) {
            m_onConverted();
        }
    });
    m_confirmation->setWindowModality(Qt::WindowModal);
    m_confirmation->open();
}

void ShareTransactionSection::editNotes(const QString& shareId) {
    const Share* found = canEdit() ? shareWithId(shareId) : nullptr;
    if (!found) {
        return;
    }
    // The popup outlives this call, so the save handler needs its own copy of the share, as in
    // askToRemove.
    const Share share = *found;
    // A popup window closes on a click outside it. Only Save writes, so closing it that way drops
    // the typed text, and WA_DeleteOnClose frees the dialog in either case.
    auto* popup = new QDialog(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFixedWidth(280);
    auto* layout = new QVBoxLayout(popup);
    auto* title = new QLabel(tr("Notes"), popup);
    title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    auto* editor = new QPlainTextEdit(popup);
    editor->setPlainText(QString::fromStdString(share.notes().value_or("")));
    editor->setMinimumHeight(60);
    editor->setMaximumHeight(120);
    auto* save = new QPushButton(tr("Save"), popup);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(save);
    layout->addWidget(title);
    layout->addWidget(editor);
    layout->addLayout(row);
    connect(save, &QPushButton::clicked, this, [this, popup, editor, share] {
        // The text is read before the popup closes, because the editor is deleted along with it.
        const std::string text = editor->toPlainText().toStdString();
        write([&] { saveShareNotes(m_store, m_item, share, text); });
        popup->close();
        reloadShares();
    });
    editor->setFocus();
    // The popup's left edge goes to the middle of the section, 40 below its top. In a section 600
    // wide it spans 300 to 580, given the fixed width of 280.
    popup->move(mapToGlobal(QPoint(width() / 2, 40)));
    popup->show();
}

} // namespace tallyfern::ui
