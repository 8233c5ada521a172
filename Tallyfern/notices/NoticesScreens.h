#pragma once

// The notices screen for scripts/screenshot: the sample household with notices of every kind,
// one picture per tab.

#include "Model/Notices/NoticeType.h"
#include "Tallyfern/app/Screenshots.h"

#include <functional>

class QWidget;

namespace tallyfern::ui {

[[nodiscard]] std::function<QWidget*(ScreenshotEnvironment&)> noticesScreen(NoticeType tab);

} // namespace tallyfern::ui
