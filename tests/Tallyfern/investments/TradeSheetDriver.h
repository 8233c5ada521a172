#pragma once

// Buys or sells shares through a transaction section's trade sheet, as a user would: opens the
// sheet, types the count and the price, and confirms.

#include "Tallyfern/investments/ShareTransactionSection.h"
#include "Tallyfern/investments/TradeShareSheet.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tallyfern::testing {

inline void tradeThroughSheet(ui::ShareTransactionSection& section, bool sell, const char* count,
                              const char* price) {
    sell ? section.openSellSheet() : section.openBuySheet();
    auto* sheet = qobject_cast<ui::TradeShareSheet*>(section.openSheet());
    QVERIFY(sheet);
    QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("countField")), count);
    QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("priceField")), price);
    QVERIFY(sheet->confirmButton()->isEnabled());
    sheet->confirmButton()->click();
}

} // namespace tallyfern::testing
