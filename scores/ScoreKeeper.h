// ScoreKeeper: watches a game from outside and keeps its score, its count of enemies and its time.
#pragma once

#include "objects/FrameObserver.h"

#include <cstdint>

class ScoreKeeper : public FrameObserver {
public:
    static constexpr int pointsPerEnemy = 100; // for each enemy ship the player's photons destroy
    // For each life left when the last enemy is gone, in a game in which the player shot down at
    // least one ship: a game won by waiting for the enemies to crash earns nothing.
    static constexpr int pointsPerLife = 50;
    static constexpr int enemyCount = 6; // enemy ships of a new game
    static constexpr int startLives = 5; // the player's lives in a new game
    // The rule the score is worked out under, raised whenever a replay would score otherwise: 1
    // counted the lives' bonus for every win, 2 only for a win with a ship shot down. Tables of
    // scores note it, and work their scores out again from the replays when it changes.
    static constexpr int ruleVersion = 2;

    ScoreKeeper();

    int score() const;       // points, frozen once the game is over
    int shotDown() const;    // enemy ships the player's photons destroyed
    int enemiesLeft() const; // enemy ships not yet destroyed by anything
    int livesLeft() const;   // the player's lives
    // Time of play: the frame times summed until the game was won or lost, milliseconds.
    std::uint64_t milliseconds() const;
    bool won() const;  // every enemy ship is gone
    bool lost() const; // the last life went before the last enemy ship
    bool over() const { return won() || lost(); }

    // Whether a ranks above b: more points, then the shorter time.
    static bool ranksAbove(int scoreA, std::uint64_t millisecondsA, int scoreB,
                           std::uint64_t millisecondsB);

    void frameStarting(float dt) override;
    void shipDestroyed(int shipType, int blow) override;
    void frameSimulated(const SpaceObject* sceneRoot, const PlayerShip* player) override;

private:
    int points;             // from ships shot down, and the lives' bonus once won
    int shotDownCount;      // enemy ships destroyed by the player's photons
    int enemies;            // enemy ships left
    int lives;              // the player's lives as the last frame left them
    std::uint64_t playedMs; // milliseconds of play up to the end
    bool hasWon;            // the last enemy ship is gone
    bool hasLost;           // the last life is gone with enemies left
};
