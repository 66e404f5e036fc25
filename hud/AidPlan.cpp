// AidPlan: what the display's aids show of one moment of the scene, worked out from its objects
// without changing any; BattleAids draws it.
#include "hud/AidPlan.h"

#include "hud/EdgeFrame.h"
#include "hud/NearPass.h"
#include "hud/ShotLead.h"
#include "hud/ViewFrame.h"
#include "objects/Photon.h"
#include "objects/Planet.h"
#include "objects/PlayerShip.h"

#include <algorithm>
#include <cmath>

namespace {

// A photon the player's ship did not fire is an enemy's: one whose ship is gone forgot it.
bool enemyPhoton(const SpaceObject* o, const PlayerShip* player) {
    return o->type() == ObjectType::Photon && static_cast<const Photon*>(o)->owner != player;
}

} // namespace

void AidPlan::make(const SpaceObject* root, const PlayerShip* player,
                   const Settings::DisplayAids& aids, int width, int height) {
    markers.clear();
    pointers.clear();
    warnings.clear();
    blips.clear();
    lead = leadTargetShown = tooSlow = radar = false;
    leadTarget = nullptr;
    shown = player != nullptr && player->alive &&
            (aids.markers || aids.radar || aids.lead || aids.warnings);
    if (!shown)
        return;

    const ViewFrame view(player->position, player->velocity, player->up, width, height);
    const EdgeFrame frame(HudLayout::edges(), HudLayout::radar(), width, height);
    const RadarScope scope(HudLayout::radar());
    const float side = static_cast<float>(std::min(view.width, view.height)); // pixels
    const bool picture = view.valid();
    radar = aids.radar;

    // Brackets as wide as the ship looks, within bounds that keep them seen and out of the way.
    const float smallestMarker = 0.02f * side, largestMarker = 0.15f * side; // pixels
    const float markerPerRadius = 1.6f;     // half the brackets' side over the ship's radius
    const float blipPixels = 0.005f * side; // half a blip's side, pixels
    const float sunRadius = 1.0f;           // world units: planets this large show as large
    const float radarPhotonRange = 12.0f;   // world units: photons farther are not shown
    const float radarPhotonPass = 3.0f;     // world units: nor those that pass farther off

    float bestCosine = aimCone;
    bool anyEnemy = false, anyMeeting = false;
    for (const SpaceObject* o = root; o != nullptr; o = o->next) {
        if (!o->alive)
            continue;
        const int type = o->type();
        if (type == ObjectType::EnemyShip) {
            anyEnemy = true;
            const ViewFrame::Eye e = view.toEye(o->position);
            const float distance = std::sqrt(e.right * e.right + e.up * e.up + e.ahead * e.ahead);
            if (aids.markers && picture) {
                float x, y;
                if (view.project(e, &x, &y)) {
                    const float radius = o->radius > 0.0f ? o->radius : 0.3f;
                    const float half = markerPerRadius * radius * view.pixelsPerUnit(e);
                    markers.push_back({x, y, std::clamp(half, smallestMarker, largestMarker)});
                } else {
                    Pointer p;
                    view.turnTowards(e, &p.dx, &p.dy);
                    frame.meet(p.dx, p.dy, &p.x, &p.y);
                    p.distance = static_cast<int>(std::lround(distance));
                    pointers.push_back(p);
                }
            }
            if (aids.radar)
                blips.push_back({scope.place(e), enemy, blipPixels});
            if (aids.lead) {
                float seconds;
                Vec4 meeting;
                const bool meets = ShotLead::meet(player->position, player->velocity, o->position,
                                                  o->velocity, &seconds, &meeting);
                anyMeeting = anyMeeting || meets;
                // The ship nearest the crosshair is the one aimed at, whether or not a shot
                // reaches it: a mark for another would lure the aim away from it.
                const float cosine = distance > 0.0f ? e.ahead / distance : -1.0f;
                if (picture && cosine > bestCosine) {
                    bestCosine = cosine;
                    leadTarget = o;
                    leadTargetShown = view.project(e, &targetX, &targetY);
                    lead = meets && view.project(view.toEye(meeting), &leadX, &leadY);
                }
            }
        } else if (type == ObjectType::Planet && aids.radar) {
            const Planet* body = static_cast<const Planet*>(o);
            const bool isSun = body->radius >= sunRadius;
            const float size = isSun ? 1.6f : body->radius >= 0.3f ? 1.2f : 0.8f;
            blips.push_back(
                {scope.place(view.toEye(o->position)), isSun ? sun : planet, blipPixels * size});
        } else if (enemyPhoton(o, player) && (aids.radar || aids.warnings)) {
            const Vec4 relative = o->position - player->position;
            const Vec4 closing = o->velocity - player->velocity;
            float seconds, passing;
            NearPass::closest(relative, closing, &seconds, &passing);
            const bool danger =
                seconds > 0.0f && seconds <= warningSeconds && passing <= warningRadius;
            const ViewFrame::Eye e = view.toEye(o->position);
            if (aids.warnings && danger && picture) {
                Warning w;
                view.turnTowards(e, &w.dx, &w.dy);
                frame.meet(w.dx, w.dy, &w.x, &w.y);
                warnings.push_back(w);
            }
            if (aids.radar && seconds > 0.0f && passing <= radarPhotonPass &&
                relative.length() <= radarPhotonRange)
                blips.push_back(
                    {scope.place(e), danger ? warnedPhoton : photon, blipPixels * 0.7f});
        }
    }
    tooSlow = aids.lead && anyEnemy && !anyMeeting;
}
