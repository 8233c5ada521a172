#include "Platform/Coding/PropertyList.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tallyfern {
namespace {

// Lays out hand-made objects as a file, for shapes our writer never makes (shared containers,
// cycles, absurd nesting).
class FileBuilder {
public:
    explicit FileBuilder(std::size_t refWidth) : m_refWidth(refWidth) {}

    std::size_t add(std::string object) {
        m_objects.push_back(std::move(object));
        return m_objects.size() - 1;
    }

    std::string array(const std::vector<std::uint64_t>& refs) const {
        std::string object;
        if (refs.size() < 15) {
            object += static_cast<char>(0xA0 | refs.size());
        } else {
            object += "\xAF\x13";
            object += bigEndian(refs.size(), 8);
        }
        for (const std::uint64_t ref : refs) {
            object += bigEndian(ref, m_refWidth);
        }
        return object;
    }

    std::string build(std::uint64_t top = 0) const {
        std::string file = "bplist00";
        std::vector<std::uint64_t> offsets;
        for (const auto& object : m_objects) {
            offsets.push_back(file.size());
            file += object;
        }
        const std::uint64_t tableOffset = file.size();
        for (const std::uint64_t offset : offsets) {
            file += bigEndian(offset, 4);
        }
        file += std::string(6, '\0');
        file += static_cast<char>(4);
        file += static_cast<char>(m_refWidth);
        file += bigEndian(m_objects.size(), 8) + bigEndian(top, 8) + bigEndian(tableOffset, 8);
        return file;
    }

    static std::string bigEndian(std::uint64_t value, std::size_t width) {
        std::string bytes;
        for (std::size_t i = width; i-- > 0;) {
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
        return bytes;
    }

private:
    std::size_t m_refWidth;
    std::vector<std::string> m_objects;
};

// Arrays nested `levels` deep around the integer 1.
std::string nestedArrays(std::size_t levels) {
    FileBuilder file(4);
    for (std::size_t level = 0; level < levels; ++level) {
        file.add(file.array({level + 1}));
    }
    file.add("\x10\x01");
    return file.build();
}

// Each array refers twice to the next, so the tree doubles with every level when walked.
std::string doublingArrays(std::size_t levels) {
    FileBuilder file(1);
    for (std::size_t level = 0; level < levels; ++level) {
        file.add(file.array({level + 1, level + 1}));
    }
    file.add("\x10\x01");
    return file.build();
}

DecodingError readError(std::string_view bytes, const plist::ReadLimits& limits = {}) {
    try {
        (void)plist::read(bytes, limits);
    } catch (const DecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "read without an error";
    return DecodingError::dataCorrupted({}, "");
}

void expectCorrupt(std::string_view bytes, std::string_view phrase = {},
                   const plist::ReadLimits& limits = {}) {
    const DecodingError error = readError(bytes, limits);
    EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_TRUE(error.description().starts_with("Corrupt binary property list: "))
        << error.description();
    EXPECT_NE(error.description().find(phrase), std::string::npos) << error.description();
}

Value sampleTree() {
    Value root = Value::dictionary();
    root.set("name", Value::string("Caf\u00e9 \U0001F600"));
    root.set("amount", Value::string("-12.50"));
    root.set("when", Value::date(Instant{700'000'000.5}));
    Value list = Value::array();
    list.append(Value::integer(-3));
    list.append(Value::integer(70'000));
    list.append(Value::real(0.25));
    list.append(Value::data(Bytes{1, 2, 3}));
    list.append(Value::boolean(true));
    root.set("list", list);
    return root;
}

TEST(PropertyListAdversarial, EveryDamagedFixtureIsRefused) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(test::fixturesDir() / "plist")) {
        if (entry.path().extension() == ".bplist") {
            files.push_back(entry.path());
        }
    }
    ASSERT_FALSE(files.empty());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const std::string bytes = test::readFile(path);
        expectCorrupt(bytes);
        // Read part by part, the file is refused as well: on opening or when its root is built.
        EXPECT_THROW(
            {
                const plist::Document document(bytes);
                (void)document.build(document.root());
            },
            DecodingError);
    }
}

TEST(PropertyListAdversarial, LookingUpARepeatedKeyFailsAsTheWholeTreeDoes) {
    // {"a": [1], "k": 1, "k": 1}
    FileBuilder file(1);
    file.add(std::string("\xD3\x01\x02\x02\x03\x04\x04", 7));
    file.add("\x51\x61");
    file.add("\x51\x6B");
    file.add(file.array({4}));
    file.add("\x10\x01");
    const std::string bytes = file.build();
    const DecodingError whole = readError(bytes);
    const plist::Document document(bytes);
    EXPECT_TRUE(document.member(document.root(), "a")); // the repeat is elsewhere
    try {
        (void)document.member(document.root(), "k");
        ADD_FAILURE() << "a repeated key was looked up";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.description(), whole.description());
    }
}

TEST(PropertyListAdversarial, FixturesAreRefusedForTheirFault) {
    struct Case {
        const char* fixture;
        const char* phrase;
    };
    const Case cases[] = {
        {"truncated-trailer.bplist", "offset size 0"},
        {"object-count-huge.bplist", "object count"},
        {"offsets-shared.bplist", "shares offset"},
        {"ref-out-of-range.bplist", "refers to object 5 of 2"},
        {"reference-cycle.bplist", "contains itself"},
        {"dictionary-value-cycle.bplist", "contains itself"},
        {"huge-array-count.bplist", "runs past the object data"},
        {"huge-utf16-count.bplist", "runs past the object data"},
        {"integer-beyond-64-bits.bplist", "does not fit 64 bits"},
        {"utf16-lone-low-surrogate.bplist", "lone surrogate"},
        {"dictionary-repeated-key.bplist", "repeats the key \"k\""},
        {"dictionary-integer-key.bplist", "is not a string"},
        {"unsupported-uid.bplist", "unsupported marker 0x80"},
        {"nested-too-deep.bplist", "deeper than 512 levels"},
        {"exponential-expansion.bplist", "expands to more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        expectCorrupt(test::readFile(test::fixturesDir() / "plist" / c.fixture), c.phrase);
    }
}

TEST(PropertyListAdversarial, RepeatedKeyErrorNamesTheKeyInItsPath) {
    // [{"a": 1, "k": 1, "k": 1}]
    FileBuilder file(1);
    file.add(file.array({1}));
    file.add(std::string("\xD3\x02\x03\x03\x04\x04\x04", 7));
    file.add("\x51\x61");
    file.add("\x51\x6B");
    file.add("\x10\x01");
    const DecodingError error = readError(file.build());
    EXPECT_EQ(error.description(),
              "Corrupt binary property list: dictionary object 1 repeats the key \"k\".");
    EXPECT_EQ(error.path().toString(), "[0].k");
}

// Naming the path of an error decodes the keys on it; a key that cannot be decoded itself is only
// left unnamed, rather than failing again, without end, while its own error is named.
TEST(PropertyListAdversarial, AnUndecodableKeyOnTheErrorPathEndsInAnErrorNotARecursion) {
    const struct {
        const char* name;
        std::string key;
    } keys[] = {
        {"a byte above 0x7F", std::string("\x51\x80", 2)},
        {"a lone surrogate", std::string("\x61\xDC\x00", 3)},
    };
    const struct {
        const char* name;
        char valueRef;
        const char* phrase;
    } values[] = {
        {"a value that does not exist", '\x63', "refers to object 99"},
        {"a value that contains itself", '\x01', "contains itself"},
    };
    for (const auto& key : keys) {
        for (const auto& value : values) {
            SCOPED_TRACE(std::string(key.name) + ", " + value.name);
            FileBuilder file(1); // [{key: value}]
            file.add(file.array({1}));
            file.add(std::string("\xD1\x02") + value.valueRef);
            file.add(key.key);
            const DecodingError error = readError(file.build());
            EXPECT_NE(error.description().find(value.phrase), std::string::npos)
                << error.description();
            EXPECT_EQ(error.path().toString(), "[0].?");
        }
    }
}

TEST(PropertyListAdversarial, HundredThousandNestedArraysStopAtTheDepthLimit) {
    const std::string file = nestedArrays(100'000);
    expectCorrupt(file, "deeper than 512 levels");
    expectCorrupt(file, "deeper than 5000 levels", {.maxDepth = 5'000});
}

TEST(PropertyListAdversarial, TruncationAtEveryByteIsRefused) {
    const std::string file = plist::write(sampleTree());
    for (std::size_t length = 0; length < file.size(); ++length) {
        SCOPED_TRACE(length);
        expectCorrupt(file.substr(0, length));
    }
}

TEST(PropertyListAdversarial, DamageAtEveryByteReadsOrFailsCleanly) {
    const std::string file = plist::write(sampleTree());
    for (std::size_t at = 0; at < file.size(); ++at) {
        const auto original = static_cast<unsigned char>(file[at]);
        for (const unsigned damaged : {0x00u, 0xFFu, 0x0Fu, 0xAFu, original ^ 0x01u, original ^ 0x80u}) {
            std::string copy = file;
            copy[at] = static_cast<char>(damaged);
            try {
                (void)plist::read(copy);
            } catch (const DecodingError& error) {
                EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            }
        }
    }
}

TEST(PropertyListAdversarial, ExpansionOfSharedContainersIsCounted) {
    // Ten doubling levels walk to 2^11 - 1 objects, though the file holds eleven.
    const std::string file = doublingArrays(10);
    EXPECT_EQ(plist::read(file, {.maxObjects = 2047}).asArray()->size(), 2u);
    expectCorrupt(file, "expands to more than 2046 objects", {.maxObjects = 2046});
}

TEST(PropertyListAdversarial, AStringReferencedManyTimesIsHeldOnce) {
    // 20,000 references to one 2,000-byte string: 40 MB when expanded, one string in memory.
    FileBuilder file(1);
    file.add(file.array(std::vector<std::uint64_t>(20'000, 1)));
    file.add("\x5F\x11\x07\xD0" + std::string(2000, 'x'));
    const Value read = plist::read(file.build());
    ASSERT_EQ(read.asArray()->size(), 20'000u);
    EXPECT_EQ(*read.asArray()->back().asString(), std::string(2000, 'x'));
    EXPECT_EQ(read.asArray()->front().asString(), read.asArray()->back().asString());
}

// A huge string referenced a few dozen times: what reads it would copy it every time.
TEST(PropertyListAdversarial, OneHugeStringReferencedManyTimesIsRefusedBeforeItIsDecoded) {
    FileBuilder file(1);
    file.add(file.array(std::vector<std::uint64_t>(40, 1)));
    file.add("\x5F\x12" + FileBuilder::bigEndian(16 << 20, 4) + std::string(16 << 20, 'x'));
    expectCorrupt(file.build(), "bytes of strings and data");
}

// An items array of 7,000 references to one item holding 7,000 references to one tag: a file of
// a few kilobytes standing for 49 million records.
TEST(PropertyListAdversarial, RecordsRepeatedByReferenceAreRefusedAtOnce) {
    FileBuilder file(2);
    file.add(file.array(std::vector<std::uint64_t>(7'000, 1)));
    file.add(file.array(std::vector<std::uint64_t>(7'000, 2)));
    file.add(std::string("\xD1\x00\x03\x00\x04", 5)); // {"id": 1}
    file.add("\x52id");
    file.add("\x10\x01");
    const std::string bytes = file.build();
    EXPECT_LT(bytes.size(), 30'000u);
    expectCorrupt(bytes, "expands to more than");
}

// Within the caps a file may still share containers; they are decoded once.
TEST(PropertyListAdversarial, SharedContainersAreDecodedOnce) {
    const Value read = plist::read(doublingArrays(8));
    const Value::Array& top = *read.asArray();
    EXPECT_EQ(top[0].asArray(), top[1].asArray());
}

TEST(PropertyListAdversarial, ErrorsNameThePathOfTheBadValue) {
    FileBuilder file(1);
    const std::string rowsKey = "\x54rows";
    file.add("\xD1\x01\x02");                                    // {rows: [1, bad]}
    file.add(rowsKey);                                           // "rows"
    file.add(file.array({3, 4}));                                // [1, bad]
    file.add("\x10\x01");                                        // 1
    file.add(std::string("\x61\xDC\x00", 3));                    // a lone low surrogate
    const DecodingError error = readError(file.build());
    EXPECT_EQ(error.path().toString(), "rows[1]");
}

} // namespace
} // namespace tallyfern
