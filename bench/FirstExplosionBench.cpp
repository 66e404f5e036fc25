// FirstExplosionBench: the frame in which the first explosion is drawn against the frames before
// it, with or without the warm-up the game does before play. One run a process, as the driver keeps
// what it built for the rest of the process:
//   cd build/data && MESA_SHADER_CACHE_DISABLE=true xvfb-run -a ../bench/first_explosion_bench
//   [cold]
#include "app/ExplosionWarmUp.h"
#include "app/SceneView.h"
#include "objects/EnemyShip.h"
#include "objects/Explosion.h"
#include "objects/Planet.h"
#include "objects/PlayerShip.h"
#include "objects/StarBox.h"

#include <GL/glut.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const int steadyFrames = 60; // frames drawn before the explosion
const int settleFrames = 10; // of those, the first ones left out of the median

// Process CPU time in milliseconds, llvmpipe's threads included: steadier than the wall clock on a
// machine shared with other work.
double cpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct FrameTime {
    double wall, cpu; // milliseconds
};

// One frame drawn and finished.
FrameTime timedFrame(SceneView& view) {
    const Clock::time_point start = Clock::now();
    const double cpuStart = cpuMilliseconds();
    view.render();
    glFinish();
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
            cpuMilliseconds() - cpuStart};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitWindowSize(400, 400);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("Kestrion first explosion");
    const bool warm = !(argc > 1 && std::strcmp(argv[1], "cold") == 0);

    SpaceObject::root = new StarBox("stars.bmp");
    SceneView view(400, 400, "Kestrion first explosion");
    view.reshape(400, 400);
    view.sceneRoot = SpaceObject::root;
    view.sceneRoot->append(new Planet(Vec4(0, 0, 0, 1), 1.0f, "fire.bmp"));
    view.sceneRoot->append(new Planet(Vec4(3, 0, 0, 1), 0.4f, "neptun.bmp"));
    for (int i = 0; i < 6; ++i) {
        EnemyShip* ship = new EnemyShip(Vec4(-1.5f + 0.6f * i, 0.3f, 6.5f, 1));
        ship->velocity = Vec4(0.1f, 0.2f, 0.3f, 1);
        view.sceneRoot->append(ship);
    }
    view.player = new PlayerShip(Vec4(0, 0, 9, 1));
    view.sceneRoot->append(view.player);
    if (warm)
        ExplosionWarmUp::run();

    std::vector<double> wall, cpu;
    for (int i = 0; i < steadyFrames; ++i) {
        const FrameTime t = timedFrame(view);
        if (i >= settleFrames) {
            wall.push_back(t.wall);
            cpu.push_back(t.cpu);
        }
    }
    view.sceneRoot->append(new Explosion(Vec4(-0.8f, -0.5f, 6, 1)));
    const FrameTime first = timedFrame(view);
    const FrameTime second = timedFrame(view);
    // A second explosion, of a texture of its own like every explosion: what its first frame costs
    // beyond the others is the texture's, not the driver's code.
    for (int i = 0; i < settleFrames; ++i)
        timedFrame(view);
    view.sceneRoot->append(new Explosion(Vec4(0.8f, 0.5f, 6, 1)));
    const FrameTime another = timedFrame(view);
    std::printf("{\"first_explosion_bench\": 1, \"warm_up\": %s, \"steady_p50_ms\": %.2f, "
                "\"steady_cpu_p50_ms\": %.2f, \"first_explosion_ms\": %.2f, "
                "\"first_explosion_cpu_ms\": %.2f, \"next_ms\": %.2f, \"next_cpu_ms\": %.2f, "
                "\"second_explosion_ms\": %.2f, \"second_explosion_cpu_ms\": %.2f}\n",
                warm ? "true" : "false", median(wall), median(cpu), first.wall, first.cpu,
                second.wall, second.cpu, another.wall, another.cpu);
    SpaceObject::deleteList();
    return 0;
}
