// GoldenTally: counts what happened in a played game, so a set of replays can show that it covers
// the game's events: shots, enemy ships destroyed, the player killed by a photon and by a planet.
#pragma once

#include "core/ObjectType.h"
#include "core/SpaceObject.h"
#include "objects/FrameObserver.h"
#include "objects/Planet.h"
#include "objects/PlayerShip.h"

#include <set>

class GoldenTally : public FrameObserver {
public:
    int shots = 0;            // photons fired, by anyone
    int enemiesDestroyed = 0; // enemy ships that died
    int killedByPlanet = 0;   // player deaths inside a planet
    int killedByPhoton = 0;   // player deaths anywhere else
    int respawns = 0;         // lives taken up again
    int livesLeft = 5;

    void frameSimulated(const SpaceObject* root, const PlayerShip* player) override {
        std::set<const SpaceObject*> photons;
        int enemies = 0;
        bool insidePlanet = false;
        for (const SpaceObject* o = root; o != nullptr; o = o->next) {
            const int type = const_cast<SpaceObject*>(o)->type();
            if (type == ObjectType::Photon) {
                photons.insert(o);
                if (seenPhotons.count(o) == 0)
                    ++shots;
            }
            if (type == ObjectType::EnemyShip && o->alive)
                ++enemies;
            if (type == ObjectType::Planet) {
                const Vec4 d = player->position - o->position;
                insidePlanet = insidePlanet || d.length() < o->radius;
            }
        }
        if (lastEnemies > enemies)
            enemiesDestroyed += lastEnemies - enemies;
        lastEnemies = enemies;
        seenPhotons = photons;
        if (wasAlive && !player->alive)
            ++(insidePlanet ? killedByPlanet : killedByPhoton);
        if (!wasAlive && player->alive)
            ++respawns;
        wasAlive = player->alive != 0;
        livesLeft = player->lives;
    }

private:
    std::set<const SpaceObject*> seenPhotons; // photons alive last frame
    int lastEnemies = 6;
    bool wasAlive = true;
};
