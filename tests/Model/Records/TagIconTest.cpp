#include "Model/Records/TagIcon.h"
#include "Model/Records/TagKind.h"

#include "RecordTesting.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

std::optional<std::string> lettersOf(const std::optional<TagIcon>& icon) {
    return icon ? icon->letters() : std::nullopt;
}

TEST(TagIcon, ReadingTheOneTextForm) {
    struct Case {
        const char* stored;
        std::optional<TagIcon> expected; // from(); nothing for an unreadable text
    };
    const Case cases[] = {
        {"auto", TagIcon::automatic()},
        {"Auto", std::nullopt},
        {"letter:AB", TagIcon::letter("AB")},
        {"letter:ABC", TagIcon::letter("AB")},
        {"letter:", TagIcon::letter("?")},
        {"letter:x", TagIcon::letter("x")},
        // Two characters, not two bytes: an accented letter and a flag are one character each.
        {"letter:e\xCC\x81"
         "\xF0\x9F\x87\xA8\xF0\x9F\x87\xA6"
         "z",
         TagIcon::letter("e\xCC\x81"
                         "\xF0\x9F\x87\xA8\xF0\x9F\x87\xA6")},
        {"tag", TagIcon::symbol(SymbolSetting::tag)},
        {"fork.knife", TagIcon::symbol(SymbolSetting::forkKnife)},
        {"pawprint", TagIcon::symbol(SymbolSetting::pawPrint)},
        {"pawPrint", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(TagIcon::from(c.stored), c.expected);
        // Inside a record an unreadable text is the letter "?".
        EXPECT_EQ(test::decodeValue<TagIcon>(test::text(c.stored)),
                  c.expected.value_or(TagIcon::letter("?")));
    }
    EXPECT_EQ(test::decodingFailureKind<TagIcon>(test::integer(3)),
              DecodingError::Kind::typeMismatch);
}

TEST(TagIcon, WritingTheOneTextForm) {
    EXPECT_EQ(TagIcon::automatic().stringValue(), "auto");
    EXPECT_EQ(TagIcon::letter("AB").stringValue(), "letter:AB");
    EXPECT_EQ(TagIcon::symbol(SymbolSetting::forkKnife).stringValue(), "fork.knife");
    EXPECT_EQ(encodeToValue(TagIcon::symbol(SymbolSetting::tag)), test::text("tag"));
}

TEST(TagIcon, LettersFromNames) {
    const TagKind kind = TagKind::people();
    struct Case {
        const char* name;
        const char* input;
        const char* clamped;       // letterClamped
        const char* defaultLetter; // defaultLetter
        const char* automatic;     // autoIcon
    };
    const Case cases[] = {
        {"two words with spaces around", "  food  and drink ", "  ", "F", "FA"},
        {"three words", "rent and utilities", "re", "R", "RA"},
        {"one word", "groceries", "gr", "G", "G"},
        {"spaces only", "   ", "  ", "?", " "},
        {"empty", "", "?", "?", " "},
        {"tabs trim, line breaks do not", "\tbooks\n", "\tb", "B", "B"},
        {"sharp s upper-cases to two letters",
         "stra\xC3\x9F"
         "e",
         "st", "S", "S"},
        {"leading sharp s",
         "\xC3\x9F"
         "ach",
         "\xC3\x9F"
         "a",
         "SS", "SS"},
        {"no-break space trims",
         "\xC2\xA0"
         "car\xC2\xA0",
         "\xC2\xA0"
         "c",
         "C", "C"},
        {"accent stays with its letter",
         "e\xCC\x81"
         "t\xC3\xA9 fun",
         "e\xCC\x81"
         "t",
         "E\xCC\x81",
         "E\xCC\x81"
         "F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TagIcon::letterClamped(c.input), TagIcon::letter(c.clamped));
        EXPECT_EQ(TagIcon::defaultLetter(c.input), TagIcon::letter(c.defaultLetter));
        EXPECT_EQ(lettersOf(TagIcon::autoIcon(c.input, kind)), c.automatic);
    }
}

TEST(TagIcon, SmartLettersTellNamesApart) {
    const auto icons = TagIcon::smartLetters({"food", "fuel", "rent"});
    EXPECT_EQ(icons.size(), 3u);
    EXPECT_EQ(lettersOf(icons.at("food")), "FO");
    EXPECT_EQ(lettersOf(icons.at("fuel")), "FU");
    EXPECT_EQ(lettersOf(icons.at("rent")), "R");

    const auto twice = TagIcon::smartLetters({"travel", "travel"});
    EXPECT_EQ(twice.size(), 1u);
    EXPECT_EQ(lettersOf(twice.at("travel")), "TR");

    // Keyed by the names as given; trimmed before taking letters.
    const auto spaced = TagIcon::smartLetters({"  gym", "",
                                               "\xC3\x9F"
                                               "x",
                                               "\xC3\x9F"
                                               "y",
                                               "\xC3\x9F"});
    EXPECT_EQ(lettersOf(spaced.at("  gym")), "G");
    EXPECT_EQ(lettersOf(spaced.at("")), "?");
    // A group of three whose key is "SS": upper-case first, then two characters.
    EXPECT_EQ(lettersOf(spaced.at("\xC3\x9F"
                                  "x")),
              "SS");
    EXPECT_EQ(lettersOf(spaced.at("\xC3\x9F")), "SS");
}

TEST(TagIcon, SmartLettersOfALoneSharpSShowItInFull) {
    const auto icons = TagIcon::smartLetters({"\xC3\x9F"
                                              "ach",
                                              "tea"});
    EXPECT_EQ(lettersOf(icons.at("\xC3\x9F"
                                 "ach")),
              "SS");
    EXPECT_EQ(lettersOf(icons.at("tea")), "T");
}

TEST(TagIcon, EqualityAndHashing) {
    EXPECT_EQ(TagIcon::letter("AB"), TagIcon::letter("AB"));
    EXPECT_NE(TagIcon::letter("AB"), TagIcon::letter("AC"));
    EXPECT_NE(TagIcon::letter("tag"), TagIcon::symbol(SymbolSetting::tag));
    EXPECT_NE(TagIcon::automatic(), TagIcon::letter(""));
    const std::hash<TagIcon> hash;
    EXPECT_EQ(hash(TagIcon::letter("AB")), hash(TagIcon::letter(std::string("A") + "B")));
    EXPECT_NE(hash(TagIcon::letter("AB")), hash(TagIcon::letter("AC")));
    EXPECT_NE(hash(TagIcon::symbol(SymbolSetting::cart)),
              hash(TagIcon::symbol(SymbolSetting::tag)));
}

} // namespace
} // namespace tallyfern
