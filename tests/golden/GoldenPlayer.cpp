// GoldenPlayer: plays scripted games without a display and records them as the golden replays that
// lock the simulation (tests/golden/*.kreplay). Run it again only when a change is meant to alter
// the game: make golden.
#include "app/Game.h"
#include "app/GameLauncher.h"
#include "app/GlutWindow.h"
#include "core/ObjectType.h"
#include "core/SpaceObject.h"
#include "golden/GoldenTally.h"
#include "objects/PlayerShip.h"
#include "replay/ReplayRecorder.h"

#include <GL/glut.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Frame times of a steady 60 Hz display, with now and then a frame that took twice as long.
int frameMilliseconds(int frame) {
    if (frame % 97 == 0)
        return 33;
    return frame % 3 == 0 ? 16 : 17;
}

// Turns towards target with the arrow thrusts every turnEvery frames, and speeds up every
// speedEvery frames in between; true when the target is ahead.
bool steerTowards(Game* game, int frame, const Vec4& target, int turnEvery, int speedEvery) {
    PlayerShip* ship = game->player;
    Vec4 want = target - ship->position;
    want.normalize();
    Vec4 heading = ship->velocity;
    heading.normalize();
    const Vec4 turn = want - heading;
    const Vec4 up = ship->up;
    const Vec4 side = up.cross(heading); // what the left arrow thrusts along
    const float alongUp = turn.dot(up), alongSide = turn.dot(side);
    if (frame % turnEvery == 0 && heading.dot(want) < 0.999f) {
        if (std::fabs(alongUp) > std::fabs(alongSide))
            game->keys[alongUp > 0.0f ? GLUT_KEY_DOWN : GLUT_KEY_UP] = 1;
        else
            game->keys[alongSide > 0.0f ? GLUT_KEY_LEFT : GLUT_KEY_RIGHT] = 1;
    } else if (frame % speedEvery == 0 && ship->velocity.length() < 0.8f) {
        game->keys['q'] = 1;
    }
    return heading.dot(want) > 0.97f;
}

// Hunts the nearest enemy and fires when it is ahead.
void hunt(Game* game, int frame) {
    PlayerShip* ship = game->player;
    const SpaceObject* target = nullptr;
    float nearest = 1e9f;
    for (SpaceObject* o = game->sceneRoot; o != nullptr; o = o->next)
        if (o->type() == ObjectType::EnemyShip && o->alive) {
            const float d = (o->position - ship->position).length();
            if (d < nearest) {
                nearest = d;
                target = o;
            }
        }
    if (target != nullptr && steerTowards(game, frame, target->position, 4, 2) && frame % 20 == 0)
        game->keys[' '] = 1;
}

// Flies into the sun, firing at it now and then, life after life. A ship that has just come back
// stands still, and forwards would be along x: the sun's pull first gives it a heading.
void crash(Game* game, int frame) {
    const float headingSpeed = 0.01f; // world units per second
    if (game->player->velocity.length() > headingSpeed)
        steerTowards(game, frame, Vec4(0.0f, 0.0f, 0.0f, 1.0f), 8, 1);
    if (frame % 45 == 0)
        game->keys[' '] = 1;
}

// Flies on without a key but to fire now and then, letting the enemies come and shoot.
void drift(Game* game, int frame) {
    if (frame % 60 == 0)
        game->keys[' '] = 1;
}

struct Script {
    const char* name;
    void (*steer)(Game*, int);
    int frames; // at most; the game also ends once the last life has been gone for a while
};

int record(const Script& script, const std::string& folder) {
    const std::string path = folder + "/" + script.name + ".kreplay";
    GameLauncher launcher;
    launcher.start();
    Game* game = GameLauncher::current();
    GoldenTally tally;
    game->watch(&tally);
    GameLauncher::startRecording(path, "");
    if (GameLauncher::recording() == nullptr)
        return 1;
    const int respawnDelay = 30; // frames the death text is shown before 's'
    int deadFor = 0, overFor = 0;
    for (int frame = 1; frame <= script.frames && overFor < 120; ++frame) {
        if (game->player->alive) {
            deadFor = 0;
            script.steer(game, frame);
        } else if (++deadFor == respawnDelay) {
            game->keys['s'] = 1;
        }
        overFor += game->player->lives == 0 ? 1 : 0;
        game->simulate(GlutWindow::seconds(frameMilliseconds(frame)));
    }
    const unsigned long long frames = GameLauncher::recording()->frames();
    GameLauncher::stop();
    std::printf("%s: %llu frames, %d shots, %d enemies destroyed, killed %d times by a photon and "
                "%d times by a planet, %d respawns, %d lives left\n",
                path.c_str(), frames, tally.shots, tally.enemiesDestroyed, tally.killedByPhoton,
                tally.killedByPlanet, tally.respawns, tally.livesLeft);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER (run in the game's data folder)\n", argv[0]);
        return 2;
    }
    GlutWindow::withoutDisplay = true;
    const Script scripts[] = {{"hunt", hunt, 1200}, {"drift", drift, 1200}, {"crash", crash, 4200}};
    for (const Script& script : scripts)
        if (record(script, argv[1]) != 0)
            return 1;
    return 0;
}
