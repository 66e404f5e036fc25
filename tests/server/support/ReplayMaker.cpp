// ReplayMaker: records games of the real game without a display, for tests and the server's
// benchmark, and plays a recorded game's inputs again, changed, into a new recording.
#include "server/support/ReplayMaker.h"

#include "app/Game.h"
#include "app/GameLauncher.h"
#include "app/GlutWindow.h"
#include "core/Random.h"
#include "objects/PlayerShip.h"
#include "replay/ReplayReader.h"
#include "replay/ReplayRecorder.h"
#include "scores/ScoreKeeper.h"

#include <GL/glut.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Drives the real game without a window to turn inputs into replay bytes, and takes replays apart
// into inputs again. record and played keep one order: display off, launcher started, recording
// begun, frames simulated, launcher stopped, and only then the file read back. The display flag
// and the current game are shared by the whole process, so both put the flag back before they
// return, and two runs must not overlap. inputsOf gives the frames and generator state that played
// takes, and a caller may change them in between.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

std::string ReplayMaker::record(int frames, unsigned seed, const std::string& scratchFile,
                                bool untilOver) {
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
    ScoreKeeper keeper;
    game->watch(&keeper);
    // A later game of the run goes into a numbered file beside the one named.
    const std::string path = GameLauncher::recording()->path();
    const int keys[] = {' ', 'q', 'a', GLUT_KEY_LEFT, GLUT_KEY_RIGHT, GLUT_KEY_UP, GLUT_KEY_DOWN};
    // The multiplier is odd and unsigned arithmetic wraps, so different seeds give different
    // starting states. Seed 0 starts at 1.
    unsigned state = seed * 2654435761u + 1;
    int deadFor = 0, overFor = 0;
    for (int frame = 1; frame <= frames; ++frame) {
        // overFor moves only once the game is over, so 60 more frames are simulated and the loop
        // ends at the 61st check.
        if (untilOver && keeper.over() && ++overFor > 60)
            break;
        // One step a frame, whether the ship lives or not. The high bits decide whether a key is
        // pressed, about one frame in six, and other bits choose which.
        state = state * 1664525u + 1013904223u;
        if (game->player->alive) {
            deadFor = 0;
            if ((state >> 24) % 6 == 0)
                game->keys[keys[(state >> 8) % 7]] = 1;
        } else if (++deadFor == 30) {
            // The equality makes this one press for each death, half a second after it; the count
            // starts again when the ship is alive.
            game->keys['s'] = 1;
        }
        // Times of 17, 17 and 16 ms make 50 ms for three frames, which is 60 a second in whole
        // milliseconds.
        game->simulate(GlutWindow::seconds(frame % 3 == 0 ? 16 : 17));
    }
    // The keeper is a local variable, so the game must not hold its address beyond this method.
    game->unwatch(&keeper);
    GameLauncher::stop();
    GlutWindow::withoutDisplay = false;
    return bytesOf(path);
}

bool ReplayMaker::inputsOf(const std::string& bytes, std::vector<Frame>* frames,
                           std::uint32_t* randomState) {
    char name[] = "/tmp/kestrion-inputs-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return false;
    close(fd);
    {
        // The inner block closes the stream, so the bytes are in the file before the reader opens
        // it.
        std::ofstream out(name, std::ios::binary);
        out << bytes;
    }
    ReplayReader reader;
    const bool opened = reader.open(name);
    std::remove(name);
    if (!opened)
        return false;
    *randomState = reader.header.randomState;
    frames->clear();
    for (;;) {
        // Checkpoints are passed over, as a new playing makes its own. Only a proper end gives
        // true; after false, frames may hold the part that was read.
        const ReplayReader::Status status = reader.next();
        if (status == ReplayReader::frame)
            frames->push_back({reader.milliseconds, reader.keyChanges});
        else if (status != ReplayReader::checkpoint)
            return status == ReplayReader::end;
    }
}

std::string ReplayMaker::played(const std::vector<Frame>& frames, std::uint32_t randomState,
                                const std::string& scratchFile) {
    GlutWindow::withoutDisplay = true;
    GameLauncher launcher;
    launcher.start();
    Game* game = GameLauncher::current();
    // The generator starts where the copied game's did, as its verifier will set it.
    Random::setState(randomState);
    GameLauncher::startRecording(scratchFile, "");
    if (GameLauncher::recording() == nullptr) {
        GameLauncher::stop();
        GlutWindow::withoutDisplay = false;
        return "";
    }
    const std::string path = GameLauncher::recording()->path();
    for (const Frame& frame : frames) {
        // Keys are changes, not states: a key listed in frames 10 and 25 is held from frame 10 to
        // frame 24. They must be applied before the frame is simulated.
        for (unsigned char code : frame.keys)
            game->keys[code] = game->keys[code] != 0 ? 0 : 1;
        game->simulate(GlutWindow::seconds(static_cast<int>(frame.milliseconds)));
    }
    GameLauncher::stop();
    GlutWindow::withoutDisplay = false;
    return bytesOf(path);
}
