// ScoreKeeper: watches a game from outside and keeps its score, its count of enemies and its time.
#include "scores/ScoreKeeper.h"

#include "core/Blow.h"
#include "core/ObjectType.h"
#include "objects/PlayerShip.h"

#include <cmath>

ScoreKeeper::ScoreKeeper()
    : points(0), shotDownCount(0), enemies(enemyCount), lives(startLives), playedMs(0),
      hasWon(false), hasLost(false) {}

int ScoreKeeper::score() const {
    return points;
}

int ScoreKeeper::shotDown() const {
    return shotDownCount;
}

int ScoreKeeper::enemiesLeft() const {
    return enemies;
}

int ScoreKeeper::livesLeft() const {
    return lives;
}

std::uint64_t ScoreKeeper::milliseconds() const {
    return playedMs;
}

bool ScoreKeeper::won() const {
    return hasWon;
}

bool ScoreKeeper::lost() const {
    return hasLost;
}

bool ScoreKeeper::ranksAbove(int scoreA, std::uint64_t millisecondsA, int scoreB,
                             std::uint64_t millisecondsB) {
    if (scoreA != scoreB)
        return scoreA > scoreB;
    return millisecondsA < millisecondsB;
}

// The frame clock counts whole milliseconds, and a frame's seconds are that count times 0.001f:
// rounding recovers the count exactly.
void ScoreKeeper::frameStarting(float dt) {
    if (over() || !(dt > 0.0f))
        return;
    playedMs += static_cast<std::uint64_t>(std::lround(static_cast<double>(dt) * 1000.0));
}

void ScoreKeeper::shipDestroyed(int shipType, int blow) {
    if (over() || shipType != ObjectType::EnemyShip)
        return;
    if (enemies > 0)
        --enemies;
    if (blow == Blow::playerPhoton) {
        ++shotDownCount;
        points += pointsPerEnemy;
    }
}

// The end is decided once all of a frame's blows are in: a frame that takes the last enemy ship
// and the last life together is a win, with no life to count. The lives are a bonus on shooting:
// without one ship shot down, hiding until the enemies crash would outrank any fight.
void ScoreKeeper::frameSimulated(const SpaceObject*, const PlayerShip* player) {
    if (over())
        return;
    lives = player->lives;
    if (enemies == 0) {
        hasWon = true;
        if (shotDownCount > 0)
            points += pointsPerLife * lives;
    } else if (player->lastLifeGone()) {
        hasLost = true;
    }
}
