#pragma once
// Today's local date, for the daily free lottery draw. Everything that asks for the date asks
// here, so tests fix the day instead of depending on the machine's clock.
struct CalendarDate {
    int year = 0;
    int month = 0; ///< 1..12
    int day = 0;   ///< 1..31
    bool operator==(const CalendarDate&) const = default;
};

class GameCalendar {
  public:
    /// The fixed date when one is set, otherwise the system's local calendar.
    static CalendarDate today();
    /// Fixes today's date until the next call or `useSystemClock()`.
    static void setToday(const CalendarDate& date);
    /// Back to the system's local calendar.
    static void useSystemClock();
    static bool isFixed();
};
