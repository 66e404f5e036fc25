// ReplayMaker: records games of the real game without a display, for tests and the server's
// benchmark: each seed plays differently, so each makes other bytes.
#include "server/support/ReplayMaker.h"

#include "app/Game.h"
#include "app/GameLauncher.h"
#include "app/GlutWindow.h"
#include "objects/PlayerShip.h"
#include "replay/ReplayRecorder.h"

#include <GL/glut.h>

#include <fstream>
#include <sstream>

std::string ReplayMaker::record(int frames, unsigned seed, const std::string& scratchFile) {
    GlutWindow::withoutDisplay = true;
    GameLauncher launcher;
    launcher.start();
    Game* game = GameLauncher::current();
    GameLauncher::startRecording(scratchFile, "");
    if (GameLauncher::recording() == nullptr) {
        GameLauncher::stop();
        GlutWindow::withoutDisplay = false;
        return "";
    }
    // A later game of the run goes into a numbered file beside the one named.
    const std::string path = GameLauncher::recording()->path();
    const int keys[] = {' ', 'q', 'a', GLUT_KEY_LEFT, GLUT_KEY_RIGHT, GLUT_KEY_UP, GLUT_KEY_DOWN};
    unsigned state = seed * 2654435761u + 1;
    int deadFor = 0;
    for (int frame = 1; frame <= frames; ++frame) {
        state = state * 1664525u + 1013904223u;
        if (game->player->alive) {
            deadFor = 0;
            if ((state >> 24) % 6 == 0)
                game->keys[keys[(state >> 8) % 7]] = 1;
        } else if (++deadFor == 30) {
            game->keys['s'] = 1;
        }
        game->simulate(GlutWindow::seconds(frame % 3 == 0 ? 16 : 17));
    }
    GameLauncher::stop();
    GlutWindow::withoutDisplay = false;
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
