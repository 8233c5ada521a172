// Python's plistlib reads every kind of record as we write it: the same keys in the same order,
// each holding the same kind of value.

#include "SampleRecords.h"

#include "Platform/Coding/PropertyList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace tallyfern {
namespace {

std::string pythonTypeName(Value::Kind kind) {
    switch (kind) {
    case Value::Kind::boolean:
        return "bool";
    case Value::Kind::integer:
        return "int";
    case Value::Kind::real:
        return "float";
    case Value::Kind::string:
        return "str";
    case Value::Kind::data:
        return "bytes";
    case Value::Kind::date:
        return "datetime";
    case Value::Kind::array:
        return "list";
    case Value::Kind::dictionary:
        return "dict";
    case Value::Kind::null:
        break;
    }
    return "null";
}

// "key:type,key:type" of a stored record, as the Python script below prints it.
std::string describe(const Value& stored) {
    std::string text;
    for (const auto& entry : *stored.asDictionary()) {
        if (!text.empty()) {
            text += ",";
        }
        text += entry.key + ":" + pythonTypeName(entry.value.kind());
    }
    return text;
}

class PlistlibFiles {
public:
    template <class T>
    void add(const std::string& kind, const std::vector<test::Sample<T>>& samples) {
        for (const auto& sample : samples) {
            const std::string name = kind + "-" + sample.name + ".plist";
            const std::string bytes = plist::encode(sample.record);
            test::writeFile(m_dir.path() / name, bytes);
            m_expected[name] = describe(plist::read(bytes));
            m_expectedKeys[name] = test::joined(sample.keys);
        }
    }

    [[nodiscard]] const test::TempDir& dir() const { return m_dir; }
    [[nodiscard]] const std::map<std::string, std::string>& expected() const { return m_expected; }
    [[nodiscard]] const std::map<std::string, std::string>& expectedKeys() const {
        return m_expectedKeys;
    }

private:
    test::TempDir m_dir;
    std::map<std::string, std::string> m_expected;
    std::map<std::string, std::string> m_expectedKeys;
};

TEST(Plistlib, ReadsEveryRecordKindWithItsKeys) {
    if (!test::havePython()) {
        GTEST_SKIP() << "python3 is not available";
    }
    PlistlibFiles files;
    files.add("tag", test::tagSamples());
    files.add("folder", test::folderSamples());
    files.add("dashboard", test::dashboardSamples());
    files.add("widget", test::widgetSamples());
    files.add("tombstone", test::tombstoneSamples());
    files.add("merchant", test::merchantSamples());
    files.add("marketprice", test::marketPriceSamples());
    files.add("gainloss", test::gainLossSamples());
    files.add("share", test::shareSamples());
    files.add("sharesummary", test::shareSummarySamples());
    files.add("groupby", test::groupBySelectionSamples());

    const char* script = R"(
import os, plistlib, sys
folder = sys.argv[1]
for name in sorted(os.listdir(folder)):
    with open(os.path.join(folder, name), 'rb') as f:
        value = plistlib.load(f)
    print(name + '\t' + ','.join(k + ':' + type(v).__name__ for k, v in value.items()))
)";
    const auto output = test::runPython(script, {files.dir().path().string()});
    ASSERT_TRUE(output.has_value());

    std::map<std::string, std::string> seen;
    std::istringstream lines(*output);
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        seen[line.substr(0, tab)] = line.substr(tab + 1);
    }
    EXPECT_EQ(seen, files.expected());
    // And the keys are those the record kind gives.
    for (const auto& [name, described] : seen) {
        std::string keys;
        std::istringstream pairs(described);
        for (std::string pair; std::getline(pairs, pair, ',');) {
            keys += (keys.empty() ? "" : ",") + pair.substr(0, pair.find(':'));
        }
        EXPECT_EQ(keys, files.expectedKeys().at(name)) << name;
    }
}

} // namespace
} // namespace tallyfern
