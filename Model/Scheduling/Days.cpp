#include "Model/Scheduling/Days.h"

#include <ostream>

namespace tallyfern {

std::vector<Day> Days::allDays() const {
    std::vector<Day> days;
    days.reserve(static_cast<std::size_t>(numberOfDays()));
    for (const Day day : eachDay()) {
        days.push_back(day);
    }
    return days;
}

std::ostream& operator<<(std::ostream& out, const Days& days) {
    return out << days.begin() << "..." << days.end();
}

} // namespace tallyfern
