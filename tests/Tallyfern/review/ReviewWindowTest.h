#pragma once

// The base of the statement review sheet's window tests: the sheet opened by the window's
// command, and its background reading run until it has answered.

#include "Tallyfern/item/DetailWindowDriver.h"
#include "Tallyfern/review/StatementReviewSheet.h"
#include "Tallyfern/review/logic/ReviewMerchantLookup.h"

namespace tallyfern::testing {

class ReviewWindowTest : public WindowFlowTest {
protected:
    // Background reading and its answers, a few rounds (the sample's quotes keep polling).
    void settle() { m_app->runQueuedWork(4); }

    ui::StatementReviewSheet* openReview() {
        m_window->context().relay().toggle(DocumentActionRelay::Flag::reviewStatements);
        AppFixture::settle();
        return m_window->findChild<ui::StatementReviewSheet*>(
            QStringLiteral("statementReviewSheet"));
    }
};

} // namespace tallyfern::testing
