#include "Tallyfern/app/DocumentContext.h"

#include "Tallyfern/components/logic/Toast.h"
#include "Tallyfern/dashboard/logic/DashboardSettingsStore.h"

namespace tallyfern::ui {

DocumentContext::DocumentContext(DocumentContextParts parts) : m_parts(std::move(parts)) {}

DocumentContext::~DocumentContext() = default;

DashboardSettingsStore& DocumentContext::dashboardSettings() const {
    if (!m_dashboardSettings) {
        m_dashboardSettings = std::make_unique<DashboardSettingsStore>(defaults());
    }
    return *m_dashboardSettings;
}

void DocumentContext::showConfirmation(const std::string& message) const {
    toast().show(message, std::string("checkmark.circle.fill"), ColorSetting::green);
}

} // namespace tallyfern::ui
