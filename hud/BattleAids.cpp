// BattleAids: the display's aids over the picture, each as the player chose: marks on the enemy
// ships and arrows to those out of view, the radar, where to aim, and enemy photons coming near.
#include "hud/BattleAids.h"

#include "hud/CrosshairGuard.h"
#include "hud/HudLayout.h"
#include "hud/HudText.h"
#include "objects/PlayerShip.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

// Magenta: seen on the sun's glare as on space, and none of the sun's own warm colours.
const float BattleAids::enemyColour[3] = {1.0f, 0.35f, 0.9f};
const float BattleAids::leadColour[3] = {0.3f, 1.0f, 0.35f};
const float BattleAids::warningColour[3] = {1.0f, 0.15f, 0.2f};
const float BattleAids::radarColour[3] = {0.2f, 0.75f, 0.6f};

namespace {

const float pi = 3.14159265f;

// Pixel offsets on the display in its 0..1 coordinates.
struct Pixels {
    float across, up; // display units per pixel
    Pixels(int width, int height)
        : across(1.0f / static_cast<float>(std::max(1, width))),
          up(1.0f / static_cast<float>(std::max(1, height))) {}
};

float shorterSide(int width, int height) {
    return static_cast<float>(std::max(1, std::min(width, height)));
}

} // namespace

const PlayerShip* BattleAids::playerOf(const SpaceObject* root) {
    for (const SpaceObject* o = root; o != nullptr; o = o->next)
        if (o->type() == ObjectType::PlayerShip)
            return static_cast<const PlayerShip*>(o);
    return nullptr;
}

void BattleAids::draw() {
    const Settings::DisplayAids& aids = Settings::active.display;
    // All off: not a single call, so the picture is the one without the aids.
    if (!(aids.markers || aids.radar || aids.lead || aids.warnings))
        return;
    const SpaceObject* root = SpaceObject::root;
    const int width = HudText::windowWidth(), height = HudText::windowHeight();
    plan.make(root, playerOf(root), aids, width, height);
    if (!plan.shown)
        return;
    glDisable(GL_DEPTH_TEST);
    if (plan.radar)
        drawRadar(width, height);
    drawMarkers(width, height);
    drawLead(width, height);
    drawPointers(width, height);
    drawWarnings(width, height);
    glEnable(GL_DEPTH_TEST);
    drawWords();
}

void BattleAids::flushLines(const float colour[3]) {
    if (lines.empty())
        return;
    glColor3f(colour[0], colour[1], colour[2]);
    glBegin(GL_LINES);
    for (size_t i = 0; i + 3 < lines.size(); i += 4) {
        glVertex2f(lines[i], lines[i + 1]);
        glVertex2f(lines[i + 2], lines[i + 3]);
    }
    glEnd();
    lines.clear();
}

void BattleAids::drawRadar(int width, int height) {
    const RadarScope scope(HudLayout::radar());
    const int segments = 40; // of the rim's ellipse
    const float backingAlpha = 0.55f;

    // A dark disc under it, so that it reads on the sun's glare as the text does.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.04f, 0.03f, backingAlpha);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * pi * i / segments, a1 = 2.0f * pi * (i + 1) / segments;
        float x0, y0, x1, y1;
        scope.onDisc(std::cos(a0), std::sin(a0), &x0, &y0);
        scope.onDisc(std::cos(a1), std::sin(a1), &x1, &y1);
        glVertex2f(scope.centreX, scope.centreY);
        glVertex2f(x0, y0);
        glVertex2f(x1, y1);
    }
    glEnd();
    glDisable(GL_BLEND);

    // The rim, the ring at half range (an enemy's firing range), the ship's axes and the edges
    // of the picture's view.
    for (const float ring : {1.0f, 0.5f})
        for (int i = 0; i < segments; ++i) {
            const float a0 = 2.0f * pi * i / segments, a1 = 2.0f * pi * (i + 1) / segments;
            float x0, y0, x1, y1;
            scope.onDisc(ring * std::cos(a0), ring * std::sin(a0), &x0, &y0);
            scope.onDisc(ring * std::cos(a1), ring * std::sin(a1), &x1, &y1);
            lines.insert(lines.end(), {x0, y0, x1, y1});
        }
    float x0, y0, x1, y1;
    scope.onDisc(-1.0f, 0.0f, &x0, &y0);
    scope.onDisc(1.0f, 0.0f, &x1, &y1);
    lines.insert(lines.end(), {x0, y0, x1, y1});
    scope.onDisc(0.0f, -1.0f, &x0, &y0);
    scope.onDisc(0.0f, 1.0f, &x1, &y1);
    lines.insert(lines.end(), {x0, y0, x1, y1});
    const float halfView = std::atan(static_cast<float>(width) / static_cast<float>(height));
    for (const float s : {-1.0f, 1.0f}) {
        scope.onDisc(s * std::sin(halfView), std::cos(halfView), &x1, &y1);
        lines.insert(lines.end(), {scope.centreX, scope.centreY, x1, y1});
    }
    flushLines(radarColour);

    const Pixels px(width, height);
    auto colourOf = [](AidPlan::Kind kind) {
        static const float sunColour[3] = {1.0f, 0.9f, 0.3f};
        static const float planetColour[3] = {0.55f, 0.7f, 1.0f};
        static const float photonColour[3] = {0.75f, 0.2f, 0.3f};
        switch (kind) {
        case AidPlan::enemy:
            return enemyColour;
        case AidPlan::sun:
            return sunColour;
        case AidPlan::planet:
            return planetColour;
        case AidPlan::photon:
            return photonColour;
        case AidPlan::warnedPhoton:
            break;
        }
        return warningColour;
    };
    // Stalks, then the things on them, each in its colour. The colour is set outside glBegin:
    // the browser's GL stalls a whole second a frame on colours that change between vertices.
    for (const AidPlan::Blip& b : plan.blips) {
        const float* c = colourOf(b.kind);
        glColor3f(c[0] * 0.7f, c[1] * 0.7f, c[2] * 0.7f);
        glBegin(GL_LINES);
        glVertex2f(b.spot.footX, b.spot.footY);
        glVertex2f(b.spot.x, b.spot.y);
        glEnd();
        glColor3f(c[0], c[1], c[2]);
        const float hx = b.halfPixels * px.across, hy = b.halfPixels * px.up;
        glBegin(GL_QUADS);
        glVertex2f(b.spot.x - hx, b.spot.y - hy);
        glVertex2f(b.spot.x + hx, b.spot.y - hy);
        glVertex2f(b.spot.x + hx, b.spot.y + hy);
        glVertex2f(b.spot.x - hx, b.spot.y + hy);
        glEnd();
    }
    // The ship itself: a wedge pointing ahead.
    const float ship = 0.012f * shorterSide(width, height); // pixels
    glColor3f(radarColour[0], radarColour[1], radarColour[2]);
    glBegin(GL_QUADS);
    glVertex2f(scope.centreX, scope.centreY + ship * px.up);
    glVertex2f(scope.centreX - 0.7f * ship * px.across, scope.centreY - 0.6f * ship * px.up);
    glVertex2f(scope.centreX, scope.centreY - 0.2f * ship * px.up);
    glVertex2f(scope.centreX + 0.7f * ship * px.across, scope.centreY - 0.6f * ship * px.up);
    glEnd();
}

void BattleAids::drawMarkers(int width, int height) {
    const CrosshairGuard guard(HudLayout::crosshair(), width, height);
    const Pixels px(width, height);
    const float arm = 0.4f; // of half the side: each corner's bracket
    for (const AidPlan::Marker& m : plan.markers) {
        const float hx = m.halfPixels * px.across, hy = m.halfPixels * px.up;
        for (const float sx : {-1.0f, 1.0f})
            for (const float sy : {-1.0f, 1.0f}) {
                const float cx = m.x + sx * hx, cy = m.y + sy * hy;
                guard.cut(cx, cy, cx - sx * arm * hx, cy, &lines);
                guard.cut(cx, cy, cx, cy - sy * arm * hy, &lines);
            }
    }
    flushLines(enemyColour);
}

void BattleAids::drawLead(int width, int height) {
    if (!plan.lead)
        return;
    const CrosshairGuard guard(HudLayout::crosshair(), width, height);
    const Pixels px(width, height);
    const float radius = 0.018f * shorterSide(width, height); // pixels
    const int segments = 16;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * pi * i / segments, a1 = 2.0f * pi * (i + 1) / segments;
        guard.cut(plan.leadX + radius * std::cos(a0) * px.across,
                  plan.leadY + radius * std::sin(a0) * px.up,
                  plan.leadX + radius * std::cos(a1) * px.across,
                  plan.leadY + radius * std::sin(a1) * px.up, &lines);
    }
    // A line from the ship to its mark, stopping at the mark's ring: which ship it is for.
    if (plan.leadTargetShown) {
        const float dx = (plan.leadX - plan.targetX) / px.across;
        const float dy = (plan.leadY - plan.targetY) / px.up;
        const float length = std::sqrt(dx * dx + dy * dy); // pixels
        if (length > radius) {
            const float stop = (length - radius) / length;
            guard.cut(plan.targetX, plan.targetY, plan.targetX + dx * stop * px.across,
                      plan.targetY + dy * stop * px.up, &lines);
        }
    }
    flushLines(leadColour);
}

void BattleAids::drawPointers(int width, int height) {
    if (plan.pointers.empty())
        return;
    const Pixels px(width, height);
    const float length = 0.035f * shorterSide(width, height); // pixels, tip to base
    const float half = 0.45f * length;                        // pixels, half the base
    glColor3f(enemyColour[0], enemyColour[1], enemyColour[2]);
    glBegin(GL_TRIANGLES);
    for (const AidPlan::Pointer& p : plan.pointers) {
        const float bx = p.x - p.dx * length * px.across, by = p.y - p.dy * length * px.up;
        glVertex2f(p.x, p.y);
        glVertex2f(bx - p.dy * half * px.across, by + p.dx * half * px.up);
        glVertex2f(bx + p.dy * half * px.across, by - p.dx * half * px.up);
    }
    glEnd();
}

void BattleAids::drawWarnings(int width, int height) {
    if (plan.warnings.empty())
        return;
    const Pixels px(width, height);
    const float side = shorterSide(width, height);
    const float inset = 0.07f * side; // pixels from the frame inwards, past an arrow there
    const float length = 0.025f * side, half = 0.03f * side, step = 0.02f * side; // pixels
    // Two chevrons pointing inwards, the way the photon flies.
    for (const AidPlan::Warning& w : plan.warnings)
        for (int i = 0; i < 2; ++i) {
            const float back = inset + i * step;
            const float tipX = w.x - w.dx * (back + length) * px.across;
            const float tipY = w.y - w.dy * (back + length) * px.up;
            const float bx = w.x - w.dx * back * px.across, by = w.y - w.dy * back * px.up;
            lines.insert(lines.end(),
                         {bx - w.dy * half * px.across, by + w.dx * half * px.up, tipX, tipY, tipX,
                          tipY, bx + w.dy * half * px.across, by - w.dx * half * px.up});
        }
    flushLines(warningColour);
}

void BattleAids::drawWords() {
    const float lineHeight = HudText::lineHeight();
    const int width = HudText::windowWidth(), height = HudText::windowHeight();
    const Pixels px(width, height);
    const float length = 0.035f * shorterSide(width, height); // pixels, as the arrows'
    std::vector<HudText::Line> words;
    for (const AidPlan::Pointer& p : plan.pointers) {
        // Inside the arrow's base, a line's height on.
        const float away = length + 0.5f * lineHeight * static_cast<float>(height) + 6.0f;
        const float x = p.x - p.dx * away * px.across, y = p.y - p.dy * away * px.up;
        words.push_back({x, y - 0.3f * lineHeight, std::to_string(p.distance), HudText::centre});
    }
    if (plan.tooSlow)
        words.push_back({0.5f, HudLayout::aimWordBaseline(), "Too slow", HudText::centre});
    if (!words.empty())
        HudText::draw(words);
}
