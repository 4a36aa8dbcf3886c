/*
 * Gives the game its current date, either from the system's local time or from a date pinned with
 * setToday, which holds until useSystemClock clears it.
 */
#include "gamedata/GameCalendar.h"

#include <ctime>
#include <optional>

namespace {
std::optional<CalendarDate>& fixedDate() {
    static std::optional<CalendarDate> d;
    return d;
}
} // namespace

CalendarDate GameCalendar::today() {
    if (fixedDate())
        return *fixedDate();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void GameCalendar::setToday(const CalendarDate& date) {
    fixedDate() = date;
}

void GameCalendar::useSystemClock() {
    fixedDate().reset();
}

bool GameCalendar::isFixed() {
    return fixedDate().has_value();
}
