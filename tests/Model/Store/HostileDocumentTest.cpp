// Small documents made to expand without bound: each is refused as damaged at once, and nothing
// is written over it.

#include "Model/Store/DocumentPackage.h"

#include "Model/Store/PackageDisk.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Lzfse.h"
#include "StoreTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace tallyfern {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Writes the low width bytes of value, most significant first, and drops higher bits silently.
// bigEndian(7000, 2) gives 0x1B 0x58. The test i-- > 0 makes the last pass use i = 0 and stops
// before the unsigned index could wrap.
std::string bigEndian(std::uint64_t value, std::size_t width) {
    std::string bytes;
    for (std::size_t i = width; i-- > 0;) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// A property list of hand-laid objects with two-byte references and four-byte offsets.
std::string plistOf(const std::vector<std::string>& objects) {
    std::string file = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const std::string& object : objects) {
        // The offset is taken before the object is appended, so it marks the object's first byte.
        // The first object starts at 8, right after the header, and an object's position in the
        // list is the number references use.
        offsets.push_back(file.size());
        file += object;
    }
    const std::uint64_t table = file.size();
    for (const std::uint64_t offset : offsets) {
        file += bigEndian(offset, 4);
    }
    // The trailer is 32 bytes: six zeros, the offset width 4, the reference width 2, then the
    // object count, the root object's number and the start of the offset table. The root is 0, so
    // callers must pass the top dictionary first.
    file += std::string(6, '\0') + '\x04' + '\x02';
    file += bigEndian(objects.size(), 8) + bigEndian(0, 8) + bigEndian(table, 8);
    return file;
}

// The low half of 0xAF says that the count follows as an integer, and 0x11 gives that integer two
// bytes, so count and ref must both stay below 65,536. An array of 7,000 references takes 4 +
// 14,000 bytes.
std::string arrayOfRefs(std::size_t count, std::uint64_t ref) {
    std::string object = "\xAF\x11" + bigEndian(count, 2);
    for (std::size_t i = 0; i < count; ++i) {
        object += bigEndian(ref, 2);
    }
    return object;
}

// The entry count sits in the low four bits of the marker, so this form holds at most 14 entries.
// All key references come before all value references: {{1, 3}, {2, 4}} gives D2, then 1, 2, 3, 4
// in two bytes each.
std::string dictionaryOf(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& entries) {
    std::string object(1, static_cast<char>(0xD0 | entries.size()));
    for (const auto& entry : entries) {
        object += bigEndian(entry.first, 2);
    }
    for (const auto& entry : entries) {
        object += bigEndian(entry.second, 2);
    }
    return object;
}

// Lengths up to 14 fit in the marker, so "tag-1" starts with 0x55. From 15 on, the marker is 0x5F
// and the length follows as a four-byte integer, which the 8 MiB string below needs.
std::string asciiObject(std::string_view text) {
    std::string object;
    if (text.size() < 15) {
        object += static_cast<char>(0x50 | text.size());
    } else {
        object += "\x5F\x12" + bigEndian(text.size(), 4);
    }
    return object + std::string(text);
}

TEST(HostileDocumentTest, ItemsRepeatedByReferenceGiveADamagedDocumentError) {
    // {"v": 7, "i": [item × 7000]} where item = {"t": [tag × 7000]}: 14 KB for 49 million tags.
    const std::string bytes = plistOf({
        dictionaryOf({{1, 3}, {2, 4}}), // 0
        asciiObject("v"),               // 1
        asciiObject("i"),               // 2
        "\x10\x07",                     // 3
        arrayOfRefs(7'000, 5),          // 4
        dictionaryOf({{6, 7}}),         // 5
        asciiObject("t"),               // 6
        arrayOfRefs(7'000, 8),          // 7
        asciiObject("tag-1"),           // 8
    });
    // Keeps the input small, so that the refusal must come from what the references expand to and
    // not from the size of the file.
    ASSERT_LT(bytes.size(), 30'000u);
    auto root = FileNode::makeDirectory();
    root->setChild("scenario.plist", FileNode::makeFile(bytes));
    try {
        (void)DocumentPackage(root).readData();
        ADD_FAILURE() << "read";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        // Other damage could give the same kind of error, so the text is checked to show that the
        // expansion limit was what refused it.
        EXPECT_NE(error.description().find("expands to more than"), std::string::npos);
    }
}

TEST(HostileDocumentTest, YearFileOfOneHugeStringManyTimesIsUnreadableAndKept) {
    // The string is 8 MiB and is referenced 100 times, so expanding every reference would take 800
    // MiB. One repeated letter also compresses to almost nothing.
    const std::string huge(8 << 20, 'n');
    const std::string plist = plistOf({
        dictionaryOf({{1, 2}}),  // {"ss": [note × 100]}
        asciiObject("ss"),
        arrayOfRefs(100, 3),
        asciiObject(huge),
    });
    const std::string stream = lzfse::compress(plist);
    ASSERT_LT(stream.size(), 100'000u);

    auto root = FileNode::makeDirectory();
    auto snapshots = FileNode::makeDirectory();
    snapshots->setChild("2024.plist", FileNode::makeFile(stream));
    root->setChild("snapshots", snapshots);
    DocumentPackage package(root);
    // Reading a year does not throw for a bad file: the archive is left empty and the file is
    // listed with its reason.
    const SnapshotYearRead year = package.readSnapshotYear(2024);
    EXPECT_FALSE(year.archive.has_value());
    ASSERT_EQ(year.unreadable.size(), 1u);
    EXPECT_NE(year.unreadable[0].reason.find("expands to more than"), std::string::npos);
}

// Files whose size alone is absurd are refused before any of them is read: sparse files cost
// nothing on disk and would cost their whole size in memory and at every save.
TEST(HostileDocumentTest, OversizedFilesRefuseTheDocumentBeforeReading) {
    struct Case {
        const char* name;
        fs::path file;
        std::uint64_t size;
    };
    const Case cases[] = {
        {"scenario file", "scenario.plist", std::uint64_t{100} << 20},
        {"snapshot year", "snapshots/2024.plist", std::uint64_t{100} << 20},
        {"share file", "shares/item-1.plist", std::uint64_t{20} << 20},
        {"unknown file", "extra/film.mov", std::uint64_t{500} << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const fs::path document = dir.path() / "Doc.tallyfern";
        fs::create_directories(document / c.file.parent_path());
        // A valid scenario file is there in every case, so the size of the one enlarged file is
        // the only thing wrong.
        writeFile(document / "scenario.plist", plist::write(Value::dictionary()));
        const int fd = ::open((document / c.file).c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // Sets the length without writing data. In the scenario case the file already exists and
        // is opened without O_TRUNC, so the valid list is extended with zeros.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(c.size)), 0);
        ::close(fd);
        try {
            (void)readPackage(document);
            ADD_FAILURE() << "read";
        } catch (const PackageIOError& error) {
            EXPECT_EQ(error.kind(), PackageIOError::Kind::tooLarge);
        }
    }

    // Four unknown files of a few megabytes each pass one by one, and the total is capped.
    ScratchDir dir;
    const fs::path document = dir.path() / "Doc.tallyfern";
    fs::create_directories(document);
    for (int i = 0; i < 4; ++i) {
        const int fd = ::open((document / ("part" + std::to_string(i))).c_str(),
                              O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 10 << 20), 0);
        ::close(fd);
    }
    // The four files add up to 40 MiB, which is over the 30 MiB cap and under the 50 MiB one.
    EXPECT_THROW((void)readPackage(document, {.maxTotalBytes = 30 << 20}), PackageIOError);
    EXPECT_NO_THROW((void)readPackage(document, {.maxTotalBytes = 50 << 20}));
}

} // namespace
} // namespace tallyfern
