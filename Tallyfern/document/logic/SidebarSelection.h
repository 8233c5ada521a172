#pragma once

// What a document window's detail area shows: the notices screen, a dashboard (no id stands for
// the placeholder row of a document without a dashboard outside a folder), a folder, or the
// history of snapshots. Two values are equal when their kind and id are.

#include <cstdint>
#include <optional>
#include <string>

namespace tallyfern {

struct SidebarSelection {
    enum class Kind : std::uint8_t { notices, dashboard, folder, history };

    Kind kind = Kind::dashboard;
    std::optional<std::string> id;

    [[nodiscard]] static SidebarSelection notices() { return {Kind::notices, std::nullopt}; }
    [[nodiscard]] static SidebarSelection dashboard(std::optional<std::string> dashboardId = {}) {
        return {Kind::dashboard, std::move(dashboardId)};
    }
    [[nodiscard]] static SidebarSelection folder(std::string folderId) {
        return {Kind::folder, std::move(folderId)};
    }
    [[nodiscard]] static SidebarSelection history() { return {Kind::history, std::nullopt}; }

    [[nodiscard]] bool isFolder() const { return kind == Kind::folder; }
    [[nodiscard]] bool isHistory() const { return kind == Kind::history; }
    [[nodiscard]] bool isDashboard() const { return kind == Kind::dashboard; }
    [[nodiscard]] bool isNotices() const { return kind == Kind::notices; }

    friend bool operator==(const SidebarSelection&, const SidebarSelection&) = default;
};

} // namespace tallyfern
