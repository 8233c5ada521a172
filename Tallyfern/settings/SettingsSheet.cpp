/*
 * Shows one page of a stack according to what SettingsSheetModel answers for the current lock
 * state. Controls don't switch pages themselves: a tab click or currency choice goes to the model,
 * and refresh() then brings segments, page and picker in line with it. Signals from the document
 * bridge end in the same refresh(), so changes made outside the sheet take the same path. The
 * model's working copy of the header feeds both the currency picker and the edit-rules tab.
 */
#include "Tallyfern/settings/SettingsSheet.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/DocumentBridge.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/settings/DisplaySettingsTab.h"
#include "Tallyfern/settings/EditRulesSettingsTab.h"
#include "Tallyfern/settings/SettingsForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

// The values are indexes into m_pages, so the constructor must add the pages in exactly this
// order.
enum Page { currencyPage, displayPage, editRulesPage, noDocumentPage };

// The return after the switch covers a value outside the enumeration; it falls back to the
// currency page.
int pageOf(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::currency: return currencyPage;
    case SettingsTab::display: return displayPage;
    case SettingsTab::pinLock: return editRulesPage;
    }
    return currencyPage;
}

} // namespace

SettingsSheet::SettingsSheet(DocumentContext& context, QWidget* parent)
    : SheetFrame(QStringLiteral("Settings"), "gear", ColorSetting::primary, QSize(400, 450), parent),
      m_context(context), m_model(&context.store()) {
    setObjectName(QStringLiteral("settingsSheet"));
    // The tabs keep their own insets.
    setContentInset(false);
    QVBoxLayout* layout = contentLayout();
    layout->setSpacing(0);
    m_segments = new SegmentedControl(this);
    m_segments->setObjectName(QStringLiteral("settingsSegments"));
    for (const SettingsSegment& segment : SettingsSheetModel::segments()) {
        m_segments->addSegment(QString::fromStdString(segment.title));
    }
    auto* segmentRow = new QHBoxLayout;
    segmentRow->setContentsMargins(20, 0, 20, 0);
    segmentRow->addStretch(1);
    segmentRow->addWidget(m_segments);
    segmentRow->addStretch(1);
    layout->addLayout(segmentRow);

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildCurrencyForm());
    m_display = new DisplaySettingsTab(context.defaults(), this);
    m_pages->addWidget(m_display);
    m_editRules = new EditRulesSettingsTab(
        context.store(), context.editGuard(),
        [this] { return m_model.workingCopy().value_or(ScenarioInfo{}); },
        [this](const ScenarioInfo& info) { m_model.save(info); },
        [this] {
            // The removal went around the working copy: take the store's header again, so that
            // no later write of the sheet brings the PIN back.
            m_model.reload();
        },
        this);
    m_pages->addWidget(m_editRules);
    m_noDocument = new QLabel(QStringLiteral("No Document"), this);
    m_noDocument->setAlignment(Qt::AlignCenter);
    m_pages->addWidget(m_noDocument);
    layout->addWidget(m_pages, 1);

    m_done = addDoneButton();

    // The control reports a position, which is looked up in the list its segments were built from.
    // The test for a negative index comes first, since the cast would turn -1 into a huge number.
    connect(m_segments, &SegmentedControl::currentChanged, this, [this](int index) {
        const auto& segments = SettingsSheetModel::segments();
        if (index >= 0 && static_cast<std::size_t>(index) < segments.size()) {
            selectTab(segments[static_cast<std::size_t>(index)].tab);
        }
    });
    connect(&context.bridge(), &DocumentBridge::storeChanged, this, [this] {
        // Another change of the header (an undo, say) reaches the working copy unless a
        // currency choice is waiting for its answer.
        if (!m_model.pendingCurrency()) {
            m_model.reload();
        }
        refresh();
    });
    // The lock decides between the tabs and the edit-rules-only view, so a lock change redraws the
    // whole sheet. Changed preferences concern only the display tab and go straight to it.
    connect(&context.bridge(), &DocumentBridge::lockChanged, this, &SettingsSheet::refresh);
    connect(&context.bridge(), &DocumentBridge::preferencesChanged, m_display,
            &DisplaySettingsTab::refresh);
    refresh();
}

SettingsSheet::~SettingsSheet() = default;

QWidget* SettingsSheet::buildCurrencyForm() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("currencyTab"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 12, 20, 12);
    auto* form = new QFormLayout;
    m_currency = new QComboBox(page);
    m_currency->setObjectName(QStringLiteral("documentCurrency"));
    // The rows keep the order of documentCurrencies(), so a row number is also an index into that
    // list. askForCurrency() and refresh() both depend on this.
    for (const Currency currency : SettingsSheetModel::documentCurrencies()) {
        m_currency->addItem(qs(interfaceFormatter().symbol(currency)) + QLatin1Char(' ') +
                            qs(displayName(currency)));
    }
    form->addRow(QStringLiteral("Document Currency"), m_currency);
    layout->addLayout(form);
    layout->addWidget(settingsFooter(
        QStringLiteral("The primary currency for all items and projections in this document. "
                       "Changing the currency does not convert existing amounts — it only changes "
                       "how values are displayed and formatted."),
        page));
    layout->addSpacing(12);
    auto* info = new QHBoxLayout;
    auto* icon = new QLabel(page);
    icon->setPixmap(symbolPixmap("info.circle", {16, 16}, QColor(0x1a, 0x73, 0xe8)));
    icon->setAlignment(Qt::AlignTop);
    info->addWidget(icon);
    info->addWidget(settingsFooter(
                        QStringLiteral("Items tracked by a foreign stock symbol (e.g. VOD.L) will "
                                       "display in both their market currency and the document "
                                       "currency using live exchange rates."),
                        page),
                    1);
    layout->addLayout(info);
    layout->addStretch(1);
    // activated is emitted for a user's choice only, so refresh() can move the selection without
    // raising the question.
    connect(m_currency, &QComboBox::activated, this, &SettingsSheet::askForCurrency);
    return page;
}

// Turns a picked row into a pending currency and asks for confirmation. Nothing is applied here:
// the choice waits in the model until "Change" is clicked, and if the model has no message for it,
// no alert opens.
void SettingsSheet::askForCurrency(int index) {
    const auto& currencies = SettingsSheetModel::documentCurrencies();
    if (index < 0 || static_cast<std::size_t>(index) >= currencies.size()) {
        return;
    }
    m_model.chooseCurrency(currencies[static_cast<std::size_t>(index)]);
    // The picker keeps showing the document's currency until the change is confirmed.
    refresh();
    const auto message = m_model.currencyChangeMessage();
    if (!message) {
        return;
    }
    // At most one question is current. An earlier box is scheduled for deletion, and the new one
    // takes over the pointer below.
    if (m_currencyAlert) {
        m_currencyAlert->deleteLater();
    }
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Change Currency"),
                                QStringLiteral("Change Currency"), QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("changeCurrencyAlert"));
    box->setInformativeText(QString::fromStdString(*message));
    widenAlert(*box);
    auto* change = box->addButton(QStringLiteral("Change"), QMessageBox::DestructiveRole);
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Relies on buttonClicked arriving before finished: the pending currency has to be applied
    // before the handler below discards it.
    connect(box, &QMessageBox::buttonClicked, this, [this, change](QAbstractButton* button) {
        if (button == change) {
            m_model.applyPendingCurrency();
        }
    });
    connect(box, &QMessageBox::finished, this, [this, box] {
        // However the alert went away, nothing is pending afterwards.
        m_model.cancelPendingCurrency();
        // Clears the pointer only if it still refers to this box, so that a late finish can't hide
        // a newer alert from currencyAlert().
        if (m_currencyAlert == box) {
            m_currencyAlert = nullptr;
        }
        box->deleteLater();
        refresh();
    });
    m_currencyAlert = box;
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

void SettingsSheet::selectTab(SettingsTab tab) {
    m_model.selectTab(tab);
    refresh();
}

// Asks for the explicit hidden state, not isVisible(), which would be false for as long as the
// sheet itself isn't on screen.
bool SettingsSheet::showsSegments() const { return !m_segments->isHidden(); }

// Reports the page on show, which can differ from the model's selected tab: in the edit-rules-only
// view it is pinLock whatever was selected before. The no-document page counts as currency.
SettingsTab SettingsSheet::shownTab() const {
    switch (m_pages->currentIndex()) {
    case displayPage: return SettingsTab::display;
    case editRulesPage: return SettingsTab::pinLock;
    default: return SettingsTab::currency;
    }
}

void SettingsSheet::refresh() {
    const auto content = m_model.content(m_context.editGuard().isEditorUnlocked());
    m_segments->setVisible(content == SettingsSheetModel::Content::tabs);
    switch (content) {
    case SettingsSheetModel::Content::noDocument:
        m_pages->setCurrentIndex(noDocumentPage);
        // Leaves early because the code after the switch dereferences the working copy, which
        // needs a document.
        return;
    // The selected tab in the model stays as it was, so once the editor is unlocked the sheet
    // returns to it.
    case SettingsSheetModel::Content::editRulesOnly:
        m_pages->setCurrentIndex(editRulesPage);
        break;
    case SettingsSheetModel::Content::tabs: {
        const SettingsTab tab = m_model.selectedTab();
        const auto& segments = SettingsSheetModel::segments();
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (segments[i].tab == tab && m_segments->currentIndex() != static_cast<int>(i)) {
                // Without the blocker, setCurrentIndex() would emit currentChanged, which leads
                // through selectTab() back into refresh().
                const QSignalBlocker blocker(m_segments);
                m_segments->setCurrentIndex(static_cast<int>(i));
            }
        }
        m_pages->setCurrentIndex(pageOf(tab));
        break;
    }
    }
    const auto& currencies = SettingsSheetModel::documentCurrencies();
    // The position found is the row to select: a match on the third currency gives 2.
    const auto found = std::find(currencies.begin(), currencies.end(),
                                 m_model.workingCopy()->currency);
    // A currency the sheet does not offer selects no entry.
    m_currency->setCurrentIndex(found == currencies.end()
                                    ? -1
                                    : static_cast<int>(found - currencies.begin()));
    m_editRules->refresh();
}

// QDialog's accept() and reject() both end in done(), so locking here covers "Done" and Escape
// alike. A document without a PIN leaves the guard untouched.
void SettingsSheet::done(int result) {
    if (m_context.store().hasPin()) {
        m_context.editGuard().lock();
    }
    QDialog::done(result);
}

} // namespace tallyfern::ui
