#include "ExpenseFinder/MerchantNormalizer.h"
#include "ExpenseFinder/MerchantRule.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyfern {
namespace {

struct NormalizeCase {
    const char* name;
    std::string description;
    std::string merchant;
};

TEST(MerchantNormalizer, CleansDescriptionsIntoMerchantNames) {
    const NormalizeCase kCases[] = {
        {"prefix 1, location 8, store number", "POS DEBIT CORNER CAFE #123 SEATTLE WA",
         "Corner Cafe"},
        {"prefix 11", "SQ *BLUE HERON COFFEE", "Blue Heron Coffee"},
        {"prefix 13", "DD *DOORDASH TACO SHACK", "Taco Shack"},
        {"noise 4 removes the asterisk and what follows", "DOORDASH*TACOSHACK", "Doordash"},
        {"prefix 20; the word the has 3 characters", "TST* THE LOCAL CAFE", "The Local Cafe"},
        {"white space collapsed, prefix 16", "UBER EATS   PENDING", "Pending"},
        {"prefix 29, noise 2", "ZAP*LUNCH ID: 998", "Lunch"},
        {"noise 1", "STORE REFUND (RETURN)", "Store Refund"},
        {"noise 3", "JOE'S DINER XXXX-XXXX", "Joe's Diner"},
        {"noise 4", "MEGAMART WHSE #AB12", "Megamart Whse"},
        {"noise 6 (digits only)", "BIGBOX 48213377", "Bigbox"},
        {"location 1", "GREEN GROCER 1234 ELM STREET SPRINGFIELD 62704 TX USA", "Green Grocer"},
        {"location 3", "MAPLE DONUTS 12 TORONTO M5V 2T6 ON CAN", "Maple Donuts"},
        {"prefix 27, location 5", "PAYPAL *MUSICBOX 4155550123 CA", "Musicbox"},
        {"location 5 with hyphens", "IRONWORKS GYM 206-555-0147", "Ironworks Gym"},
        {"location 7", "NETSTREAM netstream.com CA", "Netstream"},
        {"location 8, store number", "PINE MARKET #552 PORTLAND OR", "Pine Market"},
        {"store number cut", "SHOP #12", "Shop"},
        {"store number kept: the head has fewer than 3 characters", "AB #12", "Ab #12"},
        {"location 9 rejected: it would leave 2 characters", "AB NY", "Ab Ny"},
        {"prefix 33 would remove everything", "AUTOMATIC PAYMENT - THANK YOU",
         "Automatic Payment - Thank You"},
        {"prefix 36 would remove everything", "EXTERNAL TRANSFER", "External Transfer"},
        {"prefix 37; a short word stays lower-case first", "XFER TO SAVINGS", "to Savings"},
        {"short words", "A TO Z", "a to Z"},
        {"a short word stays lower-case before a sign too", "A & B STORE", "a & B Store"},
        {"short word of", "HOUSE OF PIZZA", "House of Pizza"},
        {"trimmed by the prefix step", "POS ", "Pos"},
        {"empty description", "", ""},
        {"blank description", "   \t ", ""},
    };
    const MerchantNormalizer normalizer;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(normalizer.normalize(c.description), c.merchant);
    }
}

TEST(MerchantNormalizer, HandlesTextBeyondAscii) {
    const MerchantNormalizer normalizer;
    EXPECT_EQ(normalizer.normalize("CAFÉ ÉTOILE #2291"), "Café Étoile");
    EXPECT_EQ(normalizer.normalize("POS ÖLSTAND\nNORD"), "Ölstand Nord");
    // NUL is an ordinary character of a description.
    EXPECT_EQ(normalizer.normalize(std::string("ACME\0MART", 9)), std::string("Acme\0mart", 9));
}

TEST(MerchantNormalizer, LongDescriptionsEndInAnOrderlyName) {
    const MerchantNormalizer normalizer;
    // Shaped to make the location patterns backtrack: digits and words with no final code.
    std::string description = "GROCER ";
    while (description.size() < 50'000) {
        description += "1 A ";
    }
    const std::string merchant = normalizer.normalize(description);
    EXPECT_FALSE(merchant.empty());
    EXPECT_LE(merchant.size(), MerchantNormalizer::kMaxDescriptionLength * 4);
    EXPECT_EQ(merchant.rfind("Grocer", 0), 0u);

    const std::string letters(50'000, 'q');
    EXPECT_EQ(normalizer.normalize(letters).size(), MerchantNormalizer::kMaxDescriptionLength);
}

TEST(MerchantRule, LongestAliasWinsThenEarlierRule) {
    const std::vector<MerchantRule> rules = {
        {"Coffee Place", {"coffee"}, ExpenseCategory::dining},
        {"Blue Heron", {"blue heron coffee"}, ExpenseCategory::groceries},
        {"Mapleton", {"mapleton"}, ExpenseCategory::gas},
        {"Mapleton Deli", {"MAPLETON DELI"}, ExpenseCategory::dining},
        {"First", {"abcd"}, ExpenseCategory::home},
        {"Second", {"wxyz"}, ExpenseCategory::travel},
        {"No aliases", {}, ExpenseCategory::home},
        {"Empty alias", {""}, ExpenseCategory::home},
    };
    struct Case {
        const char* name;
        const char* description;
        const char* rule; // nullptr: no match
    };
    const Case kCases[] = {
        {"longer alias first, whatever the rule order", "SQ *BLUE HERON COFFEE", "Blue Heron"},
        {"shorter alias when the longer one is absent", "JOE'S COFFEE", "Coffee Place"},
        {"aliases compared lower-cased", "MAPLETON DELI 0042", "Mapleton Deli"},
        {"short alias for another description", "MAPLETON GAS 17", "Mapleton"},
        {"equal lengths: the earlier rule", "WXYZ ABCD", "First"},
        {"the rule name is no alias", "NO ALIASES STORE", nullptr},
        {"an empty alias matches nothing", "ANYTHING", nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const MerchantRule* found = MerchantRule::firstMatch(c.description, rules);
        if (c.rule == nullptr) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->name, c.rule);
        }
    }
}

} // namespace
} // namespace tallyfern
