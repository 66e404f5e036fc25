#include "app/MuteOption.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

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

TEST(MuteOption, TakesEveryMuteAndLeavesTheRestForGlut) {
    unsetenv("KESTRION_MUTE");
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> left;
        bool muted;
    } cases[] = {
        {{"kestrion"}, {"kestrion"}, false},
        {{"kestrion", "--mute"}, {"kestrion"}, true},
        {{"kestrion", "-geometry", "400x400+0+0", "--mute", "--mute"},
         {"kestrion", "-geometry", "400x400+0+0"},
         true},
        {{"kestrion", "--muted", "-mute"}, {"kestrion", "--muted", "-mute"}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> storage = c.args;
        std::vector<char*> argv;
        for (std::string& s : storage)
            argv.push_back(&s[0]);
        argv.push_back(nullptr);
        int argc = int(c.args.size());
        EXPECT_EQ(MuteOption::take(argc, argv.data()), c.muted);
        ASSERT_EQ(argc, int(c.left.size()));
        for (int i = 0; i < argc; ++i)
            EXPECT_EQ(argv[size_t(i)], c.left[size_t(i)]);
        EXPECT_EQ(argv[size_t(argc)], nullptr);
    }
    setenv("KESTRION_MUTE", "1", 1);
    int argc = 1;
    char name[] = "kestrion";
    char* argv[] = {name, nullptr};
    EXPECT_TRUE(MuteOption::take(argc, argv));
    unsetenv("KESTRION_MUTE");
}

} // namespace
