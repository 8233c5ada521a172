/*
 * Shows one item on one of four stacked pages: its balance, its name badge, an investment card or
 * a hint that it is missing. updateContent looks the item up in the scope, sets the header and
 * lets itemSummaryBody pick the page from the subtype. Edits travel the other way: the amount
 * field's saved signal calls the callback kept from the last scope, with the item id and subtype
 * kept beside it. The pages are built once, while the field and the hint are created when first
 * needed.
 */
#include "Tallyfern/widgets/ItemWidgetView.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/SymbolSetting.h"
#include "Platform/Clock.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/EditableAmountField.h"
#include "Tallyfern/components/ItemSubtypeBadge.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/document/logic/QuoteServiceBridge.h"
#include "Tallyfern/folder/FolderCard.h"
#include "Tallyfern/widgets/NoDataView.h"
#include "Tallyfern/widgets/logic/ItemSummaryFigures.h"
#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tallyfern::ui {

ItemWidgetView::ItemWidgetView(WidgetSize size, WidgetHostServices services, QWidget* parent)
    : KindViewBase(size, std::move(services), parent) {
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_headerRow = new QWidget(m_body);
    auto* header = new QHBoxLayout(m_headerRow);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(4);
    m_headerIcon = new QLabel(m_headerRow);
    // The whole name as its text, drawn elided in the room the card leaves it.
    m_headerText = styledLabel({}, TextStyle::caption, secondaryTextColor(*this), m_headerRow);
    // With the width hint ignored, a long name cannot widen the card; the stretch factor gives the
    // label whatever the icon leaves.
    m_headerText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_headerText->setObjectName(QStringLiteral("itemWidgetHeader"));
    header->addWidget(m_headerIcon);
    header->addWidget(m_headerText, 1);
    column->addWidget(m_headerRow);

    auto* pages = new QWidget(m_body);
    m_bodies = new QStackedLayout(pages);
    column->addWidget(pages, 1);

    m_balancePage = new QWidget(pages);
    auto* balance = new QVBoxLayout(m_balancePage);
    balance->setContentsMargins(0, 0, 0, 0);
    balance->setSpacing(4);
    balance->addStretch(1);
    // Stays empty until showBalance creates the editable field, and keeps its place above the
    // read-only text.
    m_fieldSlot = new QHBoxLayout;
    balance->addLayout(m_fieldSlot);
    m_balanceText = styledLabel({}, TextStyle::figure, QColor(), m_balancePage, true);
    m_balanceText->setAlignment(Qt::AlignCenter);
    balance->addWidget(m_balanceText);
    m_updated = styledLabel({}, TextStyle::caption, secondaryTextColor(*this), m_balancePage);
    m_updated->setAlignment(Qt::AlignCenter);
    balance->addWidget(m_updated);
    // The subtype given here is only a starting value; showBalance sets the real one before the
    // badge is shown.
    m_balanceBadge = new ItemSubtypeBadge(ItemSubtype::checking, m_balancePage);
    balance->addWidget(m_balanceBadge, 0, Qt::AlignCenter);
    balance->addStretch(1);
    m_bodies->addWidget(m_balancePage);

    m_namePage = new QWidget(pages);
    auto* name = new QVBoxLayout(m_namePage);
    m_nameBadge = new ItemSubtypeBadge(ItemSubtype::expense, m_namePage);
    m_nameBadge->setOpacity(0.8);
    name->addWidget(m_nameBadge, 0, Qt::AlignCenter);
    m_bodies->addWidget(m_namePage);

    m_card = new FolderCard(pages);
    // The folder page's least height is taller than a small card's content: here the card takes
    // the room it is given, so its outline stays whole (its figures centre in what is left).
    m_card->setMinimumHeight(0);
    m_bodies->addWidget(m_card);

    m_missingPage = new QWidget(pages);
    auto* missing = new QVBoxLayout(m_missingPage);
    missing->setContentsMargins(0, 0, 0, 0);
    m_bodies->addWidget(m_missingPage);
    setContent(m_body);
}

void ItemWidgetView::setHeader(const QString& title, const std::string& symbol) {
    m_headerText->setText(title);
    // Drawn anew on each call, so the icon takes the current text colour and the pixel ratio of
    // the screen.
    m_headerIcon->setPixmap(
        symbolPixmap(symbol, QSize(12, 12), secondaryTextColor(*this), devicePixelRatioF()));
}

void ItemWidgetView::updateContent(const DashboardWidget& widget, const WidgetScopeData& scope) {
    const ItemSnapshotRef item = scope.item(widget.itemId);
    if (!item) {
        // The kind's own header stays above the hint while the item is missing.
        const bool past = isPastDay(scope.day, today(scope));
        const std::string hint = past ? "Not available" : "Item not found";
        // The hint is rebuilt only when its text changes: repeated updates with "Item not found"
        // keep the widget, and moving to a past day replaces it with "Not available".
        if (hint != m_missingHint) {
            delete m_missing;
            m_missing =
                new NoDataView(past ? "clock.badge.xmark" : "doc.text", hint, m_missingPage);
            m_missingPage->layout()->addWidget(m_missing);
            m_missingHint = hint;
        }
        m_headerRow->show();
        setHeader(QStringLiteral("Summary"), "doc.text");
        m_bodies->setCurrentWidget(m_missingPage);
        showContent();
        return;
    }
    // An empty text matches neither hint, so the next time the item is missing the hint is built
    // again.
    m_missingHint.clear();
    // Kept for the field's saved signal, which fires long after this call, when the scope is no
    // longer at hand.
    m_itemId = item->itemId();
    m_subtype = item->subtype();
    m_updateBalance = scope.updateBalance;
    setHeader(qtext(item->name()), std::string(sf(icon(item->subtype()))));
    switch (itemSummaryBody(item->subtype())) {
    case ItemSummaryBody::balance:
        m_headerRow->show();
        showBalance(*item, scope);
        m_bodies->setCurrentWidget(m_balancePage);
        break;
    case ItemSummaryBody::nameOnly:
        m_headerRow->show();
        m_nameBadge->setSubtype(item->subtype());
        m_bodies->setCurrentWidget(m_namePage);
        break;
    case ItemSummaryBody::investment: {
        // The same view can show another item later, so the branches that need the header have to
        // show it again.
        m_headerRow->hide();
        // Stays empty for a past day or without a quote service, so today's price is not applied
        // to an old snapshot.
        std::optional<FetchedQuote> quote;
        if (!isPastDay(scope.day, today(scope)) && services().quotes)
            quote = QuoteServiceBridge::quoteForSnapshot(*item, *services().quotes);
        m_card->setCard(itemSummaryInvestmentCard(*item, quote, formatter()));
        m_bodies->setCurrentWidget(m_card);
        break;
    }
    }
    showContent();
}

void ItemWidgetView::showBalance(const ItemSnapshot& item, const WidgetScopeData& scope) {
    const Decimal balance = itemSummaryBalance(item);
    // The balance can be edited exactly when the scope brings a callback to store it.
    const bool editable = static_cast<bool>(scope.updateBalance);
    if (editable && (!m_field || m_fieldCurrency != item.currency())) {
        // The field formats in one currency: another item currency needs a new field.
        delete m_field;
        m_field = new EditableAmountField(balance, item.currency(), m_balancePage);
        m_field->setObjectName(QStringLiteral("itemBalanceField"));
        m_field->setFont(widgetFont(*this, TextStyle::figure));
        m_fieldSlot->addWidget(m_field, 0, Qt::AlignCenter);
        m_fieldCurrency = item.currency();
        // Reads the members at the time of saving instead of capturing the item. A field made for
        // one item is reused for the next in the same currency, and a captured id would send the
        // new amount to the first item.
        connect(m_field, &EditableAmountField::saved, this, [this](const Decimal& amount) {
            if (m_updateBalance)
                m_updateBalance(m_itemId, balanceToStore(m_subtype, amount));
        });
    }
    if (m_field)
        m_field->setVisible(editable);
    m_balanceText->setVisible(!editable);
    m_balanceBadge->setVisible(!editable);
    // The field exists here, since the block above creates one whenever editing is possible and
    // none is there.
    if (editable) {
        m_field->setAmount(balance);
        const auto& summary = item.summary();
        // The line needs a summary for its date and a context for the clock; without either it is
        // hidden.
        m_updated->setVisible(summary && services().context);
        if (summary && services().context) {
            m_updated->setText(
                QStringLiteral("Updated ") +
                qtext(summary->end.coarseRelativeString(services().context->clock(), localeId())));
        }
    } else {
        m_updated->hide();
        m_balanceText->setText(qtext(formatter().format(item.currency(), balance, true)));
        m_balanceBadge->setSubtype(item.subtype());
    }
}

// Only the right margin changes, the others stay zero as in the constructor. The name gives up the
// width, as it is the stretching part of the row.
void ItemWidgetView::setHeaderTrailingRoom(int room) {
    m_headerRow->layout()->setContentsMargins(0, 0, room, 0);
}

} // namespace tallyfern::ui
