// ScreenNotes: what the game shows over the picture besides the heads-up display: the keys as
// bound (the help screen), a note for a moment after a change (the volume), and in the first
// seconds of a game which key shows the help.
#include "hud/ScreenNotes.h"

#include "app/GlutWindow.h"
#include "hud/HudLayout.h"
#include "hud/HudText.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

const float longestStep = 0.25f; // seconds: a frame longer than this counts as this (a stall)

} // namespace

void ScreenNotes::note(const std::string& text) {
    noteLine = text;
    noteLeft = noteSeconds;
}

void ScreenNotes::startGame() {
    hintLeft = hintSeconds;
}

void ScreenNotes::frameStarting(float dt) {
    dt = std::min(dt, longestStep);
    noteLeft = std::max(0.0f, noteLeft - dt);
    hintLeft = std::max(0.0f, hintLeft - dt);
}

std::string ScreenNotes::hintText(const Settings& settings) const {
    const std::vector<Key>& keys = settings.bindings.keysOf(Action::help);
    if (hintLeft <= 0.0f || keys.empty())
        return "";
    return "Press " + keys.front().name() + " for the keys";
}

std::string ScreenNotes::helpTitle(const Settings& settings) {
    std::string goOn = settings.bindings.keysOf(Action::help).empty()
                           ? ""
                           : settings.bindings.keysOf(Action::help).front().name();
    const std::vector<Key>& pause = settings.bindings.keysOf(Action::pause);
    if (!pause.empty())
        goOn += (goOn.empty() ? "" : " or ") + pause.front().name();
    return goOn.empty() ? "Keys" : "Keys (" + goOn + " goes on)";
}

std::vector<std::pair<std::string, std::string>> ScreenNotes::helpLines(const Settings& settings) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (int i = 0; i < Actions::count; ++i) {
        const Action action = Actions::at(i);
        // With up and down inverted, the keys bound to one press the other.
        lines.push_back(
            {Actions::describe(action), settings.bindings.keyNames(settings.steer(action))});
    }
    if (settings.invertUpDown)
        lines.push_back({"up and down inverted", ""});
    return lines;
}

std::vector<ScreenNotes::Placed> ScreenNotes::helpLayout(const Settings& settings) {
    const auto lines = helpLines(settings);
    const float lineHeight = HudText::lineHeight();
    float describedWidth = 0.0f;
    for (const auto& line : lines)
        describedWidth = std::max(describedWidth, HudText::widthOf(line.first.c_str()));
    const float left = 0.05f;
    const float keysAt = left + describedWidth + 2.0f * HudText::widthOf("m");
    // The whole screen centred on the window's height, the title a little apart.
    float y = 0.5f + lineHeight * (static_cast<float>(lines.size()) + 1.4f) * 0.5f;
    std::vector<Placed> placed = {{left, y, helpTitle(settings)}};
    y -= lineHeight * 0.4f;
    for (const auto& line : lines) {
        y -= lineHeight;
        placed.push_back({left, y, line.first});
        if (!line.second.empty())
            placed.push_back({keysAt, y, line.second});
    }
    return placed;
}

void ScreenNotes::draw() {
    const Settings& settings = Settings::active;
    if (help) {
        // The paused picture stays, dimmed under the keys so that they are all that reads.
        const float dimming = 0.75f; // opacity of the black laid over it
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(0.0f, 0.0f, 0.0f, dimming);
        glBegin(GL_QUADS);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(1.0f, 0.0f);
        glVertex2f(1.0f, 1.0f);
        glVertex2f(0.0f, 1.0f);
        glEnd();
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        for (const Placed& piece : helpLayout(settings))
            HudText::draw(piece.x, piece.y, piece.text.c_str());
    }
    const std::string shown = noteText();
    if (!shown.empty())
        // Below the replay's line, under the top corners.
        HudText::draw(0.5f, HudLayout::noteBaseline(), shown.c_str(), HudText::centre);
    // A replay plays without the player's keys, help among them.
    const std::string hint = GlutWindow::playerKeys && !help ? hintText(settings) : "";
    if (!hint.empty())
        // Above the bottom corners.
        HudText::draw(0.5f, HudLayout::hintBaseline(), hint.c_str(), HudText::centre);
}
