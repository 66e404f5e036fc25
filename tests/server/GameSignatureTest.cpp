// GameSignature on real games: games played apart, by the scripted golden player and by the
// random player with several seeds, are never near each other, and a game is the same game whatever
// its header says.
#include "server/GameSignature.h"
#include "server/support/ReplayFiles.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(GameSignatureTest, GamesPlayedApartAreFarFromEachOther) {
    std::vector<std::pair<std::string, GameSignature>> games;
    const auto add = [&](const std::string& name, const std::string& bytes) {
        ASSERT_FALSE(bytes.empty()) << name;
        // The whole game: its end is its last frame.
        const auto signature = GameSignature::of(bytes, std::numeric_limits<std::uint64_t>::max());
        ASSERT_TRUE(signature) << name;
        games.emplace_back(name, *signature);
    };
    for (const char* name : {"crash", "drift", "hunt"})
        add(name, ReplayFiles::golden(name));
    for (unsigned seed = 1; seed <= 4; ++seed)
        add("seed " + std::to_string(seed), ReplayFiles::ended(seed));
    double closest = 0;
    for (size_t a = 0; a < games.size(); ++a)
        for (size_t b = a + 1; b < games.size(); ++b) {
            EXPECT_NE(games[a].second.gameDigest, games[b].second.gameDigest);
            const double similarity = games[a].second.similarity(games[b].second);
            closest = std::max(closest, similarity);
            EXPECT_LT(similarity, GameSignature::copyThreshold / 2)
                << games[a].first << " and " << games[b].first;
        }
    std::printf("closest games played apart: %.3f of the min-hash values equal\n", closest);
    // Each game is fully like itself, and one with a key press is comparable at all.
    for (const auto& game : games) {
        if (!game.second.minima.empty()) {
            EXPECT_EQ(game.second.similarity(game.second), 1.0) << game.first;
        }
    }
}

TEST(GameSignatureTest, TheHeaderAndTheTextOfTheMinimaDoNotChangeAGame) {
    const std::string crash = ReplayFiles::golden("crash");
    const std::string moved = ReplayFiles::rewritten(
        crash,
        [](ReplayHeader& h) {
            h.startTime = 1;
            h.gameVersion = "0";
        },
        [](std::uint64_t, std::uint64_t ms) { return ms; });
    const auto a = GameSignature::of(crash, 54706), b = GameSignature::of(moved, 54706);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->gameDigest, b->gameDigest);
    EXPECT_EQ(a->minima, b->minima);
    EXPECT_EQ(GameSignature::minimaOf(a->minimaText()), a->minima);
    EXPECT_TRUE(GameSignature::minimaOf("zz").empty());
    EXPECT_FALSE(GameSignature::of("not a replay", 0));
}

} // namespace
