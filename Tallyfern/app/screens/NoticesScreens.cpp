#include "Tallyfern/app/screens/NoticesScreens.h"

#include "Model/Records/IDGenerator.h"
#include "Model/Records/Item.h"
#include "Model/Records/Payment.h"
#include "Model/Records/Share.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/screens/ScreenshotQuotes.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/document/logic/DocumentSession.h"
#include "Tallyfern/document/logic/NoticeOrchestrator.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/notices/DividendNoticesTable.h"
#include "Tallyfern/notices/NoticePopover.h"
#include "Tallyfern/notices/NoticeRows.h"
#include "Tallyfern/notices/NoticesView.h"

#include <QApplication>
#include <QToolButton>

namespace tallyfern::ui {
namespace {

void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

std::optional<Item> itemNamed(const ScenarioStore& store, std::string_view name) {
    for (const Item& item : store.items()) {
        if (item.name == name) {
            return item;
        }
    }
    return std::nullopt;
}

void editRule(ScenarioStore& store, const std::string& itemId, NoticeType type,
              const std::function<void(NoticeRule&)>& change) {
    if (auto rule = store.noticeRule(itemId, type)) {
        change(*rule);
        store.updateNoticeRule(*rule);
    }
}

// Moves the balance's latest entry (or, for a balance without history, the balance itself) back
// to `day`.
void enteredDaysAgo(ScenarioStore& store, const Item& item, const Day& day) {
    ShareStore shares = store.shareStore(item);
    const std::vector<Share> entries = shares.read();
    if (entries.empty()) {
        if (item.summary) {
            shares.updateSimpleAmount(day, item.summary->count);
        }
        return;
    }
    Share latest = entries.front();
    latest.setDay(day);
    shares.updateShare(latest);
}

// Notices of every kind on any day: the loans due within a month, dividends that moved (one
// up, one down, one new), transfers of the month, and balances due for an update.
void raiseNotices(ScenarioStore& store, const Day& today) {
    for (const char* loan : {"Home Mortgage", "Auto Loan", "Student Loans"}) {
        if (const auto item = itemNamed(store, loan)) {
            editRule(store, item->itemId, NoticeType::billDue,
                     [](NoticeRule& rule) { rule.daysBefore = 31; });
        }
    }
    const std::pair<const char*, const char*> dividends[] = {
        {"JPMorgan Chase", "4.60"}, {"Johnson & Johnson", "4.80"}, {"Amazon.com Inc.", "0.40"}};
    for (const auto& [name, rate] : dividends) {
        if (const auto item = itemNamed(store, name)) {
            store.ensureDividendChangeRule(item->itemId, Decimal::precise(rate));
        }
    }
    const auto vacation = itemNamed(store, "Vacation Fund");
    const auto checking = itemNamed(store, "Chase Checking");
    if (vacation && checking) {
        Item transfer =
            Item::make(checking->folderId, "Vacation Savings", ItemSubtype::contribution);
        transfer.currency = store.currency();
        transfer.linkedItemId = vacation->itemId;
        store.insertItem(transfer,
                         {Payment(IDGenerator::newID(), PaymentPurpose::general, std::nullopt,
                                  std::nullopt, Payment::Occurs::monthlyMidMonth(), std::nullopt,
                                  Payment::Basis::fixed, Decimal(250), std::nullopt)});
        store.ensureTransferDueRule(transfer.itemId);
        editRule(store, transfer.itemId, NoticeType::transferDue,
                 [](NoticeRule& rule) { rule.daysBefore = 31; });
    }
    if (const auto retirement = itemNamed(store, "401(k) Contribution")) {
        store.ensureTransferDueRule(retirement->itemId);
        editRule(store, retirement->itemId, NoticeType::transferDue,
                 [](NoticeRule& rule) { rule.daysBefore = 31; });
    }
    // Balances last entered a while ago, past their usual update interval (a week for the
    // checking account, a month for the fund), so the rows read as stale as they are listed.
    const std::pair<const char*, int> balances[] = {{"Chase Checking", 12},
                                                    {"Vacation Fund", 45}};
    for (const auto& [account, daysAgo] : balances) {
        if (const auto item = itemNamed(store, account)) {
            enteredDaysAgo(store, *item, today.addingDays(-daysAgo));
            store.ensureBalanceUpdateRule(item->itemId, std::nullopt);
        }
    }
}

NoticesView* showNotices(ScreenshotEnvironment& environment, NoticeType tab) {
    DocumentWindow* window = openPricedSample(environment);
    if (!window) {
        return nullptr;
    }
    window->resize(1200, 760);
    raiseNotices(window->session().store(), Day::today(window->context().clock()));
    settle();
    window->windowState().setSidebarSelection(SidebarSelection::notices());
    settle();
    auto* page = window->findChild<NoticesView*>();
    if (page) {
        page->selectTab(tab);
    }
    return page;
}

} // namespace

std::function<QWidget*(ScreenshotEnvironment&)> noticeApprovalScreen(NoticeType tab) {
    return [tab](ScreenshotEnvironment& environment) -> QWidget* {
        NoticesView* page = showNotices(environment, tab);
        if (!page) {
            return nullptr;
        }
        settle();
        QToolButton* approve = nullptr;
        if (tab == NoticeType::dividendChange) {
            if (QWidget* actions = page->dividendTable()->actionsOfRow(0)) {
                approve = actions->findChild<QToolButton*>(QStringLiteral("Approve"));
            }
        } else if (NoticeRowList* list = page->list(tab); list && !list->rows().empty()) {
            approve = list->rows().front()->actionButton();
        }
        if (!approve) {
            return nullptr;
        }
        approve->click();
        settle();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<NoticePopover*>(top) && top->isVisible()) {
                return top;
            }
        }
        return nullptr;
    };
}

std::function<QWidget*(ScreenshotEnvironment&)> noticesScreen(NoticeType tab) {
    return [tab](ScreenshotEnvironment& environment) -> QWidget* {
        NoticesView* page = showNotices(environment, tab);
        return page ? page->window() : nullptr;
    };
}

} // namespace tallyfern::ui
