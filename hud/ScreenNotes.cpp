// ScreenNotes: what the game shows over the picture besides the heads-up display: the keys as
// bound (the help screen), a note for a moment after a change (the volume), and in the first
// seconds of a game which key shows the help.
#include "hud/ScreenNotes.h"

#include "hud/GlStateScope.h"
#include "hud/HudLayout.h"
#include "hud/HudText.h"
#include "hud/MessageArea.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

const float longestStep = 0.25f; // seconds: a frame longer than this counts as this (a stall)

} // namespace

void ScreenNotes::note(const std::string& text) {
    noteLine = text;
    noteLeft = noteSeconds;
    MessageArea::claim(MessageArea::note, true);
}

void ScreenNotes::showHelp(bool shown) {
    help = shown;
    MessageArea::claim(MessageArea::help, shown);
}

void ScreenNotes::startGame() {
    hintLeft = hintSeconds;
}

void ScreenNotes::frameStarting(float dt) {
    dt = std::min(dt, longestStep);
    noteLeft = std::max(0.0f, noteLeft - dt);
    MessageArea::claim(MessageArea::note, noteLeft > 0.0f);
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

// What the keys do not tell: how the ship answers them, and what the numbers by the crosshair are.
std::vector<std::string> ScreenNotes::flightLines(const Settings& settings) {
    std::vector<std::string> lines = {
        "You fly along your velocity; thrust changes it",
        "The sun and the planets pull you towards them",
        "Photons fly at 3x your speed: fire on the move",
    };
    const std::vector<Key>& reverse = settings.bindings.keysOf(Action::reverse);
    if (!reverse.empty())
        lines.push_back(reverse.front().name() + " turns the view round, and the flight");
    lines.push_back("By the crosshair: where you are (sun: 0, 0, 0)");
    return lines;
}

std::vector<ScreenNotes::Placed> ScreenNotes::helpLayout(const Settings& settings) {
    const auto lines = helpLines(settings);
    const std::vector<std::string> flight = flightLines(settings);
    const float lineHeight = HudText::lineHeight();
    const float apart = 0.4f; // lines between the title, the keys and the flying
    float describedWidth = 0.0f;
    for (const auto& line : lines)
        describedWidth = std::max(describedWidth, HudText::widthOf(line.first.c_str()));
    const float left = HudLayout::helpLeft;
    const float keysAt = left + describedWidth + 2.0f * HudText::widthOf("m");
    const float steps = static_cast<float>(lines.size() + flight.size()) + 2.0f * apart;
    float y = HudLayout::helpTop(steps);
    std::vector<Placed> placed = {{left, y, helpTitle(settings)}};
    y -= lineHeight * apart;
    for (const auto& line : lines) {
        y -= lineHeight;
        placed.push_back({left, y, line.first});
        if (!line.second.empty())
            placed.push_back({keysAt, y, line.second});
    }
    y -= lineHeight * apart;
    for (const std::string& line : flight) {
        y -= lineHeight;
        placed.push_back({left, y, line});
    }
    return placed;
}

void ScreenNotes::draw() {
    const Settings& settings = Settings::active;
    if (help && MessageArea::freeFor(MessageArea::help)) {
        // The paused picture stays, dimmed under the keys so that they are all that reads.
        const float dimming = 0.75f; // opacity of the black laid over it
        {
            const GlStateScope dim({{GlStateScope::depthTest, false}, {GlStateScope::blend, true}});
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glColor4f(0.0f, 0.0f, 0.0f, dimming);
            glBegin(GL_QUADS);
            glVertex2f(0.0f, 0.0f);
            glVertex2f(1.0f, 0.0f);
            glVertex2f(1.0f, 1.0f);
            glVertex2f(0.0f, 1.0f);
            glEnd();
        }
        std::vector<HudText::Line> shown;
        for (const Placed& piece : helpLayout(settings))
            shown.push_back({piece.x, piece.y, piece.text, HudText::left});
        HudText::draw(shown);
        return;
    }
    const std::string shown = noteText();
    if (!shown.empty() && MessageArea::freeFor(MessageArea::note))
        // Below the replay's line, under the top corners.
        HudText::draw(HudLayout::middle, HudLayout::noteBaseline(), shown.c_str(), HudText::centre);
    // A replay plays without the player's keys, help among them.
    const bool keysPlay = playerKeys == nullptr || *playerKeys;
    const std::string hint = keysPlay ? hintText(settings) : "";
    if (!hint.empty())
        // Above the bottom corners.
        HudText::draw(HudLayout::middle, HudLayout::hintBaseline(), hint.c_str(), HudText::centre);
}
