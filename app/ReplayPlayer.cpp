// ReplayPlayer: plays a recorded game into the game's own frame cycle, checking every checkpoint:
// as fast as it goes for --verify, at the recorded pace in the window for --replay.
#include "app/ReplayPlayer.h"

#include "assets/ShipModel.h"

#include "app/CommandLine.h"
#include "app/Game.h"
#include "assets/ShipModel.h"
#include "core/Random.h"
#include "core/Simulation.h"
#include "core/SpaceObject.h"
#include "hud/ReplayBanner.h"
#include "objects/PlayMessages.h"
#include "replay/RecordedData.h"
#include "replay/ReplayHeader.h"
#include "replay/StateHash.h"
#include "scores/ScoreEntry.h"

#include <GL/glut.h>

#include <cinttypes>
#include <memory>

namespace {

// The one replay being watched, and when its frames are due.
std::unique_ptr<ReplayPlayer> watched;
std::unique_ptr<ReplayBanner> banner; // over the replay watched
int watchSpeed = 1;                   // times the recorded pace; 0: as fast as it goes
int watchStart = 0;                   // GLUT time when watching began, milliseconds
std::uint64_t dueAt = 0;              // milliseconds after watchStart when the frame read is due
// Kept between ticks: a frame read too early stays in the reader until its time comes, and the
// next tick must not read another over it.
bool frameWaiting = false;

int sinceStart() {
    return glutGet(GLUT_ELAPSED_TIME) - watchStart;
}

// Plays every frame that is due (as many as fit in a moment when the picture has fallen behind or
// there is no pace to keep), draws the last, and sets a GLUT timer for the next.
void watchTick(int) {
    // GLUT cannot cancel a timer once set, so a tick may still arrive when there is no replay or
    // window left to serve.
    if (!watched || GlutWindow::instance == nullptr)
        return;
    const int longestTick = 50; // milliseconds of frames played between two pictures
    const int tickStart = sinceStart();
    bool played = false;
    for (;;) {
        if (!frameWaiting) {
            int frameMilliseconds = 0;
            // Nothing is left to play: the last state is drawn and reported, and returning without
            // setting a timer ends the chain of ticks. The player is kept, since the banner still
            // points to its milliseconds.
            if (!watched->nextFrame(&frameMilliseconds)) {
                static_cast<SceneView*>(GlutWindow::instance)->render();
                ReplayPlayer::watchStatus = watched->report(stdout, stderr);
                std::fflush(stdout);
                if (ReplayPlayer::watchEnded != nullptr)
                    ReplayPlayer::watchEnded();
                return;
            }
            frameWaiting = true;
            // Due times add up from the start of watching, so a late tick does not delay the
            // frames after it. The division is in whole milliseconds: at speed 2 a frame of 33 ms
            // is due 16 ms after the one before, and the first frame is due after its own length,
            // not at once.
            if (watchSpeed > 0)
                dueAt += static_cast<std::uint64_t>(frameMilliseconds / watchSpeed);
        }
        const int now = sinceStart();
        // Too early: the frame stays waiting, and the timer below is set for the time still
        // missing.
        if (watchSpeed > 0 && dueAt > static_cast<std::uint64_t>(now))
            break;
        watched->playFrame();
        frameWaiting = false;
        played = true;
        // The time was taken before this frame was played, so a tick with a frame due plays at
        // least one, however slow it is, and can run past 50 ms by the length of the last.
        if (now - tickStart >= longestTick)
            break;
    }
    if (played)
        static_cast<SceneView*>(GlutWindow::instance)->render();
    // Signed, because drawing may have carried the clock past dueAt. After a break for the
    // picture's sake no frame is waiting, so the wait is 0 and playing goes on as soon as GLUT has
    // handled its other events.
    const std::int64_t wait =
        watchSpeed > 0 && frameWaiting ? static_cast<std::int64_t>(dueAt) - sinceStart() : 0;
    glutTimerFunc(wait > 0 ? static_cast<unsigned>(wait) : 0, watchTick, 0);
}

} // namespace

void (*ReplayPlayer::watchEnded)() = nullptr;
int ReplayPlayer::watchStatus = 0;

ReplayPlayer::ReplayPlayer(const std::string& path_)
    : outcome(playing), frames(0), milliseconds(0), firstMismatch(0), path(path_), game(nullptr),
      frameRead(false) {}

void ReplayPlayer::fail(Outcome why, const std::string& text) {
    outcome = why;
    problem = text;
}

bool ReplayPlayer::open() {
    if (!reader.open(path)) {
        fail(unreadable, reader.problem);
        return false;
    }
    const std::uint32_t recorded = reader.header.simulationVersion;
    // A replay is played from key changes and frame times, not from stored positions, so other
    // simulation rules would lead the same input to another game.
    if (recorded != Simulation::version) {
        fail(unreadable, "was recorded by Kestrion " + reader.header.gameVersion +
                             " with simulation version " + std::to_string(recorded) +
                             "; this is Kestrion " + CommandLine::version() +
                             " with simulation version " + std::to_string(Simulation::version) +
                             ", which would play it differently: a Kestrion of simulation "
                             "version " +
                             std::to_string(recorded) + " plays it");
        return false;
    }
    const std::string data = RecordedData::problem(reader.header.fingerprint);
    if (!data.empty()) {
        fail(unreadable, data);
        return false;
    }
    return true;
}

bool ReplayPlayer::begin(SceneView* game_) {
    game = game_;
    // A failure here returns before the keeper is registered with the game, so the caller may
    // destroy this player at once without leaving the game a pointer to it.
    if (reader.header.fingerprint !=
        ReplayHeader::fingerprintOf(ShipModel::geoFile, ShipModel::texFile)) {
        fail(unreadable, "was recorded with other game data (the ship model files differ)");
        return false;
    }
    // Set once the game exists, so the first frame draws from the recorded state whatever making
    // the game took from the generator. The keeper joins before that frame too, and so misses
    // none.
    Random::setState(reader.header.randomState);
    game->watch(&keeper);
    return true;
}

// Needs a game: valid from begin until playAlone clears the pointer.
std::uint64_t ReplayPlayer::state() const {
    return StateHash::of(game->sceneRoot, game->player, game->keys, GlutWindow::keyCount);
}

// Each frame read must be played before the next call. A checkpoint is compared with the game as
// it stands, so a skipped frame would show up as a divergence, and the reader's key changes would
// be overwritten. Once the outcome is settled, further calls return false without reading.
bool ReplayPlayer::nextFrame(int* frameMilliseconds) {
    while (outcome == playing) {
        const ReplayReader::Status status = reader.next();
        switch (status) {
        case ReplayReader::frame:
            frameRead = true;
            *frameMilliseconds = static_cast<int>(reader.milliseconds);
            return true;
        case ReplayReader::checkpoint:
        case ReplayReader::end:
            // The end record carries a hash as well, and only its match settles the outcome as
            // matched; a matching checkpoint leaves it at playing, and the loop reads on to the
            // next record.
            if (reader.stateHash != state()) {
                firstMismatch = frames;
                fail(diverged, "the state after frame " + std::to_string(frames) +
                                   " differs from the recording: the game played it differently");
            } else if (status == ReplayReader::end) {
                outcome = matched;
            }
            break;
        case ReplayReader::cut:
            fail(cutShort, "is cut short: it " + reader.problem + "; checked up to there");
            break;
        case ReplayReader::damaged:
            fail(unreadable, "is damaged: it " + reader.problem);
            break;
        }
    }
    return false;
}

void ReplayPlayer::playFrame() {
    if (!frameRead)
        return;
    frameRead = false;
    // The recording lists keys that changed, not their states: a code listed in one frame goes
    // from 0 to 1, and listed again later goes back to 0. This holds only if the frames are played
    // in order and nothing else writes presses into the table.
    for (unsigned char code : reader.keyChanges)
        game->keys[code] = game->keys[code] != 0 ? 0 : 1;
    // The simulation alone, without drawing. It shortens a step to a quarter of a second, while
    // the recorded time is counted in full: a frame of 400 ms moves the ships by 250 ms but adds
    // 400 to milliseconds.
    game->simulate(GlutWindow::seconds(static_cast<int>(reader.milliseconds)));
    ++frames;
    milliseconds += reader.milliseconds;
}

// Hashes the live game, so it must run while that game still stands. Times are split into seconds
// and three padded digits: 7005 ms is written as 7.005.
std::string ReplayPlayer::summary() const {
    char line[256];
    const std::uint64_t played = keeper.milliseconds();
    std::snprintf(line, sizeof line,
                  "%" PRIu64 " frames, %" PRIu64 ".%03u s of play, state %016" PRIx64
                  "; score %d, %d shot down, %d lives left, %" PRIu64 ".%03u s%s",
                  frames, milliseconds / 1000, static_cast<unsigned>(milliseconds % 1000), state(),
                  keeper.score(), keeper.shotDown(), keeper.livesLeft(), played / 1000,
                  static_cast<unsigned>(played % 1000),
                  keeper.won()    ? ", won"
                  : keeper.lost() ? ", lost"
                                  : "");
    return line;
}

const ScoreKeeper& ReplayPlayer::score() const {
    return keeper;
}

int ReplayPlayer::report(std::FILE* out, std::FILE* err) const {
    // Leaves before the summary, which needs a game: after a failed open there is none.
    if (outcome == unreadable) {
        std::fprintf(err, "kestrion: %s: %s\n", path.c_str(), problem.c_str());
        return 2;
    }
    if (outcome != matched)
        std::fprintf(err, "kestrion: %s: %s\n", path.c_str(), problem.c_str());
    std::fprintf(out, "%s\n", summary().c_str());
    return outcome == diverged ? 1 : 0;
}

void ReplayPlayer::playAlone(const std::function<void()>& done) {
    GlutWindow::withoutDisplay = true;
    // Only the verdict counts: the lines of the game played go nowhere.
    std::FILE* const messages = PlayMessages::stream;
    PlayMessages::stream = nullptr;
    Game* played = new Game();
    if (begin(played)) {
        int frameMilliseconds = 0;
        while (nextFrame(&frameMilliseconds))
            playFrame();
    }
    // Called even when begin refused the replay, so the caller gets its report either way.
    done();
    played->unwatch(&keeper);
    delete played;
    // From here on only what the player holds itself, such as the outcome and the keeper, may be
    // read; state and summary would follow a null pointer.
    game = nullptr;
    // The list is shared by the whole process, so no other game's objects may be in it when a
    // replay is played this way.
    SpaceObject::deleteList();
    GlutWindow::withoutDisplay = false;
    PlayMessages::stream = messages;
}

int ReplayPlayer::verify(const std::string& path, std::FILE* out, std::FILE* err) {
    ReplayPlayer player(path);
    if (!player.open())
        return player.report(out, err);
    int status = 2;
    // The report is made inside the call because its summary hashes the game, which is gone when
    // playAlone returns.
    player.playAlone([&] { status = player.report(out, err); });
    return status;
}

bool ReplayPlayer::rescore(const std::string& path, ScoreEntry* entry, std::string* why) {
    ReplayPlayer player(path);
    if (!player.open()) {
        *why = "its replay " + path + " " + player.problem;
        return false;
    }
    // The game about to begin starts the generator where a game always starts it.
    const std::uint32_t randomState = Random::state();
    player.playAlone([] {});
    Random::setState(randomState);
    const ScoreKeeper& keeper = player.keeper;
    const bool played = player.outcome == matched || player.outcome == cutShort;
    // A file cut short is accepted only if the keeper saw the game end before the cut. On refusal
    // the entry is left untouched.
    if (!played || !keeper.over()) {
        *why = "its replay " + path + " " +
               (played ? std::string("ends before the game does") : player.problem);
        return false;
    }
    entry->score = keeper.score();
    entry->shotDown = keeper.shotDown();
    entry->milliseconds = keeper.milliseconds();
    entry->lives = keeper.livesLeft();
    return true;
}

std::uint64_t ReplayPlayer::recordedMilliseconds(const std::string& path) {
    // A reader of its own, so the position of a player already reading the same file does not
    // move. Checkpoints are passed over unchecked, and a cut or damaged file gives the total of
    // the frames before that point.
    ReplayReader reader;
    if (!reader.open(path))
        return 0;
    std::uint64_t total = 0;
    for (;;) {
        const ReplayReader::Status status = reader.next();
        if (status == ReplayReader::frame)
            total += reader.milliseconds;
        else if (status != ReplayReader::checkpoint)
            return total;
    }
}

bool ReplayPlayer::watch(const std::string& path, SceneView* game, int speed) {
    watched = std::make_unique<ReplayPlayer>(path);
    if (!watched->open() || !watched->begin(game)) {
        watchStatus = watched->report(stdout, stderr);
        watched.reset();
        return false;
    }
    banner =
        std::make_unique<ReplayBanner>(&watched->milliseconds, recordedMilliseconds(path), speed);
    game->showOverlay(banner.get());
    GlutWindow::playerKeys = false;
    // The timer now drives the game. With the idle callback left on, frames timed by the real
    // clock would run between the recorded ones and the checkpoints would differ.
    glutIdleFunc(nullptr);
    watchSpeed = speed;
    watchStart = glutGet(GLUT_ELAPSED_TIME);
    dueAt = 0;
    frameWaiting = false;
    glutTimerFunc(0, watchTick, 0);
    return true;
}

std::int64_t ReplayPlayer::shotMoment(const std::string& path, std::int64_t at, std::FILE* err) {
    const std::uint64_t end = recordedMilliseconds(path);
    // Tested before the range check, so the value that stands for the end is never refused as a
    // moment out of range.
    if (at == CommandLine::atTheEnd)
        return static_cast<std::int64_t>(end);
    // The end itself is allowed: in a replay of 90250 ms, 90250 is accepted and 90251 is not. The
    // sign is tested first, as the cast would turn a negative moment into a huge one.
    if (at < 0 || static_cast<std::uint64_t>(at) > end) {
        std::fprintf(err,
                     "kestrion: %s: the moment %" PRId64 ".%03d s is past the replay's end at "
                     "%" PRIu64 ".%03u s\n",
                     path.c_str(), at / 1000, static_cast<int>(at % 1000), end / 1000,
                     static_cast<unsigned>(end % 1000));
        return -1;
    }
    return at;
}

int ReplayPlayer::shoot(const std::string& path, SceneView* game, std::int64_t moment,
                        const std::function<bool(std::string* problem)>& keepPicture,
                        std::FILE* out, std::FILE* err) {
    ReplayPlayer player(path);
    if (!player.open() || !player.begin(game))
        return player.report(out, err);
    // The picture shows what watching it shows at that moment, the banner at the recorded pace;
    // nothing in it comes from the clock, so the same moment gives the same picture.
    ReplayBanner shown(&player.milliseconds, recordedMilliseconds(path), 1);
    game->showOverlay(&shown);
    GlutWindow::playerKeys = false;
    std::FILE* const messages = PlayMessages::stream;
    PlayMessages::stream = nullptr;
    int frameMilliseconds = 0;
    // Stops with a frame read but not played when it would pass the moment: with frames of 16 ms
    // and a moment of 40, those ending at 16 and 32 are played and the one ending at 48 is not.
    // For a moment at the end, the loop runs on until the closing hash has been checked.
    while (player.nextFrame(&frameMilliseconds) &&
           player.milliseconds + static_cast<std::uint64_t>(frameMilliseconds) <=
               static_cast<std::uint64_t>(moment))
        player.playFrame();
    PlayMessages::stream = messages;
    int status = 0;
    // A moment before the end leaves the outcome at playing, which is a success here, so the
    // failures are named rather than anything but matched.
    if (player.outcome == diverged || player.outcome == unreadable) {
        status = player.report(out, err);
    } else {
        // Before the main loop no reshape has told the display the window's size.
        game->reshape(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
        std::string problem;
        if (keepPicture(&problem)) {
            // A file cut short shows up to its last whole frame, as watching it does, and says so.
            if (player.outcome == cutShort)
                std::fprintf(err, "kestrion: %s: %s\n", path.c_str(), player.problem.c_str());
            std::fprintf(out, "%s\n", player.summary().c_str());
        } else {
            std::fprintf(err, "kestrion: no picture saved: %s\n", problem.c_str());
            status = 1;
        }
    }
    // The banner and the keeper are locals of this call, so the game must let go of both before
    // they are destroyed.
    game->hideOverlay(&shown);
    game->unwatch(&player.keeper);
    return status;
}
