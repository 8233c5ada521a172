#pragma once

// Helpers of the document-package tests.

#include "Model/Records/Share.h"
#include "Model/Snapshots/Snapshot.h"
#include "Model/Store/PackageDisk.h"
#include "Model/Store/Scenario.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/fsuid.h>
#include <sys/wait.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace tallyfern::test {

// ---- Interrupted saves ----

// Counts the steps of a save; can fail one of them with an error, or kill the process there.
class StepHook : public SaveHook {
public:
    int failAt = -1;
    int error = 0;
    bool kill = false;
    bool noExchange = false; // the file system cannot swap
    int steps = 0;
    std::vector<SaveStep> seen;

    int beforeStep(SaveStep step, const std::filesystem::path&) override {
        seen.push_back(step);
        if (steps++ == failAt) {
            if (kill) {
                ::kill(::getpid(), SIGKILL);
            }
            return error;
        }
        if (noExchange && step == SaveStep::exchange) {
            return EINVAL;
        }
        return 0;
    }
};

// Another program acting at chosen steps of a save: each action runs once, just before the
// first step of its kind that comes after the step of the action before it.
class Adversary final : public StepHook {
public:
    struct Action {
        SaveStep step;
        std::function<void()> act;
    };
    std::vector<Action> script;

    int beforeStep(SaveStep step, const std::filesystem::path& path) override {
        if (m_next < script.size() && script[m_next].step == step) {
            script[m_next++].act();
        }
        return StepHook::beforeStep(step, path);
    }
    [[nodiscard]] bool playedOut() const { return m_next == script.size(); }

private:
    std::size_t m_next = 0;
};

// Runs `save` in a child process whose hook kills it at step `killAt`; returns whether it was
// killed (false: the save finished before reaching that step).
inline bool killedInChild(int killAt, bool noExchange, const std::function<void(SaveHook&)>& save) {
    const pid_t child = ::fork();
    if (child == 0) {
        StepHook hook;
        hook.failAt = killAt;
        hook.kill = true;
        hook.noExchange = noExchange;
        try {
            save(hook);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        return true;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save failed";
    return false;
}

// ---- Folders the user turns read-only ----

// While it lives, the thread's file work is done as an ordinary user who owns `folder` and what
// is in it: a folder turned read-only then refuses changes as it does for the user, also when
// the tests run as root (who passes over permissions).
class OrdinaryUser {
public:
    explicit OrdinaryUser(const std::filesystem::path& folder) {
        if (::geteuid() != 0) {
            return;
        }
        constexpr uid_t kNobody = 65534;
        std::error_code error;
        EXPECT_EQ(::lchown(folder.c_str(), kNobody, static_cast<gid_t>(-1)), 0);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
            EXPECT_EQ(::lchown(entry.path().c_str(), kNobody, static_cast<gid_t>(-1)), 0);
        }
        ::setfsuid(kNobody);
        m_switched = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == kNobody;
        EXPECT_TRUE(m_switched);
    }
    ~OrdinaryUser() {
        if (m_switched) {
            ::setfsuid(0);
        }
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

private:
    bool m_switched = false;
};

// Turns `folder` read-only (or writable again), with every folder in it when `inside`: what a
// file manager's "read-only" does to it.
inline void setFolderWritable(const std::filesystem::path& folder, bool writable, bool inside) {
    namespace fs = std::filesystem;
    const auto set = [&](const fs::path& path) {
        std::error_code error;
        fs::permissions(path,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        writable ? fs::perm_options::add : fs::perm_options::remove, error);
        EXPECT_FALSE(error) << path << ": " << error.message();
    };
    set(folder);
    if (!inside) {
        return;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_directory() && !entry.is_symlink()) {
            set(entry.path());
        }
    }
}

// A small document whose every file says which one it is.
inline std::shared_ptr<FileNode> documentTree(const std::string& which, int shareCount) {
    auto root = FileNode::makeDirectory();
    root->setChild("scenario.plist", FileNode::makeFile("scenario of " + which));
    auto shares = FileNode::makeDirectory();
    for (int i = 0; i < shareCount; ++i) {
        shares->setChild("item" + std::to_string(i) + ".plist",
                         FileNode::makeFile(which + " share " + std::to_string(i)));
    }
    root->setChild("shares", shares);
    return root;
}

// ---- Records for the package tests ----

inline Instant at(double seconds) {
    return Instant{seconds};
}

inline Item testItem(std::string id, ItemSubtype subtype = ItemSubtype::checking,
                     double modified = 100) {
    Item item;
    item.itemId = std::move(id);
    item.folderId = "folder-1";
    item.subtype = subtype;
    item.name = "Item " + item.itemId;
    item.modified = at(modified);
    return item;
}

inline Folder testFolder(std::string id, double modified = 100) {
    Folder folder;
    folder.folderId = std::move(id);
    folder.name = "Folder " + folder.folderId;
    folder.modified = at(modified);
    return folder;
}

inline Tag testTag(std::string id, double modified = 100) {
    Tag tag;
    tag.tagId = std::move(id);
    tag.name = "Tag " + tag.tagId;
    tag.modified = at(modified);
    return tag;
}

inline DashboardWidget testWidget(std::string id, std::string type, std::string size) {
    DashboardWidget widget;
    widget.widgetId = std::move(id);
    widget.dashboardId = "dash-1";
    widget.type = std::move(type);
    widget.displaySize = std::move(size);
    return widget;
}

inline Dashboard testDashboard(std::string id, double modified = 100,
                               std::vector<DashboardWidget> widgets = {}) {
    Dashboard dashboard;
    dashboard.dashboardId = std::move(id);
    dashboard.name = "Dashboard " + dashboard.dashboardId;
    dashboard.widgets = std::move(widgets);
    dashboard.modified = at(modified);
    return dashboard;
}

inline NoticeRule testRule(std::string id, double modified = 100) {
    NoticeRule rule(std::move(id), "item-1", NoticeType::billDue, true);
    rule.modified = at(modified);
    return rule;
}

inline Projection testProjection(std::string id, double modified = 100) {
    Projection projection;
    projection.projectionId = std::move(id);
    projection.poolKey = PoolKey::value("item-1");
    projection.modified = at(modified);
    return projection;
}

inline Merchant testMerchant(std::string id, double modified = 100) {
    Merchant merchant;
    merchant.merchantId = std::move(id);
    merchant.name = "Merchant " + merchant.merchantId;
    merchant.modified = at(modified);
    return merchant;
}

// A scenario with a little of everything.
inline Scenario sampleScenario() {
    ScenarioInfo info("scenario-id-0123456789", "Finances", Currency::EUR);
    info.pinHash = "0ff1ce";
    info.defaultEditRule = EditRule::increaseOnly;
    info.modified = at(5000);
    Item stock = testItem("item-2", ItemSubtype::stock, 300);
    stock.symbol = "AAPL";
    stock.shareHistory = ShareHistory::cumulative;
    return Scenario(std::move(info), {testFolder("folder-1"), testFolder("folder-2", 200)},
                    {testItem("item-1"), std::move(stock)}, {testTag("tag-1")},
                    {testDashboard("dash-1", 100, {testWidget("w-1", "income", "small")})},
                    {testRule("rule-1")}, {testMerchant("merchant-1")},
                    {testProjection("projection-1")}, {Tombstone{"gone-1", at(4000)}});
}

inline std::vector<Share> testShares(int count, int firstDay = 1) {
    std::vector<Share> shares;
    for (int i = 0; i < count; ++i) {
        shares.emplace_back("share-" + std::to_string(i), Decimal(i + 1), Decimal(10),
                            Decimal(10 * (i + 1)), Day(2024, 1, firstDay + i));
    }
    return shares;
}

// A snapshot whose rows are `rows` balances.
inline Snapshot testSnapshot(Day day, bool imported = false, int rows = 1) {
    std::vector<ItemSnapshot> items;
    for (int i = 0; i < rows; ++i) {
        items.push_back(ItemSnapshot::balance("item-" + std::to_string(i), "Account",
                                              ItemSubtype::checking, Currency::USD, day,
                                              Decimal(100 + i)));
    }
    return Snapshot(day, std::move(items), imported, std::nullopt);
}

} // namespace tallyfern::test
