// TimeText: every way the game and the server write a time, in one place, so that the display,
// the score table, the server's page and its answers, and the names of kept files agree.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

class TimeText {
public:
    // A time of play, "m:ss" (minutes without bound), milliseconds.
    static std::string clock(std::uint64_t milliseconds);
    // A time of play to the millisecond, as the score tables list it: "m:ss.mmm".
    static std::string lap(std::uint64_t milliseconds);
    // A moment as people read it, in UTC wherever it is shown: "2026-12-18 14:05".
    static std::string date(std::int64_t secondsSince1970);
    // A moment as machines read it (ISO 8601, UTC): "2026-12-18T14:05:09Z".
    static std::string iso(std::int64_t secondsSince1970);
    // A file's name stem from the player's local time, sorting as the times do:
    // "2026-12-18_14-05-09".
    static std::string fileStamp(std::time_t when);
};
