#include "Platform/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace tallyfern {

Instant SystemClock::now() const {
    using namespace std::chrono;
    const auto sinceEpoch = duration<double>(system_clock::now().time_since_epoch()).count();
    return Instant::fromUnixSeconds(sinceEpoch);
}

int SystemClock::utcOffsetSeconds(Instant at) const {
    const auto seconds = static_cast<std::time_t>(at.unixSeconds());
    std::tm local{};
    if (!localtime_r(&seconds, &local)) {
        return 0;
    }
    return static_cast<int>(local.tm_gmtoff);
}

void SystemClock::sleep(double seconds) const {
    if (seconds > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
}

} // namespace tallyfern
