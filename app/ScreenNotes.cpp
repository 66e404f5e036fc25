// ScreenNotes: what the game shows over the picture besides the heads-up display: the keys as
// bound (the help screen), a note for a moment after a change (the volume), and at the start of a
// game which key shows the help.
#include "app/ScreenNotes.h"

#include "app/GlutWindow.h"

#include <GL/glu.h>
#include <GL/glut.h>

// After the standard header, whose macros it uses.
#include <GL/freeglut_ext.h>

#include <algorithm>

namespace {

const size_t describedWidth = 32; // characters: the column where the keys start on the help screen

} // namespace

void ScreenNotes::note(const std::string& text) {
    noteLine = text;
    noteLeft = noteSeconds;
}

void ScreenNotes::startGame() {
    hintLeft = hintSeconds;
}

void ScreenNotes::advance(float dt) {
    noteLeft = std::max(0.0f, noteLeft - dt);
    hintLeft = std::max(0.0f, hintLeft - dt);
}

std::string ScreenNotes::hintText(const Settings& settings) const {
    const std::vector<Key>& keys = settings.bindings.keysOf(Action::help);
    if (hintLeft <= 0.0f || keys.empty())
        return "";
    return "Press " + keys.front().name() + " for the keys";
}

std::vector<std::string> ScreenNotes::helpLines(const Settings& settings) {
    std::vector<std::string> lines;
    std::string goOn = settings.bindings.keyNames(Action::help);
    const std::vector<Key>& pause = settings.bindings.keysOf(Action::pause);
    if (!pause.empty())
        goOn += " or " + pause.front().name();
    lines.push_back("Keys (" + goOn + " goes on)");
    for (int i = 0; i < Actions::count; ++i) {
        const Action action = Actions::at(i);
        std::string line = Actions::describe(action);
        line.resize(std::max(describedWidth, line.size() + 1), ' ');
        // With up and down inverted, the keys bound to one press the other.
        lines.push_back(line + settings.bindings.keyNames(settings.steer(action)));
    }
    if (settings.invertUpDown)
        lines.push_back("Up and down are inverted");
    return lines;
}

void ScreenNotes::draw(const Settings& settings) const {
    std::vector<std::string> lines;
    if (help)
        lines = helpLines(settings);
    // A replay plays without the player's keys, help among them.
    const std::string hint = GlutWindow::playerKeys ? hintText(settings) : "";
    const std::string shown = noteText();
    if (lines.empty() && hint.empty() && shown.empty())
        return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0.0, 1.0, 0.0, 1.0);
    glDisable(GL_DEPTH_TEST);
    glColor3f(1.0f, 1.0f, 1.0f);
    auto text = [](float x, float y, const std::string& line) {
        glRasterPos2f(x, y);
        glutBitmapString(GLUT_BITMAP_8_BY_13, reinterpret_cast<const unsigned char*>(line.c_str()));
    };
    for (size_t i = 0; i < lines.size(); ++i)
        text(0.05f, 0.9f - 0.045f * static_cast<float>(i), lines[i]);
    if (!shown.empty())
        text(0.05f, 0.1f, shown);
    if (!hint.empty())
        text(0.05f, 0.05f, hint);
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
