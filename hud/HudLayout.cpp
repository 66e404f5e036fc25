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
