#pragma once

// The file form of the one scenario a document holds: what "scenario.plist" decodes to, what the
// migrations upgrade, what the merge of two copies combines and what the scenario store takes
// over after reading and builds again before saving.
//
// Stored form: "v" (the format version), "s" (the header), "f", "i", "t" and "d" (folders,
// items, tags, dashboards) always, also when empty; "nr", "mr", "pj" and "ts" (notice rules,
// merchants, projection rules, deletion records) only when not empty. Reading takes a missing
// "v" as 1, requires "s", "f", "i", "t" and "d", takes a missing optional list as empty, and
// ignores every other key; "w", which earlier versions wrote, is never read or written. The
// record keeps whatever version it read; only the package reader decides what a version means.

#include "Model/Notices/NoticeRule.h"
#include "Model/Projection/Projection.h"
#include "Model/Records/Dashboard.h"
#include "Model/Records/Folder.h"
#include "Model/Records/Item.h"
#include "Model/Records/Merchant.h"
#include "Model/Records/Tag.h"
#include "Model/Records/Tombstone.h"
#include "Model/Store/ScenarioInfo.h"

#include <cstdint>
#include <vector>

namespace tallyfern {

struct Scenario {
    // The format version that every scenario the program makes carries.
    static constexpr std::int64_t kCurrentVersion = 7;

    std::int64_t version = kCurrentVersion;
    ScenarioInfo scenario;
    std::vector<Folder> folders;
    std::vector<Item> items;
    std::vector<Tag> tags;
    std::vector<Dashboard> dashboards;
    std::vector<NoticeRule> noticeRules;
    std::vector<Merchant> merchants;
    std::vector<Projection> projections;
    std::vector<Tombstone> tombstones;

    Scenario() = default;
    // A scenario of the current version.
    Scenario(ScenarioInfo scenario, std::vector<Folder> folders, std::vector<Item> items,
             std::vector<Tag> tags, std::vector<Dashboard> dashboards,
             std::vector<NoticeRule> noticeRules = {}, std::vector<Merchant> merchants = {},
             std::vector<Projection> projections = {}, std::vector<Tombstone> tombstones = {});

    void encode(KeyedEncoder& encoder) const;
    static Scenario decode(const KeyedDecoder& decoder);

    friend bool operator==(const Scenario&, const Scenario&) = default;
};

} // namespace tallyfern
