// Dashboard, widget, notice-rule, merchant and projection edits of the scenario store. Each ends
// with the plain change step; none touches the cached amounts.

#include "Model/Records/IDGenerator.h"
#include "Model/Records/UnicodeText.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ScenarioStoreInternal.h"

#include <algorithm>

namespace tallyfern {

namespace {

// Edits four of the store's record lists and answers lookups on them. A typical edit opens a
// ChangeScope, changes the list, stamps the touched record with now(), announces the list's field
// and calls plainStep. Scopes nest, so these methods can call one another and still deliver their
// announcements together, when the outermost scope ends outside a batch. Whole-record updates
// mostly go through replaceStamped, which finds the record with an id reader such as this one.
// Notice rule changes go through editNoticeRule instead, which opens no scope and counts on its
// caller for that.
const std::string& dashboardIdOf(const Dashboard& d) {
    return d.dashboardId;
}
const std::string& merchantIdOf(const Merchant& m) {
    return m.merchantId;
}
const std::string& projectionIdOf(const Projection& p) {
    return p.projectionId;
}
const std::string& ruleIdOf(const NoticeRule& r) {
    return r.ruleId;
}

} // namespace

// ---- Dashboards and widgets ----

void ScenarioStore::insertDashboard(const Dashboard& dashboard) {
    // Appends without looking for a record with the same id. If two share an id, an update reaches
    // only the first, while deleteDashboard removes both.
    insertStamped(m_dashboards, dashboard, StoreField::dashboards);
}

void ScenarioStore::updateDashboard(const Dashboard& dashboard) {
    // The stored copy gets a fresh modification time, whatever the caller's record carries. An
    // unknown id changes and announces nothing.
    replaceStamped(m_dashboards, dashboard, dashboardIdOf, StoreField::dashboards);
}

void ScenarioStore::deleteDashboard(std::string_view dashboardId) {
    ChangeScope scope(*this);
    // The tombstone is recorded and the field announced even when no dashboard has this id.
    addTombstone(dashboardId, now());
    store_detail::removeAll(m_dashboards, dashboardId, dashboardIdOf);
    announce(StoreField::dashboards);
    plainStep();
}

void ScenarioStore::insertWidget(const DashboardWidget& widget) {
    ChangeScope scope(*this);
    Dashboard* dashboard = store_detail::findFirst(m_dashboards, widget.dashboardId, dashboardIdOf);
    // Without its dashboard a widget has nowhere to live, so it is dropped silently and nothing is
    // announced.
    if (dashboard == nullptr) {
        return;
    }
    dashboard->widgets.push_back(widget);
    // Widgets are stored inside their dashboard, so a widget edit counts as a change of the
    // dashboard and stamps that.
    dashboard->modified = now();
    announce(StoreField::dashboards);
    plainStep();
}

void ScenarioStore::updateWidget(const DashboardWidget& widget) {
    ChangeScope scope(*this);
    // The widget's own dashboardId picks the dashboard to search. A widget whose dashboardId was
    // changed is not found there, so this method cannot move one between dashboards.
    Dashboard* dashboard = store_detail::findFirst(m_dashboards, widget.dashboardId, dashboardIdOf);
    if (dashboard == nullptr) {
        return;
    }
    DashboardWidget* stored = store_detail::findFirst(
        dashboard->widgets, widget.widgetId,
        [](const DashboardWidget& w) -> const std::string& { return w.widgetId; });
    if (stored == nullptr) {
        return;
    }
    *stored = widget;
    dashboard->modified = now();
    announce(StoreField::dashboards);
    plainStep();
}

void ScenarioStore::deleteWidget(std::string_view widgetId) {
    ChangeScope scope(*this);
    for (Dashboard& dashboard : m_dashboards) {
        // Only the widget id is given, so each dashboard is tried in list order until one loses a
        // widget. If none does, nothing is stamped or announced.
        const auto removed = std::erase_if(
            dashboard.widgets, [&](const DashboardWidget& w) { return w.widgetId == widgetId; });
        if (removed > 0) {
            dashboard.modified = now();
            announce(StoreField::dashboards);
            plainStep();
            return; // only the first dashboard that holds it
        }
    }
}

Dashboard ScenarioStore::ensureMainDashboard(std::int64_t columnCount) {
    ChangeScope scope(*this);
    for (const Dashboard& dashboard : m_dashboards) {
        // A dashboard without a folder counts as the main one; the first in list order wins.
        if (!dashboard.folderId) {
            return dashboard;
        }
    }
    const Dashboard made =
        Dashboard::make(std::nullopt, "Dashboard", SymbolSetting::chartPie, ColorSetting::primary,
                        DashboardLayout::standard, columnCount, 0, std::nullopt, {});
    insertDashboard(made);
    // Returns the stored copy rather than the local one, because insertStamped sets the
    // modification time only on the record it appends.
    return m_dashboards.back();
}

// ---- Notice rules ----

void ScenarioStore::insertNoticeRule(const NoticeRule& rule) {
    insertStamped(m_noticeRules, rule, StoreField::noticeRules);
}

void ScenarioStore::updateNoticeRule(const NoticeRule& rule) {
    ChangeScope scope(*this);
    // The whole record is replaced, including snooze and dismissal state, so the caller should
    // start from the current rule. editNoticeRule stamps it afterwards.
    editNoticeRule(rule.ruleId, [&](NoticeRule& stored) { stored = rule; });
}

void ScenarioStore::deleteNoticeRule(std::string_view ruleId) {
    ChangeScope scope(*this);
    addTombstone(ruleId, now());
    store_detail::removeAll(m_noticeRules, ruleId, ruleIdOf);
    announce(StoreField::noticeRules);
    plainStep();
}

// Shared path for changing a stored rule: finds it, applies the change, then stamps and announces.
// Returns false, with the change never called, when the id is unknown. Callers must already hold a
// ChangeScope.
bool ScenarioStore::editNoticeRule(std::string_view ruleId,
                                   const std::function<void(NoticeRule&)>& change) {
    NoticeRule* rule = findNoticeRule(ruleId);
    if (rule == nullptr) {
        return false;
    }
    change(*rule);
    // Stamped after the change, since a change that assigns a whole rule would otherwise overwrite
    // the new time.
    rule->modified = now();
    announce(StoreField::noticeRules);
    plainStep();
    return true;
}

void ScenarioStore::snoozeRule(std::string_view ruleId, const Day& until) {
    ChangeScope scope(*this);
    editNoticeRule(ruleId, [&](NoticeRule& rule) { rule.snoozedUntil = until; });
}

void ScenarioStore::clearSnooze(std::string_view ruleId) {
    ChangeScope scope(*this);
    editNoticeRule(ruleId, [](NoticeRule& rule) { rule.snoozedUntil.reset(); });
}

void ScenarioStore::dismissBillDue(std::string_view ruleId, const Day& referenceDay) {
    ChangeScope scope(*this);
    editNoticeRule(ruleId,
                   [&](NoticeRule& rule) { rule.lastDismissedReferenceDay = referenceDay; });
}

void ScenarioStore::dismissTransferDue(std::string_view ruleId, const Day& referenceDay) {
    // Both kinds of rule keep the dismissed day in the same field, and the rule id alone decides
    // which rule is edited.
    dismissBillDue(ruleId, referenceDay);
}

// Adds a rule for this item and type unless one exists. An existing rule is left exactly as it is,
// even when disabled, and fill is not called, so repeated calls never reset the user's settings.
void ScenarioStore::ensureNoticeRule(std::string_view itemId, NoticeType type,
                                     const std::function<void(NoticeRule&)>& fill) {
    ChangeScope scope(*this);
    const bool exists =
        std::any_of(m_noticeRules.begin(), m_noticeRules.end(), [&](const NoticeRule& rule) {
            return rule.itemId == itemId && rule.type == type;
        });
    if (exists) {
        return;
    }
    NoticeRule rule(IDGenerator::newID(), std::string(itemId), type, true);
    // Filled before the insert, so the rule is announced once and already complete.
    fill(rule);
    insertNoticeRule(rule);
}

void ScenarioStore::ensureBillDueRule(std::string_view itemId) {
    ensureNoticeRule(itemId, NoticeType::billDue, [](NoticeRule&) {});
}

void ScenarioStore::ensureDividendChangeRule(std::string_view itemId,
                                             const std::optional<Decimal>& lastSeenDividendValue) {
    ensureNoticeRule(itemId, NoticeType::dividendChange,
                     [&](NoticeRule& rule) { rule.lastSeenDividendValue = lastSeenDividendValue; });
}

void ScenarioStore::ensureBalanceUpdateRule(std::string_view itemId,
                                            std::optional<std::int64_t> daysBefore) {
    ensureNoticeRule(itemId, NoticeType::balanceUpdate,
                     [&](NoticeRule& rule) { rule.daysBefore = daysBefore; });
}

void ScenarioStore::ensureTransferDueRule(std::string_view itemId) {
    ensureNoticeRule(itemId, NoticeType::transferDue, [](NoticeRule&) {});
}

std::optional<NoticeRule> ScenarioStore::noticeRule(std::string_view itemId,
                                                    NoticeType type) const {
    assertOwnerThread();
    // The first match is returned as a copy; enabled is not checked, so a disabled rule is found
    // too.
    for (const NoticeRule& rule : m_noticeRules) {
        if (rule.itemId == itemId && rule.type == type) {
            return rule;
        }
    }
    return std::nullopt;
}

std::vector<NoticeRule> ScenarioStore::enabledNoticeRules(NoticeType type) const {
    assertOwnerThread();
    std::vector<NoticeRule> result;
    std::copy_if(m_noticeRules.begin(), m_noticeRules.end(), std::back_inserter(result),
                 [type](const NoticeRule& rule) { return rule.type == type && rule.enabled; });
    return result;
}

// ---- Merchants ----

void ScenarioStore::insertMerchant(const Merchant& merchant) {
    insertStamped(m_merchants, merchant, StoreField::merchants);
}

void ScenarioStore::updateMerchant(const Merchant& merchant) {
    replaceStamped(m_merchants, merchant, merchantIdOf, StoreField::merchants);
}

void ScenarioStore::deleteMerchant(std::string_view merchantId) {
    ChangeScope scope(*this);
    addTombstone(merchantId, now());
    store_detail::removeAll(m_merchants, merchantId, merchantIdOf);
    announce(StoreField::merchants);
    plainStep();
}

std::optional<Merchant> ScenarioStore::merchant(std::string_view statementText) const {
    assertOwnerThread();
    // Only the statement text is lowercased; aliases are compared as stored, so they must be kept
    // in lowercase. For example, "CORNER CAFE 12" becomes "corner cafe 12", which the alias "cafe"
    // matches and "Cafe" does not.
    const std::string text = unicode_text::lowercased(statementText);
    // List order decides, not the length of the alias: the first merchant with a matching alias
    // wins, even if a later one matches more of the text.
    for (const Merchant& merchant : m_merchants) {
        for (const std::string& alias : merchant.aliases) {
            // An empty alias is found in every text; it would claim every statement line.
            if (!alias.empty() && text.find(alias) != std::string::npos) {
                return merchant;
            }
        }
    }
    return std::nullopt;
}

std::vector<Merchant> ScenarioStore::merchantsForItem(std::string_view itemId) const {
    assertOwnerThread();
    std::vector<Merchant> result;
    // Merchants linked to no item are left out; the optional is tested before it is read.
    std::copy_if(m_merchants.begin(), m_merchants.end(), std::back_inserter(result),
                 [&](const Merchant& m) { return m.itemId && *m.itemId == itemId; });
    return result;
}

// ---- Projection rules ----

void ScenarioStore::insertProjection(const Projection& projection) {
    insertStamped(m_projections, projection, StoreField::projections);
}

void ScenarioStore::updateProjection(const Projection& projection) {
    replaceStamped(m_projections, projection, projectionIdOf, StoreField::projections);
}

void ScenarioStore::deleteProjection(std::string_view projectionId) {
    ChangeScope scope(*this);
    // As with the other deletes by id here, the tombstone is added whether or not a projection is
    // found.
    addTombstone(projectionId, now());
    store_detail::removeAll(m_projections, projectionId, projectionIdOf);
    announce(StoreField::projections);
    plainStep();
}

} // namespace tallyfern
