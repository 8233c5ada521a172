#include "Model/Records/EditRule.h"

#include "RecordTesting.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

TEST(EditRule, StoredCodes) {
    EXPECT_EQ(test::decodeValue<EditRule>(test::text("ro")), EditRule::readOnly);
    EXPECT_EQ(test::decodeValue<EditRule>(test::text("io")), EditRule::increaseOnly);
    EXPECT_EQ(encodeToValue(EditRule::readOnly), test::text("ro"));
    EXPECT_EQ(encodeToValue(EditRule::increaseOnly), test::text("io"));
    for (const char* bad : {"RO", "IO", "readOnly", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(test::decodingFailure<EditRule>(test::text(bad)),
                  std::string("Unknown EditRule raw value: ") + bad);
    }
}

TEST(EditRule, WhichBalanceChangesNeedTheLock) {
    struct Case {
        EditRule rule;
        const char* oldValue;
        const char* newValue;
        bool blocked;
    };
    const Case cases[] = {
        {EditRule::increaseOnly, "100", "100.01", false},
        {EditRule::increaseOnly, "100", "100", true},
        {EditRule::increaseOnly, "100", "100.00", true},
        {EditRule::increaseOnly, "100", "99", true},
        {EditRule::increaseOnly, "-5", "-4.5", false},
        {EditRule::readOnly, "100", "100.01", true},
        {EditRule::readOnly, "100", "99", true},
        {EditRule::readOnly, "100", "100", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(code(c.rule)) + " " + c.oldValue + " -> " + c.newValue);
        EXPECT_EQ(blocksBalance(c.rule, Decimal::precise(c.oldValue), Decimal::precise(c.newValue)),
                  c.blocked);
    }
}

} // namespace
} // namespace tallyfern
