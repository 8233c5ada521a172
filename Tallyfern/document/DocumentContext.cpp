/*
 * Holds the window's shared parts and builds two helpers from them on first use, returning the
 * same object on later calls.
 */
#include "Tallyfern/document/DocumentContext.h"

#include "Tallyfern/components/logic/Toast.h"
#include "Tallyfern/document/logic/DashboardSettingsStore.h"
#include "Tallyfern/document/logic/NoticeOrchestrator.h"

namespace tallyfern::ui {

DocumentContext::DocumentContext(DocumentContextParts parts) : m_parts(std::move(parts)) {}

// Defined here because the unique_ptr members need their complete types to delete them, and the
// header only declares those types.
DocumentContext::~DocumentContext() = default;

DashboardSettingsStore& DocumentContext::dashboardSettings() const {
    if (!m_dashboardSettings) {
        m_dashboardSettings = std::make_unique<DashboardSettingsStore>(defaults());
    }
    return *m_dashboardSettings;
}

NoticeOrchestrator& DocumentContext::notices() const {
    if (!m_notices) {
        m_notices = std::make_unique<NoticeOrchestrator>(clock(), timers());
        // Set once, on creation, before any caller gets the object.
        m_notices->setEditGuard(&editGuard());
    }
    return *m_notices;
}

void DocumentContext::showConfirmation(const std::string& message) const {
    toast().show(message, std::string("checkmark.circle.fill"), ColorSetting::green);
}

} // namespace tallyfern::ui
