#include "Model/Records/AccountTaxStatus.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tallyfern {
namespace {

TEST(AccountTaxStatusTest, ReadingAcceptsTheOlderCodeAndWritesTheCurrentOne) {
    struct Case {
        const char* stored;
        std::optional<AccountTaxStatus> read; // nothing: the read fails
        std::optional<AccountTaxStatus> fromRawValue;
    };
    const Case cases[] = {
        {"std", AccountTaxStatus::standardDefault, AccountTaxStatus::standardDefault},
        {"txF", AccountTaxStatus::taxAdvantaged, AccountTaxStatus::taxAdvantaged},
        {"txS", AccountTaxStatus::taxAdvantaged, std::nullopt},
        {"STD", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"txf", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(accountTaxStatusFromRawValue(c.stored), c.fromRawValue);
        const Value stored = Value::string(c.stored);
        if (c.read) {
            const auto status = decodeFromValue<AccountTaxStatus>(stored);
            EXPECT_EQ(status, *c.read);
            EXPECT_EQ(parseAccountTaxStatus(c.stored), *c.read);
            EXPECT_EQ(*encodeToValue(status).asString(), code(*c.read));
            continue;
        }
        try {
            (void)decodeFromValue<AccountTaxStatus>(stored);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_EQ(error.description(),
                      std::string("Unknown AccountTaxStatus raw value: ") + c.stored);
        }
        EXPECT_THROW((void)parseAccountTaxStatus(c.stored), DecodingError);
    }
    EXPECT_EQ(*encodeToValue(AccountTaxStatus::taxAdvantaged).asString(), "txF");
    EXPECT_THROW((void)decodeFromValue<AccountTaxStatus>(Value::integer(1)), DecodingError);
}

TEST(AccountTaxStatusTest, CasesAndTexts) {
    EXPECT_EQ(kAllAccountTaxStatuses[0], AccountTaxStatus::standardDefault);
    EXPECT_EQ(kAllAccountTaxStatuses[1], AccountTaxStatus::taxAdvantaged);
    EXPECT_EQ(displayName(AccountTaxStatus::standardDefault), "Standard");
    EXPECT_EQ(displayName(AccountTaxStatus::taxAdvantaged), "Tax-Advantaged");
    EXPECT_EQ(explanation(AccountTaxStatus::taxAdvantaged),
              "Income is not taxed. Growth and income accumulate in the account.");
    EXPECT_EQ(examples(AccountTaxStatus::standardDefault), "Brokerage accounts, checking, savings");
    EXPECT_NE(std::hash<AccountTaxStatus>{}(AccountTaxStatus::standardDefault),
              std::hash<AccountTaxStatus>{}(AccountTaxStatus::taxAdvantaged));
}

} // namespace
} // namespace tallyfern
