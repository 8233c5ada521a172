#pragma once

// The notices screen for scripts/screenshot: the sample household with notices of every kind,
// one picture per tab.

#include "Model/Notices/NoticeType.h"
#include "Tallyfern/app/Screenshots.h"

#include <functional>

class QWidget;

namespace tallyfern::ui {

[[nodiscard]] std::function<QWidget*(ScreenshotEnvironment&)> noticesScreen(NoticeType tab);
// The confirmation of one row's approval (a dividend change, or a transfer into a bucket with a
// long name), drawn on its own.
[[nodiscard]] std::function<QWidget*(ScreenshotEnvironment&)> noticeApprovalScreen(NoticeType tab);

} // namespace tallyfern::ui
