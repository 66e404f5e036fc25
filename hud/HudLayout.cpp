// HudLayout: where each piece of the display goes, in the display's 0..1 coordinates, for the
// window's size as HudText knows it; the one place that decides it.
#include "hud/HudLayout.h"

#include "hud/HudText.h"

#include <algorithm>

float HudLayout::topBaseline() {
    return 1.0f - margin - HudText::lineHeight() * 0.8f;
}

float HudLayout::bottomBaseline() {
    return margin + HudText::lineHeight() * 0.3f;
}

float HudLayout::bannerBaseline() {
    return 1.0f - margin - HudText::lineHeight() * 1.8f;
}

float HudLayout::noteBaseline() {
    return 1.0f - margin - HudText::lineHeight() * 2.8f;
}

float HudLayout::noticeBaseline(int row) {
    return 1.0f - margin - HudText::lineHeight() * (3.8f + static_cast<float>(row));
}

float HudLayout::hintBaseline() {
    return margin + HudText::lineHeight() * 1.6f;
}

// The death lines' places are the game's own from its start, a fixed step apart; what follows them
// is spaced by the font.
float HudLayout::messageBaseline(int line) {
    const float first = 0.6f; // the death lines' first baseline
    const float step = 0.05f; // between the death lines
    if (line <= causeLine)
        return first - step * static_cast<float>(line);
    return first - step * causeLine - HudText::lineHeight() * static_cast<float>(line - causeLine);
}

float HudLayout::messageWidth() {
    return 1.0f - margin - messageLeft;
}

float HudLayout::winBaseline(int line) {
    const float first = 0.85f; // clear of the crosshair and "Paused" below it
    return first - HudText::lineHeight() * static_cast<float>(line);
}

// The help hides the corners, so it may take the whole height; the block's backings reach a line's
// ascent above its first baseline and a descent below its last.
float HudLayout::helpTop(float steps) {
    const float lineHeight = HudText::lineHeight();
    const float ascent = 0.75f * lineHeight; // about the backing's reach above a baseline
    const float descent = 0.2f * lineHeight; // below it
    const float top = 0.5f + (steps * lineHeight + ascent + descent) * 0.5f - ascent;
    return std::min(top, 1.0f - ascent);
}

HudLayout::Box HudLayout::radar() {
    const float width = static_cast<float>(std::max(1, HudText::windowWidth()));   // pixels
    const float height = static_cast<float>(std::max(1, HudText::windowHeight())); // pixels
    const float sidePixels = 0.22f * std::min(width, height);
    const float side = sidePixels / width;  // across, 0..1
    const float tall = sidePixels / height; // up, 0..1
    const float bottom = margin;
    return {0.5f - side * 0.5f, bottom, 0.5f + side * 0.5f, bottom + tall};
}

HudLayout::Box HudLayout::edges() {
    const float inset = 0.06f; // of the window, room for an arrow and its distance
    return {inset, inset + HudText::lineHeight() * 1.2f, 1.0f - inset,
            1.0f - inset - HudText::lineHeight() * 1.2f};
}

HudLayout::Box HudLayout::crosshair() {
    const float halfArm = 0.05f; // of the window, as the ship draws it
    return {0.5f - halfArm, 0.5f - halfArm, 0.5f + halfArm, 0.5f + halfArm};
}

float HudLayout::aimWordBaseline() {
    return crosshair().bottom - HudText::lineHeight();
}
