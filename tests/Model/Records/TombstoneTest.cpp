#include "Model/Records/Tombstone.h"

#include "RecordTesting.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::dictionary;
using test::text;

TEST(Tombstone, StoredAsIdThenDeletionTime) {
    const Tombstone tombstone{"AbCdEfGhIjKlMnOpQrStUv", Instant{756'000'123.25}};
    const Value stored = test::storedForm(tombstone);
    EXPECT_EQ(test::keysOf(stored), (std::vector<std::string>{"id", "d"}));
    EXPECT_EQ(test::roundTrip(tombstone), tombstone);
}

TEST(Tombstone, ExtraKeysAreDroppedAndBothKeysAreRequired) {
    const Value withExtra =
        dictionary({{"id", text("x")}, {"d", Value::date(Instant{1.5})}, {"zz", text("ignored")}});
    const auto tombstone = test::decodeValue<Tombstone>(withExtra);
    EXPECT_EQ(tombstone, (Tombstone{"x", Instant{1.5}}));
    EXPECT_EQ(test::keysOf(encodeToValue(tombstone)), (std::vector<std::string>{"id", "d"}));

    EXPECT_EQ(test::decodingFailureKind<Tombstone>(dictionary({{"id", text("x")}})),
              DecodingError::Kind::keyNotFound);
    EXPECT_EQ(test::decodingFailureKind<Tombstone>(
                  dictionary({{"id", text("x")}, {"d", text("2024-01-01")}})),
              DecodingError::Kind::typeMismatch);
}

TEST(Tombstone, EqualOnlyWithTheSameIdAndTime) {
    const Tombstone a{"x", Instant{10}};
    EXPECT_EQ(a, (Tombstone{"x", Instant{10}}));
    EXPECT_NE(a, (Tombstone{"x", Instant{10.000001}}));
    EXPECT_NE(a, (Tombstone{"y", Instant{10}}));
    EXPECT_EQ(std::hash<Tombstone>{}(a), std::hash<Tombstone>{}(Tombstone{"x", Instant{10}}));
}

} // namespace
} // namespace tallyfern
