// ReplayPlayer: plays a recorded game into the game's own frame cycle, checking every checkpoint:
// as fast as it goes for --verify, at the recorded pace in the window for --replay.
#pragma once

#include "replay/ReplayReader.h"
#include "scores/ScoreKeeper.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

class SceneView;
class ScoreEntry;

class ReplayPlayer {
public:
    enum Outcome {
        playing,   // frames are left
        matched,   // the game ended as recorded, every checkpoint matched
        cutShort,  // the file stops before its end; every checkpoint up to there matched
        diverged,  // a checkpoint differs: the game played differently from the recording
        unreadable // the file is not a readable replay, or not one this game can play
    };

    Outcome outcome;
    std::string problem;         // why, for diverged, cutShort and unreadable
    std::uint64_t frames;        // frames played
    std::uint64_t milliseconds;  // their recorded time
    std::uint64_t firstMismatch; // the frame whose checkpoint differed first

    explicit ReplayPlayer(const std::string& path);

    // Reads the header and checks the data folder's model files against it: false (unreadable)
    // when the file is no replay or another simulation version's, or a model file is missing or
    // other.
    bool open();
    // Once game exists: checks the data it was recorded with and starts the generator where the
    // recording did. False (unreadable) when the data differ.
    bool begin(SceneView* game);
    // Checks the records up to the next frame and reads it: true with its recorded time, false
    // when there is none (outcome says why).
    bool nextFrame(int* frameMilliseconds);
    // Plays the frame nextFrame read: its key changes, then the simulation with its time.
    void playFrame();

    // The state of the game now, as the checkpoints hash it.
    std::uint64_t state() const;
    // "FRAMES frames, SECONDS s of play, state HASH; score POINTS, N shot down, L lives left,
    // SECONDS s" and ", won" or ", lost" once the game is over: the score as the game kept it.
    std::string summary() const;
    // The score of the frames played so far.
    const ScoreKeeper& score() const;
    // Writes the summary to out (unless unreadable) and the problem to err; returns the exit
    // status: 0 matched or cut short, 1 diverged, 2 unreadable.
    int report(std::FILE* out, std::FILE* err) const;

    // The time of every whole frame of a replay file, milliseconds; 0 for a file that is no
    // replay.
    static std::uint64_t recordedMilliseconds(const std::string& path);

    // --verify: the whole game without a display or a drawing; returns the exit status.
    static int verify(const std::string& path, std::FILE* out, std::FILE* err);

    // A kept game worked out again under the score rule of now, before a game begins: plays the
    // whole replay without a display and sets the entry's score, shot down, time and lives from
    // the game's own score keeper. False, with why, when it cannot be played as recorded to the
    // game's end (a recording cut short after the end still counts). Leaves the generator and
    // the object list as it found them.
    static bool rescore(const std::string& path, ScoreEntry* entry, std::string* why);

    // --replay: the game in the window at speed times its recorded pace (0: as fast as it goes,
    // drawn now and then), from the next GLUT timer on; at the end the summary is written and the
    // window's game ends. Returns false (after the message) when the file cannot be played.
    static bool watch(const std::string& path, SceneView* game, int speed);
    static int watchStatus; // the exit status of the replay watched, once it has ended
    // Called once the replay watched has ended and been reported: the window closes (set by
    // whoever opened it); null to leave it open.
    static void (*watchEnded)();

    // --shot, before the window opens and once open has taken the file: the moment of play,
    // milliseconds, that at asks for (CommandLine::atTheEnd: the replay's end); -1 after one line
    // on err when the replay ends before it.
    static std::int64_t shotMoment(const std::string& path, std::int64_t at, std::FILE* err);
    // --shot: the game played as fast as it goes up to the last frame at or before moment
    // (milliseconds of play, by the replay's own frame times), then keepPicture (which writes
    // the window's picture, or says why not), and the summary to out. Returns the exit status: 0
    // with the picture kept, 1 when the game played differently from the recording or the
    // picture cannot be kept, 2 when the replay cannot be played.
    static int shoot(const std::string& path, SceneView* game, std::int64_t moment,
                     const std::function<bool(std::string* problem)>& keepPicture, std::FILE* out,
                     std::FILE* err);

private:
    std::string path;
    ReplayReader reader;
    SceneView* game;
    bool frameRead;     // a frame has been read and not yet played
    ScoreKeeper keeper; // watches the game from begin on

    void fail(Outcome why, const std::string& text);
    // Plays the opened replay to its end in a game of its own, without a display and silently,
    // and hands it to done while its game still stands.
    void playAlone(const std::function<void()>& done);
};
