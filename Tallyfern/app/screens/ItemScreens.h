#pragma once

// The item detail's screens for `tallyfern --screenshot`: the detail pane of an item of the
// sample household in the inspector, the payment editor over it, and the new item sheet's steps.

#include "Model/Records/ItemSubtype.h"
#include "Tallyfern/item/logic/ItemDetailModel.h"

#include <QSize>

#include <functional>

class QWidget;

namespace tallyfern::ui {

struct ScreenshotEnvironment;

using ScreenMaker = std::function<QWidget*(ScreenshotEnvironment&)>;

// The first sample item of the subtype, with the investment tab chosen.
[[nodiscard]] ScreenMaker itemDetailScreen(ItemSubtype subtype,
                                           InvestmentTab tab = InvestmentTab::overview);
[[nodiscard]] QWidget* paymentEditorScreen(ScreenshotEnvironment& environment);
// The expense log in a window of the size with amounts it refuses: one too large in the add row,
// text that does not read in an entry being edited.
[[nodiscard]] ScreenMaker expenseLogRefusedScreen(QSize windowSize);
// A holding's totals being edited, with a count too large and a cost that does not read.
[[nodiscard]] QWidget* holdingsRefusedScreen(ScreenshotEnvironment& environment);
// Apple Inc.'s totals saved at 60 shares, then edited again: the cost basis the store keeps.
[[nodiscard]] QWidget* holdingsReopenedScreen(ScreenshotEnvironment& environment);
// The 401(k) contribution's annual deduction limit with text that does not read.
[[nodiscard]] QWidget* contributionRefusedScreen(ScreenshotEnvironment& environment);
// An account's interest rate being set, to a rate too large.
[[nodiscard]] QWidget* interestRateRefusedScreen(ScreenshotEnvironment& environment);
// A holding of the sample in a window of its own, with its Edit menu.
[[nodiscard]] QWidget* itemWindowScreen(ScreenshotEnvironment& environment);
// The payment editor with the salary's payment moved to a yearly date.
[[nodiscard]] QWidget* paymentEditorYearlyScreen(ScreenshotEnvironment& environment);
// The payment editor of an expense with "12500..75" typed as the amount each time, then
// "Quantity × Price" chosen: the price shows the text, refused.
[[nodiscard]] QWidget* paymentEditorSwitchedRefusedScreen(ScreenshotEnvironment& environment);
// The new expense form with "1250.50" typed as the amount each time, then "Per year" chosen: run
// under German, the yearly amount shows the text, refused.
[[nodiscard]] QWidget* newItemSwitchedRefusedScreen(ScreenshotEnvironment& environment);
// The stock form of the new item sheet with a ticker looked up and found.
[[nodiscard]] QWidget* newItemTickerFoundScreen(ScreenshotEnvironment& environment);
// A new expense priced per unit: the units sentence, whole, in the sheet's width.
[[nodiscard]] QWidget* newItemQuantityPriceScreen(ScreenshotEnvironment& environment);
// 0: the categories; 1: the investment subtypes; 2: the stock form; 3: the checking form;
// 4: the expense form.
[[nodiscard]] ScreenMaker newItemSheetScreen(int step);
// A sheet of the sample stock's share list: "buy" (the trade sheet) or "split".
[[nodiscard]] ScreenMaker shareSheetScreen(const char* sheet);

} // namespace tallyfern::ui
