#include "Model/Store/DocumentError.h"

#include "Platform/Coding/CodingError.h"

#include <gtest/gtest.h>

namespace tallyfern {

void PrintTo(const DocumentReadError& error, std::ostream* out) {
    *out << error.what();
}

namespace {

const char* const kTooNewText = "This document was created by a newer version of Tallyfern. "
                                "Please update the app to open this file.";
const char* const kMissingText = "This document appears to be damaged or incomplete. The "
                                 "scenario data could not be found.";

TEST(DocumentErrorTest, ReadErrorsCarryTheirTexts) {
    const DocumentReadError tooNew(ReadError::documentTooNew);
    EXPECT_STREQ(tooNew.what(), kTooNewText);
    EXPECT_EQ(tooNew.localizedDescription(), kTooNewText);
    EXPECT_EQ(tooNew.failureReason(), kTooNewText);
    const DocumentReadError missing(ReadError::missingData);
    EXPECT_EQ(missing.localizedDescription(), kMissingText);
    EXPECT_EQ(missing.failureReason(), kMissingText);
    EXPECT_NE(tooNew, missing);
    EXPECT_EQ(missing, DocumentReadError(ReadError::missingData));
}

std::exception_ptr nestedIn(std::exception_ptr inner) {
    try {
        try {
            std::rethrow_exception(inner);
        } catch (...) {
            std::throw_with_nested(std::runtime_error("The document could not be reverted."));
        }
    } catch (...) {
        return std::current_exception();
    }
}

TEST(DocumentErrorTest, TooNewAnywhereInTheChainIsPresentedAsAnUpdateMessage) {
    const auto tooNew = std::make_exception_ptr(DocumentReadError(ReadError::documentTooNew));
    const auto missing = std::make_exception_ptr(DocumentReadError(ReadError::missingData));
    const auto decoding = std::make_exception_ptr(
        DecodingError(DecodingError::Kind::keyNotFound, CodingPath{}, "No value for key s."));
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool replaced;
    };
    const Case cases[] = {
        {"too new", tooNew, true},
        {"too new under another error", nestedIn(tooNew), true},
        {"too new two levels down", nestedIn(nestedIn(tooNew)), true},
        {"missing data", missing, false},
        {"missing data under another error", nestedIn(missing), false},
        {"decoding error", decoding, false},
        {"no error", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto presented = documentTooNewPresentation(c.error);
        ASSERT_EQ(presented.has_value(), c.replaced);
        if (presented) {
            EXPECT_EQ(presented->domain(), "Tallyfern.DocumentPackage");
            EXPECT_EQ(presented->code(), 1);
            EXPECT_EQ(presented->localizedDescription(), "Update Tallyfern to open this document");
            EXPECT_EQ(presented->failureReason(), kTooNewText);
        }
    }
}

} // namespace
} // namespace tallyfern
