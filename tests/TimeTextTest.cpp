#include "core/TimeText.h"

#include <gtest/gtest.h>

namespace {

// The times of play every table and display shows: minutes without bound, seconds and
// milliseconds always in full.
TEST(TimeTextTest, TimesOfPlayAndDatesAreWrittenTheOneWay) {
    const struct {
        std::uint64_t milliseconds;
        const char* clock;
        const char* lap;
    } plays[] = {
        {0, "0:00", "0:00.000"},
        {1005, "0:01", "0:01.005"},
        {59999, "0:59", "0:59.999"},
        {60000, "1:00", "1:00.000"},
        {6000000 + 12345, "100:12", "100:12.345"},
    };
    for (const auto& p : plays) {
        EXPECT_EQ(TimeText::clock(p.milliseconds), p.clock);
        EXPECT_EQ(TimeText::lap(p.milliseconds), p.lap);
    }
    // In UTC, whatever the machine's zone: 2026-12-18 14:05:09 UTC.
    EXPECT_EQ(TimeText::date(1797602709), "2026-12-18 14:05");
    EXPECT_EQ(TimeText::iso(1797602709), "2026-12-18T14:05:09Z");
    EXPECT_EQ(TimeText::date(0), "1970-01-01 00:00");
}

} // namespace
