// SubmitPage: what the page asks of the game to send an ended game to a score server: whether the
// game is over, and its replay finished as it stands.
#include "app/GameLauncher.h"
#include "hud/ScorePanel.h"
#include "replay/ReplayRecorder.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

namespace {

// In the browser's memory, outside the state folder that the page keeps.
const char* const finishedCopy = "/tmp/kestrion-submitted.kreplay";

} // namespace

extern "C" {

// 1 once the game being played and recorded is won or lost, until a new one begins; a replay
// watched is nobody's game to send.
EMSCRIPTEN_KEEPALIVE int kestrionGameToSend() {
    const ScorePanel* panel = GameLauncher::score();
    const ReplayRecorder* recorder = GameLauncher::recording();
    return panel != nullptr && panel->score().over() && recorder != nullptr && recorder->recording()
               ? 1
               : 0;
}

// The path of a file holding the game's replay so far, finished (a server refuses one cut short,
// and the game records on until the next begins); empty, after one line on standard error, when
// the game is not recorded or the copy cannot be made.
EMSCRIPTEN_KEEPALIVE const char* kestrionFinishedReplay() {
    const ReplayRecorder* recorder = GameLauncher::recording();
    std::string problem = "the game is not being recorded";
    if (recorder != nullptr && recorder->copyFinished(finishedCopy, &problem))
        return finishedCopy;
    std::fprintf(stderr, "kestrion: cannot send the game: %s\n", problem.c_str());
    return "";
}

} // extern "C"
