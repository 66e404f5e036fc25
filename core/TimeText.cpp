// TimeText: every way the game and the server write a time, in one place, so that the display,
// the score table, the server's page and its answers, and the names of kept files agree.
#include "core/TimeText.h"

#include <cinttypes>
#include <cstdio>

namespace {

std::string utc(std::int64_t secondsSince1970, const char* format) {
    const std::time_t t = static_cast<std::time_t>(secondsSince1970);
    std::tm parts{};
    char text[64] = "";
    if (gmtime_r(&t, &parts) != nullptr)
        std::strftime(text, sizeof text, format, &parts);
    return text;
}

} // namespace

std::string TimeText::clock(std::uint64_t milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64 ":%02u", milliseconds / 60000,
                  static_cast<unsigned>(milliseconds / 1000 % 60));
    return text;
}

std::string TimeText::lap(std::uint64_t milliseconds) {
    char text[40];
    std::snprintf(text, sizeof text, "%s.%03u", clock(milliseconds).c_str(),
                  static_cast<unsigned>(milliseconds % 1000));
    return text;
}

std::string TimeText::date(std::int64_t secondsSince1970) {
    return utc(secondsSince1970, "%Y-%m-%d %H:%M");
}

std::string TimeText::iso(std::int64_t secondsSince1970) {
    return utc(secondsSince1970, "%Y-%m-%dT%H:%M:%SZ");
}

std::string TimeText::fileStamp(std::time_t when) {
    std::tm local{};
    char stamp[32] = "";
    if (localtime_r(&when, &local) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    return stamp;
}
