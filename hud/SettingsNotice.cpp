// SettingsNotice: the settings file's mistakes over the picture for the first seconds of play, for
// a game started from the desktop's menu, whose error stream no one reads.
#include "hud/SettingsNotice.h"

#include "hud/HudLayout.h"
#include "hud/HudText.h"

#include <algorithm>

namespace {

const float longestStep = 0.25f;   // seconds: a frame longer than this counts as this (a stall)
const char* const goesOn = "    "; // the start of a row that carries a line on

} // namespace

SettingsNotice::SettingsNotice(const std::vector<Settings::Mistake>& mistakes)
    : left(mistakes.empty() ? 0.0f : shownSeconds) {
    const size_t named =
        mistakes.size() > static_cast<size_t>(mostMistakes) ? mostMistakes - 1 : mistakes.size();
    for (size_t i = 0; i < named; ++i) {
        const Settings::Mistake& m = mistakes[i];
        said.push_back(
            "Settings: " + (m.line > 0 ? "line " + std::to_string(m.line) + ": " : std::string()) +
            m.problem);
    }
    if (named < mistakes.size())
        said.push_back("Settings: " + std::to_string(mistakes.size() - named) +
                       " more mistakes; the error stream has them all");
}

std::vector<std::string> SettingsNotice::lines() const {
    return left > 0.0f ? said : std::vector<std::string>();
}

std::vector<std::string> SettingsNotice::rows() const {
    const float room = 1.0f - 2.0f * HudLayout::margin; // of the window's width
    std::vector<std::string> out;
    for (const std::string& line : lines()) {
        std::string row;
        size_t at = 0;
        while (at < line.size()) {
            // The next word with the spaces before it; spaces at the end are not drawn.
            const size_t start = line.find_first_not_of(' ', at);
            if (start == std::string::npos)
                break;
            const size_t end = std::min(line.find(' ', start), line.size());
            const std::string longer = row + line.substr(at, end - at);
            if (!row.empty() && row != goesOn && HudText::widthOf(longer.c_str()) > room) {
                out.push_back(row);
                row = goesOn + line.substr(start, end - start);
            } else {
                row = longer;
            }
            at = end;
        }
        out.push_back(row);
    }
    if (out.size() > static_cast<size_t>(mostRows))
        out.resize(mostRows);
    return out;
}

void SettingsNotice::frameStarting(float dt) {
    left = std::max(0.0f, left - std::min(dt, longestStep));
}

void SettingsNotice::draw() {
    if (left <= 0.0f)
        return;
    std::vector<HudText::Line> placed;
    const std::vector<std::string> shown = rows();
    for (size_t i = 0; i < shown.size(); ++i)
        placed.push_back({HudLayout::margin, HudLayout::noticeBaseline(static_cast<int>(i)),
                          shown[i], HudText::left});
    HudText::draw(placed);
}
