#include "sound/AudioDevice.h"
#include "support/AudioConfig.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

namespace {

TEST(AudioDevice, OpeningIsQuietUnlessTheVariableAsksForALog) {
    const struct {
        const char* value;
        bool quiet;
    } cases[] = {{nullptr, true}, {"", true}, {"0", true}, {"1", false}, {"3", false}};
    for (const auto& c : cases)
        EXPECT_EQ(AudioDevice::quietOpening(c.value), c.quiet) << (c.value ? c.value : "unset");
}

// OpenAL Soft reads its log level once, at its first use in the process: here at the first open,
// so both opens below log, and only the one that the variable asks for may be seen.
TEST(AudioDevice, OpenALsOwnLogReachesStandardErrorWhenThePlayerAsksForIt) {
    AudioConfig config("[general]\ndrivers = null\n");
    for (const char* level : {"3", "0"}) {
        SCOPED_TRACE(level);
        setenv("ALSOFT_LOGLEVEL", level, 1);
        AudioDevice device;
        testing::internal::CaptureStderr();
        const bool opened = device.open();
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(opened);
        if (level[0] == '3')
            EXPECT_NE(log.find("AL lib: (II)"), std::string::npos) << log;
        else
            EXPECT_EQ(log, "");
    }
}

} // namespace
