// SettingsPage: what the page's settings dialog asks of the game: the actions and their keys,
// rebinding by the next key pressed, up and down inverted, the volume, the score server, the
// display's aids, and the settings as the settings file's text, which the page keeps and hands
// back at the next visit.
#include "app/GameLauncher.h"
#include "input/ActionInput.h"
#include "settings/SettingsFile.h"

#include <emscripten.h>

#include <string>

namespace {

// The text last handed to the page: the page copies it before it asks for another.
std::string handed;

const char* hand(const std::string& text) {
    handed = text;
    return handed.c_str();
}

// Tells the page which key the action got (empty when Escape gave up).
void bound(Action action, const Key& key) {
    const std::string name = key.name();
    EM_ASM(
        {
            if (Module.kestrionKeyBound)
                Module.kestrionKeyBound($0, UTF8ToString($1));
        },
        Actions::indexOf(action), name.c_str());
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int kestrionActionCount() {
    return Actions::count;
}

// The action's name in the settings file ("fire"), or empty.
EMSCRIPTEN_KEEPALIVE const char* kestrionActionName(int index) {
    const char* name = Actions::name(Actions::at(index));
    return hand(name != nullptr ? name : "");
}

EMSCRIPTEN_KEEPALIVE const char* kestrionActionDescription(int index) {
    return hand(Actions::describe(Actions::at(index)));
}

// Its keys as the settings file names them, ", " between them ("Up, e"); "none" for none.
EMSCRIPTEN_KEEPALIVE const char* kestrionActionKeys(int index) {
    return hand(Settings::active.bindings.keyNames(Actions::at(index)));
}

// The next key pressed in the page goes to the action instead of acting; Escape gives up. The page
// hears of it through Module.kestrionKeyBound(index, keyName).
EMSCRIPTEN_KEEPALIVE void kestrionRebind(int index) {
    ActionInput::rebindNext(Actions::at(index), bound);
}

EMSCRIPTEN_KEEPALIVE void kestrionCancelRebind() {
    ActionInput::rebindNext(Action::none, nullptr);
}

EMSCRIPTEN_KEEPALIVE int kestrionInvert() {
    return Settings::active.invertUpDown ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void kestrionSetInvert(int inverted) {
    Settings::active.invertUpDown = inverted != 0;
    GameLauncher::keysChanged();
}

// The volume playing now: the settings', or where the volume keys have taken it since.
EMSCRIPTEN_KEEPALIVE int kestrionVolume() {
    return GameLauncher::volume();
}

EMSCRIPTEN_KEEPALIVE void kestrionSetVolume(int percent) {
    if (percent < 0 || percent > Settings::maxVolume)
        return;
    Settings::active.volume = percent;
    GameLauncher::setVolume(percent);
}

// The score server the page sends ended games to; empty for none.
EMSCRIPTEN_KEEPALIVE const char* kestrionScoreServer() {
    return hand(Settings::active.scoreServer);
}

// 1 when url names a score server (or none, empty) and is now the setting; 0, changing nothing,
// when it is no http:// or https:// address.
EMSCRIPTEN_KEEPALIVE int kestrionSetScoreServer(const char* url) {
    if (url == nullptr || !Settings::serverUrl(url))
        return 0;
    Settings::active.scoreServer = url;
    return 1;
}

EMSCRIPTEN_KEEPALIVE int kestrionDisplayAidCount() {
    return Settings::DisplayAids::count;
}

// The aid's name in the settings file ("radar"), or empty.
EMSCRIPTEN_KEEPALIVE const char* kestrionDisplayAidName(int index) {
    const char* name = Settings::DisplayAids::name(index);
    return hand(name != nullptr ? name : "");
}

EMSCRIPTEN_KEEPALIVE const char* kestrionDisplayAidDescription(int index) {
    const char* words = Settings::DisplayAids::describe(index);
    return hand(words != nullptr ? words : "");
}

// 1 when the aid is shown, 0 when not or when there is no such aid.
EMSCRIPTEN_KEEPALIVE int kestrionDisplayAid(int index) {
    if (index < 0 || index >= Settings::DisplayAids::count)
        return 0;
    return Settings::active.display.at(index) ? 1 : 0;
}

// The display shows the aid from its next frame, or not.
EMSCRIPTEN_KEEPALIVE void kestrionSetDisplayAid(int index, int shown) {
    if (index < 0 || index >= Settings::DisplayAids::count)
        return;
    Settings::active.display.at(index) = shown != 0;
}

EMSCRIPTEN_KEEPALIVE void kestrionResetSettings() {
    Settings::active = Settings();
    GameLauncher::setVolume(Settings::active.volume);
    GameLauncher::keysChanged();
}

// The settings as the settings file writes them, with the volume playing now: what the page keeps
// for the next visit.
EMSCRIPTEN_KEEPALIVE const char* kestrionSettingsText() {
    Settings kept = Settings::active;
    kept.volume = GameLauncher::volume();
    return hand(SettingsFile::text(kept));
}

} // extern "C"
