// ReplayJudge: plays a replay again in this process, without a display, as kestrion --verify does,
// and says what it earns.
#include "server/ReplayJudge.h"

#include "app/Game.h"
#include "app/GlutWindow.h"
#include "app/ReplayPlayer.h"
#include "core/SpaceObject.h"
#include "scores/ScoreKeeper.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

namespace {

bool writeAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

Verdict ReplayJudge::judge(const std::string& path) {
    ReplayPlayer player(path);
    if (!player.open())
        return Verdict::of(Verdict::refused, "the replay " + player.problem);
    GlutWindow::withoutDisplay = true;
    std::unique_ptr<Game> game(new Game());
    if (player.begin(game.get())) {
        int frameMilliseconds = 0;
        while (player.nextFrame(&frameMilliseconds))
            player.playFrame();
    }
    Verdict verdict;
    verdict.frames = player.frames;
    verdict.recordedMilliseconds = player.milliseconds;
    // The game's own score keeper watched every frame: the score is the game's, not the server's.
    const ScoreKeeper& keeper = player.score();
    verdict.score = keeper.score();
    verdict.shotDown = keeper.shotDown();
    verdict.lives = keeper.livesLeft();
    verdict.milliseconds = keeper.milliseconds();
    verdict.won = keeper.won();
    verdict.lost = keeper.lost();
    switch (player.outcome) {
    case ReplayPlayer::matched:
        verdict.kind = Verdict::accepted;
        break;
    case ReplayPlayer::diverged:
        verdict.kind = Verdict::refused;
        verdict.problem = player.problem;
        verdict.frame = static_cast<std::int64_t>(player.firstMismatch);
        break;
    case ReplayPlayer::playing:
    case ReplayPlayer::cutShort:
    case ReplayPlayer::unreadable:
        // A file cut short verifies as far as it goes, but only a whole game is ranked.
        verdict.kind = Verdict::refused;
        verdict.problem = "the replay " + player.problem;
        break;
    }
    game.reset();
    SpaceObject::deleteList();
    GlutWindow::withoutDisplay = false;
    return verdict;
}

int ReplayJudge::serveWorker(const std::string& dataFolder, int answerFd) {
    // Nothing is left to answer once the server is gone.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (!dataFolder.empty() && chdir(dataFolder.c_str()) != 0) {
        writeAll(answerFd,
                 Verdict::of(Verdict::failed, "cannot enter the data folder " + dataFolder + ": " +
                                                  std::strerror(errno))
                         .toJson() +
                     "\n");
        return 1;
    }
    // The replay is the file on standard input, opened anew through /proc (a service's private
    // /dev need not have /dev/stdin).
    return writeAll(answerFd, judge("/proc/self/fd/0").toJson() + "\n") ? 0 : 1;
}
