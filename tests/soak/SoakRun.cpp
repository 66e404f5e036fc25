// SoakRun: plays the real game for a long simulated time with random keys and checks that nothing
// grows.
#include "input/ActionInput.h"
#include "app/DesktopShell.h"
#include "app/Game.h"
#include "app/GameLauncher.h"
#include "app/GlutSetup.h"
#include "assets/Texture.h"
#include "objects/PlayerShip.h"

#include <GL/glut.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

const int framesPerSecond = 60; // simulated frames per simulated second
const float frameDt = 1.0f / framesPerSecond;
const int drainSeconds = 15;       // longer than a photon (10 s) or explosion (3 s) lives
const double allowedGrowth = 0.10; // resident size may grow this much after the first minute

// The keys a player uses, and how often each is pressed per frame.
const struct {
    int code;
    unsigned perMille;
} keyRates[] = {{'q', 120},
                {'a', 30},
                {'w', 8},
                {' ', 60},
                {GLUT_KEY_UP, 40},
                {GLUT_KEY_DOWN, 40},
                {GLUT_KEY_LEFT, 40},
                {GLUT_KEY_RIGHT, 40},
                {'s', 20}};

unsigned seed = 20261215u;
unsigned nextRandom() {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

long residentKiB() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr)
        return -1;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
        resident = -1;
    std::fclose(f);
    return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int listLength(int* textured) {
    int n = 0;
    *textured = 0;
    for (SpaceObject* o = SpaceObject::root; o != nullptr; o = o->next) {
        ++n;
        // Every kind but the player's ship owns a texture.
        *textured += o->type() != ObjectType::PlayerShip;
    }
    return n;
}

} // namespace

int main(int argc, char** argv) {
    const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    GlutSetup::openWindow(argc, argv);
    // Hidden or not, the soak plays on: only closing ends it.
    DesktopShell::attach(GameLauncher::stop, nullptr);
    GameLauncher launcher;
    launcher.start();
    Game* game = GameLauncher::current();

    long firstMinuteKiB = 0;
    bool diving = false; // the scripted dive at the sun is under way
    int deaths = 0, respawns = 0, newGames = 0, shots = 0, peakObjects = 0, peakTextures = 0;
    const long frames = static_cast<long>(minutes) * 60 * framesPerSecond;
    for (long frame = 0; frame < frames; ++frame) {
        // A new game once the last life is gone keeps the hour full of play, and frees the old
        // game's objects as the player's Enter does.
        if (game->player->lastLifeGone()) {
            ActionInput::press(Action::newGame);
            ++newGames;
        }
        for (const auto& k : keyRates)
            if (nextRandom() % 1000 < k.perMille && !diving)
                game->keys[k.code] = 1;
        const int aliveBefore = game->player->alive;
        shots += game->keys[' '] && aliveBefore;
        game->idle(frameDt);
        deaths += aliveBefore && !game->player->alive;
        respawns += !aliveBefore && game->player->alive;
        // Random keys alone rarely kill the ship: once a simulated minute it dives at the sun,
        // hands off the keys until it has crashed.
        if (frame % (60 * framesPerSecond) == 30 * framesPerSecond && game->player->alive) {
            Vec4 dive = Vec4(0.0f, 0.0f, 0.0f, 1.0f) - game->player->position;
            dive.normalize();
            game->player->velocity = Vec4(dive.x, dive.y, dive.z, 1.0f);
            diving = true;
        }
        if (!game->player->alive || frame % (60 * framesPerSecond) == 0)
            diving = false;
        int textured = 0;
        peakObjects = std::max(peakObjects, listLength(&textured));
        peakTextures = std::max(peakTextures, Texture::liveCount);
        if ((frame + 1) % (60 * framesPerSecond) == 0) {
            const long kib = residentKiB();
            if (frame + 1 == 60 * framesPerSecond)
                firstMinuteKiB = kib;
            std::printf("minute %ld: resident %ld KiB, objects %d, textures %d\n",
                        (frame + 1) / (60 * framesPerSecond), kib, listLength(&textured),
                        Texture::liveCount);
            std::fflush(stdout);
        }
    }
    const long lastMinuteKiB = residentKiB();

    // Let every photon and explosion run out with no keys pressed; the textures must come back.
    for (int frame = 0; frame < drainSeconds * framesPerSecond; ++frame) {
        std::memset(game->keys, 0, sizeof game->keys);
        game->idle(frameDt);
    }
    int textured = 0;
    const int objects = listLength(&textured);

    std::printf(
        "soak: %d simulated minutes, %ld frames, %d shots, %d deaths, %d respawns, %d new games\n",
        minutes, frames, shots, deaths, respawns, newGames);
    std::printf("peak objects %d, peak live textures %d\n", peakObjects, peakTextures);
    std::printf("resident at minute 1: %ld KiB, at the end: %ld KiB\n", firstMinuteKiB,
                lastMinuteKiB);
    std::printf("after draining: %d objects, %d textured, %d live textures\n", objects, textured,
                Texture::liveCount);

    int failures = 0;
    if (Texture::liveCount != textured) {
        std::printf("FAIL: %d live textures for %d textured objects\n", Texture::liveCount,
                    textured);
        ++failures;
    }
    if (minutes > 1 && lastMinuteKiB > firstMinuteKiB * (1.0 + allowedGrowth)) {
        std::printf("FAIL: resident size grew from %ld to %ld KiB\n", firstMinuteKiB,
                    lastMinuteKiB);
        ++failures;
    }
    if (deaths < minutes / 2 || respawns == 0 || shots == 0) {
        std::printf("FAIL: the run did not exercise deaths, respawns and shots\n");
        ++failures;
    }
    // The game ends as Esc or the window's close button end it, and must leave nothing behind.
    closeCallback();
    if (Texture::liveCount != 0 || SpaceObject::root != nullptr ||
        GlutWindow::instance != nullptr) {
        std::printf("FAIL: after the game ended, %d live textures%s%s\n", Texture::liveCount,
                    SpaceObject::root ? ", an object list" : "",
                    GlutWindow::instance ? ", a window object" : "");
        ++failures;
    }
#ifdef __SANITIZE_ADDRESS__
    // Check for leaks now, while the GL driver is still loaded: at exit it is unloaded first and
    // its own buffers would show up as leaks of an unknown module. Everything the game held has
    // been released by now, so whatever it lost track of shows here.
    if (__lsan_do_recoverable_leak_check() != 0) {
        std::printf("FAIL: leaks found\n");
        ++failures;
    }
#endif
    std::printf("%s\n", failures ? "soak FAILED" : "soak passed");
    return failures ? 1 : 0;
}
