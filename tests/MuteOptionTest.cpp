/*
 * Checks the rule for a variable's value on its own, then how MuteOption::muted combines its
 * argument with KESTRION_MUTE in the process environment.
 */
#include "app/MuteOption.h"

#include <gtest/gtest.h>

#include <stdlib.h>

namespace {

TEST(MuteOption, TheVariableMutesWithAnyValueButEmptyOrZero) {
    const struct {
        const char* value;
        bool muted;
    } cases[] = {{nullptr, false}, {"", false},   {"0", false},
                 {"1", true},      {"yes", true}, {"00", true}};
    for (const auto& c : cases)
        EXPECT_EQ(MuteOption::mutedBy(c.value), c.muted) << (c.value ? c.value : "unset");
}

TEST(MuteOption, TheOptionOrTheVariableMutes) {
    // A value inherited from the shell would make the first check below fail.
    unsetenv("KESTRION_MUTE");
    EXPECT_FALSE(MuteOption::muted(false));
    EXPECT_TRUE(MuteOption::muted(true));
    setenv("KESTRION_MUTE", "1", 1);
    EXPECT_TRUE(MuteOption::muted(false));
    unsetenv("KESTRION_MUTE");
}

} // namespace
