/*
 * Pins down two calculations of the sound pool by plain input and result, without opening an audio
 * device: which voice a new sound may take, and how gain falls with distance.
 */
#include "sound/SourcePool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Voice = SourcePool::Voice;

TEST(SourcePool, ChoosesAFreeVoiceThenTheQuietestThenTheOldest) {
    const struct {
        const char* name;
        std::vector<Voice> voices;
        float loudness;
        // An index into voices, or -1 when the new sound gets none.
        int chosen;
    } cases[] = {
        {"no voices at all", {}, 1.0f, -1},
        {"a free voice before busy ones", {{true, 0.1f, 1}, {false, 0.9f, 2}}, 0.05f, 1},
        {"the quietest gives way", {{true, 0.5f, 1}, {true, 0.2f, 3}, {true, 0.9f, 2}}, 0.5f, 1},
        {"equally quiet: the oldest", {{true, 0.3f, 5}, {true, 0.3f, 2}, {true, 0.3f, 9}}, 0.3f, 1},
        {"a sound quieter than all is dropped", {{true, 0.5f, 1}, {true, 0.4f, 2}}, 0.1f, -1},
        {"as quiet as the quietest: it takes the oldest",
         {{true, 0.4f, 4}, {true, 0.4f, 3}},
         0.4f,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SourcePool::choose(c.voices, c.loudness), c.chosen);
    }
}

TEST(SourcePool, AttenuationFollowsTheInverseDistanceModelWithinItsClamp) {
    SourcePool::Attenuation a; // reference 2, rolloff 1, max 40
    EXPECT_FLOAT_EQ(a.gainAt(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(a.gainAt(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(a.gainAt(4.0f), 0.5f);
    // 2 / (2 + 1 * (20 - 2)) = 0.1; nearer than the reference distance of 2 the gain stays at 1.
    EXPECT_FLOAT_EQ(a.gainAt(20.0f), 0.1f);
    EXPECT_FLOAT_EQ(a.gainAt(1000.0f), a.gainAt(40.0f));
}

} // namespace
