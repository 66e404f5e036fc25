// SettingsPage: what the page's settings dialog asks of the game: the actions and their keys,
// rebinding by the next key pressed, every row of the settings table, and the settings as the
// settings file's text, which the page keeps and hands back at the next visit.
#include "app/GameLauncher.h"
#include "input/ActionInput.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTable.h"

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

bool known(int index) {
    return index >= 0 && index < SettingsTable::count();
}

// The settings the game plays by, with the volume playing now: the settings', or where the volume
// keys have taken it since.
Settings playing() {
    Settings now = Settings::active;
    now.volume = GameLauncher::volume();
    return now;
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

// The settings table's rows, in the order of the file: each with its section, its name in the
// settings file, its kind ("flag", "percent" or "address") and what it does (empty for a setting
// the page names itself).
EMSCRIPTEN_KEEPALIVE int kestrionSettingCount() {
    return SettingsTable::count();
}

EMSCRIPTEN_KEEPALIVE const char* kestrionSettingSection(int index) {
    return hand(known(index) ? SettingsTable::row(index).section : "");
}

EMSCRIPTEN_KEEPALIVE const char* kestrionSettingName(int index) {
    return hand(known(index) ? SettingsTable::row(index).name : "");
}

EMSCRIPTEN_KEEPALIVE const char* kestrionSettingKind(int index) {
    return hand(known(index) ? SettingsTable::kindName(SettingsTable::row(index).kind) : "");
}

EMSCRIPTEN_KEEPALIVE const char* kestrionSettingWords(int index) {
    const char* words = known(index) ? SettingsTable::row(index).words : nullptr;
    return hand(words != nullptr ? words : "");
}

// The setting as the game plays it now ("true", "40", a URL), the volume where the volume keys
// have taken it.
EMSCRIPTEN_KEEPALIVE const char* kestrionSetting(int index) {
    return hand(known(index) ? SettingsTable::value(index, playing()) : "");
}

// 1 when text is a value of the setting's kind and is now the setting, which the game plays by
// from its next frame; 0, changing nothing, when not.
EMSCRIPTEN_KEEPALIVE int kestrionSetSetting(int index, const char* text) {
    Settings next = playing();
    if (!known(index) || text == nullptr || !SettingsTable::set(index, next, text))
        return 0;
    Settings::active = next;
    if (next.volume != GameLauncher::volume())
        GameLauncher::setVolume(next.volume);
    GameLauncher::keysChanged();
    return 1;
}

EMSCRIPTEN_KEEPALIVE void kestrionResetSettings() {
    Settings::active = Settings();
    GameLauncher::setVolume(Settings::active.volume);
    GameLauncher::keysChanged();
}

// The settings as the settings file writes them, with the volume playing now: what the page keeps
// for the next visit.
EMSCRIPTEN_KEEPALIVE const char* kestrionSettingsText() {
    return hand(SettingsFile::text(playing()));
}

} // extern "C"
