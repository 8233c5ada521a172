#include "Platform/Coding/CodingPath.h"
#include "Platform/Coding/Decoder.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

// Paths share their leading keys: appending to a path, before or after share(), never changes it
// or any other path made from the same one.
TEST(CodingPath, AppendedPathsAreIndependentOfEachOther) {
    CodingPath root = CodingPath{}.appending("ss").appending(std::size_t{3});
    const CodingPath beforeShare = root.appending("d");
    root.share();
    root.share(); // sharing twice changes nothing
    const CodingPath row = root.appending("i").appending(std::size_t{7});
    const CodingPath first = row.appending("n");
    const CodingPath second = row.appending("sm").appending("c");

    EXPECT_EQ(root.toString(), "ss[3]");
    EXPECT_EQ(root.size(), 2u);
    EXPECT_EQ(beforeShare.toString(), "ss[3].d");
    EXPECT_EQ(row.toString(), "ss[3].i[7]");
    EXPECT_EQ(first.toString(), "ss[3].i[7].n");
    EXPECT_EQ(second.toString(), "ss[3].i[7].sm.c");
    EXPECT_EQ(second.size(), 6u);
    const std::vector<CodingKey> expected{std::string("ss"), std::size_t{3}, std::string("i"),
                                          std::size_t{7}, std::string("n")};
    EXPECT_EQ(first.keys(), expected);
    EXPECT_TRUE(CodingPath{}.empty());
    EXPECT_TRUE(CodingPath{}.keys().empty());
}

// Errors from nested containers carry the whole path, however the decoders were reached.
TEST(CodingPath, ErrorsFromNestedDecodersCarryTheirPath) {
    Value root;
    Value& rows = root.set("rows", Value::array());
    rows.append(Value::dictionary());
    Value& second = rows.append(Value::dictionary());
    second.set("inner", Value::dictionary()).set("n", Value::string("x"));
    const KeyedDecoder top(root, CodingPath{}.appending("doc"));
    UnkeyedDecoder list = top.nestedUnkeyed("rows");
    (void)list.next();
    const KeyedDecoder record = list.next().keyed();
    try {
        (void)record.nestedKeyed("inner").decode<std::int64_t>("n");
        FAIL() << "a string read as a number";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.path().toString(), "doc.rows[1].inner.n");
    }
    try {
        (void)record.decode<std::string>("missing");
        FAIL() << "a missing key read";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.path().toString(), "doc.rows[1].missing");
    }
}

} // namespace
} // namespace tallyfern
