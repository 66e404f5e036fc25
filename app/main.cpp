// The entry point: the command line, the data folder, one GLUT window, the game, and GLUT's main
// loop.
#include "app/CommandLine.h"
#include "app/DataFolder.h"
#include "app/DesktopShell.h"
#include "app/Game.h"
#include "app/GameLauncher.h"
#include "app/GlutSetup.h"
#include "app/MuteOption.h"
#include "app/PictureFile.h"
#include "app/ReplayPlayer.h"
#include "input/Gamepads.h"
#include "replay/ReplayFolder.h"
#include "scores/ScoreTable.h"
#include "server/ScoreClient.h"
#include "settings/SettingsFile.h"

#include <GL/glut.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

static GameLauncher launcher;
static Gamepads gamepads;

int main(int argc, char** argv) {
    CommandLine commandLine(argc, argv);
    const int status = commandLine.respond(stdout, stderr);
    if (status >= 0)
        return status;
    if (commandLine.action == CommandLine::writeSettings)
        return SettingsFile::writeDefaults(SettingsFile::path(), stdout, stderr);
    // The files named on the command line are the player's, taken from where the command was run,
    // not from the data folder entered next.
    std::error_code noFolder;
    commandLine.anchorFiles(std::filesystem::current_path(noFolder).string());
    DataFolder::enter();
    if (commandLine.action == CommandLine::verify)
        return ReplayPlayer::verify(commandLine.replayFile, stdout, stderr);
    if (commandLine.action == CommandLine::submit) {
        // A server is contacted only when the player names one: here, or in the settings.
        const std::string server =
            !commandLine.submitServer.empty()
                ? commandLine.submitServer
                : SettingsFile::read(SettingsFile::path(), stderr).scoreServer;
        if (server.empty()) {
            std::fputs("kestrion: option '--submit' needs --server URL, or a server under "
                       "[scores] in the settings; see --help\n",
                       stderr);
            return 2;
        }
        return ScoreClient::submit(commandLine.replayFile, commandLine.submitName, server, stdout,
                                   stderr);
    }
    const bool shot = commandLine.action == CommandLine::shot;
    std::int64_t shotMoment = 0; // milliseconds of play
    if (commandLine.action == CommandLine::replay || shot) {
        // A replay that cannot be played, or whose game data is missing or other, is refused
        // before the window opens and before the live game would end on a missing model file.
        ReplayPlayer check(commandLine.replayFile);
        if (!check.open())
            return check.report(stdout, stderr);
        if (shot && (shotMoment = ReplayPlayer::shotMoment(
                         commandLine.replayFile, commandLine.shotMilliseconds, stderr)) < 0)
            return 2;
    }
    const std::string scoreFolder =
        ScoreTable::folderFor(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    // A table made under an older score rule is worked out again before it is shown or entered
    // into, and before the game begins: its replays play in the one simulation the game uses.
    if (commandLine.action != CommandLine::replay)
        ScoreTable(scoreFolder).rescore(ReplayPlayer::rescore, stderr);
    if (commandLine.action == CommandLine::showScores) {
        const ScoreTable table(scoreFolder);
        std::fputs(ScoreTable::format(table.read(stderr)).c_str(), stdout);
        return 0;
    }

    CommandLine::leaveGlutOptions(argc, argv);
    if (shot) {
        // The picture depends on the replay, the moment and -geometry alone: the game's own
        // window size and settings, not the player's, no sound, and nothing recorded.
        GlutSetup::openWindow(argc, argv);
        launcher.start();
        Game* game = GameLauncher::current();
        const int status = ReplayPlayer::shoot(
            commandLine.replayFile, game, shotMoment,
            [&](std::string* problem) {
                return PictureFile::write(commandLine.shotFile, game->picture(), problem);
            },
            stdout, stderr);
        GameLauncher::stop();
        return status;
    }
    Settings::active = SettingsFile::read(SettingsFile::path(), stderr);
    const bool muted = MuteOption::muted(commandLine.muted);
    DesktopShell::openWindow(argc, argv);
    DesktopShell::attach(GameLauncher::stop, GameLauncher::pause);
    launcher.start();
    if (commandLine.action == CommandLine::replay) {
        // Watching a replay records nothing, and its window closes when it has played.
        ReplayPlayer::watchEnded = DesktopShell::quit;
        if (!ReplayPlayer::watch(commandLine.replayFile, GameLauncher::current(),
                                 commandLine.replaySpeed)) {
            GameLauncher::stop();
            return ReplayPlayer::watchStatus;
        }
    } else {
        // A replay watched is no game of the player's: only games played are entered.
        GameLauncher::keepScores(scoreFolder);
        if (commandLine.recording &&
            !ReplayFolder::recordingOffBy(std::getenv("KESTRION_NO_RECORD"))) {
            const std::string folder =
                commandLine.recordFile.empty()
                    ? ReplayFolder::path(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))
                    : "";
            GameLauncher::startRecording(commandLine.recordFile, folder);
        }
    }
    launcher.pace(commandLine.framesPerSecond);
    gamepads.start();
    if (!muted)
        launcher.startSound();
    glutMainLoop();
    return ReplayPlayer::watchStatus;
}
