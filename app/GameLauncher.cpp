// GameLauncher: makes the one Game once the window exists, with its sound and its frame pacing,
// answers the actions on the whole game (pause, a new game, help, the sound), and releases all of
// it when the game ends.
#include "app/GameLauncher.h"

#include "app/CommandLine.h"
#include "app/DesktopShell.h"
#include "app/ExplosionWarmUp.h"
#include "app/FramePacer.h"
#include "app/Game.h"
#include "app/PictureFile.h"
#include "assets/ShipModel.h"
#include "core/PictureFolder.h"
#include "core/Random.h"
#include "core/SpaceObject.h"
#include "hud/BattleAids.h"
#include "hud/KeyLabels.h"
#include "hud/MessageArea.h"
#include "hud/ScorePanel.h"
#include "hud/SettingsNotice.h"
#include "input/ActionInput.h"
#include "objects/PlayerShip.h"
#include "replay/ReplayFolder.h"
#include "replay/ReplayFormat.h"
#include "replay/ReplayRecorder.h"
#include "scores/ScoreTable.h"
#include "settings/Settings.h"
#include "sound/SoundStage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

Game* GameLauncher::game = nullptr;
SoundStage* GameLauncher::sound = nullptr;
ReplayRecorder* GameLauncher::recorder = nullptr;
std::string GameLauncher::recordFile;
std::string GameLauncher::recordFolder;
int GameLauncher::recordedGames = 0;
FramePacer* GameLauncher::pacer = nullptr;
ScreenNotes GameLauncher::notes;
DeathCause GameLauncher::deathCause;
int GameLauncher::volumePercent = Settings::defaultVolume;
bool GameLauncher::soundOff = false;
ScorePanel* GameLauncher::panel = nullptr;
ScoreTable* GameLauncher::table = nullptr;

namespace {
// Over the picture and under every line of text; it reads whichever scene is being played.
BattleAids aids;

// The settings file's mistakes, over the first seconds of the program's first game.
SettingsNotice settingsNotice;

} // namespace

GameLauncher::GameLauncher() = default;

// When GLUT ends the program through exit, the one global launcher is destroyed: the sound is
// released here if the game did not end through stop.
GameLauncher::~GameLauncher() {
    stopRecording();
    stopSound();
}

// The Game lives until the game ends; the window's callbacks reach it through GlutWindow::instance,
// the launcher's callers through current().
void GameLauncher::start() {
    answerActions();
    game = new Game();
    endWithoutModel();
    game->showOverlay(&aids);
    newScore();
    volumePercent = Settings::active.volume;
    keysChanged();
    MessageArea::clear();
    settingsNotice = SettingsNotice(Settings::active.mistakes);
    game->watch(&settingsNotice);
    game->showOverlay(&settingsNotice);
    notes = ScreenNotes();
    notes.hintWhile(&GlutWindow::playerKeys);
    deathCause = DeathCause();
    notes.startGame();
    showNotes();
    ExplosionWarmUp::run();
}

// While a replay drives the game, only quitting, full screen, the picture and the sound answer.
void GameLauncher::answerActions() {
    ActionInput::answer(Action::quit, DesktopShell::quitKey);
    ActionInput::answer(Action::fullScreen, DesktopShell::toggleFullScreen);
    ActionInput::answer(Action::picture, takePicture);
    ActionInput::answer(Action::mute, toggleMute);
    ActionInput::answer(Action::volumeDown, [] { changeVolume(-Settings::volumeStep); });
    ActionInput::answer(Action::volumeUp, [] { changeVolume(Settings::volumeStep); });
    ActionInput::answer(Action::pause, [] {
        if (GlutWindow::playerKeys)
            togglePause();
    });
    ActionInput::answer(Action::newGame, [] {
        if (GlutWindow::playerKeys)
            newGameWhenOver();
    });
    ActionInput::answer(Action::help, [] {
        if (GlutWindow::playerKeys)
            toggleHelp();
    });
    ActionInput::keysChanged = keysChanged;
}

// The game cannot be played without its ship model: it says which file is missing and ends, with
// status 0, once its window has opened and the scene has met the gap.
void GameLauncher::endWithoutModel() {
    if (game == nullptr || game->missingModelFile == nullptr)
        return;
    std::fprintf(stderr, "%s not found\n", game->missingModelFile);
    std::exit(0);
}

// The score watches before the sound and the recorder are added, and so it is told of each frame
// first; none of them changes what the others see.
void GameLauncher::newScore() {
    if (game != nullptr && panel != nullptr) {
        game->unwatch(panel);
        game->hideOverlay(panel);
    }
    delete panel;
    panel = new ScorePanel(table);
    if (game != nullptr) {
        game->watch(panel);
        game->showOverlay(panel);
    }
}

// Over everything else, the score among it; they watch the frames too, for the time of play. What
// killed the ship goes under the score's corners and over the death lines; the help over all.
void GameLauncher::showNotes() {
    if (game == nullptr)
        return;
    game->hideOverlay(&deathCause);
    game->showOverlay(&deathCause);
    game->watch(&deathCause);
    game->hideOverlay(&notes);
    game->showOverlay(&notes);
    game->watch(&notes);
}

void GameLauncher::keepScores(const std::string& folder) {
    delete table;
    table = folder.empty() ? nullptr : new ScoreTable(folder);
    newScore();
}

const ScorePanel* GameLauncher::score() {
    return panel;
}

const ScoreTable* GameLauncher::scoreTable() {
    return table;
}

void GameLauncher::pace(int framesPerSecond) {
    if (game == nullptr)
        return;
    delete pacer;
    pacer = new FramePacer(FramePacer::forWindow(framesPerSecond));
    game->pacer = pacer;
}

void GameLauncher::startSound() {
    if (game == nullptr || sound != nullptr)
        return;
    sound = new SoundStage();
    soundOff = false;
    applyVolume();
    sound->start();
    game->watch(sound);
    if (game->paused)
        sound->pause();
}

void GameLauncher::stopSound() {
    if (game != nullptr)
        game->unwatch(sound);
    delete sound;
    sound = nullptr;
}

Game* GameLauncher::current() {
    return game;
}

void GameLauncher::startRecording(const std::string& file, const std::string& folder) {
    // A later game of the run into the same file goes into a numbered file beside it.
    if (file != recordFile)
        recordedGames = 0;
    recordFile = file;
    recordFolder = folder;
    if (game == nullptr || (file.empty() && folder.empty()))
        return;
    stopRecording();
    ++recordedGames;
    const std::time_t now = std::time(nullptr);
    std::string path = file;
    if (path.empty()) {
        path = ReplayFolder::newReplay(folder, now, stderr);
        if (path.empty())
            return;
    } else if (recordedGames > 1) {
        // run.kreplay, run-2.kreplay, run-3.kreplay, ...
        const std::string extension = ReplayFormat::extension;
        const std::string number = "-" + std::to_string(recordedGames);
        const bool hasExtension =
            path.size() > extension.size() &&
            path.compare(path.size() - extension.size(), extension.size(), extension) == 0;
        path.insert(hasExtension ? path.size() - extension.size() : path.size(), number);
    }
    ReplayHeader header;
    header.gameVersion = CommandLine::version();
    header.fingerprint = ReplayHeader::fingerprintOf(ShipModel::geoFile, ShipModel::texFile);
    header.randomState = Random::state();
    header.startTime = static_cast<std::int64_t>(now);
    recorder = new ReplayRecorder(game->keys, GlutWindow::keyCount, stderr);
    if (!recorder->start(path, header, game->sceneRoot, game->player)) {
        delete recorder;
        recorder = nullptr;
        return;
    }
    game->watch(recorder);
    if (panel != nullptr)
        panel->recordingInto(path);
}

void GameLauncher::stopRecording() {
    if (game != nullptr)
        game->unwatch(recorder);
    if (recorder != nullptr)
        recorder->finish();
    delete recorder;
    recorder = nullptr;
}

const ReplayRecorder* GameLauncher::recording() {
    return recorder;
}

void GameLauncher::stop() {
    stopRecording();
    stopSound();
    delete GlutWindow::instance;
    game = nullptr;
    delete pacer;
    pacer = nullptr;
    delete panel;
    panel = nullptr;
    delete table;
    table = nullptr;
    SpaceObject::deleteList();
    MessageArea::clear();
}

void GameLauncher::togglePause() {
    GlutWindow* window = GlutWindow::instance;
    if (window != nullptr && window->paused)
        resume();
    else
        pause();
}

// Before the game is over it does nothing, so that it cannot end a game by accident.
void GameLauncher::newGameWhenOver() {
    const bool over = (panel != nullptr && panel->score().over()) ||
                      (game != nullptr && game->player != nullptr && game->player->lastLifeGone());
    if (game != nullptr && !game->paused && over)
        newGame();
}

void GameLauncher::toggleHelp() {
    GlutWindow* window = GlutWindow::instance;
    if (window == nullptr)
        return;
    if (notes.helpShown()) {
        resume();
        return;
    }
    notes.showHelp(true);
    if (window->paused)
        redrawPaused();
    else
        pause();
}

void GameLauncher::keysChanged() {
    const KeyBindings& keys = Settings::active.bindings;
    const auto firstOf = [&](Action action, const char* none) {
        return keys.keysOf(action).empty() ? std::string(none) : keys.keysOf(action).front().name();
    };
    KeyLabels::continueKey = firstOf(Action::continueGame, "the continue key");
    KeyLabels::newGameKey = firstOf(Action::newGame, "the new-game key");
    redrawPaused();
}

void GameLauncher::redrawPaused() {
    GlutWindow* window = GlutWindow::instance;
    if (window != nullptr && window->paused)
        window->display();
}

void GameLauncher::pause() {
    GlutWindow* window = GlutWindow::instance;
    if (window == nullptr || window->paused)
        return;
    window->pause();
    if (sound != nullptr)
        sound->pause();
}

void GameLauncher::resume() {
    GlutWindow* window = GlutWindow::instance;
    if (window == nullptr || !window->paused)
        return;
    notes.showHelp(false);
    window->resume();
    if (sound != nullptr)
        sound->resume();
}

// A square of the fraction: the ear hears loudness about so, and each step sounds alike.
void GameLauncher::applyVolume() {
    const float fraction = static_cast<float>(volumePercent) / Settings::maxVolume;
    if (sound != nullptr)
        sound->setVolume(soundOff ? 0.0f : fraction * fraction);
}

void GameLauncher::noteVolume() {
    if (sound != nullptr && !sound->running())
        notes.note("No sound: no audio device");
    else if (!soundOn())
        notes.note("Sound off (volume " + std::to_string(volumePercent) + " %)");
    else
        notes.note("Volume " + std::to_string(volumePercent) + " %");
    redrawPaused();
}

void GameLauncher::toggleMute() {
    if (sound == nullptr)
        startSound();
    else
        soundOff = !soundOff;
    applyVolume();
    noteVolume();
}

void GameLauncher::changeVolume(int percent) {
    setVolume(volumePercent + percent);
    noteVolume();
}

void GameLauncher::setVolume(int percent) {
    volumePercent = std::min(Settings::maxVolume, std::max(0, percent));
    applyVolume();
}

void GameLauncher::takePicture() {
    if (game == nullptr)
        return;
    const char* home = std::getenv("HOME");
    const std::string folder = PictureFolder::path(std::getenv("XDG_PICTURES_DIR"), home);
    std::string problem;
    const std::string saved =
        PictureFile::writeNew(folder, std::time(nullptr), game->picture(), &problem);
    if (saved.empty()) {
        std::fprintf(stderr, "kestrion: no picture saved: %s\n", problem.c_str());
        notes.note("No picture saved (see the error output)");
    } else {
        notes.note("Saved " + PictureFolder::shown(saved, home));
    }
    redrawPaused();
}

void GameLauncher::newGame() {
    if (game == nullptr)
        return;
    // The old game's replay ends with its last frame, and the new game gets a file of its own.
    stopRecording();
    game->sceneRoot = nullptr;
    game->player = nullptr;
    SpaceObject::deleteList();
    game->buildScene();
    endWithoutModel();
    if (sound != nullptr)
        sound->newScene();
    game->clearKeys();
    // The old game's messages go with it; a note or the help a key asked for stays.
    MessageArea::claim(MessageArea::deathLines, false);
    deathCause = DeathCause();
    newScore();
    notes.startGame();
    showNotes();
    startRecording(recordFile, recordFolder);
    // Making the scene takes a while; the new game's first frame is a normal one all the same.
    game->restartClock();
}
