// DeathCause: what destroyed the player's ship and from where, read from the frame of its death
// and shown under the death lines.
#include "hud/DeathCause.h"

#include "core/Blow.h"
#include "core/ObjectType.h"
#include "hud/HudLayout.h"
#include "hud/HudText.h"
#include "hud/MessageArea.h"
#include "objects/Photon.h"
#include "objects/Planet.h"
#include "objects/PlayerShip.h"

namespace {

const float shortest = 0.000001f; // world units: shorter has no direction

Vec4 unit(const Vec4& v) {
    const float l = v.length();
    return l < shortest ? Vec4() : v.scaled(1.0f / l);
}

// The dead enemy photon nearest the ship: the one that hit it. Others that died in the same frame
// hit a planet or ran out of time somewhere else.
const Photon* photonThatHit(const SpaceObject* root, const PlayerShip* player) {
    const Photon* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (const SpaceObject* o = root; o != nullptr; o = o->next) {
        if (o->alive || o->type() != ObjectType::Photon)
            continue;
        const Photon* photon = static_cast<const Photon*>(o);
        if (photon->owner == player)
            continue;
        const float distance = (photon->position - player->position).length();
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = photon;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// The planet the ship flew into: the one it is deepest inside, or else the nearest surface.
const Planet* planetThatHit(const SpaceObject* root, const PlayerShip* player) {
    const Planet* nearest = nullptr;
    float nearestDepth = 0.0f;
    for (const SpaceObject* o = root; o != nullptr; o = o->next) {
        if (o->type() != ObjectType::Planet)
            continue;
        const float outside = (o->position - player->position).length() - o->radius;
        if (nearest == nullptr || outside < nearestDepth) {
            nearest = static_cast<const Planet*>(o);
            nearestDepth = outside;
        }
    }
    return nearest;
}

} // namespace

std::string DeathCause::fromWhere(const Vec4& direction, const Vec4& forward, const Vec4& up) {
    const float named = 0.38f; // sine of 22.5 degrees: a side counts from there on
    Vec4 ahead = forward;
    ahead.normalize();
    Vec4 right = unit(ahead.cross(up));
    if (right.length() < 0.5f) // flying along up: any side across will do
        right = unit(ahead.cross(Vec4(0.0f, 0.0f, 1.0f, 1.0f)));
    if (right.length() < 0.5f)
        right = unit(ahead.cross(Vec4(1.0f, 0.0f, 0.0f, 1.0f)));
    const Vec4 above = right.cross(ahead);
    const Vec4 from = unit(direction);
    if (from.length() < 0.5f)
        return "";
    const float a = from.dot(ahead), r = from.dot(right), u = from.dot(above);
    const std::string fore = a > named ? "ahead" : a < -named ? "behind" : "";
    const std::string high = u > named ? "above" : u < -named ? "below" : "";
    const std::string side = r > named ? "the right" : r < -named ? "the left" : "";
    if (fore.empty() && high.empty())
        return "from " + side;
    std::string text = "from " + (fore.empty()   ? high
                                  : high.empty() ? fore
                                                 : fore + " and " + high);
    if (!side.empty())
        text += " on " + side;
    return text;
}

std::string DeathCause::line() const {
    if (cause.empty())
        return "";
    return (causeBlow == Blow::planet ? "Flew into " : "Hit by ") + cause;
}

std::vector<std::string> DeathCause::shownLines() const {
    const std::string whole = line();
    if (whole.empty())
        return {};
    const size_t comma = whole.find(", ");
    if (HudText::widthOf(whole.c_str()) <= HudLayout::messageWidth() || comma == std::string::npos)
        return {whole};
    return {whole.substr(0, comma + 1), whole.substr(comma + 2)};
}

void DeathCause::shipDestroyed(int shipType, int blow_) {
    if (shipType == ObjectType::PlayerShip)
        blow = blow_;
}

void DeathCause::frameSimulated(const SpaceObject* sceneRoot, const PlayerShip* player) {
    dead = !player->alive;
    MessageArea::claim(MessageArea::deathLines, dead);
    if (!dead) {
        cause.clear();
        causeBlow = Blow::none;
    }
    if (blow == Blow::none)
        return;
    causeBlow = blow;
    blow = Blow::none;
    if (causeBlow == Blow::planet) {
        const Planet* planet = planetThatHit(sceneRoot, player);
        cause = planet != nullptr ? planet->name : "a planet";
    } else if (causeBlow == Blow::enemyPhoton) {
        cause = "an enemy's photon";
        // Where it came from: against its flight as the ship saw it, so a shot that caught the
        // ship up from behind comes from behind.
        if (const Photon* photon = photonThatHit(sceneRoot, player)) {
            Vec4 came = player->velocity - photon->velocity;
            if (came.length() < shortest)
                came = photon->position - player->position;
            const std::string where = fromWhere(came, player->velocity, player->up);
            if (!where.empty())
                cause += ", " + where;
        }
    }
}

void DeathCause::draw() {
    if (!dead || !MessageArea::freeFor(MessageArea::deathLines))
        return;
    const std::vector<std::string> lines = shownLines();
    for (size_t i = 0; i < lines.size(); ++i)
        HudText::draw(HudLayout::messageLeft,
                      HudLayout::messageBaseline(HudLayout::causeLine + static_cast<int>(i)),
                      lines[i].c_str());
}
