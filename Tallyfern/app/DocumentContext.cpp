#include "Tallyfern/app/DocumentContext.h"

#include "Tallyfern/components/logic/Toast.h"

namespace tallyfern::ui {

void DocumentContext::showConfirmation(const std::string& message) const {
    toast().show(message, std::string("checkmark.circle.fill"), ColorSetting::green);
}

} // namespace tallyfern::ui
