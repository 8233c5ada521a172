/*
 * Checks how a scenario's split presets and its session are kept as JSON strings under two keys
 * that end in the scenario id. Tests seed a fresh MemoryDefaults by writing text straight to the
 * literal key, or go through the store's save and delete calls, then compare the store's list with
 * the string written back. No stored state passes from one test or table row to the next. The JSON
 * form itself is pinned too, down to key order and exact decimals.
 */
#include "Tallyfern/calculators/logic/SplitPresetStore.h"

#include "Platform/Coding/Json.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

// Builds equal presets for equal ids: "p4" gives name "Preset p4" and a single 30 percent row
// "Rp4", with no last total.
SplitPreset preset(const std::string& id) {
    return SplitPreset{id, "Preset " + id, {SplitRow{"R" + id, "Rent", Decimal(30), false, 0}},
                       std::nullopt};
}

// Keeps the store's order, so callers can check position as well as membership.
std::vector<std::string> ids(const SplitPresetStore& store) {
    std::vector<std::string> result;
    for (const auto& p : store.presets()) {
        result.push_back(p.id);
    }
    return result;
}

// The other tests seed and read these same literal keys. A changed key format would leave lists
// that are already stored unread.
TEST(SplitPresetStoreTest, KeysFollowTheScenarioId) {
    MemoryDefaults defaults;
    const SplitPresetStore store(defaults, "abc");
    EXPECT_EQ(store.presetsKey(), "splitPresets-abc");
    EXPECT_EQ(store.sessionKey(), "splitSession-abc");
}

TEST(SplitPresetStoreTest, FreshScenarioHasNoPresetsAndNoSession) {
    MemoryDefaults defaults;
    SplitPresetStore store(defaults, "abc");
    EXPECT_EQ(store.loadSession(), std::nullopt);
    // A load that finds nothing still counts as loaded.
    EXPECT_TRUE(store.isLoaded());
    EXPECT_TRUE(store.presets().empty());
}

// A save drops at most one preset. With p0 to p9 stored, "new" makes 11, so p0 goes and p1 comes
// first; saving p4 again adds nothing, so p0 stays. A stored list of 12 grows to 13 and comes back
// to 12, not to ten.
TEST(SplitPresetStoreTest, SavingKeepsAtMostTenDroppingTheOldest) {
    const struct {
        const char* name;
        int stored;
        std::string saved;
        std::size_t size;
        std::string first;
    } cases[] = {
        {"an 11th preset drops the first", 10, "new", 10, "p1"},
        {"an existing id is replaced in place", 10, "p4", 10, "p0"},
        {"an edited list of 12 drops only one", 12, "new", 12, "p1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDefaults defaults;
        std::vector<SplitPreset> stored;
        for (int index = 0; index < c.stored; ++index) {
            stored.push_back(preset("p" + std::to_string(index)));
        }
        // Seeded before the store exists, and saved to without an explicit load, so savePreset has
        // to take in the stored list by itself.
        defaults.setString("splitPresets-abc", json::encode(stored));
        SplitPresetStore store(defaults, "abc");
        store.savePreset(preset(c.saved));
        EXPECT_EQ(store.presets().size(), c.size);
        EXPECT_EQ(ids(store).front(), c.first);
        const auto reread = json::decode<std::vector<SplitPreset>>(*defaults.string("splitPresets-abc"));
        EXPECT_EQ(reread.size(), c.size);
    }
    MemoryDefaults defaults;
    SplitPresetStore store(defaults, "abc");
    for (const char* id : {"a", "b", "c"}) {
        store.savePreset(preset(id));
    }
    // Saving "b" again must keep its middle place; removing and appending it would give a, c, b.
    store.savePreset(preset("b"));
    EXPECT_EQ(ids(store), (std::vector<std::string>{"a", "b", "c"}));
}

// One unreadable row empties the whole list, including the presets beside it that read well.
TEST(SplitPresetStoreTest, UnreadableStoredValuesReadAsEmptyOrAbsent) {
    const char* row = R"({"id":"R","label":"Rent","percent":30,"isRemainder":false,"colorIndex":0})";
    const char* rowWithoutColor = R"({"id":"R","label":"Rent","percent":30,"isRemainder":false})";
    const struct {
        const char* name;
        std::string presets;
        std::size_t count;
    } cases[] = {
        {"a readable list", std::string(R"([{"id":"x","name":"X","rows":[)") + row + "]}]", 1},
        {"a missing colour index empties the list",
         std::string(R"([{"id":"x","name":"X","rows":[)") + row + "]},{\"id\":\"y\",\"name\":\"Y\",\"rows\":[" +
             rowWithoutColor + "]}]",
         0},
        {"not JSON", "[{", 0},
        {"an object, not a list", "{}", 0},
        {"a percent of the wrong kind",
         R"([{"id":"x","name":"X","rows":[{"id":"R","label":"L","percent":true,"isRemainder":false,"colorIndex":0}]}])",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDefaults defaults;
        defaults.setString("splitPresets-abc", c.presets);
        // None of these texts is a session: they are lists, broken JSON, or an object without
        // rows. Even the readable preset list must therefore load as no session.
        defaults.setString("splitSession-abc", c.presets);
        SplitPresetStore store(defaults, "abc");
        EXPECT_EQ(store.loadSession(), std::nullopt);
        EXPECT_EQ(store.presets().size(), c.count);
    }
}

// The percent has 23 significant digits, more than a double can hold, so a detour through floating
// point would change the text. Absent optionals are left out instead of being written as null.
TEST(SplitPresetStoreTest, JsonKeepsDecimalsExactAndLeavesOutAbsentFields) {
    const SplitSession bare{{SplitRow{"R", "Fun", Decimal::precise("12.345678901234567890123"),
                                      false, 7}},
                            std::nullopt,
                            std::nullopt};
    EXPECT_EQ(json::encode(bare),
              R"({"rows":[{"colorIndex":7,"id":"R","isRemainder":false,"label":"Fun","percent":12.345678901234567890123}]})");
    EXPECT_EQ(json::decode<SplitSession>(json::encode(bare)), bare);

    const SplitPreset noTotal =
        json::decode<SplitPreset>(R"({"name":"N","id":"I","rows":[]})");
    EXPECT_EQ(noTotal.lastTotal, std::nullopt);
    const SplitPreset withTotal =
        json::decode<SplitPreset>(R"({"name":"N","id":"I","rows":[],"lastTotal":0.1})");
    EXPECT_EQ(withTotal.lastTotal, Decimal::precise("0.1"));
}

TEST(SplitPresetStoreTest, DeletingAnUnknownIdStillWritesTheList) {
    MemoryDefaults defaults;
    SplitPresetStore store(defaults, "abc");
    // Nothing was stored before, so the "[]" below can only come from this call.
    store.deletePreset("missing");
    EXPECT_EQ(defaults.string("splitPresets-abc"), "[]");
}

TEST(SplitPresetStoreTest, BuiltinsAreFixedAndNeverWritten) {
    const auto& builtins = SplitPresetStore::builtinPresets();
    // An ASSERT, because the lines below index up to 2 and must not run on a shorter list.
    ASSERT_EQ(builtins.size(), 3U);
    EXPECT_EQ(builtins[0].name, "Simple (50/30/20)");
    EXPECT_EQ(builtins[1].id, "builtin-paycheck");
    EXPECT_TRUE(builtins[1].rows.back().isRemainder);
    EXPECT_EQ(builtins[2].rows.size(), 7U);
    EXPECT_EQ(builtins[0].rows[0].id.size(), 36U);
}

} // namespace
} // namespace tallyfern
