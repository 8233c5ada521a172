/*
 * Encodes whole scenarios to property-list values and decodes hand-built ones, to pin down which
 * keys must be present, which may be missing, and how each kind of bad value is reported. Reading
 * tests start from one minimal dictionary and remove or replace a single key, so a failure points
 * at that key. Other tests encode a filled scenario, compare the key order and read it back. The
 * last two leave memory: one saves and reopens a package on disk, the other has Python's plistlib
 * read the encoded bytes.
 */
#include "Model/Store/Scenario.h"

#include "Model/Records/RecordTesting.h"
#include "Model/Store/DocumentPackage.h"
#include "StoreTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace test;

// Holds the five required lists and header plus a version, with just id, name and currency in the
// header. It is built anew on each call, so a test may change its copy without touching another
// test's.
Value minimalScenario() {
    return dictionary({
        {"v", integer(7)},
        {"s", dictionary({{"id", text("S")}, {"n", text("Finances")}, {"cur", text("USD")}})},
        {"f", Value::array()},
        {"i", Value::array()},
        {"t", Value::array()},
        {"d", Value::array()},
    });
}

// Starts from without() and not from a plain copy: copied values share their storage, so setting a
// key on a copy would change the caller's value too.
Value with(const Value& stored, std::string_view key, Value value) {
    Value result = without(stored, key);
    result.set(key, std::move(value));
    return result;
}

Value withHeaderKey(std::string_view key, Value value) {
    const Value base = minimalScenario();
    // The header is rebuilt first and then put back under "s". Dereferencing find() is sound only
    // because the minimal scenario has that key.
    return with(base, "s", with(*base.find("s"), key, std::move(value)));
}

TEST(ScenarioTest, RoundTripKeepsEveryRecordAndTime) {
    const Scenario scenario = sampleScenario();
    const Scenario read = roundTrip(scenario);
    EXPECT_EQ(read, scenario);
    ASSERT_EQ(read.items.size(), 2u);
    EXPECT_EQ(read.items[1].modified, scenario.items[1].modified);
    EXPECT_EQ(read.scenario.modified, at(5000));
    // The order counts as well as the names. All ten keys appear only if the sample fills every
    // optional list, since an empty one is left out.
    EXPECT_EQ(keysOf(storedForm(scenario)),
              (std::vector<std::string>{"v", "s", "f", "i", "t", "d", "nr", "mr", "pj", "ts"}));
}

TEST(ScenarioTest, EmptyListsAndAbsentHeaderFieldsAreLeftOut) {
    Scenario scenario(ScenarioInfo("S", "Finances", Currency::USD), {}, {}, {}, {});
    const Value stored = storedForm(scenario);
    // The four lists "f", "i", "t" and "d" are written even when empty, because reading fails
    // without them. The other four are dropped when empty and read back as empty.
    EXPECT_EQ(joined(keysOf(stored)), "v,s,f,i,t,d");
    EXPECT_EQ(joined(keysOf(*stored.find("s"))), "id,n,cur");
    const Scenario read = decodeValue<Scenario>(stored);
    EXPECT_EQ(read, scenario);
    EXPECT_TRUE(read.noticeRules.empty() && read.merchants.empty() && read.projections.empty() &&
                read.tombstones.empty());
    // An absent time reads as the distant past, the same value that makes the writer leave it out,
    // so the two forms are equal.
    EXPECT_EQ(read.scenario.modified, Instant::distantPast());
}

TEST(ScenarioTest, ConstructorGivesTheCurrentVersion) {
    Scenario old = decodeValue<Scenario>(with(minimalScenario(), "v", integer(3)));
    EXPECT_EQ(old.version, 3);
    // Only the records are handed over, so the 3 that was read does not carry on: a scenario built
    // in memory gets version 7.
    const Scenario made(old.scenario, old.folders, old.items, old.tags, old.dashboards);
    EXPECT_EQ(made.version, 7);
    EXPECT_EQ(ScenarioInfo::defaultName, "Finances");
}

TEST(ScenarioTest, ReadingTable) {
    struct Case {
        const char* name;
        Value stored;
        // Empty where the value must decode.
        std::optional<DecodingError::Kind> failure;
    };
    // A missing required key gives keyNotFound and a value of the wrong kind typeMismatch. A value
    // of the right kind with an unknown code gives dataCorrupted: "XYZ" is text, as a currency
    // should be, but names none.
    const Case cases[] = {
        {"complete", minimalScenario(), std::nullopt},
        {"no version", without(minimalScenario(), "v"), std::nullopt},
        {"widgets key of old versions", with(minimalScenario(), "w", text("anything")),
         std::nullopt},
        {"no header", without(minimalScenario(), "s"), DecodingError::Kind::keyNotFound},
        {"no folders", without(minimalScenario(), "f"), DecodingError::Kind::keyNotFound},
        {"no items", without(minimalScenario(), "i"), DecodingError::Kind::keyNotFound},
        {"no tags", without(minimalScenario(), "t"), DecodingError::Kind::keyNotFound},
        {"no dashboards", without(minimalScenario(), "d"), DecodingError::Kind::keyNotFound},
        {"version as text", with(minimalScenario(), "v", text("7")),
         DecodingError::Kind::typeMismatch},
        {"items as a dictionary", with(minimalScenario(), "i", Value::dictionary()),
         DecodingError::Kind::typeMismatch},
        {"optional list of the wrong kind", with(minimalScenario(), "nr", text("x")),
         DecodingError::Kind::typeMismatch},
        {"a broken deletion record", with(minimalScenario(), "ts", array({text("x")})),
         DecodingError::Kind::typeMismatch},
        {"unknown currency", withHeaderKey("cur", text("XYZ")), DecodingError::Kind::dataCorrupted},
        {"unknown edit rule", withHeaderKey("der", text("rw")), DecodingError::Kind::dataCorrupted},
        {"PIN hash as a number", withHeaderKey("ph", integer(1)),
         DecodingError::Kind::typeMismatch},
        {"no scenario id",
         with(minimalScenario(), "s", without(*minimalScenario().find("s"), "id")),
         DecodingError::Kind::keyNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.failure) {
            EXPECT_EQ(decodingFailureKind<Scenario>(c.stored), *c.failure);
        } else {
            EXPECT_NO_THROW((void)decodeValue<Scenario>(c.stored));
        }
    }
}

TEST(ScenarioTest, MissingKeyErrorNamesTheKey) {
    try {
        (void)decodeValue<Scenario>(without(minimalScenario(), "t"));
        // Reached only when nothing was thrown; without it the test would pass on a successful
        // read.
        ADD_FAILURE() << "read succeeded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.description(), "No value associated with key \"t\".");
    }
}

TEST(ScenarioTest, VersionDefaultsAndWidgetsKeyIsDropped) {
    // A file without a version counts as 1, not as the current 7 that the constructor gives.
    EXPECT_EQ(decodeValue<Scenario>(without(minimalScenario(), "v")).version, 1);
    const Scenario withWidgets =
        decodeValue<Scenario>(with(minimalScenario(), "w", array({integer(1)})));
    // The content of "w" is never looked at: text passes in the table above and an array here, and
    // neither leaves a trace in the result.
    EXPECT_EQ(withWidgets, decodeValue<Scenario>(minimalScenario()));
    EXPECT_EQ(storedForm(withWidgets).find("w"), nullptr);
}

TEST(ScenarioTest, HeaderFieldsReadBack) {
    const ScenarioInfo info = decodeValue<Scenario>(withHeaderKey("der", text("io"))).scenario;
    EXPECT_EQ(info.defaultEditRule, EditRule::increaseOnly);
    EXPECT_FALSE(info.pinHash);
    EXPECT_FALSE(info.taxProfile);

    ScenarioInfo stamped("S", "Mine", Currency::JPY);
    EXPECT_EQ(roundTrip(stamped), stamped);
    stamped.modified = at(12.5);
    // The time key appears only once a time is set. The half in 12.5 must survive the next round
    // trip.
    EXPECT_EQ(joined(keysOf(storedForm(stamped))), "id,n,cur,lm");
    EXPECT_EQ(roundTrip(stamped), stamped);
    // The two differ in their modification time alone, so this holds only if the hash takes it in.
    EXPECT_NE(std::hash<ScenarioInfo>{}(stamped),
              std::hash<ScenarioInfo>{}(ScenarioInfo("S", "Mine", Currency::JPY)));
}

// Projection rules and notice rules with every field set, and with none of the optional ones,
// as the scenario file of a saved and reopened package holds them.
TEST(ScenarioTest, ProjectionAndNoticeRulesRoundTripThroughTheScenarioFile) {
    const auto decimal = [](const char* text) { return *Decimal::parse(text); };
    Projection bare = testProjection("p-bare");
    bare.modified = Instant::distantPast();
    Projection transfer = testProjection("p-transfer", 250.5);
    transfer.poolKey = PoolKey::transfer("item-1");
    transfer.fraction = decimal("0.6");
    transfer.annualRate = decimal("0.0525");
    transfer.label = "Growth \u00e9t\u00e9";
    transfer.taxStatus = AccountTaxStatus::taxAdvantaged;
    Projection amount = testProjection("p-amount");
    amount.poolKey = PoolKey::taxStatus(AccountTaxStatus::taxAdvantaged);
    amount.type = ProjectionType::amount;
    amount.annualAmount = decimal("-1200.75");
    amount.annualRate = decimal("0.01"); // carried along, used by no computation
    Projection standard = testProjection("p-standard");
    standard.poolKey = PoolKey::standard();
    standard.fraction = decimal("0");
    standard.taxStatus = AccountTaxStatus::standardDefault;

    // The false and the 0 are set values and must not be taken for absent ones on the way through
    // the file.
    NoticeRule full("r-full", "item-2", NoticeType::dividendChange, false, 0, decimal("1.92"),
                    Day(2025, 3, 1), Day(2025, 2, 14), decimal("2.05"));
    full.modified = at(777.25);
    full.recordDismissal(std::string("payment-1"), Day(2025, 2, 20), Day(2025, 2, 1));
    NoticeRule never("r-never", "item-1", NoticeType::transferDue, true);
    NoticeRule balance("r-balance", "item-1", NoticeType::balanceUpdate, true, 45);
    balance.modified = at(9);

    Scenario scenario = sampleScenario();
    scenario.projections = {bare, transfer, amount, standard};
    scenario.noticeRules = {full, never, balance, testRule("r-bill")};

    TempDir dir;
    DocumentPackage saving;
    writePackage(*saving.write(scenario, std::nullopt), dir.path() / "Rules.tallyfern");
    const auto tree = readPackage(dir.path() / "Rules.tallyfern");
    // A second package built from the tree on disk, so nothing can come from what the saving one
    // still holds in memory.
    const Scenario read = DocumentPackage(tree).readData();
    EXPECT_EQ(read.projections, scenario.projections);
    EXPECT_EQ(read.noticeRules, scenario.noticeRules);
    EXPECT_EQ(read, scenario);

    // Read as a bare property list, past the scenario's decoder, to see the keys as they lie in
    // the file.
    const Value stored = plist::read(*tree->child("scenario.plist")->contents());
    const auto& rules = *stored.find("nr")->asArray();
    const auto& projections = *stored.find("pj")->asArray();
    EXPECT_EQ(joined(keysOf(rules[1])), "id,iid,t,on");
    EXPECT_EQ(rules[0].find("on")->asBool(), false);
    // A projection writes "lm" even for the distant past, unlike the scenario header, which leaves
    // it out.
    EXPECT_EQ(joined(keysOf(projections[0])), "id,pk,lm,t");
    EXPECT_EQ(*projections[2].find("t")->asString(), "amount");

    // One rule that its reader refuses makes the whole scenario file unreadable.
    const auto withRule = [&](std::string_view list, std::size_t index, std::string_view key,
                              Value value) {
        // Values share their storage when copied, so the changed file is built anew.
        Value entries = Value::array();
        const auto& elements = *stored.find(list)->asArray();
        for (std::size_t i = 0; i < elements.size(); ++i) {
            entries.append(i == index ? with(elements[i], key, value) : elements[i]);
        }
        // The directory holds the scenario file alone; that is enough for readData().
        auto root = FileNode::makeDirectory();
        root->setChild("scenario.plist",
                       FileNode::makeFile(plist::write(with(stored, list, std::move(entries)))));
        return DocumentPackage(root);
    };
    EXPECT_THROW((void)withRule("nr", 1, "t", text("TD")).readData(), DecodingError);
    // Month and day need two digits: this text is refused, not read as 1 March.
    EXPECT_THROW((void)withRule("nr", 0, "sn", text("2025-3-1")).readData(), DecodingError);
    EXPECT_THROW((void)withRule("pj", 1, "t", text("growth")).readData(), DecodingError);
    EXPECT_THROW((void)withRule("pj", 1, "ts", text("roth")).readData(), DecodingError);
    // An unknown key is passed over, while an unknown value under a known key, as in the calls
    // above, refuses the file.
    EXPECT_NO_THROW((void)withRule("pj", 1, "unknown", integer(1)).readData());
}

TEST(ScenarioTest, PythonReadsTheScenarioFile) {
    if (!havePython()) {
        GTEST_SKIP() << "python3 is not available";
    }
    const std::string bytes = plist::encode(sampleScenario());
    const auto printed =
        runPython("import plistlib, sys\n"
                  "d = plistlib.loads(sys.stdin.buffer.read())\n"
                  "print(d['v'], d['s']['cur'], d['s']['der'], len(d['i']), d['i'][1]['sy'],\n"
                  "      sorted(d.keys()), d['ts'][0]['id'])\n",
                  {}, bytes);
    ASSERT_TRUE(printed);
    // Python sorts the keys here, so they come out alphabetically and not in the written order.
    // The closing newline is the one print adds.
    EXPECT_EQ(*printed, "7 EUR io 2 AAPL ['d', 'f', 'i', 'mr', 'nr', 'pj', 's', 't', 'ts', 'v'] "
                        "gone-1\n");
}

} // namespace
} // namespace tallyfern
