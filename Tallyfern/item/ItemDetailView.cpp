/*
 * Draws one item from the store and keeps the drawing in step with it. Changes reach
 * scheduleRefresh, which joins them into one refresh; that compares a fresh Shown snapshot with
 * the last one, then updates widgets in place, remakes the body or rebuilds everything. Edits go
 * the other way: a handler reads the item again, changes a field and writes through
 * writeIfEditable, and the store's observer brings the result back. Texts still being typed are
 * carried across remakes in m_state, under each field's pendingKey.
 */
#include "Tallyfern/item/ItemDetailView.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/Divider.h"
#include "Tallyfern/components/EditableTextField.h"
#include "Tallyfern/components/ItemSubtypeBadge.h"
#include "Tallyfern/components/LinkPicker.h"
#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/components/StockSymbol.h"
#include "Tallyfern/components/TagChipBadge.h"
#include "Tallyfern/item/FlowLayout.h"
#include "Tallyfern/item/ItemTagEditorPopover.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/GainLossLabel.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/logic/AmountEntry.h"
#include "Tallyfern/item/CashFlowPaymentSection.h"
#include "Tallyfern/item/DetailStyle.h"
#include "Tallyfern/item/DividendPaymentSection.h"
#include "Tallyfern/item/ExpenseLogDetailView.h"
#include "Tallyfern/item/InterestRateSection.h"
#include "Tallyfern/item/InvestmentSectionSlot.h"
#include "Tallyfern/item/ItemDetailSection.h"
#include "Tallyfern/item/NotesEditorPopover.h"
#include "Tallyfern/item/SimpleBalanceSection.h"
#include "Tallyfern/item/TotalsOnlyHoldingSection.h"
#include "Tallyfern/item/logic/ItemDetailModel.h"
#include "Tallyfern/item/logic/ItemQuoteRows.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>

namespace tallyfern::ui {

namespace {

// The slider's whole percent of a tax-free portion.
int taxFreeSliderValue(const Decimal& portion) {
    // Drops the fraction, so 62.9 gives 62. NaN is caught first, since std::stoi throws on text
    // without digits, and parsing at most four characters keeps a very long figure from
    // overflowing it. The clamp holds the result to the slider's range.
    const Decimal whole = portion.rounded(0, RoundingMode::down);
    return whole.isNaN() ? 0 : std::clamp(std::stoi(whole.toString().substr(0, 4)), 0, 100);
}

} // namespace

// The scroll area and its holder are made once and stay for the view's life; rebuild replaces only
// the content widget inside the holder.
ItemDetailView::ItemDetailView(std::string itemId, bool showFolderName, ItemDetailServices services,
                               QWidget* hostWindow, QWidget* parent)
    : QWidget(parent), m_itemId(std::move(itemId)), m_showFolderName(showFolderName),
      m_services(std::move(services)), m_hostWindow(hostWindow) {
    setObjectName(QStringLiteral("itemDetailView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* holder = new QWidget(scroll);
    m_rootLayout = new QVBoxLayout(holder);
    m_rootLayout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(holder);
    // The observer holds a guarded pointer rather than this, so a call that reaches it after the
    // view is gone does nothing.
    QPointer<ItemDetailView> self(this);
    m_observerId = m_services.store.addObserver([self](const StoreFields&) {
        if (self)
            self->scheduleRefresh();
    });
    rebuild();
}

ItemDetailView::~ItemDetailView() {
    // The store is held by reference and used here, so it must outlive the view.
    m_services.store.removeObserver(m_observerId);
}

// A deleted item counts as not locked. That lets no write through, because writeIfEditable looks
// the item up again and stops when it is gone.
bool ItemDetailView::isLocked() const {
    const auto item = m_services.store.item(m_itemId);
    return item && m_services.gate().isLocked(*item);
}

bool ItemDetailView::writeIfEditable(const std::function<void()>& write) {
    // A control left on screen after the lock closed changes nothing.
    const auto stored = m_services.store.item(m_itemId);
    // The gate is asked about the item as stored now, not as it was drawn. The result is false
    // when the item no longer exists, otherwise the gate's answer.
    return stored && m_services.gate().writeIfStrictlyAllowed(*stored, write);
}

// Several calls before the event loop turns make one refresh. The delay also lets a handler that
// writes to the store finish before the widget that called it can be replaced.
void ItemDetailView::scheduleRefresh() {
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, &ItemDetailView::refresh);
}

// For changes that the Shown snapshot does not hold, such as the entries of an expense log.
// Comparing snapshots would find nothing new, so the flag forces the body to be made again.
void ItemDetailView::remakeBodySoon() {
    m_bodyStale = true;
    scheduleRefresh();
}

void ItemDetailView::refresh() {
    // Cleared first, so that a change made during this refresh can ask for another one.
    m_refreshPending = false;
    // A sheet or alert open over a section would go with the section: the redraw waits until it
    // closes.
    if (m_content) {
        // Only dialogs parented somewhere below the content hold the redraw back. The notes and
        // tag popovers and the notice prompt are children of the view itself, which a rebuild does
        // not delete.
        for (auto* dialog : m_content->findChildren<QDialog*>()) {
            if (!dialog->isVisible())
                continue;
            // The property marks a dialog that is already connected, so that several refreshes
            // during its life add one connection between them. The change that was put off is not
            // lost: the refresh after closing compares with the store as it is then.
            if (!dialog->property("redrawsPaneOnClose").toBool()) {
                dialog->setProperty("redrawsPaneOnClose", true);
                connect(dialog, &QDialog::finished, this, &ItemDetailView::scheduleRefresh);
            }
            return;
        }
    }
    const Shown now = shown();
    // headerKeepsShape is false when either snapshot has no item, so a deleted item ends here and
    // the code below can dereference both. It reads m_shown, which is why that is tested before
    // it.
    if (!m_content || !m_shown || !headerKeepsShape(now)) {
        rebuild();
        return;
    }
    // A store change that touches nothing this pane draws ends here, without disturbing focus or
    // scroll position.
    if (now == *m_shown && !m_bodyStale)
        return;
    showHeaderInPlace(*now.item);
    // showBodyInPlace comes last because it already changes widgets. If a section refuses halfway
    // through, the whole body is made again, and the partial update goes with the old one.
    const bool bodyInPlace = !m_bodyStale && bodyKeepsShape(now) && showBodyInPlace(*now.item);
    // Set before rebuildBody, which takes its item and lock state from m_shown.
    m_shown = now;
    if (!bodyInPlace)
        rebuildBody();
}

namespace {

// Joins the contents of the quote rows into one string, so that two snapshots can be compared on
// the quotes as drawn. No rows gives an empty string. The newlines keep neighbouring parts from
// running together into the same text.
std::string quoteRowsKey(const std::optional<ItemQuoteRows>& rows) {
    if (!rows)
        return {};
    std::string key = rows->priceText + '\n' + rows->change.signText() +
                      rows->change.amount.toString() + '\n' + rows->asOfText.value_or("");
    if (rows->change.percent)
        key += '\n' + rows->change.percent->toString();
    if (const auto& nav = rows->netAssetValue)
        key += '\n' + nav->label + '\n' + nav->valueText + '\n' + nav->premiumText.value_or("");
    return key;
}

// The item without the fields the pane updates in place: the header's name and notes, the
// balance sections' summary and the tax shares of the sliders.
Item withoutInPlaceFields(Item item) {
    // Two items equal after this differ at most in the fields emptied here. A field added to the
    // list needs an in-place update of its own or a separate test in bodyKeepsShape, or its change
    // would never reach the screen.
    item.name.clear();
    item.notes.reset();
    item.summary.reset();
    item.taxRule.reset();
    return item;
}

} // namespace

// Collects what the drawing depends on, so that equal snapshots mean the widgets can stay as they
// are. Parts that are not drawn keep their defaults: without the folder menu, for instance,
// renaming a folder makes no difference here.
ItemDetailView::Shown ItemDetailView::shown() const {
    Shown now;
    now.item = m_services.store.item(m_itemId);
    now.tab = m_state.selectedTab;
    now.hasTaxProfile = m_services.store.scenario().taxProfile.has_value();
    // The payment sections choose by date, so the day belongs to the snapshot: the first refresh
    // after midnight finds a different number and remakes the body, even when the item is
    // unchanged.
    now.today = Day::today(m_services.clock).serial();
    // A deleted item leaves the rest at defaults, and rebuild then makes a content widget with
    // neither header nor body.
    if (!now.item)
        return now;
    const Item& item = *now.item;
    now.locked = m_services.gate().isLocked(item);
    now.tags = m_services.store.tagsFor(item.itemId);
    if (const auto type = noticeTypeFor(item.subtype); type && showsNoticeSwitch(item))
        now.noticeOn = m_services.store.noticeRule(item.itemId, *type).has_value();
    if (m_showFolderName) {
        for (const auto& folder : m_services.store.folders())
            now.folders.emplace_back(folder.folderId, folder.name);
    }
    // Id and name are both kept: a candidate that is renamed changes the picker just as one that
    // is added or removed.
    if (showsLinkedItem(item.subtype)) {
        for (const auto& candidate : m_services.store.linkCandidates(item.subtype, item.currency))
            now.links.emplace_back(candidate.itemId, candidate.name);
    }
    if (m_services.quotes)
        now.quotes =
            quoteRowsKey(ItemQuoteRows::make(item, *m_services.quotes, m_services.formatter,
                                             m_services.formatter.localeId(), m_services.clock));
    return now;
}

// True when the header on screen needs at most a new name and a new notes text. The caller must
// have made sure that m_shown is set.
bool ItemDetailView::headerKeepsShape(const Shown& now) const {
    const Shown& was = *m_shown;
    if (!now.item || !was.item)
        return false;
    if (now.locked != was.locked || now.tags != was.tags || now.noticeOn != was.noticeOn ||
        now.folders != was.folders || now.links != was.links || now.quotes != was.quotes)
        return false;
    const Item& a = *now.item;
    const Item& b = *was.item;
    // The notes button is left out when locked and empty.
    const bool aNotes = a.notes && !a.notes->empty();
    const bool bNotes = b.notes && !b.notes->empty();
    // Unlocked, the notes button is there with or without notes and only its label changes.
    // Locked, notes that come or go add or remove the button, so the header has to be made again.
    return a.subtype == b.subtype && a.symbol == b.symbol && a.folderId == b.folderId &&
           a.linkedItemId == b.linkedItemId && a.currency == b.currency &&
           a.navSymbol == b.navSymbol && (aNotes == bNotes || !now.locked);
}

// True when the body on screen can take up the change itself. It needs an item in both snapshots,
// which headerKeepsShape has checked by the time refresh calls it.
bool ItemDetailView::bodyKeepsShape(const Shown& now) const {
    const Shown& was = *m_shown;
    if (now.tab != was.tab || now.hasTaxProfile != was.hasTaxProfile || now.today != was.today)
        return false;
    // A difference in any other field of the item, its payments included, remakes the body.
    if (withoutInPlaceFields(*now.item) != withoutInPlaceFields(*was.item))
        return false;
    const Item& item = *now.item;
    const bool summaryChanged = item.summary != was.item->summary;
    const bool taxRuleChanged = item.taxRule != was.item->taxRule;
    // Which bodies show those two in place: the balance section of accounts and the like (their
    // payment and rate sections read neither), the tax tab of holdings and the tax-free slider of
    // withdrawals. Every other body reads them in ways only a remake shows.
    switch (detailLayoutKind(item.subtype)) {
    case DetailLayoutKind::balance:
    case DetailLayoutKind::balanceAndPayments:
        return !taxRuleChanged;
    case DetailLayoutKind::investment:
        return !summaryChanged && (!taxRuleChanged || now.tab == InvestmentTab::tax);
    case DetailLayoutKind::cashFlow:
        // A withdrawal whose tax-free share goes from 40 to 60 keeps its body, and the slider is
        // moved. The same change of tax rule on another cash-flow item makes the body again.
        return !summaryChanged && (!taxRuleChanged || item.subtype == ItemSubtype::withdrawal);
    case DetailLayoutKind::expenseLog:
        return !summaryChanged && !taxRuleChanged;
    }
    // Reached only by a value outside the enum; a remake is the answer that cannot leave old
    // figures on screen.
    return false;
}

void ItemDetailView::showHeaderInPlace(const Item& item) {
    const QString name = QString::fromStdString(item.name);
    // An open name popover keeps what the user is typing; the shown name follows the store.
    if (auto* field = m_header->findChild<EditableTextField*>(QStringLiteral("itemNameField")))
        field->setText(name);
    // There is no button when the item is locked and has no notes. headerKeepsShape has already
    // ruled out that one must appear or go, so a new label is enough.
    if (auto* notes = m_header->findChild<QPushButton*>(QStringLiteral("notesButton"))) {
        const bool hasNotes = item.notes && !item.notes->empty();
        notes->setText(hasNotes ? actionText(*item.notes) : QStringLiteral("Add Notes"));
    }
}

bool ItemDetailView::showBodyInPlace(const Item& item) {
    // The sections are found by dynamic_cast over all child widgets, because ItemDetailSection is
    // not a QObject and findChildren cannot search for it. The first section that refuses ends the
    // loop with false, and the caller then remakes the body.
    for (QWidget* child : m_body->findChildren<QWidget*>()) {
        if (auto* section = dynamic_cast<ItemDetailSection*>(child)) {
            if (!section->showItem(item))
                return false;
        }
    }
    if (auto* slider = m_body->findChild<QSlider*>(QStringLiteral("taxFreeSlider"))) {
        // A drag in progress keeps its place; the value it writes at its end comes back here.
        if (!slider->isSliderDown()) {
            // Unblocked, setValue would emit valueChanged, whose handler writes the value back to
            // the store. That handler also sets the percent label, so with signals blocked the
            // label is set by hand.
            const QSignalBlocker block(slider);
            slider->setValue(taxFreeSliderValue(taxFreePortion(item)));
            if (auto* value = m_body->findChild<QLabel*>(QStringLiteral("taxFreeValue")))
                value->setText(QString::fromStdString(taxFreePortionText(taxFreePortion(item))));
        }
    }
    return true;
}

// Must run while the old fields still exist. It touches only the keys of fields now on screen, so
// a text typed under another tab stays in the map until its field is made again.
void ItemDetailView::capturePendingTexts() {
    if (!m_content)
        return;
    // Cleared first, so that when no keyed field has the focus the remade pane does not take it
    // from wherever it is.
    m_state.focusedKey.clear();
    for (auto* field : m_content->findChildren<QLineEdit*>()) {
        const QString key = field->property("pendingKey").toString();
        if (key.isEmpty())
            continue;
        // The flag is set by typing and cleared by setText. An untouched field is therefore
        // dropped from the map and shows the stored value after the remake, rather than an older
        // text.
        if (field->isModified())
            m_state.pendingTexts.insert(key, field->text());
        else
            m_state.pendingTexts.remove(key);
        if (field->hasFocus())
            m_state.focusedKey = key;
    }
}

void ItemDetailView::restorePendingTexts() {
    for (auto* field : m_content->findChildren<QLineEdit*>()) {
        const QString key = field->property("pendingKey").toString();
        if (key.isEmpty())
            continue;
        if (const auto found = m_state.pendingTexts.constFind(key);
            found != m_state.pendingTexts.constEnd()) {
            // An amount's text is read again, so that text it refused is still refused, and
            // comes back with the figure it reads as, so that its owner stores what it shows.
            if (auto* amount = qobject_cast<AmountField*>(field)) {
                amount->bringBackTypedText(*found);
            } else {
                field->setText(*found);
                // setText has just cleared the flag. Without setting it again the next capture
                // would take the text for untouched and drop it.
                field->setModified(true);
            }
        }
        if (key == m_state.focusedKey)
            field->setFocus();
    }
}

// The order matters: typed texts are taken from the old widgets before these go, and are put into
// the new ones at the very end, when all the fields exist.
void ItemDetailView::rebuild() {
    capturePendingTexts();
    if (m_content) {
        // Hidden at once, so that old and new content are not seen together; the deletion itself
        // waits for the event loop.
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    // Both belonged to the old content and are deleted with it, so they must not keep pointing
    // there, above all when there is no item to make new ones from.
    m_header = nullptr;
    m_body = nullptr;
    m_content = new QWidget(m_rootLayout->parentWidget());
    m_content->setObjectName(QStringLiteral("itemDetailContent"));
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(20);
    m_rootLayout->addWidget(m_content);
    const Shown now = shown();
    if (now.item) {
        m_header = makeHeader(*now.item, now.locked);
        layout->addWidget(m_header);
        m_body = new QWidget(m_content);
        m_body->setObjectName(QStringLiteral("itemDetailBody"));
        auto* bodyLayout = new QVBoxLayout(m_body);
        bodyLayout->setContentsMargins(0, 0, 0, 0);
        bodyLayout->setSpacing(20);
        addBody(*now.item, now.locked, bodyLayout, m_body);
        layout->addWidget(m_body);
    }
    layout->addStretch(1);
    // The snapshot recorded is the one the widgets were built from, not a second read, so a store
    // change after it still shows up as a difference in the next refresh.
    m_shown = now;
    m_bodyStale = false;
    restorePendingTexts();
}

// Replaces the part below the header and leaves the header's widgets alone, so a popover open
// there survives. It needs m_content, m_body and an item in m_shown, all of which refresh has made
// sure of.
void ItemDetailView::rebuildBody() {
    capturePendingTexts();
    auto* layout = static_cast<QVBoxLayout*>(m_content->layout());
    // The new body takes the old one's index, ahead of the closing stretch; appended, it would
    // land below it. The old body keeps its place in the layout, hidden and taking no room, until
    // it is deleted.
    const int at = layout->indexOf(m_body);
    m_body->hide();
    m_body->deleteLater();
    m_body = new QWidget(m_content);
    m_body->setObjectName(QStringLiteral("itemDetailBody"));
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(20);
    addBody(*m_shown->item, m_shown->locked, bodyLayout, m_body);
    layout->insertWidget(at, m_body);
    m_bodyStale = false;
    restorePendingTexts();
}

// Under the lock, controls are disabled or left out, but that reflects the moment of drawing. The
// handlers that change the item still go through writeIfEditable, because the lock can close
// before the header is made again.
QWidget* ItemDetailView::makeHeader(const Item& item, bool locked) {
    auto* header = new QWidget(m_content);
    header->setObjectName(QStringLiteral("itemHeader"));
    auto* layout = sectionLayout(header, 12);

    auto* badgeRow = new QHBoxLayout;
    badgeRow->setSpacing(8);
    // The ticker of a holding that has one, else the subtype's badge.
    const bool hasSymbol = item.symbol && !item.symbol->empty();
    // The two badges are different classes, so one branch is cast to QLabel to give the
    // conditional expression a common type.
    QLabel* badge =
        hasSymbol
            ? static_cast<QLabel*>(new StockSymbol(QString::fromStdString(*item.symbol), header))
            : new ItemSubtypeBadge(item.subtype, header);
    badge->setObjectName(QStringLiteral("itemBadge"));
    QFont badgeFont = badge->font();
    badgeFont.setPointSizeF(titleFont(3).pointSizeF());
    badge->setFont(badgeFont);
    badgeRow->addWidget(badge);
    if (m_showFolderName) {
        if (const auto folder = m_services.store.folder(item.folderId)) {
            auto* folderMenu = new QToolButton(header);
            folderMenu->setObjectName(QStringLiteral("folderMenu"));
            folderMenu->setText(QString::fromStdString(folder->name));
            folderMenu->setPopupMode(QToolButton::InstantPopup);
            folderMenu->setEnabled(!locked);
            auto* menu = new QMenu(folderMenu);
            for (const auto& other : m_services.store.folders()) {
                if (other.folderId == item.folderId)
                    continue;
                // Copied for the action, since other refers into a list that is gone once the loop
                // ends.
                const std::string target = other.folderId;
                menu->addAction(actionText(other.name), this, [this, target] {
                    writeIfEditable([&] { m_services.store.moveItem(m_itemId, target); });
                });
            }
            folderMenu->setMenu(menu);
            reserveMenuArrow(*folderMenu);
            badgeRow->addWidget(folderMenu);
        }
    }
    badgeRow->addStretch(1);
    if (showsNoticeSwitch(item)) {
        // Dereferenced without a test, which relies on showsNoticeSwitch being true only for items
        // whose subtype has a notice type.
        const auto type = *noticeTypeFor(item.subtype);
        const bool on = m_services.store.noticeRule(item.itemId, type).has_value();
        auto* bell = new QToolButton(header);
        bell->setObjectName(QStringLiteral("noticeRuleToggle"));
        bell->setIcon(
            symbolIcon(on ? "bell.fill" : "bell", on ? palette().color(QPalette::Highlight)
                                                     : palette().color(QPalette::WindowText)));
        bell->setAutoRaise(true);
        bell->setCheckable(true);
        bell->setChecked(on);
        bell->setEnabled(!locked);
        bell->setToolTip(QString::fromStdString(noticePromptText(type, on)));
        // The handler keeps its own copy, as the reference passed in belongs to the caller's
        // snapshot.
        const Item copy = item;
        connect(bell, &QToolButton::clicked, this, [this, copy] { toggleNoticeRule(copy); });
        badgeRow->addWidget(bell);
    }
    layout->addLayout(badgeRow);

    // The name opens in a popover and is stored trimmed; a blank name cannot be saved.
    auto* name = new EditableTextField(
        QString::fromStdString(item.name),
        {.placeholder = QStringLiteral("Name"), .isLocked = locked, .isRequired = true}, header);
    name->setObjectName(QStringLiteral("itemNameField"));
    name->label()->setObjectName(QStringLiteral("itemName"));
    name->setFont(titleFont(2));
    connect(name, &EditableTextField::saved, this, [this](const QString& typed) {
        // The item is read again rather than taken from the drawing, because updateItem gets the
        // whole record: an older copy would put back old values in the other fields. An unchanged
        // name stops before any write.
        auto stored = m_services.store.item(m_itemId);
        if (!stored || stored->name == typed.toStdString())
            return;
        stored->name = typed.toStdString();
        writeIfEditable([&] { m_services.store.updateItem(*stored); });
    });
    layout->addWidget(name);

    if (showsLinkedItem(item.subtype)) {
        auto candidates = m_services.store.linkCandidates(item.subtype, item.currency);
        // A stored link is shown even without candidates, so one to a deleted item can be
        // seen and cleared.
        if (!candidates.empty() || item.linkedItemId) {
            auto* link = new LinkPicker(std::move(candidates), item.linkedItemId, locked, header);
            link->setObjectName(QStringLiteral("linkPicker"));
            connect(link, &LinkPicker::selectionChosen, this,
                    [this](const std::optional<std::string>& chosen) {
                        auto stored = m_services.store.item(m_itemId);
                        // An empty choice clears the link, and choosing the link already stored
                        // writes nothing.
                        if (!stored || stored->linkedItemId == chosen)
                            return;
                        stored->linkedItemId = chosen;
                        writeIfEditable([&] { m_services.store.updateItem(*stored); });
                    });
            layout->addWidget(link, 0, Qt::AlignLeft);
        }
    }

    if (m_services.quotes) {
        if (const auto rows =
                ItemQuoteRows::make(item, *m_services.quotes, m_services.formatter,
                                    m_services.formatter.localeId(), m_services.clock))
            layout->addWidget(makeQuoteRows(*rows, header));
    }

    const bool hasNotes = item.notes && !item.notes->empty();
    if (hasNotes || !locked) {
        auto* notes = new QPushButton(
            hasNotes ? actionText(*item.notes) : QStringLiteral("Add Notes"), header);
        notes->setObjectName(QStringLiteral("notesButton"));
        notes->setFlat(true);
        notes->setStyleSheet(QStringLiteral("text-align: left;"));
        notes->setEnabled(!locked);
        const Item copy = item;
        connect(notes, &QPushButton::clicked, this, [this, copy] { editNotes(copy); });
        layout->addWidget(notes);
    }

    const auto tags = m_services.store.tagsFor(item.itemId);
    // The row is left out only for a locked item without tags; unlocked, it still holds the button
    // that adds the first one.
    if (!(locked && tags.empty())) {
        auto* tagRow = new QWidget(header);
        tagRow->setObjectName(QStringLiteral("tagRow"));
        auto* flow = new FlowLayout(4, tagRow);
        // The chips draw at three quarters of the row's font: a larger row keeps them readable.
        QFont rowFont = tagRow->font();
        // A font of 12 points becomes 15 here, and three quarters of that is 11.25, close to the
        // text around the chips.
        rowFont.setPointSizeF(rowFont.pointSizeF() * 1.25);
        tagRow->setFont(rowFont);
        if (!locked) {
            auto* editTagsButton = new QToolButton(tagRow);
            editTagsButton->setObjectName(QStringLiteral("tagEditorButton"));
            editTagsButton->setAutoRaise(true);
            if (tags.empty()) {
                editTagsButton->setText(QStringLiteral("Add Tags"));
                // A quiet caption: the larger font of the row is for the chips. Like "Add Notes"
                // above it, it is text with no frame, so the two start at the same edge.
                QFont captionFont = header->font();
                captionFont.setPointSizeF(captionFont.pointSizeF() * 0.9);
                editTagsButton->setFont(captionFont);
                editTagsButton->setStyleSheet(
                    QStringLiteral("QToolButton { border: none; padding: 0px; background: "
                                   "transparent; }"));
            } else {
                editTagsButton->setIcon(symbolIcon("plus", secondaryTextColor(*tagRow)));
                editTagsButton->setIconSize(QSize(10, 10));
                // The fixed size of 18 goes with the border radius of 9 below: half the side,
                // which makes the button a circle.
                editTagsButton->setFixedSize(18, 18);
                const QColor fill = quaternaryColor(*tagRow);
                editTagsButton->setStyleSheet(
                    QStringLiteral("QToolButton { border: none; border-radius: 9px; "
                                   "background: rgba(%1, %2, %3, %4); }")
                        .arg(fill.red())
                        .arg(fill.green())
                        .arg(fill.blue())
                        .arg(fill.alpha()));
                // In this form the button has only an icon, so the tooltip and the accessible name
                // carry the words that the text button shows itself.
                editTagsButton->setToolTip(QStringLiteral("Edit Tags"));
                editTagsButton->setAccessibleName(QStringLiteral("Edit Tags"));
            }
            connect(editTagsButton, &QToolButton::clicked, this,
                    [this, editTagsButton] { editTags(editTagsButton); });
            // Added before the chips, so it stays at the start of the first line however the chips
            // wrap.
            flow->addWidget(editTagsButton);
        }
        for (const auto& tag : tags) {
            auto* chip = new TagChipBadge(tag.name, tag.icon, tag.color, tagRow);
            chip->setObjectName(QStringLiteral("tagChip"));
            flow->addWidget(chip);
        }
        layout->addWidget(tagRow);
    }
    return header;
}

// Draws texts already worded by ItemQuoteRows. A further value drawn here must also go into
// quoteRowsKey, or a change in that value alone would not remake the header.
QWidget* ItemDetailView::makeQuoteRows(const ItemQuoteRows& rows, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("quoteRows"));
    auto* layout = sectionLayout(box, 4);
    auto* priceRow = new QHBoxLayout;
    priceRow->setSpacing(8);
    auto* price = plainLabel(QString::fromStdString(rows.priceText), box);
    price->setObjectName(QStringLiteral("quotePrice"));
    price->setFont(titleFont(3));
    priceRow->addWidget(price);
    auto* change = new GainLossLabel(rows.change, box);
    change->setObjectName(QStringLiteral("quoteChange"));
    priceRow->addWidget(change);
    if (rows.asOfText) {
        auto* asOf = caption(QString::fromStdString(*rows.asOfText), box);
        asOf->setObjectName(QStringLiteral("quoteAsOf"));
        priceRow->addWidget(asOf);
    }
    priceRow->addStretch(1);
    layout->addLayout(priceRow);
    if (rows.netAssetValue) {
        auto* navRow = new QHBoxLayout;
        navRow->setSpacing(8);
        navRow->addWidget(secondaryLabel(QString::fromStdString(rows.netAssetValue->label), box));
        auto* value = plainLabel(QString::fromStdString(rows.netAssetValue->valueText), box);
        value->setObjectName(QStringLiteral("navValue"));
        navRow->addWidget(value);
        if (rows.netAssetValue->premiumText) {
            auto* premium = caption(QString::fromStdString(*rows.netAssetValue->premiumText), box);
            premium->setObjectName(QStringLiteral("navPremium"));
            navRow->addWidget(premium);
        }
        navRow->addStretch(1);
        layout->addLayout(navRow);
    }
    return box;
}

void ItemDetailView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Done on showing rather than on construction, so a pane that was hidden asks for its quotes
    // again when it comes back.
    refreshQuotes();
}

void ItemDetailView::refreshQuotes() {
    if (!m_services.quotes)
        return;
    const auto item = m_services.store.item(m_itemId);
    if (!item)
        return;
    // Only missing or stale quotes are fetched; new ones redraw the pane through the bridge.
    if (item->symbol && !item->symbol->empty()) {
        // A crypto quote is asked for in the item's own currency; other holdings are asked for by
        // symbol alone.
        if (item->subtype == ItemSubtype::crypto)
            m_services.quotes->refreshCrypto({*item->symbol}, std::string(code(item->currency)));
        else
            m_services.quotes->refresh({*item->symbol});
    }
    // Asked for separately, so an item with only this second symbol still gets its quote.
    if (item->navSymbol && !item->navSymbol->empty())
        m_services.quotes->refresh({*item->navSymbol});
}

// Chooses the sections by layout kind. bodyKeepsShape switches over the same kinds and must follow
// changes made here: a section that starts to read the summary or the tax rule without updating
// itself in place needs a remake there.
void ItemDetailView::addBody(const Item& item, bool locked, QVBoxLayout* layout, QWidget* body) {
    const auto kind = detailLayoutKind(item.subtype);
    if (kind != DetailLayoutKind::cashFlow)
        layout->addWidget(horizontalDivider(body));
    switch (kind) {
    case DetailLayoutKind::investment:
        layout->addWidget(makeInvestmentBody(item, body));
        break;
    case DetailLayoutKind::balanceAndPayments:
        layout->addWidget(new SimpleBalanceSection(item, m_services, body));
        layout->addWidget(horizontalDivider(body));
        // Loans and mortgages show their payments; the other subtypes of this kind show an
        // interest rate.
        if (item.subtype == ItemSubtype::loan || item.subtype == ItemSubtype::mortgage)
            layout->addWidget(new CashFlowPaymentSection(item, m_services, body));
        else
            layout->addWidget(new InterestRateSection(item, m_services, body));
        break;
    case DetailLayoutKind::balance:
        layout->addWidget(new SimpleBalanceSection(item, m_services, body));
        break;
    case DetailLayoutKind::expenseLog: {
        auto* log = new ExpenseLogDetailView(item, m_services, m_state, body);
        // The log that sends the signal is part of the body to be replaced. remakeBodySoon waits
        // for the event loop, so the log is not taken away while its own code is running.
        connect(log, &ExpenseLogDetailView::entriesChanged, this, &ItemDetailView::remakeBodySoon);
        layout->addWidget(log);
        break;
    }
    case DetailLayoutKind::cashFlow:
        layout->addWidget(new CashFlowPaymentSection(item, m_services, body));
        // Null for the cash-flow subtypes that have nothing to add below their payments.
        if (QWidget* extras = makeCashFlowExtras(item, locked, body))
            layout->addWidget(extras);
        break;
    }
}

QWidget* ItemDetailView::makeInvestmentBody(const Item& item, QWidget* parent) {
    auto* body = new QWidget(parent);
    body->setObjectName(QStringLiteral("investmentDetail"));
    auto* layout = sectionLayout(body, 20);
    const auto tabs = investmentTabs(item.shareHistory);
    auto* bar = new SegmentedControl(body);
    bar->setObjectName(QStringLiteral("investmentTabs"));
    bar->setAccessibleName(tr("Investment view"));
    // Stays -1 when the selected tab is not among those offered for this share history. That can
    // happen because the selection lives in m_state and outlasts a change of the item's history.
    int selected = -1;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const auto title = investmentTabTitle(tabs[i]);
        bar->addSegment(QString::fromUtf8(title.data(), int(title.size())));
        if (tabs[i] == m_state.selectedTab)
            selected = int(i);
    }
    bar->setCurrentIndex(selected);
    connect(bar, &SegmentedControl::activated, this, [this, tabs, bar](int index) {
        // The sign is tested before the conversion, since a negative index turned into std::size_t
        // would become a huge number.
        if (index < 0 || std::size_t(index) >= tabs.size())
            return;
        // Changing the tab remakes the body and this bar with it, so the focus would be lost. It
        // is noted for the new bar, with the Tab reason when the old one showed its ring. Choosing
        // the tab already selected causes no remake, so nothing is noted then.
        if (bar->hasFocus() && tabs[std::size_t(index)] != m_state.selectedTab)
            m_tabBarFocus = bar->showsFocusRing() ? Qt::TabFocusReason : Qt::OtherFocusReason;
        m_state.selectedTab = tabs[std::size_t(index)];
        // An ordinary refresh is enough: the tab is part of the snapshot, and a different one
        // makes bodyKeepsShape false.
        scheduleRefresh();
    });
    if (m_tabBarFocus) {
        // The bar is still being built and is not yet in the pane, so the focus is given from the
        // event loop. With the bar as context the call is dropped if the bar is deleted first.
        QMetaObject::invokeMethod(
            bar, [bar, reason = *m_tabBarFocus] { bar->setFocus(reason); }, Qt::QueuedConnection);
        // Used up by this remake, so that later ones do not pull the focus back to the bar.
        m_tabBarFocus.reset();
    }
    layout->addWidget(bar);
    // Handed to sections that may call it later, hence the guarded pointer. It forces the body
    // because the overview may already be the selected tab, and the comparison of tabs would then
    // find no change.
    const auto backToOverview = [self = QPointer<ItemDetailView>(this)] {
        if (!self)
            return;
        self->m_state.selectedTab = InvestmentTab::overview;
        self->remakeBodySoon();
    };
    switch (m_state.selectedTab) {
    case InvestmentTab::overview: {
        const InvestmentSection holdings = item.shareHistory == ShareHistory::simple
                                               ? InvestmentSection::simpleHoldings
                                               : InvestmentSection::holdingsSummary;
        if (item.shareHistory == ShareHistory::discrete)
            layout->addWidget(new TotalsOnlyHoldingSection(
                item, m_services, m_state,
                [self = QPointer<ItemDetailView>(this)] {
                    if (self)
                        self->remakeBodySoon();
                },
                body));
        else
            layout->addWidget(
                makeInvestmentSection(holdings, item, m_services, backToOverview, body));
        // Payments the item already has are shown even when its subtype supports no payment
        // categories.
        if (!supportedPaymentCategories(item.subtype).empty() || !item.payments.empty()) {
            layout->addWidget(horizontalDivider(body));
            layout->addWidget(new DividendPaymentSection(item, m_services, body));
        }
        break;
    }
    case InvestmentTab::tax:
        layout->addWidget(makeInvestmentSection(InvestmentSection::taxRule, item, m_services,
                                                backToOverview, body));
        break;
    case InvestmentTab::shares:
        // Only a cumulative history has a list of trades; with another history this tab shows the
        // bar alone.
        if (item.shareHistory == ShareHistory::cumulative)
            layout->addWidget(makeInvestmentSection(InvestmentSection::shareTransactions, item,
                                                    m_services, backToOverview, body));
        break;
    }
    return body;
}

// Adds a card to two cash-flow subtypes and returns null for the others: a contribution gets its
// deduction limit, a withdrawal its tax-free share. Under the lock both show plain text and return
// before making any control.
QWidget* ItemDetailView::makeCashFlowExtras(const Item& item, bool locked, QWidget* parent) {
    if (item.subtype != ItemSubtype::contribution && item.subtype != ItemSubtype::withdrawal)
        return nullptr;
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("paymentCard"));
    box->setStyleSheet(cardStyleSheet());
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(8);
    if (item.subtype == ItemSubtype::contribution) {
        layout->addWidget(headline(QStringLiteral("Annual Deduction Limit"), box));
        if (locked) {
            layout->addWidget(secondaryLabel(
                item.annualDeduction ? QString::fromStdString(item.annualDeduction->toString())
                                     : QStringLiteral("None"),
                box));
            return box;
        }
        auto* field = new AmountField(box);
        field->setAmount(item.annualDeduction);
        field->setAllowsNegative(false);
        field->setObjectName(QStringLiteral("deductionField"));
        field->setPlaceholderText(QStringLiteral("Deduction"));
        // The key lets an unfinished entry survive a remake of the body. It holds the item's id,
        // so the text cannot turn up in the field of another item.
        field->setProperty("pendingKey", QString::fromStdString(item.itemId + ":deduction"));
        connect(field, &QLineEdit::editingFinished, this, [this, field] {
            // Text that does not read stays, red, for the user to correct.
            if (!field->isModified() || !field->isValid())
                return;
            // Marked as saved before the write, so that the remake which follows does not carry
            // the text along as pending and lay it over the stored figure.
            field->setModified(false);
            auto stored = m_services.store.item(m_itemId);
            if (!stored || stored->annualDeduction == field->amount())
                return;
            // A field without an amount removes the limit instead of storing zero.
            stored->annualDeduction = field->amount();
            writeIfEditable([&] { m_services.store.updateItem(*stored); });
        });
        layout->addWidget(field);
        QLabel* problem = amountProblemLabel(field, box);
        problem->setObjectName(QStringLiteral("deductionProblem"));
        problem->setWordWrap(true);
        layout->addWidget(problem);
        layout->addWidget(caption(
            QStringLiteral("Maximum amount deducted from adjusted gross income per year. Leave "
                           "blank for Roth (non-deductible) contributions."),
            box));
        return box;
    }
    layout->addWidget(headline(QStringLiteral("Tax-Free Portion"), box));
    const Decimal portion = taxFreePortion(item);
    const QString portionText = QString::fromStdString(taxFreePortionText(portion));
    if (locked) {
        layout->addWidget(secondaryLabel(portionText, box));
        return box;
    }
    auto* row = new QHBoxLayout;
    row->addWidget(plainLabel(QStringLiteral("Tax-Free"), box));
    row->addStretch(1);
    auto* value = plainLabel(portionText, box);
    value->setObjectName(QStringLiteral("taxFreeValue"));
    row->addWidget(value);
    layout->addLayout(row);
    auto* slider = new QSlider(Qt::Horizontal, box);
    slider->setObjectName(QStringLiteral("taxFreeSlider"));
    slider->setRange(0, 100);
    // Set before the signals are connected, so that drawing alone writes nothing. A stored 62.9 is
    // shown as 62 on the slider and stays 62.9 until the user moves it.
    slider->setValue(taxFreeSliderValue(portion));
    // Turns the slider's percent into a tax rule: 40 becomes an allocation of 40 percent to return
    // of capital. The rule is made anew, so other categories the stored one had are dropped.
    const auto write = [this](int percent) {
        auto stored = m_services.store.item(m_itemId);
        if (!stored)
            return;
        const auto before = stored->taxRule;
        // Zero is stored as having no rule at all, not as a rule with a zero share.
        if (percent <= 0) {
            stored->taxRule.reset();
        } else {
            IncomeTaxRule::Allocation allocation;
            allocation.set(IncomeTaxCategory::returnOfCapital, Percent(percent));
            stored->taxRule = IncomeTaxRule(allocation);
        }
        // A drag that ends where it began gives an equal rule and writes nothing.
        if (stored->taxRule != before)
            writeIfEditable([&] { m_services.store.updateItem(*stored); });
    };
    // A drag writes once, when the slider is let go; a key or a click writes its step.
    connect(slider, &QSlider::valueChanged, this, [slider, value, write](int percent) {
        // The label follows each step of a drag, although the store hears of it only at the end.
        value->setText(QString::number(percent) + QLatin1Char('%'));
        if (!slider->isSliderDown())
            write(percent);
    });
    connect(slider, &QSlider::sliderReleased, this, [slider, write] { write(slider->value()); });
    layout->addWidget(slider);
    layout->addWidget(caption(
        QStringLiteral("Portion of withdrawals not subject to income tax. 0% for Traditional "
                       "(fully taxable), 100% for Roth or qualified HSA."),
        box));
    return box;
}

// The lock is tested when the popover opens and once more, through writeIfEditable, when it saves,
// since it can close in between.
void ItemDetailView::editNotes(const Item& item) {
    if (isLocked())
        return;
    auto* popover = new NotesEditorPopover(
        QString::fromStdString(item.notes.value_or("")),
        [this](const QString& typed) {
            auto stored = m_services.store.item(m_itemId);
            // savedNotes gives the form in which the text is stored, and the comparison uses that
            // form, so closing with the same notes writes nothing.
            const auto saved = savedNotes(typed.toStdString());
            if (stored && stored->notes != saved) {
                stored->notes = saved;
                writeIfEditable([&] { m_services.store.updateItem(*stored); });
            }
        },
        this);
    popover->move(mapToGlobal(QPoint(16, 80)));
    popover->open();
}

void ItemDetailView::editTags(QWidget* anchor) {
    // The popover belongs to the pane, not to the header it opens from: a tag toggled in it
    // remakes the header, and the popover stays open with the new marks.
    if (m_tagEditor)
        m_tagEditor->close();
    // The popover gets a way to write rather than free use of the pane, so the lock is asked again
    // for each change made in it.
    m_tagEditor = new ItemTagEditorPopover(
        m_services.store, m_itemId,
        [this](const std::function<void()>& write) { writeIfEditable(write); }, this);
    // Worked out now from the button's lower left corner, because the first tag toggled can remake
    // the header and delete the button while the popover stays open.
    m_tagEditor->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    m_tagEditor->show();
}

// Asks before it changes anything. The rule found when the prompt opens decides its wording and,
// through the copy kept in the handler, whether accepting deletes a rule or makes one.
void ItemDetailView::toggleNoticeRule(const Item& item) {
    const auto type = noticeTypeFor(item.subtype);
    if (!type || isLocked())
        return;
    const auto existing = m_services.store.noticeRule(item.itemId, *type);
    auto* box =
        new QMessageBox(QMessageBox::Question, QStringLiteral("Notice"),
                        QString::fromStdString(noticePromptText(*type, existing.has_value())),
                        QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("noticeRulePrompt"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(QString::fromStdString(
        noticeDetailText(*type, item.subtype, existing ? existing->daysBefore : std::nullopt)));
    box->addButton(QMessageBox::Cancel);
    auto* confirm = box->addButton(existing ? QStringLiteral("Disable") : QStringLiteral("Enable"),
                                   QMessageBox::AcceptRole);
    connect(box, &QMessageBox::finished, this, [this, box, confirm, item, existing] {
        // Closing the prompt in another way than by the confirm button, with Cancel or Escape for
        // instance, leaves the rule as it is. An empty id stands for having had no rule.
        if (box->clickedButton() == confirm)
            writeIfEditable([&] {
                applyNoticeRuleChoice(item,
                                      existing.has_value() ? existing->ruleId : std::string());
            });
        scheduleRefresh();
    });
    box->open();
}

// Deletes the rule whose id it is given, or makes one of the type that fits the item's subtype
// when the id is empty. It does not test the lock itself and so has to be called from within
// writeIfEditable.
void ItemDetailView::applyNoticeRuleChoice(const Item& item, const std::string& existingRuleId) {
    const auto type = noticeTypeFor(item.subtype);
    if (!type)
        return;
    if (!existingRuleId.empty()) {
        m_services.store.deleteNoticeRule(existingRuleId);
        return;
    }
    switch (*type) {
    case NoticeType::billDue:
        m_services.store.ensureBillDueRule(item.itemId);
        break;
    case NoticeType::balanceUpdate:
        m_services.store.ensureBalanceUpdateRule(item.itemId, std::nullopt);
        break;
    case NoticeType::dividendChange: {
        // The rule starts out with the annual per-share rate of the regular dividend active today,
        // taken from the item copy passed in. Without such a dividend it starts with no figure,
        // not with zero.
        std::optional<Decimal> lastSeen;
        if (const auto dividend =
                activeRegularDividend(item.payments, Day::today(m_services.clock)))
            lastSeen = dividend->annualizedPerShareRate();
        m_services.store.ensureDividendChangeRule(item.itemId, lastSeen);
        break;
    }
    case NoticeType::transferDue:
        m_services.store.ensureTransferDueRule(item.itemId);
        break;
    }
}

} // namespace tallyfern::ui
